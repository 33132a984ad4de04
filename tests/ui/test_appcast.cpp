/*
 * Checks how update feeds are read, with tables of rows that each _data function supplies to the
 * test of the same name. The tests build on one another: ordering two versions, deciding which
 * text is a version at all, picking the newest release of a whole feed, then cleaning that
 * release's notes and link. newestRelease() gives either a release or a message, so the tests
 * check which one it holds before they read it. The documents are built in memory and no server is
 * needed.
 */
#include "ui/updates/appcast.h"

#include <QtTest>

namespace {
// Wraps the items in a small RSS channel that declares the sparkle prefix, without which the
// items' sparkle elements would make the document unreadable. The items go in unescaped, so they
// must be well-formed XML themselves.
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Tandrel</title>"
           + items + "</channel></rss>";
}
}

class AppcastTest : public QObject {
    Q_OBJECT

private slots:
    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // Compared as text, 1.10 would come before 1.9 because the character 1 sorts before 9; as
        // numbers, 10 is above 9.
        QTest::newRow("1.10 after 1.9") << "1.10" << "1.9" << 1;
        QTest::newRow("1.9 before 1.10") << "1.9" << "1.10" << -1;
        QTest::newRow("missing part is 0") << "1.2" << "1.2.0" << 0;
        QTest::newRow("extra part counts") << "1.2.1" << "1.2" << 1;
        QTest::newRow("leading zeros") << "1.02" << "1.2" << 0;
        QTest::newRow("major wins") << "2.0" << "1.99.99" << 1;
        // 4294967296 is 2 to the power of 32: cut to 32 bits it would become 0 and lose to
        // 4294967295.
        QTest::newRow("beyond 32 bits") << "1.4294967296" << "1.4294967295" << 1;
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        // The rows expect exactly -1, 0 or 1, so a result that merely has the right sign would
        // fail.
        QCOMPARE(Appcast::compareVersions(a, b), expected);
    }

    void onlyDottedNumbersAreVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "1.4.2" << true;
        QTest::newRow("one part") << "7" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letter suffix") << "1.2b3" << false;
        QTest::newRow("v prefix") << "v1.2" << false;
        QTest::newRow("empty part") << "1..2" << false;
        QTest::newRow("trailing dot") << "1.2." << false;
        // Qt's own number conversion takes a leading sign and surrounding spaces, so splitting at
        // the dots and converting each part is not enough to pass this row and the next two.
        QTest::newRow("sign") << "1.+2" << false;
        QTest::newRow("space inside") << "1. 2" << false;
        QTest::newRow("negative") << "-1.0" << false;
    }
    void onlyDottedNumbersAreVersions()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Appcast::versionParts(text).has_value(), valid);
    }

    void newestReleaseOfAFeed_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("version");   // empty: no release
        QTest::addColumn<QString>("problem");   // start of the message when there is none

        const QByteArray v19 = "<item><title>1.9</title><sparkle:shortVersionString>1.9</sparkle:shortVersionString></item>";
        // Carries its version as attributes of the enclosure, while the 1.9 item uses an element,
        // so the feeds below cover both forms. It also has a build version, 110, which must not be
        // reported in place of the short 1.10.
        const QByteArray v110 = "<item><title>1.10</title><enclosure url=\"https://example.org/t.deb\" "
                                "sparkle:shortVersionString=\"1.10\" sparkle:version=\"110\"/></item>";
        // This row and the next hold the same two items in opposite order, so taking simply the
        // first or the last item fails one of them.
        QTest::newRow("newest by number, not by order or text") << feed(v110 + v19) << "1.10" << "";
        QTest::newRow("newest last") << feed(v19 + v110) << "1.10" << "";
        QTest::newRow("build version when no short one")
            << feed("<item><sparkle:version>42</sparkle:version></item>") << "42" << "";
        QTest::newRow("item without version skipped")
            << feed("<item><title>nothing</title></item>" + v19) << "1.9" << "";
        // An item whose version can't be used is passed over and doesn't spoil the rest of the
        // feed.
        QTest::newRow("item with a word for a version skipped")
            << feed("<item><sparkle:shortVersionString>latest</sparkle:shortVersionString></item>" + v19) << "1.9" << "";
        QTest::newRow("no items") << feed("") << "" << "The update feed lists no releases.";
        QTest::newRow("no item has a version")
            << feed("<item><title>a</title></item><item><title>b</title></item>") << ""
            << "The update feed names no version";
        QTest::newRow("not XML") << QByteArray("<html><body>Moved</bod") << "" << "The update feed could not be read:";
        QTest::newRow("plain text") << QByteArray("version=2.0") << "" << "The update feed could not be read:";
        QTest::newRow("empty") << QByteArray() << "" << "The update feed could not be read:";
        QTest::newRow("undeclared namespace")
            << QByteArray("<rss><channel><item><sparkle:version>2</sparkle:version></item></channel></rss>") << ""
            << "The update feed could not be read:";
        // Cutting 10 bytes removes the closing rss tag and part of the channel's, after a complete
        // 1.9 item. A release already found must not be returned once the document turns out to be
        // broken.
        QTest::newRow("broken after a good item") << feed(v19).chopped(10) << "" << "The update feed could not be read:";
    }
    void newestReleaseOfAFeed()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, version);
        QFETCH(QString, problem);
        const auto result = Appcast::newestRelease(document);
        // An empty version marks the rows that expect a message in place of a release.
        if (version.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(result));
            // Compares just the start, because the messages for unreadable feeds go on after the
            // colon with details the rows don't fix; a failure prints the full text.
            QVERIFY2(std::get<QString>(result).startsWith(problem), qPrintable(std::get<QString>(result)));
        } else {
            QVERIFY(std::holds_alternative<Appcast::Release>(result));
            QCOMPARE(std::get<Appcast::Release>(result).version, version);
        }
    }

    // Notes and pages come from whoever serves the feed: shown as plain text, opened only as web pages.
    void notesAndPageAreSafeToShow_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QUrl>("page");
        // CDATA hands the HTML over as plain characters, so the tags have to be removed from the
        // text afterwards. The heading and the list entry end up on lines of their own, and the
        // image leaves nothing behind.
        QTest::newRow("html notes as text")
            << QByteArray("<description><![CDATA[<h2>New</h2><ul><li>Faster <b>bar</b></li></ul><img src=\"https://x/y.png\">]]>"
                          "</description><link>https://example.org/download</link>")
            << "New\nFaster bar" << QUrl("https://example.org/download");
        QTest::newRow("plain notes kept")
            << QByteArray("<description>  Fixes a crash.  </description><link>http://example.org/</link>")
            << "Fixes a crash." << QUrl("http://example.org/");
        // A refused link costs only the page: the release is still returned, with an empty QUrl.
        QTest::newRow("script link dropped")
            << QByteArray("<link>javascript:alert(1)</link>") << "" << QUrl();
        QTest::newRow("file link dropped") << QByteArray("<link>file:///bin/sh</link>") << "" << QUrl();
        QTest::newRow("relative link dropped") << QByteArray("<link>/download</link>") << "" << QUrl();
    }
    void notesAndPageAreSafeToShow()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, notes);
        QFETCH(QUrl, page);
        // Adds a version to each row's item, since an item without one would be skipped and give
        // no release to look at.
        const auto result = Appcast::newestRelease(
            feed("<item><sparkle:shortVersionString>2.0</sparkle:shortVersionString>" + item + "</item>"));
        QVERIFY(std::holds_alternative<Appcast::Release>(result));
        const Appcast::Release release = std::get<Appcast::Release>(result);
        QCOMPARE(release.notes, notes);
        QCOMPARE(release.page, page);
    }
};

QTEST_MAIN(AppcastTest)
#include "test_appcast.moc"
