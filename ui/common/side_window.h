#pragma once

#include <QQuickView>
#include <QString>
#include <QUrl>

class QQmlEngine;

// Where a type of the Tandrel module is served: every view file lies flat under the module,
// whatever folder it is kept in.
QUrl tandrelViewUrl(const QString &type);

struct SideWindowOptions
{
    QString objectName;
    QString title;
    Qt::WindowFlags flags = Qt::Window;
    QQuickView::ResizeMode resizeMode = QQuickView::SizeViewToRootObject;
    bool transparent = false; // rounded corners show what lies behind
};

// A window of its own showing one view of the module on the app's engine. Null (with the QML
// errors logged) when the view does not load; the caller owns the window.
QQuickView *makeSideWindow(QQmlEngine *engine, const QString &type, const SideWindowOptions &options);
