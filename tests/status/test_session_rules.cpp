// The listing-line rules of the session scan, on lines and listings written out by hand.
#include "core/paths.h"
#include "status/session_scan.h"

#include <QTemporaryDir>
#include <QtTest>

using SessionCounts = QHash<QString, int>;

// Feeds text to the scan's parser without starting a process. A line holds the program name, the
// arguments and the environment joined by spaces, so the rules have to find the program, the
// sub-command and HOME by words alone. The first test takes single lines, the second whole
// listings, and the last the function that builds such a line. The temporary folder stands in as
// the home of sessions that name none.
class SessionRulesTest : public QObject {
    Q_OBJECT
    QTemporaryDir realHome;

private slots:
    void initTestCase()
    {
        QVERIFY(realHome.isValid());
        Paths::overrideRealHomeForTesting(realHome.path());
    }

    void sessionHome_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("home"); // "-" for no session, "~" for realHome

        QTest::newRow("full path, HOME with trailing slash")
            << "/opt/homebrew/bin/agy /opt/homebrew/bin/agy chat TERM=xterm HOME=/Users/me/.tandrel/work/ PATH=/bin"
            << "/Users/me/.tandrel/work";
        QTest::newRow("bare name, no HOME") << "agy agy" << "~";
        QTest::newRow("name alone") << "agy" << "~";
        QTest::newRow("leading and repeated spaces") << "   agy    agy HOME=/a" << "/a";
        QTest::newRow("HOME with . and //") << "agy agy HOME=/a/./b//c/" << "/a/b/c";
        QTest::newRow("HOME under ~") << "agy agy HOME=~/w" << "~/w";
        // An empty value is passed over and the search goes on to the next HOME.
        QTest::newRow("empty HOME, then a real one") << "agy agy HOME= X=1 HOME=/b" << "/b";
        QTest::newRow("only an empty HOME") << "agy agy HOME=" << "~";
        // HOME= only counts at the start of a word.
        QTest::newRow("XHOME is not HOME") << "agy agy XHOME=/x" << "~";
        QTest::newRow("HOME stops at white space") << "agy agy HOME=/a\tB=c" << "/a";
        QTest::newRow("remote-control") << "agy agy remote-control HOME=/a" << "-";
        QTest::newRow("mic-serve") << "agy agy mic-serve HOME=/a" << "-";
        QTest::newRow("acp") << "agy agy acp HOME=/a" << "-";
        // Once joined, a word inside a value looks just like a sub-command, so this line is left
        // out too.
        QTest::newRow("acp in an environment value") << "agy agy HOME=/a NOTE=run acp" << "-";
        QTest::newRow("agy-tools") << "agy-tools agy-tools HOME=/a" << "-";
        QTest::newRow("magy") << "/usr/bin/magy magy HOME=/a" << "-";
        QTest::newRow("agyx") << "agyx agy HOME=/a" << "-";
        // Only the first word decides the program.
        QTest::newRow("agy only in the arguments") << "node agy HOME=/a" << "-";
        QTest::newRow("tab is not a word break") << "agy\tx HOME=/a" << "-";
        QTest::newRow("empty line") << "" << "-";
        QTest::newRow("spaces only") << "    " << "-";
    }

    void sessionHome()
    {
        QFETCH(QString, line);
        QFETCH(QString, home);
        const std::optional<QString> result = SessionScan::sessionHome(line);
        // The overloads for bytes and for text have to agree on each row.
        QCOMPARE(SessionScan::isAgyLine(QByteArrayView(line.toUtf8())), SessionScan::isAgyLine(QStringView(line)));
        if (home == QLatin1String("-")) {
            QVERIFY(!result);
        } else {
            QVERIFY(result);
            // Both sides are standardized, so the "~/w" row only shows that HOME is treated like
            // any other path.
            QCOMPARE(*result, Paths::standardizedPath(home == QLatin1String("~") ? realHome.path() : home));
        }
    }

    void countListing_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<SessionCounts>("counts");

        const QString main = realHome.path();
        QTest::newRow("nothing printed") << QByteArray() << SessionCounts{};
        QTest::newRow("no agy") << QByteArray("bash -bash HOME=/a\nmagy x HOME=/a\n") << SessionCounts{};
        // "/h" and "/h/" are one home and make 2, the line without HOME goes to main, the acp line
        // and the blank lines add nothing.
        QTest::newRow("same HOME twice, one without HOME")
            << QByteArray("agy agy HOME=/h\n\n\n/bin/agy agy x HOME=/h/\nagy agy\nagy agy acp HOME=/h\n")
            << SessionCounts{{"/h", 2}, {main, 1}};
        // The lone \xc3 becomes U+FFFD without swallowing the line break after it. The second
        // line's first word is the bad byte, not agy, so the count stays 1.
        QTest::newRow("invalid UTF-8 does not hide a line")
            << QByteArray("agy agy \xff\xfe HOME=/h\xc3\n\xff agy HOME=/h\n") << SessionCounts{{"/h\xef\xbf\xbd", 1}};
        QTest::newRow("byte order mark before the name") << QByteArray("\xef\xbb\xbf" "agy agy HOME=/h\n")
                                                         << SessionCounts{};
        // \xd4 opens a two-byte sequence; neither the line break nor the space after it may be
        // taken as its second byte, and the name is no longer plain agy.
        QTest::newRow("unfinished sequence after the name") << QByteArray("agy\xd4\nagy\xd4 HOME=/h") << SessionCounts{};
        QTest::newRow("no final line break") << QByteArray("agy agy HOME=/h") << SessionCounts{{"/h", 1}};
    }

    void countListing()
    {
        QFETCH(QByteArray, listing);
        QFETCH(SessionCounts, counts);
        QCOMPARE(SessionScan::countListing(listing), counts);
    }

    void listingLine()
    {
        // The value "b c" loses its boundary here, which is why the parser cannot tell it from
        // separate words.
        QCOMPARE(SessionScan::listingLine("agy", {"/usr/bin/agy", "chat"}, {"HOME=/x", "A=b c"}),
                 QStringLiteral("agy /usr/bin/agy chat HOME=/x A=b c"));
        // Empty lists leave no trailing space.
        QCOMPARE(SessionScan::listingLine("agy", {}, {}), QStringLiteral("agy"));
        // Kept as a character, so the name is not agy.
        QVERIFY(!SessionScan::isAgyLine(QStringView(SessionScan::listingLine("\xef\xbb\xbf" "agy", {}, {}))));
    }
};

QTEST_GUILESS_MAIN(SessionRulesTest)
#include "test_session_rules.moc"
