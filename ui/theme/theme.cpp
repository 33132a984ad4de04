#include "ui/theme/theme.h"

#include "core/profile.h"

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
static_assert(palette.size() == profileColorCount);

const Swatch &swatchFor(const QVariant &color)
{
    if (color.typeId() == QMetaType::QString) {
        const QString raw = color.toString();
        for (const Swatch &s : palette)
            if (raw == QLatin1String(s.raw))
                return s;
    } else if (color.isValid()) {
        // The enum's order is the palette's order.
        bool ok = false;
        const int index = color.toInt(&ok);
        if (ok && index >= 0 && index < int(palette.size()))
            return palette[index];
    }
    return palette.front();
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
    // One step maps (x, v) by a matrix whose determinant is 1 − damping and whose trace is
    // 2 − spring·dt − damping. Matching both to the exact damped spring over dt makes the
    // stepped motion land on the true curve at every step, however coarse the step.
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = dampingFraction;
    const double decay = std::exp(-zeta * omega * stepSeconds);
    const double beat = zeta < 1 ? std::cos(omega * std::sqrt(1 - zeta * zeta) * stepSeconds)
                                 : std::cosh(omega * std::sqrt(zeta * zeta - 1) * stepSeconds);
    const double damping = 1 - decay * decay;
    const double trace = 2 * decay * beat;
    return {(2 - damping - trace) / stepSeconds, damping};
}

QColor swatchColor(const QVariant &color)
{
    return fromRgb(swatchFor(color).fill);
}

QColor swatchTextColor(const QVariant &color)
{
    return swatchFor(color).inkText ? Theme::ink() : Theme::paper();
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

QFont Theme::eyebrowFont()
{
    QFont font = themeFont(monoFace(), 10.5, 1.4);
    font.setCapitalization(QFont::AllUppercase);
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
