/*
 * Races the window's next swapped frame against a timer, with a shared flag that lets only the
 * first arrival run the callback.
 */
#include "ui/app/first_frame.h"

#include <QQuickWindow>
#include <QTimer>
#include <memory>

namespace {
constexpr int noFrameBoundMs = 1000;
}

void afterFirstFrame(QQuickWindow *window, QObject *context, std::function<void()> then)
{
    // Held by pointer because the timer and the frame connection each copy the lambda; a plain
    // bool would give each copy its own flag.
    auto done = std::make_shared<bool>(false);
    auto once = [done, then = std::move(then)] {
        if (*done)
            return;
        *done = true;
        then();
    };
    if (!window || !window->isVisible()) {
        QTimer::singleShot(0, context, once);
        return;
    }
    // frameSwapped comes from the render thread under the threaded loop: queued to this one.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, context, [connection, once] {
        QObject::disconnect(*connection);
        once();
    }, Qt::QueuedConnection);
    QTimer::singleShot(noFrameBoundMs, context, once);
}
