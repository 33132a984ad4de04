#include "ui/desktop/terminal_window.h"

#include "platform/process_table.h"

#include <QGuiApplication>
#include <algorithm>
#include <limits>
#include <xcb/xcb.h>

namespace {

// Bounds on work done on the interface thread: a desktop has far fewer top-level windows,
// and a session far fewer ancestors.
constexpr uint32_t maxWindows = 4096;
constexpr int maxAncestors = 64;

// The answer a pager gives as its source, so the manager treats it as the user's request.
constexpr uint32_t pagerSource = 2;

xcb_connection_t *appConnection()
{
    // A process without a GUI application (a test of the model, say) has no display at all.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Atoms that no client has named yet cannot be on any window: asked for without creating them.
xcb_atom_t existingAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, true, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

QList<xcb_window_t> clientList(xcb_connection_t *connection, xcb_window_t root)
{
    QList<xcb_window_t> windows;
    if (const xcb_atom_t list = existingAtom(connection, "_NET_CLIENT_LIST"); list != XCB_ATOM_NONE) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, false, root, list, XCB_ATOM_WINDOW, 0, maxWindows), nullptr);
        if (reply && reply->format == 32) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            windows = QList<xcb_window_t>(ids, ids + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    if (!windows.isEmpty())
        return windows;
    // No manager, or one without the list: the top-level windows themselves.
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        windows = QList<xcb_window_t>(children, children + std::min<uint32_t>(uint32_t(xcb_query_tree_children_length(tree)), maxWindows));
        free(tree);
    }
    return windows;
}

}

TerminalWindows TerminalWindows::current()
{
    return read(appConnection());
}

TerminalWindows TerminalWindows::read(xcb_connection_t *connection)
{
    TerminalWindows found;
    if (!connection || xcb_connection_has_error(connection))
        return found;
    const xcb_atom_t pidAtom = existingAtom(connection, "_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE)
        return found;
    const QList<xcb_window_t> windows = clientList(connection, rootOf(connection));
    // Every request first, then every reply: one round trip, however many windows.
    QList<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t window : windows)
        cookies.append(xcb_get_property(connection, false, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookies.at(i), nullptr);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            const auto pid = pid_t(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
            // A program with several windows: the first listed (the oldest, in a manager's list) stands for it.
            if (pid > 0 && !found.m_windows.contains(pid))
                found.m_windows.insert(pid, windows.at(i));
        }
        free(reply);
    }
    return found;
}

quint32 TerminalWindows::windowFor(const SessionScan::Session &session) const
{
    // A start of 0 is no start we read: nothing tells its pid apart from a reused one.
    if (m_windows.isEmpty() || session.startTicks == 0
        || ProcessTable::startTicks(pid_t(session.pid)) != std::optional<quint64>(session.startTicks))
        return 0;
    return windowForProcess(pid_t(session.pid));
}

quint32 TerminalWindows::windowForProcess(pid_t pid) const
{
    if (m_windows.isEmpty())
        return 0;
    pid_t current = pid;
    for (int step = 0; step < maxAncestors; ++step) {
        const std::optional<pid_t> parent = ProcessTable::parent(current);
        if (!parent || *parent <= 1)
            return 0;
        if (const quint32 window = m_windows.value(*parent))
            return window;
        current = *parent;
    }
    return 0;
}

void TerminalWindows::bringForward(xcb_connection_t *connection, quint32 window)
{
    if (!connection || !window)
        return;
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, sizeof "_NET_ACTIVE_WINDOW" - 1, "_NET_ACTIVE_WINDOW");
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = reply->atom;
    message.data.data32[0] = pagerSource;
    message.data.data32[1] = XCB_CURRENT_TIME;
    free(reply);
    xcb_send_event(connection, false, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

bool TerminalWindows::bringForward(quint32 window)
{
    xcb_connection_t *connection = appConnection();
    if (!connection)
        return false;
    bringForward(connection, window);
    return true;
}

void SessionWindows::bringForward(double window) const
{
    if (window > 0 && window <= double(std::numeric_limits<quint32>::max()))
        TerminalWindows::bringForward(quint32(window));
}
