#include "core/shown_path.h"

#include <QtTest>

// A folder's bytes shown on one line and read back: the text a QString carries must turn into
// the very bytes again, whatever they were.
class TestShownPath : public QObject
{
    Q_OBJECT

private slots:
    void readsBackTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/home/al/src") << QStringLiteral("/home/al/src");
        QTest::newRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9") << QStringLiteral("/tmp/caf\u00e9");
        QTest::newRow("the byte 0xE9") << QByteArray("/tmp/caf\xe9") << QStringLiteral("/tmp/caf\\xe9");
        QTest::newRow("the text \\xE9") << QByteArray("/tmp/caf\\xE9") << QStringLiteral("/tmp/caf\\\\xE9");
        QTest::newRow("a lone backslash") << QByteArray("a\\b") << QStringLiteral("a\\\\b");
        QTest::newRow("a backslash at the end") << QByteArray("a\\") << QStringLiteral("a\\\\");
        QTest::newRow("controls") << QByteArray("a\nb\tc\x01\x7f") << QStringLiteral("a\\nb\\tc\\x01\\x7f");
        QTest::newRow("cut-short UTF-8") << QByteArray("\xe2\x82 x") << QStringLiteral("\\xe2\\x82 x");
        QTest::newRow("four-byte character") << QByteArray("\xf0\x9f\x98\x80") << QStringLiteral("\U0001F600");
    }
    void readsBackTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(shownPath(bytes), shown);
        QCOMPARE(pathFromShown(shown), bytes);
    }

    // Text nobody wrote through shownPath still reads as meant: escapes in either case, and a
    // backslash that starts none stands for itself.
    void readsHandWrittenText_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("capital hex") << QStringLiteral("caf\\xE9") << QByteArray("caf\xe9");
        QTest::newRow("no escape") << QStringLiteral("a\\qb") << QByteArray("a\\qb");
        QTest::newRow("half an escape") << QStringLiteral("a\\xe") << QByteArray("a\\xe");
        QTest::newRow("not hex") << QStringLiteral("a\\xzz") << QByteArray("a\\xzz");
    }
    void readsHandWrittenText()
    {
        QFETCH(QString, shown);
        QFETCH(QByteArray, bytes);
        QCOMPARE(pathFromShown(shown), bytes);
    }
};

QTEST_GUILESS_MAIN(TestShownPath)
#include "test_shown_path.moc"
