#pragma once

class QWindow;

// Asks the X11 window manager to show the window on every workspace (EWMH "all desktops").
// Qt has no call for it. Nothing happens on other platforms or without such a manager.
void showOnEveryWorkspace(QWindow *window);
