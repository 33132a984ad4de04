/*
 * Keeps a switch in step with the stored pin choice: setOn() asks the store for the change, and
 * the callback then takes over whatever the store reports, not the value asked for.
 */
#include "ui/settings/follow_pins.h"

#include "core/pins_file.h"
#include "store/profile_store.h"
#include "ui/common/store_singleton.h"

FollowPins::FollowPins(QObject *parent)
    : QObject(parent)
    , m_store(StoreSingleton::instance())
{
    m_on = m_store ? m_store->pinsFollowed() : PinsFile::followed();
}

void FollowPins::setOn(bool on)
{
    if (on == m_on || m_busy)
        return;
    if (!m_store) {
        m_on = on;
        emit onChanged();
        return;
    }
    // Set before the call, so another change is ignored until the callback has ended this one.
    m_busy = true;
    emit busyChanged();
    // The callback may outlive this object; the guarded pointer is null by then.
    QPointer<FollowPins> self(this);
    m_store->followPins(on, [self](const QString &failure) {
        if (!self || !self->m_store)
            return;
        if (!failure.isEmpty())
            self->m_store->setError(failure);
        self->m_busy = false;
        self->m_on = self->m_store->pinsFollowed();
        emit self->onChanged(); // also when refused: the switch goes back to what is on disk
        emit self->busyChanged();
    });
}
