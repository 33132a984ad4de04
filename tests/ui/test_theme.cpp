// Theme look-ups and the pieces behind the components: springs, palette, faces, symbols
// and the shared pulse clock.
#include "core/profile.h"
#include "ui/theme/fonts.h"
#include "ui/theme/pulse_clock.h"
#include "ui/theme/symbol.h"
#include "ui/theme/symbol_table.h"
#include "ui/theme/theme.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFonts(); }

    // Stepping a spring the way SpringAnimation does (16 ms steps) with the converted values
    // must follow the damped spring the response and damping fraction describe.
    void springFollowsResponseAndDamping_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("dampingFraction");
        QTest::newRow("pill hover") << 0.25 << 0.6;
        QTest::newRow("switch") << 0.25 << 0.7;
        QTest::newRow("slow, bouncy") << 0.6 << 0.3;
    }
    void springFollowsResponseAndDamping()
    {
        QFETCH(double, response);
        QFETCH(double, dampingFraction);
        const SpringParameters p = springFor(response, dampingFraction);
        const double omega = 2 * M_PI / response;
        const double zeta = dampingFraction;
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const auto exact = [&](double t) {
            return std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
        };
        // From 1 to rest at 0. The steps and the true spring must agree from the first step on,
        // so start the stepping with the velocity that makes its first step exact.
        double x = 1;
        double v = ((exact(0.016) - 1) / 0.016 + p.spring) / (1 - p.damping);
        double worst = 0;
        for (int step = 1; step <= 62; ++step) {
            v = v + p.spring * (0 - x) - p.damping * v;
            x += v * 0.016;
            worst = std::max(worst, std::abs(x - exact(step * 0.016)));
        }
        QVERIFY2(worst < 1e-9, qPrintable(QStringLiteral("off by %1").arg(worst)));
    }

    void swatchByRawValueAndEnum_data()
    {
        QTest::addColumn<ProfileColor>("color");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        const QColor ink(0x0B1220), paper(0xF3F7FC);
        QTest::newRow("sky") << ProfileColor::sky << QColor(0x6CB4FF) << ink;
        QTest::newRow("coral") << ProfileColor::coral << QColor(0xFF5B4D) << paper;
        QTest::newRow("violet") << ProfileColor::violet << QColor(0x7C5CFF) << paper;
        QTest::newRow("teal") << ProfileColor::teal << QColor(0x14A39A) << paper;
        QTest::newRow("leaf") << ProfileColor::leaf << QColor(0x1F9D63) << paper;
        QTest::newRow("sun") << ProfileColor::sun << QColor(0xFFC53D) << ink;
        QTest::newRow("pink") << ProfileColor::pink << QColor(0xFF5FA8) << ink;
        QTest::newRow("ink") << ProfileColor::ink << QColor(0x0B1220) << paper;
    }
    void swatchByRawValueAndEnum()
    {
        QFETCH(ProfileColor, color);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        for (const QVariant &given : {QVariant(rawValue(color)), QVariant::fromValue(color), QVariant(int(color))}) {
            QCOMPARE(swatchColor(given).rgb(), fill.rgb());
            QCOMPARE(swatchTextColor(given).rgb(), text.rgb());
        }
    }

    void unknownColourDrawsAsSky()
    {
        for (const QVariant &given : {QVariant(QStringLiteral("mauve")), QVariant(8), QVariant(-1), QVariant()})
            QCOMPARE(swatchColor(given).rgb(), QColor(0x6CB4FF).rgb());
    }

    // Each face must resolve to the shipped file, not to a fallback font.
    void facesResolveToShippedFonts_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("title") << Theme::titleFace() << "Bricolage Grotesque" << int(QFont::ExtraBold);
        QTest::newRow("bold") << Theme::boldFace() << "Figtree" << int(QFont::Bold);
        QTest::newRow("body") << Theme::bodyFace() << "Figtree" << int(QFont::Medium);
        QTest::newRow("mono") << Theme::monoFace() << "IBM Plex Mono" << int(QFont::Medium);
    }
    void facesResolveToShippedFonts()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        QFETCH(int, weight);
        const QFontInfo info(themeFont(face, 10.5));
        QCOMPARE(info.family(), family);
        QCOMPARE(info.weight(), weight);
    }

    // Every symbol of the table is shipped and draws in the colour asked for.
    void everySymbolDrawsTinted()
    {
        const QStringList names = symbolNames();
        QVERIFY(names.contains(QStringLiteral("arrow.left.arrow.right.circle.fill")));
        for (const QString &name : names) {
            Symbol symbol;
            symbol.setName(name);
            symbol.setColor(QColor(0xFF5B4D));
            symbol.setSize(32);
            symbol.setSize(32);
            symbol.setWidth(32);
            symbol.setHeight(32);
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            symbol.paint(&painter);
            painter.end();
            int tinted = 0, other = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 255)
                        (pixel.rgb() == QColor(0xFF5B4D).rgb() ? tinted : other)++;
                }
            QVERIFY2(tinted > 20, qPrintable(name));
            QCOMPARE(other, 0);
        }
    }

    // The clock ticks only while some dot holds it, and a dot that goes away lets go.
    void pulseClockRunsOnlyWhileHeld()
    {
        PulseClock *clock = PulseClock::instance();
        QVERIFY(!clock->running());
        auto first = std::make_unique<PulseHold>();
        PulseHold second;
        first->setActive(true);
        second.setActive(true);
        QVERIFY(clock->running());
        QSignalSpy ticks(clock, &PulseClock::progressChanged);
        QVERIFY(ticks.wait(1000));
        QVERIFY(clock->progress() >= 0 && clock->progress() < 1);
        first.reset(); // destroyed while active
        QVERIFY(clock->running());
        second.setActive(false);
        QVERIFY(!clock->running());
        second.setActive(false); // releasing twice must not unbalance the count
        second.setActive(true);
        QVERIFY(clock->running());
        second.setActive(false);
        QVERIFY(!clock->running());
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
