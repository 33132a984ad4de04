#include "ui/settings/follow_pins.h"

#include "core/pins_file.h"
#include "core/profile_error.h"
#include "homes/profile_home.h"
#include "store/background_task.h"
#include "store/profile_store.h"
#include "ui/common/store_singleton.h"

FollowPins::FollowPins(QObject *parent)
    : QObject(parent)
    , m_store(StoreSingleton::instance())
{
    m_on = (m_store && m_store->demo()) || PinsFile::followed();
}

void FollowPins::setOn(bool on)
{
    if (on == m_on || m_busy)
        return;
    if (!m_store || m_store->demo()) {
        m_on = on;
        emit onChanged();
        return;
    }
    m_busy = true;
    emit busyChanged();
    const QStringList arguments{QStringLiteral("follow"), on ? QStringLiteral("on") : QStringLiteral("off")};
    runInBackground(
        this,
        [arguments] {
            try {
                ProfileHome::runScript(arguments);
                return QString();
            } catch (const ProfileError &failure) {
                return failure.description();
            }
        },
        [this](const QString &failure) {
            if (!failure.isEmpty() && m_store)
                m_store->setError(failure);
            m_busy = false;
            m_on = PinsFile::followed();
            emit onChanged(); // also when refused: the switch goes back to what is on disk
            emit busyChanged();
        });
}
