#include "ui/desktop/wrong_account_notifier.h"

#include "store/profile_store.h"
#include "ui/common/profile_texts.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace {

// A pid with the kernel's start time is one process; the start alone tells a reused pid apart.
QString sessionKey(const SessionScan::Session &session)
{
    return QString::number(session.pid) + QLatin1Char(':') + QString::number(session.startTicks) + QLatin1Char(':')
        + session.since.toString(Qt::ISODate);
}

}

WrongAccountNotifier::WrongAccountNotifier(ProfileStore &store, QDBusConnection bus, QObject *parent)
    : QObject(parent), m_store(store), m_bus(std::move(bus))
{
    connect(&m_store, &ProfileStore::statesChanged, this, &WrongAccountNotifier::look);
    connect(&m_store, &ProfileStore::profilesChanged, this, &WrongAccountNotifier::look);
    look();
}

void WrongAccountNotifier::look()
{
    QSet<QString> now;
    for (const Profile &profile : m_store.profiles()) {
        for (const ProfileState::PinMismatch &mismatch : m_store.state(profile.id).pinMismatches) {
            const QString key = sessionKey(mismatch.session);
            now.insert(key);
            // Switched off, a session is still counted as seen: switching on again tells of new ones only.
            if (m_told.contains(key) || !m_store.wrongAccountNotifications())
                continue;
            QDBusMessage notify = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
            // Only a server that runs: a desktop without one gets nothing started for this.
            notify.setAutoStartService(false);
            const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("app.tandrel.Tandrel")}};
            notify << QStringLiteral("Tandrel") << 0u << QStringLiteral("tandrel")
                   << ProfileTexts::wrongAccountSummary(mismatch.pinnedToName)
                   << ProfileTexts::wrongAccountBody(profile.name, mismatch) << QStringList() << hints << -1;
            // Not waited for: a missing or slow server costs the app nothing.
            m_bus.asyncCall(notify);
        }
    }
    m_told = std::move(now);
}
