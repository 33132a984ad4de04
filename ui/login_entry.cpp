/*
 * Mirrors the system's open-at-login setting as a switch: it is read once at construction, and a
 * change is kept only when Autostart accepts it or in demo mode.
 */
#include "ui/login_entry.h"

#include "platform/autostart.h"
#include "ui/store_singleton.h"

#include <QCoreApplication>

LoginEntry::LoginEntry(QObject *parent)
    : QObject(parent)
    , m_demo(StoreSingleton::instance() && StoreSingleton::instance()->demo())
{
    m_on = !m_demo && Autostart::isEnabled();
}

void LoginEntry::setOpenAtLogin(bool on)
{
    if (on == m_on)
        return;
    if (!m_demo && !Autostart::setEnabled(on, QCoreApplication::applicationFilePath())) {
        emit openAtLoginChanged(); // the switch goes back to what is on disk
        return;
    }
    m_on = on;
    emit openAtLoginChanged();
}
