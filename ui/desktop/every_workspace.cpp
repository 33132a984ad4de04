/*
 * Sets a window's desktop property over Qt's own xcb connection and, if the window is already
 * visible, also sends the window manager a request. Both carry the same value, so the result does
 * not depend on whether the call comes before or after showing.
 */
#include "ui/desktop/every_workspace.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace {

constexpr quint32 everyDesktop = 0xFFFFFFFF;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // False means the atom is created if no client has named it yet, so NONE here stands for a
    // failed request, not a missing name.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // xcb allocates the reply and leaves it to the caller; free accepts the null of a failed
    // request.
    free(reply);
    return value;
}

}

void showOnEveryWorkspace(QWindow *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    // winId creates the native window if there is none yet, so the property can be set before the
    // first show.
    const auto id = xcb_window_t(window->winId());
    // Read by the manager when the window is mapped...
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    // ...and asked for again once it is, as a mapped window must.
    if (window->isVisible()) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = desktop;
        message.data.data32[0] = everyDesktop;
        message.data.data32[1] = 1; // an ordinary application's request
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // Sent to the root window with the substructure masks, which is how EWMH requests reach
        // the window manager.
        xcb_send_event(connection, false, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&message));
    }
    // xcb only queues requests; without the flush they could wait until something else is sent.
    xcb_flush(connection);
}
