#pragma once

#include <QList>
#include <QRect>
#include <QVariant>
#include <optional>

class PreferenceStore;

// Where the floating bar goes: its frame is kept in the preferences
// and used again only while it lies wholly on some screen's available area.
namespace FloatingBarFrame {

// A stored frame, or none when the value is absent, unreadable or empty.
std::optional<QRect> fromStored(const QVariant &stored);
QVariant toStored(const QRect &frame);

std::optional<QRect> load(const PreferenceStore &settings);
void save(PreferenceStore &settings, const QRect &frame);

// The default place: top-left corner 96 from the right edge of the primary screen's
// available area and 160 above its middle, moved in just enough to keep the bar on it.
QPoint defaultTopLeft(const QRect &primaryAvailable, const QSize &size);

// The saved frame when some screen's available area holds all of it, else the default
// place; without any screen, the saved frame's corner or the origin.
QPoint placement(const std::optional<QRect> &saved, const QSize &size, const QList<QRect> &availableAreas,
                 const std::optional<QRect> &primaryAvailable);

// The available area of the screen a bar is on: the one holding its top-left, else the one it
// overlaps most, else the primary. Its size bounds the bar's length.
std::optional<QRect> areaOf(const QRect &frame, const QList<QRect> &availableAreas,
                            const std::optional<QRect> &primaryAvailable);

// Where a bar whose size or screens changed goes: its top-left kept while all of it fits on
// the available area of the screen it is on (the one holding its top-left, else the one it
// overlaps most, else the primary), otherwise moved just enough to lie inside that area.
QPoint keptInside(const QRect &frame, const QList<QRect> &availableAreas, const std::optional<QRect> &primaryAvailable);

// Where a bar dragged to `frame` may go: anywhere that leaves its grip (a rectangle relative to
// the frame's top-left) wholly on the available area nearest to the grip, so it can always be
// grabbed again.
QPoint keptGripOnScreen(const QRect &frame, const QRect &grip, const QList<QRect> &availableAreas,
                        const std::optional<QRect> &primaryAvailable);

// A badge's tooltip beside the bar, as an edge panel's is: left of a vertical bar and above a
// horizontal one, centred on the badge, on the other side where the screen has no room.
QPoint toolTipPlace(const QRect &bar, const QRect &badge, const QSize &tip, bool horizontal, const QRect &screen);

}
