#include "ui/floating_bar_frame.h"

#include <QSettings>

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

std::optional<QRect> load(const QSettings &settings)
{
    return fromStored(settings.value(QLatin1String(key)));
}

void save(QSettings &settings, const QRect &frame)
{
    settings.setValue(QLatin1String(key), toStored(frame));
}

QPoint defaultTopLeft(const QRect &area, const QSize &size)
{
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

}
