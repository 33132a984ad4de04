/*
 * Computes where a panel goes next to an anchor and how tall it may be. An anchor wholly left or
 * right of the area gets the panel beside it; otherwise the half of the area that holds the
 * anchor's centre decides between below and above.
 */
#include "ui/tray/panel_placement.h"

#include <algorithm>

namespace {
constexpr int gap = 4;
}

PanelPlacement panelPlacement(const QRect &anchor, const QSize &size, const QRect &area)
{
    // One past the last column, where QRect::right() would give the last column itself.
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int width = size.width();
    PanelPlacement placed;
    // A tray strip down a side of the screen: the panel opens beside it.
    const bool leftOfArea = anchor.x() + anchor.width() <= area.x();
    const bool rightOfArea = anchor.x() >= areaRight;
    if (leftOfArea || rightOfArea) {
        placed.maxHeight = area.height();
        const int height = std::min(size.height(), placed.maxHeight);
        const int x = leftOfArea ? std::max(area.x(), anchor.x() + anchor.width() + gap)
                                 : std::min(areaRight, anchor.x() - gap) - width;
        // height is already capped to the area, so the clamp's bounds stay in order.
        const int y = std::clamp(anchor.center().y() - height / 2, area.y(), areaBottom - height);
        placed.topLeft = QPoint(x, y);
        return placed;
    }
    // Below an icon in the upper half of the screen, above one in the lower half.
    const bool below = anchor.center().y() <= area.center().y();
    int y;
    if (below) {
        y = std::max(area.y(), anchor.y() + anchor.height() + gap);
        placed.maxHeight = std::max(0, areaBottom - y);
    } else {
        // With an area from 0 to 1040 and an icon at y 1045, bottom is min(1040, 1041) = 1040, and
        // a panel 600 high starts at 440.
        const int bottom = std::min(areaBottom, anchor.y() - gap);
        placed.maxHeight = std::max(0, bottom - area.y());
        y = bottom - std::min(size.height(), placed.maxHeight);
    }
    // The inner max keeps the clamp's bounds in order for a panel wider than the area, which then
    // starts at the left edge.
    const int x = std::clamp(anchor.center().x() - width / 2, area.x(), std::max(area.x(), areaRight - width));
    placed.topLeft = QPoint(x, y);
    return placed;
}
