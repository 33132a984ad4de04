#pragma once

#include "store/profile_store.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The texts and values the views show that follow the app's rules (ProfileTexts) rather
// than one profile's row: shown paths, the delete question, the terminal's name, the colours.
class ViewTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString terminalName READ terminalName NOTIFY terminalNameChanged)
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    // The user's own home folder, where choosing a folder to pin starts.
    Q_PROPERTY(QString realHome READ realHome CONSTANT)

public:
    explicit ViewTexts(ProfileStore *store, QObject *parent = nullptr);
    static ViewTexts *create(QQmlEngine *, QJSEngine *);

    QString terminalName() const;
    // Every colour's raw value, in the order the pickers show them.
    static QStringList colors();
    static QString realHome();

    // A colour's name as said to the user ("Sky" for "sky").
    Q_INVOKABLE static QString colorName(const QString &raw);
    // Its place in colors(); -1 for no colour.
    Q_INVOKABLE static int colorIndex(const QString &raw) { return colors().indexOf(raw); }
    Q_INVOKABLE static QString displayPath(const QString &path);
    Q_INVOKABLE static QString deleteMessage(const QString &home);
    Q_INVOKABLE static QUrl fileUrl(const QString &path);
    // The folder that holds `path` ("/" for "/").
    Q_INVOKABLE static QString parentFolder(const QString &path);
    // The local path of a chosen folder; empty when the dialog gave no location.
    Q_INVOKABLE static QString localPath(const QUrl &url);

signals:
    void terminalNameChanged();

private:
    QPointer<ProfileStore> m_store;
};
