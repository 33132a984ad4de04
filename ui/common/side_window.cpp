/*
 * Builds a window around one QML view on the caller's engine: options first, then the source, then
 * a check that it loaded. The window is returned without being shown.
 */
#include "ui/common/side_window.h"

#include <QQmlError>
#include <QQuickItem>
#include <QSurfaceFormat>

QUrl tandrelViewUrl(const QString &type)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tandrel/%1.qml").arg(type));
}

QQuickView *makeSideWindow(QQmlEngine *engine, const QString &type, const SideWindowOptions &options)
{
    auto *view = new QQuickView(engine, nullptr);
    view->setObjectName(options.objectName);
    view->setTitle(options.title);
    view->setFlags(options.flags);
    // Set before the native window exists, since its format is fixed at creation; the clear colour
    // alone would not give it an alpha channel.
    if (options.transparent) {
        QSurfaceFormat format = view->format();
        format.setAlphaBufferSize(8);
        view->setFormat(format);
        view->setColor(Qt::transparent);
    }
    view->setResizeMode(options.resizeMode);
    view->setSource(tandrelViewUrl(type));
    if (view->status() != QQuickView::Ready || !view->rootObject()) {
        for (const QQmlError &error : view->errors())
            qWarning("%s", qPrintable(error.toString()));
        // The view has no parent, so nothing else would free it on this path.
        delete view;
        return nullptr;
    }
    return view;
}
