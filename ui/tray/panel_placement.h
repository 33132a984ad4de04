#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray panel goes against its icon: beside it, on the available area (the screen
// less its panels), never over the tray strip or the icon. The panel is at most as tall as
// the room on that side; its rows scroll past that.
struct PanelPlacement {
    QPoint topLeft;
    int maxHeight = 0;
};

// `anchor` is the icon (or the pointer), `size` the panel's natural size.
PanelPlacement panelPlacement(const QRect &anchor, const QSize &size, const QRect &area);
