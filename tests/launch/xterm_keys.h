#pragma once

#include <QByteArray>

// Types Ctrl plus a lower-case letter into every xterm window on an X display, as sent events:
// the test's xterm takes them because its resources allow them.
namespace XtermKeys {
// False when the display cannot be opened or has no xterm window.
bool typeControl(const QByteArray &display, char letter);
}
