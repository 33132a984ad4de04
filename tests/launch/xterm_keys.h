#pragma once

#include <QByteArray>

// Types Ctrl plus a lower-case letter into every xterm window on an X display, as sent events:
// the test's xterm takes them because its resources allow them.
namespace XtermKeys {
// True once the X server has handled the keys for at least one xterm window: false when the
// display cannot be opened, has no xterm window or refused the events.
bool typeControl(const QByteArray &display, char letter);
}
