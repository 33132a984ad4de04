#pragma once

#include "store/profile_store.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The new-profile sheet's form: what the person typed and chose, what is wrong with it, and
// the creation it starts. Made inside the sheet, so every showing starts fresh. A creation
// outlives the sheet: closing it while the profile is made still opens the profile after.
class NewProfileForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool share MEMBER m_share NOTIFY shareChanged)
    Q_PROPERTY(bool shellShortcut MEMBER m_shellShortcut NOTIFY shellShortcutChanged)
    // Empty for a valid name and for an empty one (which shows no message).
    Q_PROPERTY(QString validation READ validation NOTIFY nameChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    // Why the last creation failed; empty when it did not.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString badgeLetter READ badgeLetter NOTIFY nameChanged)
    // The name as the texts show it: "name" until one is typed.
    Q_PROPERTY(QString shownName READ shownName NOTIFY nameChanged)
    // The home a profile of this name gets, as shown.
    Q_PROPERTY(QString home READ home NOTIFY nameChanged)

public:
    // Starts with the next free colour, or the store's prefill.
    explicit NewProfileForm(QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString color() const { return m_color; }
    void setColor(const QString &color);
    QString validation() const;
    bool canSubmit() const;
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    QString badgeLetter() const;
    QString shownName() const;
    QString home() const;

    // Makes the profile; `done` follows success. Nothing while one is being made.
    Q_INVOKABLE void submit();

signals:
    void nameChanged();
    void colorChanged();
    void shareChanged();
    void shellShortcutChanged();
    void stateChanged();
    void done();

private:
    void finish(const QString &error);

    QPointer<ProfileStore> m_store;
    QString m_name;
    QString m_color;
    bool m_share = true;
    bool m_shellShortcut = true;
    bool m_busy = false;
    QString m_error;
};
