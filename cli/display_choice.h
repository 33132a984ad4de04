#pragma once

// On a Wayland session a client can neither keep a window above the others nor place it,
// which the floating bar and the tray panel need; where XWayland runs (DISPLAY is set too),
// the app uses it instead. A platform the user chose in QT_QPA_PLATFORM always wins.
// Call before the application object exists.
void preferXWaylandOnWayland();

// Whether a window system is there to show windows on (or a platform was named); without one
// Qt would abort, so the app says so itself.
bool displayAvailable();
