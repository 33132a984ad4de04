/*
 * Asks the desktop's file manager over D-Bus to select an item, without blocking the caller. With
 * no session bus, or when the call ends in an error, the containing folder is opened instead.
 */
#include "ui/desktop/file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void FileManager::showItem(const QString &path)
{
    const QString parent = QFileInfo(path).absolutePath();
    // Holds its own copy of the folder, because it may run after showItem has returned.
    auto openParent = [parent] { QDesktopServices::openUrl(QUrl::fromLocalFile(parent)); };

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openParent();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // A service that does not answer within 5000 ms counts as an error, so the fallback still
    // runs.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, openParent] {
        if (watcher->isError())
            openParent();
        // Deleted later because the watcher is still emitting its own signal here.
        watcher->deleteLater();
    });
}
