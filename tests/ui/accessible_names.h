#pragma once

// Interactive items a screen reader would meet without a name or a role: controls and
// items in the tab chain speak for themselves; a MouseArea or TapHandler speaks through the
// item it lies on.
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

namespace AccessibleNames {

inline bool spoken(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    if (!iface)
        return false;
    const QAccessible::Role role = iface->role();
    return !iface->text(QAccessible::Name).trimmed().isEmpty() && role != QAccessible::NoRole
           && role != QAccessible::Client;
}

inline QString describe(QQuickItem *item)
{
    QString text = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        text += QStringLiteral(" ") + item->objectName();
    if (const QString shown = item->property("text").toString(); !shown.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shown);
    if (QQuickItem *parent = item->parentItem(); parent && !parent->objectName().isEmpty())
        text += QStringLiteral(" in ") + parent->objectName();
    return text;
}

inline void walk(QQuickItem *item, QStringList &unnamed)
{
    if (!item || !item->isVisible())
        return;
    const bool clickable = item->inherits("QQuickAbstractButton");
    // A disabled field (a picker's text that cannot be edited) never takes the focus.
    if (((item->activeFocusOnTab() && item->isEnabled()) || clickable) && !spoken(item))
        unnamed << describe(item);
    const bool handler = std::any_of(item->children().cbegin(), item->children().cend(), [](QObject *child) {
        return child->inherits("QQuickTapHandler") && child->property("enabled").toBool();
    });
    if (((item->inherits("QQuickMouseArea") && item->isEnabled()) || handler)
        && !spoken(item->inherits("QQuickMouseArea") ? item->parentItem() : item))
        unnamed << describe(item);
    for (QQuickItem *child : item->childItems())
        walk(child, unnamed);
}

// Every shown interactive item of the window, open pop-ups included, that has no name.
inline QStringList unnamedItems(QQuickWindow *window)
{
    QStringList unnamed;
    walk(window->contentItem(), unnamed);
    return unnamed;
}

}
