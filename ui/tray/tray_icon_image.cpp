/*
 * Paints the tray icon in code: a rimmed disc with the tinted SVG arrows over it, drawn afresh for
 * each listed pixel size. If the SVG cannot be opened, the disc is left bare.
 */
#include "ui/tray/tray_icon_image.h"

#include "ui/theme/symbol_table.h"
#include "ui/theme/theme.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {
QPixmap drawn(int edge)
{
    QPixmap pixmap(edge, edge);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rim is 1 pixel at 16 and 3 at 48. A pen is centred on its outline, so the disc shrinks
    // by half the rim to keep all of it inside the pixmap.
    const double rim = std::max(1.0, edge / 16.0);
    const QRectF disc = QRectF(0, 0, edge, edge).adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2);
    painter.setPen(QPen(Theme::paper(), rim));
    painter.setBrush(Theme::ink());
    painter.drawEllipse(disc);

    // The arrows alone, in the paper colour, inside the disc.
    const auto file = symbolFile(QStringLiteral("arrow.left.arrow.right.circle.fill"));
    QFile svg(file ? file->path : QString());
    if (svg.open(QIODevice::ReadOnly)) {
        QByteArray text = svg.readAll();
        text.replace("currentColor", Theme::paper().name().toLatin1());
        QSvgRenderer renderer(text);
        // At 48 the inset is 9.6, which leaves the arrows a 28.8 square.
        const double inset = edge * 0.2;
        renderer.render(&painter, QRectF(inset, inset, edge - 2 * inset, edge - 2 * inset));
    }
    return pixmap;
}
}

QIcon trayIconImage()
{
    QIcon icon;
    for (int edge : {16, 22, 24, 32, 48})
        icon.addPixmap(drawn(edge));
    return icon;
}
