#include "core/paths.h"
#include "launch/terminal_app.h"
#include "platform/process_table.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"
#include "shell_home.h"
#include "status/session_scan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// From the profile to a running agy session: the command line, the terminal window, the
// user's login shell finding agy on its PATH, and the session scan seeing it.
class TestAgyInTerminal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

    static QString fixture(const QString &path)
    {
        return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QLatin1Char('/') + path;
    }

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
    void opensAgyForAProfileAndTheSessionIsCounted()
    {
        QVERIFY(m_root.isValid());
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        Paths::overrideRealHomeForTesting(root + QStringLiteral("/home"));
        const QString home = ProfileHome::path(QStringLiteral("work"));
        const QString project = root + QStringLiteral("/my project");
        const QString bin = root + QStringLiteral("/bin");
        const QString runtime = root + QStringLiteral("/runtime");
        for (const QString &folder : {home, project, bin, runtime})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFile::copy(fixture(QStringLiteral("fake-terminal/fake-terminal")), bin + QStringLiteral("/x-terminal-emulator")));
        QVERIFY(makeShellHome(root + QStringLiteral("/shell-home"),
                              QFileInfo(fixture(QStringLiteral("agy/agy"))).absolutePath()));
        qputenv("HOME", (root + QStringLiteral("/shell-home")).toUtf8());
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("AGY_FAKE_REPORT", (root + QStringLiteral("/agy-report")).toUtf8());
        qputenv("FAKE_TERMINAL_SCREEN", (root + QStringLiteral("/screen")).toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment()); // as if started so
        const std::optional<QString> terminal = Terminal::appURL(TerminalApp::terminal);
        if (terminal != bin + QStringLiteral("/x-terminal-emulator"))
            QSKIP("this system has a terminal that comes first");
        const QString key = Paths::standardizedPath(home);
        QCOMPARE(SessionScan::agySessions().value(key), 0);

        Terminal::open(Terminal::agyCommand(home, project), TerminalApp::terminal, QStringLiteral("Antigravity · work"));

        QTRY_COMPARE_WITH_TIMEOUT(SessionScan::agySessions().value(key), 1, 20000);
        QFile report(root + QStringLiteral("/agy-report"));
        QTRY_VERIFY(report.exists());
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = report.readAll().split('\n');
        QVERIFY(lines.contains("HOME=" + home.toUtf8()));
        QVERIFY(lines.contains("cwd=" + project.toUtf8()));

        const QList<pid_t> sessions = agyProcessesOf(home);
        QCOMPARE(sessions.size(), 1);
        QVERIFY(ProcessTable::terminate(sessions.first()));
        QTRY_VERIFY(TestProcesses::isGone(sessions.first()));
        QTRY_COMPARE(SessionScan::agySessions().value(key), 0);
    }

    void cleanupTestCase()
    {
        for (pid_t pid : agyProcessesOf(ProfileHome::path(QStringLiteral("work"))))
            ProcessTable::terminate(pid);
    }
};

QTEST_GUILESS_MAIN(TestAgyInTerminal)
#include "test_agy_in_terminal.moc"
