#include "ui/theme/symbol.h"

#include "ui/theme/symbol_table.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Phosphor files paint with currentColor; the colour is put in before rendering.
QByteArray svgText(const QString &path)
{
    // Shared by all symbols. A file that fails to open is stored as empty text, so it is not tried
    // again and valid() is false for it.
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        it = cache.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *it;
}

}

// Without a name there is nothing to draw, and many symbols wait unnamed (a pill without one):
// no content means no scene-graph node and no backing image for them.
Symbol::Symbol(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(m_size, m_size);
    setAntialiasing(true);
    setFlag(ItemHasContents, false);
}

void Symbol::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // Marked for redrawing while it still has content, so a symbol losing its name drops its node.
    if (!m_name.isEmpty())
        setFlag(ItemHasContents, true);
    update();
    if (m_name.isEmpty())
        setFlag(ItemHasContents, false);
    emit nameChanged();
}

void Symbol::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void Symbol::setSize(double size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    update();
    emit sizeChanged();
}

bool Symbol::valid() const
{
    const auto file = symbolFile(m_name);
    return file && !svgText(file->path).isEmpty();
}

void Symbol::paint(QPainter *painter)
{
    const auto file = symbolFile(m_name);
    if (!file)
        return;
    QByteArray text = svgText(file->path);
    text.replace("currentColor", m_color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(text);
    if (!renderer.isValid())
        return;
    // The largest centred square: an item 20 wide and 13 high gets edge 13 and a box starting at x
    // 3.5.
    const double edge = std::min(width(), height());
    const QRectF box((width() - edge) / 2, (height() - edge) / 2, edge, edge);
    painter->save();
    // The hex colour written into the SVG carries no alpha, so transparency is applied here.
    painter->setOpacity(m_color.alphaF());
    if (file->rotation != 0) {
        // Turns about the middle of the box; rotate() alone would turn about the item's top left
        // corner.
        painter->translate(box.center());
        painter->rotate(file->rotation);
        painter->translate(-box.center());
    }
    renderer.render(painter, box);
    painter->restore();
}
