#pragma once

#include "core/profile_store.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What the views do to a profile, keyed by the profile id the list model gives (without
// braces). Each call finds the current stored record, so a view never acts on a stale copy,
// and does nothing when the profile is gone. Also the few values the views need that come
// from the store's rules (validation, next colour, shown paths, the terminal's name).
class ProfileActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString terminalName READ terminalName NOTIFY terminalNameChanged)
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    Q_PROPERTY(bool canGetAntigravity READ canGetAntigravity CONSTANT)

public:
    explicit ProfileActions(ProfileStore *store, QObject *parent = nullptr);
    static ProfileActions *create(QQmlEngine *, QJSEngine *);

    QString terminalName() const;
    static QStringList colors();
    static bool canGetAntigravity();

    // Opening; in demo mode the store launches nothing.
    Q_INVOKABLE void openApp(const QString &profileId);
    Q_INVOKABLE void openIde(const QString &profileId);
    // folder: empty for the home folder.
    Q_INVOKABLE void openAgy(const QString &profileId, const QString &folder = {});
    // The app when it is installed, else agy in the terminal: a double click or "Sign in".
    Q_INVOKABLE void openDefault(const QString &profileId);
    Q_INVOKABLE void quitApp(const QString &profileId);

    Q_INVOKABLE void select(const QString &profileId);
    Q_INVOKABLE void toggleBarHidden(const QString &profileId);
    Q_INVOKABLE void setColor(const QString &profileId, const QString &color);
    Q_INVOKABLE void remove(const QString &profileId, bool moveToTrash);
    Q_INVOKABLE void signOut(const QString &profileId);
    Q_INVOKABLE void share(const QString &profileId);
    Q_INVOKABLE QStringList sharedItems(const QString &profileId) const;
    Q_INVOKABLE void copyCommand(const QString &profileId, const QString &folder = {});
    // "Refresh profiles and logins".
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void getAntigravity();
    Q_INVOKABLE QString displayPath(const QString &path) const;
    Q_INVOKABLE QString deleteMessage(const QString &home) const;
    Q_INVOKABLE QUrl fileUrl(const QString &path) const;
    // The local path of a chosen folder; empty when the dialog gave no location.
    Q_INVOKABLE QString localPath(const QUrl &url) const;

    // The new-profile sheet.
    // Empty for a valid name and for an empty one (which shows no message).
    Q_INVOKABLE QString validationMessage(const QString &name) const;
    Q_INVOKABLE QString nextColor() const;
    Q_INVOKABLE QString badgeLetter(const QString &name) const;
    // The home a profile of this name gets, as shown.
    Q_INVOKABLE QString homeFor(const QString &name) const;
    // Starts a creation and returns its ticket; creationFinished reports it. After success
    // the new profile is opened (unless in demo mode), whether or not the sheet still shows.
    Q_INVOKABLE int create(const QString &name, const QString &color, bool share, bool shellShortcut);

signals:
    void terminalNameChanged();
    // error is empty on success.
    void creationFinished(int ticket, const QString &error);

private:
    std::optional<Profile> find(const QString &profileId) const;
    void openCreated();

    QPointer<ProfileStore> m_store;
    int m_lastTicket = 0;
};
