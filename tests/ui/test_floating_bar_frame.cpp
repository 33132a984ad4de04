#include "core/paths.h"
#include "core/preferences.h"
#include "ui/floating_bar_frame.h"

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
        QCOMPARE(FloatingBarFrame::load(*Preferences::open()), expected);
    }

    void savedFrameReadsBack()
    {
        QTemporaryDir home;
        Paths::overrideRealHomeForTesting(home.path());
        FloatingBarFrame::save(*Preferences::open(), QRect(-1500, 20, 290, 64));
        QCOMPARE(FloatingBarFrame::load(*Preferences::open()), std::optional(QRect(-1500, 20, 290, 64)));
    }
};

QTEST_MAIN(FloatingBarFrameTest)
#include "test_floating_bar_frame.moc"
