#include "xterm_keys.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

// xcb replies are allocated with malloc, so free must release them. A null reply is fine:
// unique_ptr does not call its deleter then.
template<typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

bool isXterm(xcb_connection_t *connection, xcb_window_t window)
{
    // WM_CLASS holds the instance name and the class name, each ending in a NUL.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return false;
    const char *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // A window without WM_CLASS gives length 0, so memchr finds nothing and the window is refused.
    // For xterm, NUL, XTerm, NUL the length is 12 and the class name starts at offset 6.
    const void *end = std::memchr(text, '\0', size_t(length));
    if (!end)
        return false;
    const char *className = static_cast<const char *>(end) + 1;
    return text + length - className >= 5 && std::strncmp(className, "XTerm", 6) == 0;
}

std::vector<xcb_window_t> childrenOf(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!reply)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

// The key that types the keysym on the server's keyboard map, 0 when none does.
xcb_keycode_t keyFor(xcb_connection_t *connection, xcb_keysym_t symbol)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto reply = owned(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKey = reply->keysyms_per_keycode;
    for (int key = 0; key < count; ++key)
        if (perKey > 0 && symbols[key * perKey] == symbol)
            return xcb_keycode_t(setup->min_keycode + key);
    return 0;
}

// Whether the server took the event. Checked, so a round trip: the server has read and
// handled the request before this returns. X.Org closes a connection whose socket has hung up
// without reading what is still queued in it, so events only flushed before disconnecting are
// lost whenever the server wakes after the hang-up.
bool send(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, uint8_t type, uint32_t mask,
          xcb_keycode_t key, uint16_t state)
{
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = key;
    event.time = XCB_CURRENT_TIME;
    event.root = root;
    event.event = window;
    event.child = XCB_WINDOW_NONE;
    event.same_screen = 1;
    event.state = state;
    const auto error = owned(xcb_request_check(
        connection, xcb_send_event_checked(connection, 1, window, mask, reinterpret_cast<const char *>(&event))));
    return !error && !xcb_connection_has_error(connection);
}

// Presses and releases each key, with the modifiers in state, in every xterm window.
bool typeKeys(const QByteArray &display, const std::vector<xcb_keysym_t> &symbols, uint16_t state)
{
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::vector<xcb_keycode_t> keys;
    for (xcb_keysym_t symbol : symbols)
        keys.push_back(keyFor(connection, symbol));
    const bool known = std::find(keys.begin(), keys.end(), xcb_keycode_t(0)) == keys.end();
    bool sent = false;
    // The keys go to the terminal widget inside each xterm top-level window.
    for (xcb_window_t top : childrenOf(connection, root)) {
        if (!known || !isXterm(connection, top))
            continue;
        for (xcb_window_t inner : childrenOf(connection, top)) {
            bool all = true;
            for (xcb_keycode_t key : keys)
                all = all && send(connection, root, inner, XCB_KEY_PRESS, XCB_EVENT_MASK_KEY_PRESS, key, state)
                      && send(connection, root, inner, XCB_KEY_RELEASE, XCB_EVENT_MASK_KEY_RELEASE, key, state);
            sent = sent || all;
        }
    }
    xcb_disconnect(connection);
    return sent;
}

}

namespace XtermKeys {

bool typeControl(const QByteArray &display, char letter)
{
    // Latin-1 keysyms are the letters themselves.
    return typeKeys(display, {xcb_keysym_t(uchar(letter))}, XCB_MOD_MASK_CONTROL);
}

bool typeLine(const QByteArray &display, const QByteArray &line)
{
    constexpr xcb_keysym_t returnKey = 0xff0d;
    std::vector<xcb_keysym_t> symbols(line.cbegin(), line.cend());
    symbols.push_back(returnKey);
    return typeKeys(display, symbols, 0);
}

}
