#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class ProfileStore;

// The settings' "Open at login" switch: whether the session starts the app, in the background,
// when the user logs in. The store writes the entry (in a demo, the switch moves but nothing
// is written).
class LoginEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool openAtLogin READ openAtLogin WRITE setOpenAtLogin NOTIFY openAtLoginChanged)

public:
    explicit LoginEntry(QObject *parent = nullptr);

    bool openAtLogin() const { return m_on; }
    // A failed write leaves the entry, and the switch, as they were.
    void setOpenAtLogin(bool on);

signals:
    void openAtLoginChanged();

private:
    bool m_on = false;
    QPointer<ProfileStore> m_store;
};
