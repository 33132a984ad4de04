#pragma once

#include "status/session_scan.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <sys/types.h>

struct xcb_connection_t;

// The terminal window an agy session runs in, on X11: the top-level window whose _NET_WM_PID
// is the session's nearest ancestor process that owns one. Qt has no call for another
// program's windows, so this reads them through XCB. Elsewhere (Wayland, offscreen) nothing
// is found and nothing is asked.
class TerminalWindows
{
public:
    // Read once through the app's own X11 connection; empty on other platforms.
    static TerminalWindows current();
    // Read once through the given connection: the window manager's client list, or the
    // root's children where no manager keeps one.
    static TerminalWindows read(xcb_connection_t *connection);

    // The window of the session's nearest ancestor that owns one; 0 for none, and for a
    // session whose pid now names another process.
    quint32 windowFor(const SessionScan::Session &session) const;
    // The same for a pid, without the start check.
    quint32 windowForProcess(pid_t pid) const;

    bool isEmpty() const { return m_windows.isEmpty(); }

    // Asks the window manager to bring the window forward (_NET_ACTIVE_WINDOW, as a pager
    // would, so focus-stealing rules let it through).
    static void bringForward(xcb_connection_t *connection, quint32 window);
    // The same through the app's connection; false when not on X11.
    static bool bringForward(quint32 window);

private:
    QHash<pid_t, quint32> m_windows;
};

// What the views call: SessionWindows.bringForward(window) with a window the list model found.
class SessionWindows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // QML numbers are doubles; every window id fits in one.
    Q_INVOKABLE void bringForward(double window) const;
};
