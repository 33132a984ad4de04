#include "temporary_home.h"

#include "core/profile_error.h"
#include "homes/profile_home.h"

#include <QtTest>
#include <memory>

// The runner's contract, shown with small stand-in programs: how it starts the tandrel program,
// and how it turns an exit status and output into a result or a message for the user.
class TestSetupScriptRunner : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    void useScript(const QByteArray &body)
    {
        const QString path = home->at(QStringLiteral("fixture-script"));
        TemporaryHome::writeFile(path, "#!/bin/bash\nset -u\n" + body + "\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProfileHome::overrideScriptPathForTesting(path);
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup() { home.reset(); }

    void failureMessages_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("coloured mark") << QByteArray(R"(printf 'working\n\033[1;31m✘ Name taken\033[0m\n'; exit 1)")
                                       << "Name taken";
        // The earlier mark wins although it went to stderr and the later one to stdout. The blanks
        // and the tab around the text are cut off.
        QTest::newRow("first of two, from stderr") << QByteArray("echo '  ✘  first\t ' >&2; echo '✘ second'; exit 1")
                                                   << "first";
        // The mark alone is taken out and the text before it stays, which leaves the two blanks
        // that stood around it side by side.
        QTest::newRow("mark inside a line") << QByteArray("echo 'oops ✘ gone'; exit 3") << "oops  gone";
        QTest::newRow("silent status 2") << QByteArray("exit 2") << "Couldn't set up the profile.";
        QTest::newRow("lines without the mark") << QByteArray("echo 'mkdir: denied'; exit 1")
                                                << "Couldn't set up the profile.";
        QTest::newRow("a bare mark") << QByteArray("echo '✘'; exit 1") << "Couldn't set up the profile.";
        // The shell dies by a signal and never gets to exit, yet what it printed before still
        // supplies the message.
        QTest::newRow("killed") << QByteArray("echo '✘ dying'; kill -9 $$") << "dying";
        // The doubled backslashes leave the escapes to the shell's printf, which writes two bytes
        // that UTF-8 never contains. They must not keep the mark on the next line from being
        // found.
        QTest::newRow("invalid UTF-8 before the mark") << QByteArray("printf '\\xff\\xfe\\n✘ Bad bytes\\n'; exit 1")
                                                       << "Bad bytes";
    }
    void failureMessages()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        useScript(body);
        try {
            ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("work")});
            QFAIL("a failing script must throw");
        } catch (const ProfileError &error) {
            QCOMPARE(error.message, message);
        }
    }

    void successIgnoresMarks()
    {
        useScript(R"(printf '\033[32m✔\033[0m fine\n✘ not really\n'; exit 0)");
        // With status 0 the whole output comes back, final line break included. Colour codes are
        // gone, but both marks stay.
        QCOMPARE(ProfileHome::runScript({}), QStringLiteral("✔ fine\n✘ not really\n"));
    }

    void runsInAFixedEnvironment()
    {
        qputenv("TANDREL_RUNNER_PROBE", "inherited");
        // read fails at once at the end of input, which prints stdin=closed; with an open terminal
        // or pipe there the script could wait for a line that never comes. printf repeats its
        // format for each argument, so three arguments give three arg lines.
        useScript(R"(printf 'home=%s\npath=%s\nprobe=%s\n' "$HOME" "$PATH" "$TANDREL_RUNNER_PROBE"
if read -r line; then echo "stdin=$line"; else echo "stdin=closed"; fi
printf 'arg=[%s]\n' "$@")");
        const QString output = ProfileHome::runScript({QStringLiteral("a b"), QStringLiteral("'$x\""), QString()});
        // Unset before the comparison, since a failing QCOMPARE leaves the function and the
        // variable would leak into later tests.
        qunsetenv("TANDREL_RUNNER_PROBE");

        const QString expected = QStringLiteral("home=%1\npath=%1/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:"
                                                "/bin:/usr/sbin:/sbin\nprobe=inherited\nstdin=closed\n"
                                                "arg=[a b]\narg=['$x\"]\narg=[]\n")
                                     .arg(home->path());
        QCOMPARE(output, expected);
    }

    void missingScript()
    {
        ProfileHome::overrideScriptPathForTesting(home->at(QStringLiteral("no-such-script")));
        // A path that leads to no file counts as no script at all, and runScript must turn that
        // into a message for the user.
        QVERIFY(!ProfileHome::scriptPath());
        try {
            ProfileHome::runScript({QStringLiteral("list")});
            QFAIL("a missing script must throw");
        } catch (const ProfileError &error) {
            QVERIFY2(error.message.startsWith(QStringLiteral("The app is missing a part. Download it again")),
                     qPrintable(error.message));
        }
    }

    void createPassesItsArguments_data()
    {
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("shared") << true << "create\nwork\n--no-alias\n";
        QTest::newRow("not shared") << false << "create\nwork\n--no-alias\n--no-share\n";
    }
    void createPassesItsArguments()
    {
        QFETCH(bool, share);
        QFETCH(QString, arguments);
        useScript(R"(printf '%s\n' "$@" > "$HOME/arguments")");
        QCOMPARE(ProfileHome::create(QStringLiteral("work"), share, false), home->at(QStringLiteral(".tandrel/work")));
        QCOMPARE(QString::fromUtf8(home->read(QStringLiteral("arguments"))), arguments);
    }

    void failedCreateWritesNoShortcut()
    {
        useScript("echo '✘ No room'; exit 1");
        // An existing .zshrc makes zsh a shell in use, so a create that went on after the failure
        // would add its alias here.
        home->write(QStringLiteral(".zshrc"), "# mine\n");
        QVERIFY_THROWS_EXCEPTION(ProfileError, ProfileHome::create(QStringLiteral("work"), true, true));
        QCOMPARE(home->read(QStringLiteral(".zshrc")), QByteArray("# mine\n"));
    }

    void prepareNamesTheFolder()
    {
        useScript(R"(printf '%s\n' "$@" > "$HOME/arguments")");
        Profile profile;
        profile.name = QStringLiteral("Shown Name");
        // The shown name differs from the folder and the path ends in a slash. The script must
        // still get work, the last folder in the path.
        profile.home = home->at(QStringLiteral(".tandrel/work/"));
        ProfileHome::prepare(profile);
        QCOMPARE(home->read(QStringLiteral("arguments")), QByteArray("prepare\nwork\n"));
    }

    void prepareLeavesTheMainProfileAlone()
    {
        // This body fails whenever it runs, and runScript would throw; the test needs no check
        // beyond prepare returning normally.
        useScript(R"(echo '✘ must not run'; exit 1)");
        Profile main;
        main.origin = ProfileOrigin::system;
        main.home = home->path();
        ProfileHome::prepare(main);
    }
};

QTEST_GUILESS_MAIN(TestSetupScriptRunner)
#include "test_setup_script_runner.moc"
