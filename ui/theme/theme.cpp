#include "ui/theme/theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>
#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Swatch {
    const char *raw;
    unsigned fill;
    bool inkText;
};

// ProfileColor raw value, fill 0xRRGGBB, whether the letter on it is ink (else paper).
constexpr std::array<Swatch, 8> palette{{
    {"sky", 0x6CB4FF, true},
    {"coral", 0xFF5B4D, false},
    {"violet", 0x7C5CFF, false},
    {"teal", 0x14A39A, false},
    {"leaf", 0x1F9D63, false},
    {"sun", 0xFFC53D, true},
    {"pink", 0xFF5FA8, true},
    {"ink", 0x0B1220, false},
}};

const Swatch &swatchFor(const QString &raw)
{
    for (const Swatch &s : palette)
        if (raw == QLatin1String(s.raw))
            return s;
    return palette.front(); // an unknown value draws as the default colour, sky
}

QColor fromRgb(unsigned rgb)
{
    return QColor::fromRgbF(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f);
}

struct Face {
    const char *name;
    const char *family;
    QFont::Weight weight;
};

constexpr std::array<Face, 4> faces{{
    {"BricolageGrotesque-ExtraBold", "Bricolage Grotesque", QFont::ExtraBold},
    {"Figtree-Bold", "Figtree", QFont::Bold},
    {"Figtree-Medium", "Figtree", QFont::Medium},
    {"IBMPlexMono-Medium", "IBM Plex Mono", QFont::Medium},
}};

constexpr double stepSeconds = 0.016; // SpringAnimation's fixed step

}

SpringParameters springFor(double response, double dampingFraction)
{
    const double omega = 2 * std::numbers::pi / response;
    return {omega * omega * stepSeconds, 2 * dampingFraction * omega * stepSeconds};
}

QColor swatchColor(const QString &raw)
{
    return fromRgb(swatchFor(raw).fill);
}

QColor swatchTextColor(const QString &raw)
{
    return swatchFor(raw).inkText ? Theme::ink() : Theme::paper();
}

QFont themeFont(const QString &face, double size, double tracking)
{
    QFont font;
    for (const Face &f : faces)
        if (face == QLatin1String(f.name)) {
            font.setFamilies({QString::fromLatin1(f.family)});
            font.setWeight(f.weight);
        }
    // Pixel sizes are whole numbers; a point size at the screen's logical DPI keeps 10.5 as 10.5 pixels.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
    if (tracking != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double Theme::hoverSpring()
{
    return springFor(0.25, 0.6).spring;
}

double Theme::hoverDamping()
{
    return springFor(0.25, 0.6).damping;
}

QVariantMap Theme::spring(double response, double dampingFraction) const
{
    const SpringParameters p = springFor(response, dampingFraction);
    return {{QStringLiteral("spring"), p.spring}, {QStringLiteral("damping"), p.damping}};
}
