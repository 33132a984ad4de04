#pragma once

#include "store/profile_store.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the views do to a profile, keyed by the profile id the list model gives (without
// braces). Each call finds the current stored record, so a view never acts on a stale copy,
// and does nothing when the profile is gone.
class ProfileActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canGetAntigravity READ canGetAntigravity CONSTANT)

public:
    explicit ProfileActions(ProfileStore *store, QObject *parent = nullptr);
    static ProfileActions *create(QQmlEngine *, QJSEngine *);

    static bool canGetAntigravity();

    // Opening; the store launches nothing in a demo.
    Q_INVOKABLE void openApp(const QString &profileId);
    Q_INVOKABLE void openIde(const QString &profileId);
    // The IDE opening a folder pinned to the profile (a running one is handed it).
    Q_INVOKABLE void openIdeIn(const QString &profileId, const QString &folder);
    // folder: empty for the home folder.
    Q_INVOKABLE void openAgy(const QString &profileId, const QString &folder = {});
    // The app when it is installed, else agy in the terminal: a double click or "Sign in".
    Q_INVOKABLE void openDefault(const QString &profileId, const QString &folder = {});
    Q_INVOKABLE void quitApp(const QString &profileId);

    Q_INVOKABLE void select(const QString &profileId);
    Q_INVOKABLE void toggleBarHidden(const QString &profileId);
    Q_INVOKABLE void setColor(const QString &profileId, const QString &color);
    Q_INVOKABLE void remove(const QString &profileId, bool moveToTrash);
    Q_INVOKABLE void signOut(const QString &profileId);
    Q_INVOKABLE void share(const QString &profileId);
    Q_INVOKABLE QStringList sharedItems(const QString &profileId) const;
    // Folder pins, through the setup script; its refusals show in the window's alert.
    Q_INVOKABLE void pinFolder(const QString &profileId, const QString &folder);
    Q_INVOKABLE void unpinFolder(const QString &folder);
    Q_INVOKABLE void copyCommand(const QString &profileId, const QString &folder = {});
    // "Refresh profiles and logins".
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void getAntigravity();

private:
    std::optional<Profile> find(const QString &profileId) const;

    QPointer<ProfileStore> m_store;
};
