#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

class ProfileStore;

// The settings' "Pick the profile by folder" switch: whether plain agy follows the folder pins.
// The setup script owns it (it adds or takes out the shells' agy function and keeps the choice
// beside the pins), so a change runs `tandrel follow on|off`; in a demo the switch moves and
// nothing is run.
class FollowPins : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit FollowPins(QObject *parent = nullptr);

    bool on() const { return m_on; }
    // A refused change leaves the switch as the script left things, and its words in the alert.
    void setOn(bool on);
    bool busy() const { return m_busy; }

signals:
    void onChanged();
    void busyChanged();

private:
    bool m_on = true;
    bool m_busy = false;
    QPointer<ProfileStore> m_store;
};
