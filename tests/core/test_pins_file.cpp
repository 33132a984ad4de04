#include "core/paths.h"
#include "core/pins_file.h"
#include "core/prompt_table.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The one reader of the pins file, for the app and the command line.
class TestPinsFile : public QObject
{
    Q_OBJECT

    const QUuid work = QUuid::fromString(QStringLiteral("1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10"));
    const QUuid client = QUuid::fromString(QStringLiteral("2A1B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D"));
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        Paths::overrideRealHomeForTesting(home.path());
    }

    void decodesWhatTheCommandLineWrites()
    {
        const QByteArray bytes = QByteArray(PinsFile::header) + "\n"
                                 "1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t/home/alex/src\n"
                                 "2a1b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d\t/home/alex/src/client x\ty\n"
                                 "\n";
        const PinsFile::Contents contents = PinsFile::decode(bytes);
        QCOMPARE(contents.pins, (QList<PinsFile::Pin>{PinsFile::pin(work, QStringLiteral("/home/alex/src")),
                                                      PinsFile::pin(client, QStringLiteral("/home/alex/src/client x\ty"))}));
        QVERIFY(contents.kept.isEmpty());
        QCOMPARE(PinsFile::foldersOf(contents.pins, client), QStringList{QStringLiteral("/home/alex/src/client x\ty")});
        QCOMPARE(PinsFile::encode(contents), QByteArray(PinsFile::header) + "\n"
                                                 "1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t/home/alex/src\n"
                                                 "2A1B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D\t/home/alex/src/client x\ty\n");
    }

    // A hand-edited line: read as meant, or kept as it is and said; never dropped.
    void handEditedLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("folder"); // the pin it makes; empty when none
        QTest::addColumn<bool>("damagedId");    // a pin that serves its folder for no one
        QTest::addColumn<QString>("why");       // why it is kept; empty when it is read
        const QByteArray id = "1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t";
        QTest::newRow("CRLF") << id + "/h/src\r" << QByteArray("/h/src") << false << "";
        QTest::newRow("trailing slash") << id + "/h/src/" << QByteArray("/h/src") << false << "";
        QTest::newRow("doubled slashes") << id + "//h//src" << QByteArray("/h/src") << false << "";
        QTest::newRow("~ for the home") << id + "~/src" << QFile::encodeName(home.path()) + "/src" << false << "";
        QTest::newRow("not UTF-8") << id + "/h/caf\xe9" << QByteArray("/h/caf\xe9") << false << "";
        QTest::newRow("damaged id") << QByteArray("not-a-uuid\t/h/src") << QByteArray("/h/src") << true << "";
        QTest::newRow("damaged id, ~") << QByteArray("not-a-uuid\t~/other") << QFile::encodeName(home.path()) + "/other"
                                       << true << "";
        QTest::newRow("no tab") << QByteArray("1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10 /h/src") << QByteArray() << false
                                << "no tab between the profile and the folder";
        QTest::newRow("relative") << id + "src/x" << QByteArray() << false << "the folder is not a full path";
        QTest::newRow("..") << id + "/h/src/../x" << QByteArray() << false << "the folder has . or .. in it";
        QTest::newRow("the root") << id + "/" << QByteArray() << false << "/ can't be pinned";
    }
    void handEditedLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, folder);
        QFETCH(bool, damagedId);
        QFETCH(QString, why);
        const QByteArray bytes = "# mine\n" + line + "\n2A1B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D\t/elsewhere\n";
        const PinsFile::Contents contents = PinsFile::decode(bytes);
        QCOMPARE(contents.pins.size(), folder.isEmpty() ? 1 : 2);
        if (!folder.isEmpty()) {
            QCOMPARE(contents.pins.first().bytes, folder);
            QCOMPARE(contents.pins.first().profile.isNull(), damagedId);
            QCOMPARE(contents.pins.first().profile, damagedId ? QUuid() : work);
        }
        const QList<PinsFile::KeptLine> kept = contents.kept;
        QCOMPARE(kept.first(), (PinsFile::KeptLine{1, "# mine", {}}));
        QCOMPARE(kept.size(), why.isEmpty() ? 1 : 2);
        if (!why.isEmpty()) {
            QCOMPARE(kept.last(), (PinsFile::KeptLine{2, line, why}));
            QCOMPARE(contents.unreadLines(QStringLiteral("~/pins")),
                     QStringList{QStringLiteral("Line 2 of ~/pins isn't a pin Tandrel can read (%1); it stays as it is.").arg(why)});
        }
        // Written again, nothing is lost: what was kept and a damaged id stay as they were.
        const QByteArray again = PinsFile::encode(contents);
        QVERIFY(again.contains("\n# mine\n"));
        if (!why.isEmpty() || damagedId)
            QVERIFY2(again.contains('\n' + line.left(line.indexOf('\t') + 1)), again.constData());
        QCOMPARE(PinsFile::decode(again).pins, contents.pins);
    }

    // One folder, one pin: the first line counts, the app and which agree, the second is kept.
    void aFolderPinnedTwiceCountsOnce()
    {
        const PinsFile::Contents contents = PinsFile::decode("1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t/h/src\n"
                                                             "2A1B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D\t/h/src/\n");
        QCOMPARE(contents.pins, QList<PinsFile::Pin>{PinsFile::pin(work, QByteArray("/h/src"))});
        QVERIFY(PinsFile::foldersOf(contents.pins, client).isEmpty());
        QCOMPARE(contents.kept.size(), 1);
        QCOMPARE(contents.kept.first().number, 2);
    }

    // Two folders that are not UTF-8 stay two, as --status --json shows them.
    void foldersThatAreNotUtf8StayApart()
    {
        const QList<PinsFile::Pin> pins = {PinsFile::pin(work, QByteArray("/h/caf\xe9")), PinsFile::pin(work, QByteArray("/h/caf\xe8"))};
        QCOMPARE(PinsFile::shownFoldersOf(pins, work), (QStringList{QStringLiteral("/h/caf\\xe8"), QStringLiteral("/h/caf\\xe9")}));
        QCOMPARE(PinsFile::serving(pins, QByteArray("/h/caf\xe8/x"))->bytes, QByteArray("/h/caf\xe8"));
    }

    // Whichever order the file lists them in.
    void theLongestMatchServes_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<bool>("nestedFirst");
        for (const bool nestedFirst : {false, true}) {
            const char *order = nestedFirst ? ", nested pin listed first" : ", parent listed first";
            QTest::addRow("the pinned folder%s", order) << "/h/src" << "/h/src" << nestedFirst;
            QTest::addRow("under it%s", order) << "/h/src/api" << "/h/src" << nestedFirst;
            QTest::addRow("the nested pin%s", order) << "/h/src/site" << "/h/src/site" << nestedFirst;
            QTest::addRow("under the nested pin%s", order) << "/h/src/site/docs" << "/h/src/site" << nestedFirst;
            QTest::addRow("a name that only starts alike%s", order) << "/h/src2" << "" << nestedFirst;
            QTest::addRow("no pin%s", order) << "/h" << "" << nestedFirst;
        }
    }
    void theLongestMatchServes()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pinned);
        QFETCH(bool, nestedFirst);
        QList<PinsFile::Pin> pins = {PinsFile::pin(work, QStringLiteral("/h/src")), PinsFile::pin(client, QStringLiteral("/h/src/site"))};
        if (nestedFirst)
            std::reverse(pins.begin(), pins.end());
        const auto pin = PinsFile::serving(pins, folder);
        QCOMPARE(pin ? pin->folder : QString(), pinned);
    }

    // Outside input: only a regular file, without blocking, up to the one cap.
    void readsOnlyWhatIsAPinsFile()
    {
        const QString file = home.path() + QStringLiteral("/pins");
        QCOMPARE(PinsFile::readContents(file).status, PinsFile::Status::missing);

        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        const PinsFile::Contents fifo = PinsFile::readContents(file);
        QCOMPARE(fifo.status, PinsFile::Status::unreadable);
        QCOMPARE(fifo.problem, QStringLiteral("it is not a regular file"));
        QVERIFY(QFile::remove(file));

        QFile large(file);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.write("1F0E4C9A-3B7D-4E21-9A55-0C6D2B8E7F10\t/h/src\n") > 0);
        QVERIFY(large.resize(PinsFile::sizeCap + 1));
        large.close();
        const PinsFile::Contents tooLarge = PinsFile::readContents(file);
        QCOMPARE(tooLarge.status, PinsFile::Status::unreadable);
        QCOMPARE(tooLarge.problem, QStringLiteral("it is larger than 16 MB"));
        QVERIFY(PinsFile::read(file).isEmpty());
        QVERIFY(QFile::remove(file));
    }

    // What a prompt shows: a name for each pinned folder, nothing for Main or a profile that is
    // gone (which still hides the pin above it); a new first line with every table.
    void thePromptTable()
    {
        Profile main;
        main.id = QUuid::createUuid();
        main.name = QStringLiteral("Main");
        main.origin = ProfileOrigin::system;
        Profile w;
        w.id = work;
        w.name = QStringLiteral("work");
        w.origin = ProfileOrigin::tandrel;
        const QList<PinsFile::Pin> pins = {PinsFile::pin(work, QByteArray("/h/src")), PinsFile::pin(client, QByteArray("/h/src/x")),
                                           PinsFile::pin(main.id, QByteArray("/h/mine")), PinsFile::pin(QUuid(), QByteArray("/h/src/y\xff"))};
        const QByteArray table = PromptTable::encode(pins, {main, w});
        const QByteArrayList lines = table.split('\n');
        QVERIFY(lines.first().startsWith('#'));
        QCOMPARE(lines.mid(1), (QByteArrayList{"work\t/h/src", "\t/h/src/x", "\t/h/mine", QByteArray("\t/h/src/y\xff"), ""}));
        QVERIFY(PromptTable::encode(pins, {main, w}).split('\n').first() != lines.first());
    }
};

QTEST_GUILESS_MAIN(TestPinsFile)
#include "test_pins_file.moc"
