#include "../homes/temporary_home.h"

#include "core/profile_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// The tandrel program's own verbs, run as a user's shell runs them, in a temporary home.
class TestTandrelVerbs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    struct Result {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };
    Result tandrel(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(TemporaryHome::builtScript(), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup() { home.reset(); }

    // One rule and one message for a name, whoever checks it: the app's words, for what the
    // user sees as letters (a letter with a combining accent is one of them).
    void namesAreRefusedAsTheAppRefusesThem_data()
    {
        QTest::addColumn<QString>("name");
        QString accents;
        for (int i = 0; i < 20; ++i)
            accents += QStringLiteral("e\u0301");
        QTest::newRow("e and a combining accent, twenty times") << accents;
        QTest::newRow("31 letters and an emoji with a skin tone") << QString(31, QLatin1Char('a')) + QStringLiteral("\U0001F44D\U0001F3FD");
        QTest::newRow("33 letters") << QString(33, QLatin1Char('a'));
        QTest::newRow("main, in any case") << QStringLiteral("MaIn");
        QTest::newRow("empty") << QString();
        QTest::newRow("an option for a name") << QStringLiteral("--force");
    }
    void namesAreRefusedAsTheAppRefusesThem()
    {
        QFETCH(QString, name);
        const std::optional<QString> expected = validateProfileName(name, {});
        QVERIFY(expected);
        const Result created = tandrel({QStringLiteral("create"), name, QStringLiteral("--no-alias")});
        QCOMPARE(created.status, 1);
        QCOMPARE(QString::fromUtf8(created.err), QStringLiteral("\u2718 ") + *expected + QLatin1Char('\n'));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".tandrel"))));
    }

    // Into a pipe, list gives the folder names one a line, as scripts read it; --json gives
    // every profile, Main first, with who is signed in.
    void listForScriptsAndAsJson()
    {
        QCOMPARE(tandrel({QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")}).status, 0);
        QCOMPARE(tandrel({QStringLiteral("list")}).out, QByteArray("work\n"));
        const Result listed = tandrel({QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(listed.status, 0);
        const QJsonArray profiles = QJsonDocument::fromJson(listed.out).array();
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.at(0)[QStringLiteral("name")], QJsonValue(QStringLiteral("Main")));
        QCOMPARE(profiles.at(0)[QStringLiteral("main")], QJsonValue(true));
        QCOMPARE(profiles.at(1)[QStringLiteral("name")], QJsonValue(QStringLiteral("work")));
        QCOMPARE(profiles.at(1)[QStringLiteral("home")], QJsonValue(home->at(QStringLiteral(".tandrel/work"))));
        QCOMPARE(profiles.at(1)[QStringLiteral("signedIn")], QJsonValue(false));
        QVERIFY(profiles.at(1)[QStringLiteral("email")].isNull());

        const Result status = tandrel({QStringLiteral("status"), QStringLiteral("--json")});
        QCOMPARE(status.status, 0);
        const QJsonArray statusProfiles = QJsonDocument::fromJson(status.out)[QStringLiteral("profiles")].toArray();
        QCOMPARE(statusProfiles.size(), 2);
        QCOMPARE(statusProfiles.at(1)[QStringLiteral("id")], profiles.at(1)[QStringLiteral("id")]);
    }

    // Removing is what the app does: the home goes to the Trash and the list forgets it; Main
    // and an unknown name are refused with a word.
    void removeAsTheAppDoes()
    {
        QCOMPARE(tandrel({QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")}).status, 0);
        QCOMPARE(tandrel({QStringLiteral("list"), QStringLiteral("--json")}).status, 0); // the app's list knows it now

        const Result main = tandrel({QStringLiteral("remove"), QStringLiteral("main")});
        QCOMPARE(main.status, 1);
        QCOMPARE(main.err, QByteArray("✘ Main is your own account, which Tandrel never removes.\n"));
        const Result unknown = tandrel({QStringLiteral("remove"), QStringLiteral("nobody")});
        QCOMPARE(unknown.status, 1);
        QVERIFY2(unknown.err.startsWith("✘ There is no profile called nobody."), unknown.err.constData());

        const Result removed = tandrel({QStringLiteral("remove"), QStringLiteral("work")});
        QCOMPARE(removed.status, 0);
        QCOMPARE(removed.out, QByteArray("✔ work is removed; its home is in the Trash.\n"));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".tandrel/work"))));
        QVERIFY(QFileInfo::exists(home->at(QStringLiteral(".local/share/Trash/files/work/.tandrel-profile-name"))));
        const QJsonArray profiles = QJsonDocument::fromJson(tandrel({QStringLiteral("list"), QStringLiteral("--json")}).out).array();
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(tandrel({QStringLiteral("list")}).out, QByteArray());
    }

    // An option where it means nothing is refused with a word, never ignored.
    void optionsWhereTheyMeanNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("--json on version") << QStringList{"version", "--json"} << QByteArray("✘ version takes no arguments. See: tandrel help\n");
        QTest::newRow("--agy on list") << QStringList{"list", "--agy"} << QByteArray("✘ list takes no arguments but --json. See: tandrel help\n");
        QTest::newRow("a name on status") << QStringList{"status", "work"}
                                          << QByteArray("✘ status takes no name; it shows every profile. See: tandrel help\n");
        QTest::newRow("--agy on status") << QStringList{"status", "--agy"} << QByteArray("✘ Unknown option --agy. See: tandrel help\n");
        QTest::newRow("a word after help") << QStringList{"help", "create"} << QByteArray("✘ help takes no arguments. See: tandrel help\n");
        QTest::newRow("--json on remove") << QStringList{"remove", "work", "--json"} << QByteArray("✘ Unknown option --json. See: tandrel help\n");
        QTest::newRow("remove two") << QStringList{"remove", "a", "b"} << QByteArray("✘ One profile at a time. See: tandrel help\n");
        QTest::newRow("open without what") << QStringList{"open", "work"}
                                           << QByteArray("✘ Say what to open: one of --app, --ide or --agy. See: tandrel help\n");
        QTest::newRow("open two things") << QStringList{"open", "work", "--app", "--agy"}
                                         << QByteArray("✘ Say what to open: one of --app, --ide or --agy. See: tandrel help\n");
        QTest::newRow("--in without --agy") << QStringList{"open", "work", "--app", "--in", "."}
                                            << QByteArray("✘ --in only goes with --agy. See: tandrel help\n");
        QTest::newRow("a name and --folder") << QStringList{"open", "work", "--folder", ".", "--agy"}
                                             << QByteArray("✘ Give a profile or --folder, not both: a folder's pins choose its profile. See: tandrel help\n");
        QTest::newRow("--folder without a folder") << QStringList{"open", "--agy", "--folder"}
                                                   << QByteArray("✘ --folder needs a folder. See: tandrel help\n");
        QTest::newRow("--watch on open") << QStringList{"open", "work", "--agy", "--watch"}
                                         << QByteArray("✘ Unknown option --watch. See: tandrel help\n");
    }
    void optionsWhereTheyMeanNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        const Result result = tandrel(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, message);
        QCOMPARE(result.out, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestTandrelVerbs)
#include "test_tandrel_verbs.moc"
