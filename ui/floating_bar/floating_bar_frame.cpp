/*
 * Keeps the bar's rectangle in the preferences and works out positions for the bar and its
 * tooltips with plain rectangle arithmetic. A stored value passes through fromStored, and
 * placement tests the result against the available areas before falling back to defaultTopLeft.
 * For a bar already shown, keptInside or keptGripOnScreen picks one area and clamps to it. Nothing
 * is cached here, so callers must pass current screen areas, in the same coordinates as the frame.
 */
#include "ui/floating_bar/floating_bar_frame.h"

#include "core/preference_store.h"

#include <algorithm>
#include <limits>

namespace FloatingBarFrame {

std::optional<QRect> fromStored(const QVariant &stored)
{
    // QSettings writes a QRect as "@Rect(x y w h)"; anything else (hand-edited text,
    // another type, a negative size) is no frame at all.
    if (stored.typeId() != QMetaType::QRect)
        return std::nullopt;
    const QRect frame = stored.toRect();
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}

QVariant toStored(const QRect &frame)
{
    return QVariant(frame);
}

std::optional<QRect> load(const PreferenceStore &settings)
{
    return fromStored(settings.value(PreferenceKeys::floatingBarFrame));
}

void save(PreferenceStore &settings, const QRect &frame)
{
    settings.setValue(PreferenceKeys::floatingBarFrame, toStored(frame));
}

QPoint defaultTopLeft(const QRect &area, const QSize &size)
{
    // On an area of 1920 by 1080 at 0,0, a bar 64 by 400 gets 1824,380 and stays there, while a
    // bar 400 wide is pulled left to 1520. The outer max wins when the bar is larger than the
    // area, so its left and top edges stay on it.
    QPoint corner(area.x() + area.width() - 96, area.y() + area.height() / 2 - 160);
    // A wide (horizontal) bar would stick out past the right edge; keep all of it on the screen.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.x() + area.width() - size.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.y() + area.height() - size.height())));
    return corner;
}

QPoint placement(const std::optional<QRect> &saved, const QSize &size, const QList<QRect> &availableAreas,
                 const std::optional<QRect> &primaryAvailable)
{
    if (saved) {
        for (const QRect &area : availableAreas)
            if (area.contains(*saved))
                return saved->topLeft();
    }
    if (primaryAvailable)
        return defaultTopLeft(*primaryAvailable, size);
    return QPoint(0, 0);
}

std::optional<QRect> areaOf(const QRect &frame, const QList<QRect> &areas, const std::optional<QRect> &primary)
{
    std::optional<QRect> area;
    for (const QRect &candidate : areas)
        if (candidate.contains(frame.topLeft())) {
            area = candidate;
            break;
        }
    if (!area) {
        qint64 most = 0;
        for (const QRect &candidate : areas) {
            const QRect common = candidate.intersected(frame);
            // Widened before multiplying so that large sizes cannot overflow int. An area that
            // misses the frame gives 0 and is never chosen, and the first of equal overlaps is
            // kept.
            const qint64 overlap = qint64(common.width()) * common.height();
            if (overlap > most) {
                most = overlap;
                area = candidate;
            }
        }
    }
    if (!area)
        area = primary;
    return area;
}

QPoint keptInside(const QRect &frame, const QList<QRect> &areas, const std::optional<QRect> &primary)
{
    const std::optional<QRect> area = areaOf(frame, areas, primary);
    if (!area)
        return frame.topLeft();
    // A bar larger than the area keeps its left and top edges on it.
    const int x = std::max(area->left(), std::min(frame.x(), area->x() + area->width() - frame.width()));
    const int y = std::max(area->top(), std::min(frame.y(), area->y() + area->height() - frame.height()));
    return QPoint(x, y);
}

QPoint keptGripOnScreen(const QRect &frame, const QRect &grip, const QList<QRect> &areas, const std::optional<QRect> &primary)
{
    const QRect shown = grip.translated(frame.topLeft());
    const QPoint centre = shown.center();
    std::optional<QRect> area;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const QRect &candidate : areas) {
        // Each part is 0 while the grip's centre lies within that span of the area, so an area
        // holding the centre has distance 0 and no later one can beat it.
        const qint64 dx = std::max({candidate.left() - centre.x(), 0, centre.x() - candidate.right()});
        const qint64 dy = std::max({candidate.top() - centre.y(), 0, centre.y() - candidate.bottom()});
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            area = candidate;
        }
    }
    if (!area)
        area = primary;
    if (!area)
        return frame.topLeft();
    const int x = std::max(area->left(), std::min(shown.x(), area->x() + area->width() - shown.width()));
    const int y = std::max(area->top(), std::min(shown.y(), area->y() + area->height() - shown.height()));
    // The grip's correction moves the whole bar: with a right limit of 1920, a grip 20 wide at
    // 1950 is clamped to 1900, so the bar goes left by 50.
    return frame.topLeft() + QPoint(x - shown.x(), y - shown.y());
}

QPoint toolTipPlace(const QRect &bar, const QRect &badge, const QSize &tip, bool horizontal, const QRect &screen)
{
    constexpr int gap = 6;
    QPoint place;
    if (horizontal) {
        // For an even width, center lies one short of the middle, hence the 1: a badge at 100, 20
        // wide, has center 109 and middle 110.
        place.setX(badge.center().x() + 1 - tip.width() / 2);
        place.setY(bar.top() - gap - tip.height());
        if (place.y() < screen.top())
            place.setY(bar.bottom() + 1 + gap);
        place.setX(std::max(screen.left(), std::min(place.x(), screen.x() + screen.width() - tip.width())));
    } else {
        place.setX(bar.left() - gap - tip.width());
        place.setY(badge.center().y() + 1 - tip.height() / 2);
        if (place.x() < screen.left())
            place.setX(bar.right() + 1 + gap);
        place.setY(std::max(screen.top(), std::min(place.y(), screen.y() + screen.height() - tip.height())));
    }
    return place;
}

}
