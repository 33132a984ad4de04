#pragma once

#include <functional>

class QObject;
class QQuickWindow;

// Runs `then` once, on the main thread, after `window` has drawn its first frame; at once (on
// the next turn of the event loop) when the window is hidden, and after a bound when no frame
// comes (a window the window manager never maps), so the work is late but never lost.
void afterFirstFrame(QQuickWindow *window, QObject *context, std::function<void()> then);
