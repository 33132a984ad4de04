#pragma once

#include <QByteArray>

// Types keys into every xterm window on an X display, as sent events: the test's xterm takes
// them because its resources allow them.
namespace XtermKeys {
// True once the X server has handled the keys for at least one xterm window: false when the
// display cannot be opened, has no xterm window or refused the events.
bool typeControl(const QByteArray &display, char letter);
// Types a line of lower-case letters and spaces, then Return.
bool typeLine(const QByteArray &display, const QByteArray &line);
}
