/*
 * Runs one scenario twice, for a created profile and for Main, inside a temporary folder that
 * holds the home, the project, the runtime folder and a fake terminal. The environment is prepared
 * first and then captured as the startup environment, after which the terminal is opened with the
 * agy command. The session scan must go from 0 to 1 and back to 0, while the report file and the
 * process table show which HOME, working directory and variables agy received.
 */
#include "core/paths.h"
#include "core/profile_error.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/process_table.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"
#include "shell_home.h"
#include "status/session_scan.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// From the profile to a running agy session: the command line, the terminal window, the
// user's login shell finding agy on its PATH, and the session scan seeing it.
class TestAgyInTerminal : public QObject
{
    Q_OBJECT

private:
    static QString fixture(const QString &path)
    {
        return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QLatin1Char('/') + path;
    }

    // Matches on both the executable and an exact HOME entry, so the shell or terminal around agy
    // is not counted, nor is an agy started for another home.
    static QList<pid_t> agyProcessesOf(const QString &home)
    {
        const QString agy = QFileInfo(fixture(QStringLiteral("agy/agy"))).canonicalFilePath();
        QList<pid_t> found;
        for (pid_t pid : ProcessTable::allPids())
            if (ProcessTable::executable(pid) == agy
                && ProcessTable::environment(pid).contains(QStringLiteral("HOME=") + home))
                found.append(pid);
        return found;
    }

private slots:
    // A key or project exported in the session and one set in the user's login files reach
    // Main's agy and no other profile's.
    void opensAgyForAProfileAndTheSessionIsCounted_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("a profile") << false;
        QTest::newRow("Main") << true;
    }
    void opensAgyForAProfileAndTheSessionIsCounted()
    {
        QFETCH(bool, main);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Canonical because killEverythingUnder() compares HOME entries as text with a canonical
        // path; a symlink in the temporary path would make them differ.
        const QString root = QFileInfo(folder.path()).canonicalFilePath();
        // Declared after folder, so it is destroyed first: leftover processes are killed before
        // their home is deleted, also when a check fails and returns early.
        const auto leftovers = qScopeGuard([root] {
            TestProcesses::killEverythingUnder(qEnvironmentVariable("TANDREL_FIXTURE_DIR"), root);
        });
        // Has to come before the realHome() calls below, or the test would work in the user's own
        // home.
        Paths::overrideRealHomeForTesting(root + QStringLiteral("/home"));
        const QString shellHome = Paths::realHome(); // the window's HOME, as the app hands it over
        const QString home = main ? Paths::realHome() : ProfileHome::path(QStringLiteral("work"));
        const QString project = root + QStringLiteral("/my project");
        const QString bin = root + QStringLiteral("/bin");
        const QString runtime = root + QStringLiteral("/runtime");
        for (const QString &folder : {Paths::realHome(), project, bin, runtime})
            QVERIFY(QDir().mkpath(folder));
        // A runtime directory is expected to be accessible to its owner alone, mode 0700.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::copy(fixture(QStringLiteral("fake-terminal/fake-terminal")), bin + QStringLiteral("/x-terminal-emulator")));
        QVERIFY(makeShellHome(shellHome, QFileInfo(fixture(QStringLiteral("agy/agy"))).absolutePath()));
        // A bash login shell reads .bash_profile in preference to .profile, so with SHELL set to
        // bash the key belongs here.
        QFile loginFile(shellHome + QStringLiteral("/.bash_profile"));
        QVERIFY(loginFile.open(QIODevice::Append));
        loginFile.write("export GEMINI_API_KEY=from-login-files\n");
        loginFile.close();
        qputenv("HOME", shellHome.toUtf8());
        // The folder holding agy is left out, so the command has to find it through the PATH the
        // login files set.
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        qputenv("SHELL", "/bin/bash");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("GOOGLE_CLOUD_PROJECT", "from-session");
        qputenv("AGY_FAKE_REPORT", (root + QStringLiteral("/agy-report")).toUtf8());
        qputenv("FAKE_TERMINAL_SCREEN", (root + QStringLiteral("/screen")).toUtf8());
        // Takes a snapshot, so it must follow every qputenv above; a variable set later would not
        // be in it.
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment()); // as if started so
        // A profile's agy runs through the built script, as it does from the installed app.
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
        // The fake terminal is used only if the lookup picks it; otherwise a real window would
        // open, so the test skips.
        const std::optional<QString> terminal = Terminal::appURL(TerminalApp::terminal);
        if (terminal != bin + QStringLiteral("/x-terminal-emulator"))
            QSKIP("this system has a terminal that comes first");
        if (!main) {
            try {
                ProfileHome::create(QStringLiteral("work"), false, false);
            } catch (const ProfileError &error) {
                QFAIL(qPrintable(error.message));
            }
        }
        const QString agyHome = home;
        const QString key = Paths::standardizedPath(agyHome);
        // A baseline, so that the 1 expected later can only come from the session opened here.
        QCOMPARE(SessionScan::agySessions().value(key), 0);

        Terminal::open(Terminal::agyCommand(home, project), TerminalApp::terminal, QStringLiteral("Antigravity · work"));

        // The window, the login shell and agy start one after another outside this process, hence
        // polling for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(SessionScan::agySessions().value(key), 1, 20000);
        QFile report(root + QStringLiteral("/agy-report"));
        QTRY_VERIFY(report.exists());
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = report.readAll().split('\n');
        QVERIFY(lines.contains("HOME=" + agyHome.toUtf8()));
        QVERIFY(lines.contains("cwd=" + project.toUtf8()));

        const QList<pid_t> sessions = agyProcessesOf(agyHome);
        QCOMPARE(sessions.size(), 1);
        const QStringList environment = ProcessTable::environment(sessions.first());
        // Both variables must be present for Main and absent for the profile, although the
        // profile's window also starts with shellHome and so reads the same login files.
        QCOMPARE(environment.contains("GEMINI_API_KEY=from-login-files"), main);
        QCOMPARE(environment.contains("GOOGLE_CLOUD_PROJECT=from-session"), main);
        // Opened while agy still runs, so the wait below follows this very process even if its pid
        // is reused after it ends.
        const int session = TestProcesses::openPidfd(sessions.first());
        QVERIFY(session >= 0);
        const auto closeSession = qScopeGuard([session] { ::close(session); });
        QVERIFY(ProcessTable::terminate(sessions.first()));
        QVERIFY(TestProcesses::endsWithin(session, 20000));
        // Polled again, since the scan must drop the session once its process has ended.
        QTRY_COMPARE(SessionScan::agySessions().value(key), 0);
        qunsetenv("GOOGLE_CLOUD_PROJECT");
    }
};

QTEST_GUILESS_MAIN(TestAgyInTerminal)
#include "test_agy_in_terminal.moc"
