#include "core/preference_store.h"
#include "core/paths.h"
#include "core/preferences.h"
#include "ui/floating_bar/floating_bar_frame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A laptop with a 32-point top panel, and a bigger screen to its right.
const QRect laptop(0, 32, 1920, 1048);
const QRect external(1920, 0, 2560, 1440);
const QSize vertical(60, 254);
}

class FloatingBarFrameTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<std::optional<QRect>>("saved");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("expected");

        const QList<QRect> both{laptop, external};
        const QList<QRect> laptopOnly{laptop};
        const QPoint defaultPlace(1920 - 96, 32 + 1048 / 2 - 160);

        QTest::newRow("nothing saved") << std::optional<QRect>() << vertical << both << defaultPlace;
        QTest::newRow("saved on the laptop") << std::optional(QRect(100, 200, 60, 254)) << vertical << both
                                             << QPoint(100, 200);
        QTest::newRow("saved on the external screen") << std::optional(QRect(4000, 900, 60, 254)) << vertical << both
                                                      << QPoint(4000, 900);
        QTest::newRow("saved touching the corner") << std::optional(QRect(1860, 826, 60, 254)) << vertical << laptopOnly
                                                   << QPoint(1860, 826);
        QTest::newRow("external screen removed") << std::optional(QRect(4000, 900, 60, 254)) << vertical << laptopOnly
                                                 << defaultPlace;
        QTest::newRow("one point past the edge") << std::optional(QRect(1861, 826, 60, 254)) << vertical << laptopOnly
                                                 << defaultPlace;
        QTest::newRow("across two screens") << std::optional(QRect(1900, 100, 60, 254)) << vertical << both
                                            << defaultPlace;
        QTest::newRow("under the top panel") << std::optional(QRect(100, 10, 60, 254)) << vertical << both
                                             << defaultPlace;
        QTest::newRow("far away") << std::optional(QRect(-30000, -30000, 60, 254)) << vertical << both << defaultPlace;
        // The default corner would leave a wide bar hanging past the right edge.
        QTest::newRow("wide bar kept on the screen") << std::optional<QRect>() << QSize(300, 60) << both
                                                     << QPoint(1920 - 300, defaultPlace.y());
        QTest::newRow("short screen") << std::optional<QRect>() << vertical << QList<QRect>{QRect(0, 0, 800, 300)}
                                      << QPoint(800 - 96, 0);
        QTest::newRow("no screen at all") << std::optional(QRect(100, 200, 60, 254)) << vertical << QList<QRect>()
                                          << QPoint(0, 0);
    }
    void placement()
    {
        QFETCH(std::optional<QRect>, saved);
        QFETCH(QSize, size);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, expected);
        const std::optional<QRect> primary = screens.isEmpty() ? std::nullopt : std::optional(screens.first());
        QCOMPARE(FloatingBarFrame::placement(saved, size, screens, primary), expected);
    }

    // A bar that changed its size or its screens: its corner kept while all of it fits.
    void keptInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QPoint>("expected");
        const QList<QRect> both{laptop, external};
        const QList<QRect> laptopOnly{laptop};
        QTest::newRow("fits: corner kept") << QRect(100, 200, 280, 64) << both << QPoint(100, 200);
        QTest::newRow("touching the right edge") << QRect(1640, 200, 280, 64) << laptopOnly << QPoint(1640, 200);
        // Turned horizontal at its default place near the right edge of a 1600-wide screen.
        QTest::newRow("turned horizontal at the edge") << QRect(1504, 340, 280, 64) << QList<QRect>{QRect(0, 0, 1600, 1000)}
                                                       << QPoint(1600 - 280, 340);
        QTest::newRow("past the bottom") << QRect(100, 1000, 60, 254) << laptopOnly << QPoint(100, 32 + 1048 - 254);
        QTest::newRow("under the top panel") << QRect(100, 10, 60, 254) << laptopOnly << QPoint(100, 32);
        QTest::newRow("past the corner") << QRect(1900, 1070, 280, 64) << laptopOnly << QPoint(1920 - 280, 32 + 1048 - 64);
        // The corner decides the screen: the bar stays on the one it was on.
        QTest::newRow("across into the next screen") << QRect(1800, 100, 280, 64) << both << QPoint(1920 - 280, 100);
        QTest::newRow("on the external screen's edge") << QRect(4400, 1400, 280, 64) << both
                                                       << QPoint(1920 + 2560 - 280, 1440 - 64);
        QTest::newRow("corner off every screen: onto the one it overlaps") << QRect(-100, 300, 280, 64) << laptopOnly
                                                                             << QPoint(0, 300);
        QTest::newRow("screen gone: onto the primary") << QRect(4000, 900, 60, 254) << laptopOnly
                                                       << QPoint(1920 - 60, 32 + 1048 - 254);
        QTest::newRow("larger than the screen") << QRect(300, 300, 1000, 254) << QList<QRect>{QRect(0, 0, 800, 200)}
                                                << QPoint(0, 0);
        QTest::newRow("no screen at all") << QRect(5000, 5000, 60, 254) << QList<QRect>() << QPoint(5000, 5000);
    }
    void keptInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QList<QRect>, screens);
        QFETCH(QPoint, expected);
        const std::optional<QRect> primary = screens.isEmpty() ? std::nullopt : std::optional(screens.first());
        QCOMPARE(FloatingBarFrame::keptInside(frame, screens, primary), expected);
    }

    // Beside the bar, never over the next badge: left of a vertical bar, above a horizontal one.
    void toolTipPlace_data()
    {
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<QRect>("badge");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QPoint>("expected");
        // Badge 40 × 40 at (1514, 400) of a bar at (1504, 340).
        QTest::newRow("vertical: to the left") << QRect(1504, 340, 60, 254) << QRect(1514, 400, 40, 40) << false
                                               << QPoint(1504 - 6 - 120, 420 - 12);
        QTest::newRow("vertical at the left edge: to the right") << QRect(0, 340, 60, 254) << QRect(10, 400, 40, 40)
                                                                  << false << QPoint(60 + 6, 420 - 12);
        QTest::newRow("vertical, badge at the top: kept on the screen") << QRect(1504, 0, 60, 254) << QRect(1514, 0, 40, 40)
                                                                         << false << QPoint(1504 - 6 - 120, 8);
        QTest::newRow("horizontal: above") << QRect(800, 500, 280, 64) << QRect(860, 510, 40, 40) << true
                                           << QPoint(880 - 60, 500 - 6 - 24);
        QTest::newRow("horizontal at the top: below") << QRect(800, 0, 280, 64) << QRect(860, 10, 40, 40) << true
                                                      << QPoint(880 - 60, 64 + 6);
        QTest::newRow("horizontal at the right edge: kept on the screen") << QRect(1320, 500, 280, 64)
                                                                           << QRect(1550, 510, 40, 40) << true
                                                                           << QPoint(1600 - 120, 500 - 6 - 24);
    }
    void toolTipPlace()
    {
        QFETCH(QRect, bar);
        QFETCH(QRect, badge);
        QFETCH(bool, horizontal);
        QFETCH(QPoint, expected);
        const QRect screen(0, 0, 1600, 1000);
        QCOMPARE(FloatingBarFrame::toolTipPlace(bar, badge, QSize(120, 24), horizontal, screen), expected);
    }

    // What the preferences file holds, as written by an earlier run or by hand.
    void storedFrame_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<QRect>>("expected");
        QTest::newRow("as written") << QByteArray("FloatingBar=@Rect(100 200 60 254)")
                                    << std::optional(QRect(100, 200, 60, 254));
        QTest::newRow("negative corner") << QByteArray("FloatingBar=@Rect(-1800 40 60 254)")
                                         << std::optional(QRect(-1800, 40, 60, 254));
        QTest::newRow("absent") << QByteArray() << std::optional<QRect>();
        QTest::newRow("empty") << QByteArray("FloatingBar=") << std::optional<QRect>();
        QTest::newRow("garbage") << QByteArray("FloatingBar=garbage") << std::optional<QRect>();
        QTest::newRow("numbers as text") << QByteArray("FloatingBar=100 200 60 254") << std::optional<QRect>();
        QTest::newRow("zero size") << QByteArray("FloatingBar=@Rect(100 200 0 254)") << std::optional<QRect>();
        QTest::newRow("negative size") << QByteArray("FloatingBar=@Rect(100 200 -60 254)") << std::optional<QRect>();
        QTest::newRow("cut short") << QByteArray("FloatingBar=@Rect(100 200") << std::optional<QRect>();
        QTest::newRow("another type") << QByteArray("FloatingBar=@Size(60 254)") << std::optional<QRect>();
        QTest::newRow("a list") << QByteArray("FloatingBar=1, 2, 3, 4") << std::optional<QRect>();
    }
    void storedFrame()
    {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<QRect>, expected);
        QTemporaryDir home;
        Paths::overrideRealHomeForTesting(home.path());
        QDir().mkpath(QFileInfo(Preferences::filePath()).path());
        QFile file(Preferences::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\n" + line + "\n");
        file.close();
        QCOMPARE(FloatingBarFrame::load(PreferenceStore::current()), expected);
    }

    void savedFrameReadsBack()
    {
        QTemporaryDir home;
        Paths::overrideRealHomeForTesting(home.path());
        FloatingBarFrame::save(PreferenceStore::current(), QRect(-1500, 20, 290, 64));
        QCOMPARE(FloatingBarFrame::load(PreferenceStore::current()), std::optional(QRect(-1500, 20, 290, 64)));
    }
};

QTEST_MAIN(FloatingBarFrameTest)
#include "test_floating_bar_frame.moc"
