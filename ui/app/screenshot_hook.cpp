#include "ui/app/screenshot_hook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

// Passes over hidden windows, so a polling caller keeps getting null until the window is shown.
QQuickWindow *findWindow(const QString &name)
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && quick->objectName() == name && quick->isVisible())
            return quick;
    return nullptr;
}

// List delegates are visual children only, out of findChild's reach.
QObject *findInItems(QQuickItem *item, const QString &name)
{
    // findChild follows QObject parentage; the loop below walks the visual children depth first,
    // testing a child's own name before descending into it.
    if (QObject *found = item->findChild<QObject *>(name))
        return found;
    for (QQuickItem *child : item->childItems())
        if (QObject *found = child->objectName() == name ? child : findInItems(child, name))
            return found;
    return nullptr;
}

bool applySetting(QQuickWindow *window, const QString &setting)
{
    // Splits at the first dot and the first equals sign: "dialog.visible=true" gives object
    // dialog, property visible and value true. With no equals sign, equals is -1 and lies below
    // the dot, so that text is rejected too.
    const qsizetype dot = setting.indexOf(u'.');
    const qsizetype equals = setting.indexOf(u'=');
    if (dot < 0 || equals < dot)
        return false;
    const QString object = setting.left(dot);
    const QByteArray property = setting.mid(dot + 1, equals - dot - 1).toUtf8();
    const QString value = setting.mid(equals + 1);
    QObject *target = window->objectName() == object ? window : window->findChild<QObject *>(object);
    if (!target)
        target = findInItems(window->contentItem(), object);
    if (!target) {
        fprintf(stderr, "screenshot: no object named %s\n", qPrintable(object));
        return false;
    }
    // The value is read back and compared as text, so a floating-point property given 1.50 returns
    // 1.5 and counts as refused.
    target->setProperty(property, value == QLatin1String("true") ? QVariant(true)
                                  : value == QLatin1String("false") ? QVariant(false)
                                                                     : QVariant(value));
    // A dialog that cannot be made (a QML module missing at run time) stays closed: say so
    // rather than take a picture without it.
    if (target->property(property).toString() != value) {
        fprintf(stderr, "screenshot: %s did not take %s\n", qPrintable(setting.left(equals)), qPrintable(value));
        return false;
    }
    return true;
}

}

void armScreenshotHook()
{
    const QString file = qEnvironmentVariable("TANDREL_SCREENSHOT");
    if (file.isEmpty())
        return;
    const QString name = qEnvironmentVariable("TANDREL_SCREENSHOT_WINDOW", QStringLiteral("main"));
    const QString setting = qEnvironmentVariable("TANDREL_SCREENSHOT_SET");

    // Poll for the window (some are shown a moment after start), let it settle, then grab.
    auto *poll = new QTimer(QCoreApplication::instance());
    auto tries = std::make_shared<int>(0);
    auto applied = std::make_shared<bool>(setting.isEmpty());
    QObject::connect(poll, &QTimer::timeout, [=] {
        // A setting may be what shows the wanted window: apply it where its object is.
        if (!*applied) {
            const QString object = setting.left(setting.indexOf(u'.'));
            if (QQuickWindow *holder = findWindow(object)) {
                if (!applySetting(holder, setting)) {
                    QCoreApplication::exit(3);
                    return;
                }
                *applied = true;
            }
        }
        QQuickWindow *window = findWindow(name);
        if (!window) {
            if (++*tries > 100) {
                fprintf(stderr, "screenshot: no window named %s\n", qPrintable(name));
                QCoreApplication::exit(3);
            }
            return;
        }
        poll->stop();
        // As a desktop makes a window it shows the active one: without a window manager nothing
        // would, and nothing in it would show the keyboard focus.
        window->requestActivate();
        if (!*applied && !applySetting(window, setting)) {
            QCoreApplication::exit(3);
            return;
        }
        QTimer::singleShot(800, window, [=] {
            const bool saved = window->grabWindow().save(file);
            if (!saved)
                fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(file));
            QCoreApplication::exit(saved ? 0 : 3);
        });
    });
    poll->start(100);
}
