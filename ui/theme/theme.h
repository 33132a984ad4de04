#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// SpringAnimation steps every 16 ms (v += spring·Δ − damping·v; x += v·0.016, mass 1).
// A spring given as response (undamped period in seconds) and damping fraction maps onto
// those two numbers once.
struct SpringParameters {
    double spring = 0;
    double damping = 0;
};
SpringParameters springFor(double response, double dampingFraction);

// A ProfileColor, given as its raw value ("sky") or as the enum, -> its fill and the colour
// written on it. Anything else draws as sky, the default colour.
QColor swatchColor(const QVariant &color);
QColor swatchTextColor(const QVariant &color);

// One of the four faces by its name ("Figtree-Bold", ...) at a size in device-independent
// pixels; fractional sizes are kept. tracking is extra space between letters in pixels.
QFont themeFont(const QString &face, double size, double tracking = 0);

// The look shared by every window: colours, palette, faces and animation constants.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor live READ live CONSTANT)
    Q_PROPERTY(QColor mist READ mist CONSTANT)
    // What needs the user's attention: a failure, a destructive step, work on the wrong account.
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QString titleFace READ titleFace CONSTANT)
    Q_PROPERTY(QString boldFace READ boldFace CONSTANT)
    Q_PROPERTY(QString bodyFace READ bodyFace CONSTANT)
    Q_PROPERTY(QString monoFace READ monoFace CONSTANT)
    // Eyebrows: the mono face at 10.5 with 1.4 tracking, always in capitals.
    Q_PROPERTY(QFont eyebrowFont READ eyebrowFont CONSTANT)
    // The pill's hover spring (response 0.25 s, damping fraction 0.6) and its press easing.
    Q_PROPERTY(double hoverSpring READ hoverSpring CONSTANT)
    Q_PROPERTY(double hoverDamping READ hoverDamping CONSTANT)
    Q_PROPERTY(int pressDuration READ pressDuration CONSTANT)
    // The switch's spring (response 0.25 s, damping fraction 0.7).
    Q_PROPERTY(double toggleSpring READ toggleSpring CONSTANT)
    Q_PROPERTY(double toggleDamping READ toggleDamping CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr) : QObject(parent) {}

    static QColor ink() { return QColor(0x0B1220); }
    static QColor paper() { return QColor(0xF3F7FC); }
    static QColor muted() { return QColor(0x44506A); }
    static QColor card() { return QColor(0xFFFFFF); }
    static QColor live() { return QColor(0x1F9D63); }
    static QColor mist() { return QColor(0xDDEBFB); }
    static QColor warning() { return QColor(0xC2410C); }

    static QString titleFace() { return QStringLiteral("BricolageGrotesque-ExtraBold"); }
    static QString boldFace() { return QStringLiteral("Figtree-Bold"); }
    static QString bodyFace() { return QStringLiteral("Figtree-Medium"); }
    static QString monoFace() { return QStringLiteral("IBMPlexMono-Medium"); }

    static QFont eyebrowFont();
    static double hoverSpring();
    static double hoverDamping();
    static int pressDuration() { return 80; }
    static double toggleSpring() { return springFor(0.25, 0.7).spring; }
    static double toggleDamping() { return springFor(0.25, 0.7).damping; }

    Q_INVOKABLE QColor swatch(const QVariant &color) const { return swatchColor(color); }
    Q_INVOKABLE QColor swatchText(const QVariant &color) const { return swatchTextColor(color); }
    Q_INVOKABLE QFont font(const QString &face, double size, double tracking = 0) const
    {
        return themeFont(face, size, tracking);
    }
    // A spring for a response in seconds and a damping fraction, as {spring, damping}.
    Q_INVOKABLE QVariantMap spring(double response, double dampingFraction) const;
};
