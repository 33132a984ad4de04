#pragma once

// Finding the QML's items from a C++ test: by objectName below a root, through QObject
// children and, since list delegates have no QObject parent, visual children too.
#include <QList>
#include <QQuickItem>
#include <QSet>
#include <QStringList>

namespace QuickItems {

inline void collect(QObject *object, const QString &objectName, QList<QObject *> &found, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->objectName() == objectName)
        found.append(object);
    for (QObject *child : object->children())
        collect(child, objectName, found, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collect(child, objectName, found, seen);
}

inline QList<QObject *> named(QObject *root, const QString &objectName)
{
    QList<QObject *> found;
    QSet<QObject *> seen;
    collect(root, objectName, found, seen);
    return found;
}

inline QObject *childObject(QObject *parent, const QString &objectName)
{
    const QList<QObject *> found = named(parent, objectName);
    return found.isEmpty() ? nullptr : found.first();
}

// The one shown item of that name: a view that was replaced may linger until deleted.
inline QQuickItem *shownItem(QObject *root, const QString &objectName)
{
    for (QObject *object : named(root, objectName))
        if (auto *item = qobject_cast<QQuickItem *>(object); item && item->window() && item->isVisible())
            return item;
    return nullptr;
}

// Every shown item of that name.
inline QList<QQuickItem *> shownItems(QObject *root, const QString &objectName)
{
    QList<QQuickItem *> items;
    for (QObject *object : named(root, objectName))
        if (auto *item = qobject_cast<QQuickItem *>(object); item && item->window() && item->isVisible())
            items.append(item);
    return items;
}

inline QList<QObject *> menuItems(QObject *menu)
{
    QList<QObject *> items;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
        items.append(item);
    }
    return items;
}

// The texts of a menu's shown entries, "-" for a separator.
inline QStringList shownEntries(QObject *menu)
{
    QStringList entries;
    for (QObject *item : menuItems(menu)) {
        if (!item || !item->property("visible").toBool())
            continue;
        const char *type = item->metaObject()->className();
        entries.append(QByteArray(type).contains("Separator") ? QStringLiteral("-") : item->property("text").toString());
    }
    return entries;
}

}
