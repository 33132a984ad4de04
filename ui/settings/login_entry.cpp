/*
 * Mirrors the store's login entry in a switch: the state is read once at construction, and
 * afterwards m_on moves only when the store reports that the write succeeded.
 */
#include "ui/settings/login_entry.h"

#include "store/profile_store.h"
#include "ui/common/store_singleton.h"

LoginEntry::LoginEntry(QObject *parent)
    : QObject(parent)
    , m_store(StoreSingleton::instance())
{
    m_on = m_store && m_store->opensAtLogin();
}

void LoginEntry::setOpenAtLogin(bool on)
{
    if (on == m_on)
        return;
    if (!m_store || !m_store->setOpensAtLogin(on)) {
        emit openAtLoginChanged(); // the switch goes back to what is on disk
        return;
    }
    m_on = on;
    emit openAtLoginChanged();
}
