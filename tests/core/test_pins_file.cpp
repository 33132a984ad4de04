/*
 * Checks how pin text becomes id and folder pairs, and how a list of pins answers two questions:
 * which folders one profile holds, and which pin serves a given folder. Both tests share the two
 * ids, and they work on literal bytes and lists alone, so no file is read.
 */
#include "core/pins_file.h"

#include <QtTest>

// The app's reading of the pins file the setup script writes.
class TestPinsFile : public QObject
{
    Q_OBJECT

    const QUuid work = QUuid::fromString(QStringLiteral("1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10"));
    const QUuid client = QUuid::fromString(QStringLiteral("2A1B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D"));

private slots:
    void decodesWhatTheScriptWrites()
    {
        // The lower-case id must still equal client, and only the first tab splits, so the later
        // one stays in the folder name. The other lines must give no pin.
        const QByteArray bytes = "# Folder pins of Tandrel: a profile id, a tab, a folder.\n"
                                 "1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t/home/alex/src\n"
                                 "2a1b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d\t/home/alex/src/client x\ty\n"
                                 "not a pin\n"
                                 "1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\trelative/folder\n"
                                 "\n";
        const QList<PinsFile::Pin> pins = PinsFile::decode(bytes);
        QCOMPARE(pins, (QList<PinsFile::Pin>{{work, QStringLiteral("/home/alex/src")},
                                             {client, QStringLiteral("/home/alex/src/client x\ty")}}));
        QCOMPARE(PinsFile::foldersOf(pins, client), QStringList{QStringLiteral("/home/alex/src/client x\ty")});
    }

    void theLongestMatchServes_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pinned");
        QTest::newRow("the pinned folder") << "/h/src" << "/h/src";
        QTest::newRow("under it") << "/h/src/api" << "/h/src";
        // Both pins contain this folder, and the shorter comes first in the list, so taking the
        // first match would fail.
        QTest::newRow("a nested pin wins") << "/h/src/site/docs" << "/h/src/site";
        // The text /h/src begins /h/src2, but a match has to end at a whole folder name.
        QTest::newRow("a name that only starts alike") << "/h/src2" << "";
        QTest::newRow("no pin") << "/h" << "";
    }
    void theLongestMatchServes()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pinned);
        const QList<PinsFile::Pin> pins = {{work, QStringLiteral("/h/src")}, {client, QStringLiteral("/h/src/site")}};
        const auto pin = PinsFile::serving(pins, folder);
        QCOMPARE(pin ? pin->folder : QString(), pinned);
    }
};

QTEST_GUILESS_MAIN(TestPinsFile)
#include "test_pins_file.moc"
