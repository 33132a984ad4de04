#include "../accounts_lock.h"
#include "core/paths.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"
#include "xterm_keys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Fields of /proc/<pid>/stat after the command name: state is [0], ppid [1], pgrp [2], tpgid [5].
QList<QByteArray> statFields(pid_t pid)
{
    const QByteArray text = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : text.mid(close + 2).split(' ');
}

// A mount namespace of this test's own, so that a passwd file of the test's can give the account
// another login shell for the launcher to find: root may make one; anyone else through a user
// namespace of their own.
bool privateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile(QStringLiteral("/proc/self/setgroups"), "deny")
            || !writeFile(QStringLiteral("/proc/self/uid_map"), QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile(QStringLiteral("/proc/self/gid_map"), QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> found;
    for (pid_t pid : ProcessTable::allPids())
        if (statFields(pid).value(1).toInt() == parent)
            found.append(pid);
    return found;
}

}

// agy for a profile in a window of Debian's real xterm on a virtual display, the way a click
// on a badge opens it; xterm logs what the window showed.
class TestAgyInXterm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QProcess m_display;
    QString m_home; // the real home, and the HOME of the window's shell
    QString m_terminal;
    QString m_resources;
    QByteArray m_displayName;
    int m_windows = 0;
    bool m_privateMounts = false;
    int m_passwdMounts = 0;

    QString at(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }

    void setEnvironment(const char *name, const QString &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }

    // Gives the account this login shell in /etc/passwd as the launcher sees it. Without a
    // mount namespace only the account's own shell will do.
    bool useLoginShell(const QString &shell)
    {
        const passwd *account = ::getpwuid(::getuid());
        if (!m_privateMounts)
            return account && QFileInfo(QString::fromLocal8Bit(account->pw_shell)).canonicalFilePath() == QFileInfo(shell).canonicalFilePath();
        QByteArrayList lines = readAll(QStringLiteral("/etc/passwd")).split('\n');
        const QByteArray uid = QByteArray::number(::getuid());
        bool found = false;
        for (QByteArray &line : lines) {
            QByteArrayList fields = line.split(':');
            if (fields.size() == 7 && fields.at(2) == uid) {
                fields[6] = shell.toLocal8Bit();
                line = fields.join(':');
                found = true;
            }
        }
        const QString file = at(QStringLiteral("passwd-%1").arg(m_passwdMounts + 1));
        if (!found || !writeFile(file, lines.join('\n')))
            return false;
        if (::mount(QFile::encodeName(file).constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
            return false;
        ++m_passwdMounts;
        return true;
    }

    void closeWindows()
    {
        for (pid_t pid : TestProcesses::startedAs(m_terminal))
            ::kill(pid, SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(TestProcesses::startedAs(m_terminal).isEmpty(), 10000);
        TestProcesses::killEverythingUnder(qEnvironmentVariable("TANDREL_FIXTURE_DIR"), m_root.path());
    }

private slots:
    void initTestCase()
    {
        holdAccountsLockUntilExit();
        for (const char *program : {"/usr/bin/xterm", "/usr/bin/Xvfb"})
            if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        QVERIFY(m_root.isValid());
        m_privateMounts = privateMounts();
        if (!m_privateMounts)
            qWarning("no mount namespace: only the account's own login shell is tried");
        m_home = at(QStringLiteral("home"));
        const QString bin = at(QStringLiteral("bin"));
        const QString runtime = at(QStringLiteral("runtime"));
        for (const QString &folder : {m_home + QStringLiteral("/.tandrel/work"), bin, runtime, at(QStringLiteral("my project"))})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_terminal = bin + QStringLiteral("/x-terminal-emulator");
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/xterm"), m_terminal));

        // The login shell puts agy on PATH only when the test says where it is; its prompt shows
        // the shell's flags, "m" among them when job control is on.
        const QByteArray profile = "PATH=\"${TEST_AGY_FOLDER:+$TEST_AGY_FOLDER:}$PATH\"; export PATH\n"
                                   "PS1='window-prompt[$-]> '\n";
        for (const char *name : {"/.bash_profile", "/.profile", "/.zprofile"})
            QVERIFY(writeFile(m_home + QLatin1String(name), profile));
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config/fish")));
        QVERIFY(writeFile(m_home + QStringLiteral("/.config/fish/config.fish"),
                          "test -n \"$TEST_AGY_FOLDER\"; and set -gx PATH $TEST_AGY_FOLDER $PATH\n"));

        m_display.setProgram(QStringLiteral("/usr/bin/Xvfb"));
        m_display.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
        m_display.setStandardErrorFile(QProcess::nullDevice());
        m_display.start();
        QVERIFY(m_display.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine() || m_display.waitForReadyRead(100), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_display.canReadLine(), 5000);
        const QByteArray number = m_display.readLine().trimmed();
        QVERIFY(!number.isEmpty());
        m_displayName = ':' + number;

        Paths::overrideRealHomeForTesting(m_home);
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
        setEnvironment("DISPLAY", QStringLiteral(":") + QString::fromLatin1(number));
        setEnvironment("WAYLAND_DISPLAY", {});
        setEnvironment("DBUS_SESSION_BUS_ADDRESS", {});
        setEnvironment("HOME", m_home);
        setEnvironment("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
        setEnvironment("XDG_RUNTIME_DIR", runtime);
        setEnvironment("AGY_FAKE_EXIT", QStringLiteral("1"));
        m_resources = at(QStringLiteral("xterm-resources"));
        setEnvironment("XENVIRONMENT", m_resources);
        if (Terminal::appURL(TerminalApp::terminal) != m_terminal)
            QSKIP("this system has a terminal that comes first");
    }

    void cleanup()
    {
        closeWindows();
        for (; m_passwdMounts > 0; --m_passwdMounts)
            QVERIFY(::umount2("/etc/passwd", 0) == 0);
    }

    void cleanupTestCase()
    {
        ProfileHome::overrideScriptPathForTesting(std::nullopt);
        m_display.terminate();
        m_display.waitForFinished(10000);
    }

    // The window runs agy in the chosen folder, else in the home, as a new window would; once
    // agy ends, or when it is not there at all (said in plain words), the window keeps an
    // ordinary login shell in the foreground with job control and no error before its prompt.
    void agyInAWindow_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("folder"); // below the test's root; empty: none chosen
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("no folder chosen: the home") << true << QString() << QByteArray();
        QTest::newRow("a folder chosen") << true << "my project" << QByteArray();
        QTest::newRow("agy not installed") << false << QString() << QByteArray("✘ agy is not installed. Install Antigravity's agy command");
    }
    void agyInAWindow()
    {
        QFETCH(bool, installed);
        QFETCH(QString, folder);
        QFETCH(QByteArray, said);
        // The prompt set up here is bash's.
        if (!useLoginShell(QStringLiteral("/bin/bash")))
            QSKIP("the launcher cannot be given bash as the login shell here");

        const QString log = at(QStringLiteral("window-%1.log").arg(++m_windows));
        const QString report = at(QStringLiteral("report-%1").arg(m_windows));
        QVERIFY(writeFile(m_resources, "XTerm*logging: true\nXTerm*logFile: " + log.toUtf8() + "\nXTerm*allowSendEvents: true\n"));
        setEnvironment("AGY_FAKE_REPORT", report);
        setEnvironment("TEST_AGY_FOLDER",
                       installed ? QFileInfo(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy/agy")).absolutePath()
                                 : QString());
        const std::optional<QString> chosen = folder.isEmpty() ? std::nullopt : std::optional(at(folder));

        Terminal::open(Terminal::agyCommand(ProfileHome::path(QStringLiteral("work")), chosen), TerminalApp::terminal,
                       QStringLiteral("Antigravity · work"));

        QTRY_VERIFY2_WITH_TIMEOUT(readAll(log).contains("window-prompt["), readAll(log).constData(), 30000);
        const QByteArray shown = readAll(log);
        QVERIFY2(!shown.contains("job control") && !shown.contains("exec:") && !shown.contains("line "), shown.constData());
        QVERIFY2(QRegularExpression(QStringLiteral(R"(window-prompt\[[a-zA-Z]*m[a-zA-Z]*\])")).match(QString::fromUtf8(shown)).hasMatch(),
                 shown.constData());
        if (!said.isEmpty())
            QVERIFY2(shown.contains(said), shown.constData());
        if (installed) {
            const QList<QByteArray> lines = readAll(report).split('\n');
            QVERIFY2(lines.contains("cwd=" + (chosen ? *chosen : m_home).toUtf8()), readAll(report).constData());
            QVERIFY(lines.contains("HOME=" + ProfileHome::path(QStringLiteral("work")).toUtf8()));
        }

        // The shell left in the window holds the terminal: its process group is the foreground one.
        const QList<pid_t> windows = TestProcesses::startedAs(m_terminal);
        QCOMPARE(windows.size(), 1);
        const QList<pid_t> shells = childrenOf(windows.first());
        QCOMPARE(shells.size(), 1);
        const QList<QByteArray> fields = statFields(shells.first());
        QCOMPARE(ProcessTable::executable(shells.first()), QFileInfo(QStringLiteral("/bin/bash")).canonicalFilePath());
        QCOMPARE(fields.value(2), fields.value(5));
    }

    // agy starts with every signal at its default whatever the login shell, so Ctrl+Z in the
    // window stops it, for a profile and for Main in a folder (where the command is a list).
    // bash, zsh and fish then hold the window with agy as their job, which fg brings back; with
    // any other shell a login shell holds the window until the user leaves it for agy again.
    void ctrlZStopsAgy_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<bool>("main");
        QTest::addColumn<bool>("jobOfTheShell"); // else a shell below the window's script holds the window
        for (const char *shell : {"/bin/bash", "/usr/bin/zsh", "/usr/bin/fish", "/bin/dash"}) {
            const bool own = QByteArray(shell) != "/bin/dash";
            QTest::addRow("%s, a profile", shell) << shell << false << own;
            QTest::addRow("%s, Main in a folder", shell) << shell << true << own;
        }
    }
    void ctrlZStopsAgy()
    {
        QFETCH(QString, shell);
        QFETCH(bool, main);
        QFETCH(bool, jobOfTheShell);
        if (!QFileInfo(shell).isExecutable())
            QSKIP(qPrintable(shell + QStringLiteral(" is not installed")));
        if (!useLoginShell(shell))
            QSKIP(qPrintable(QStringLiteral("the launcher cannot be given this login shell here: ") + shell));
        const QString log = at(QStringLiteral("window-%1.log").arg(++m_windows));
        QVERIFY(writeFile(m_resources, "XTerm*logging: true\nXTerm*logFile: " + log.toUtf8() + "\nXTerm*allowSendEvents: true\n"));
        const QString agy = QFileInfo(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy/agy")).canonicalFilePath();
        setEnvironment("TEST_AGY_FOLDER", QFileInfo(agy).absolutePath());
        setEnvironment("AGY_FAKE_REPORT", at(QStringLiteral("report-%1").arg(m_windows)));
        setEnvironment("AGY_FAKE_EXIT", {}); // agy stays until it is ended
        const auto restore = qScopeGuard([this] { setEnvironment("AGY_FAKE_EXIT", QStringLiteral("1")); });

        const QString home = main ? m_home : ProfileHome::path(QStringLiteral("work"));
        const std::optional<QString> folder = main ? std::optional(at(QStringLiteral("my project"))) : std::nullopt;
        Terminal::open(Terminal::agyCommand(home, folder), TerminalApp::terminal, QStringLiteral("Antigravity · work"));

        // The agy of this window: the fixture, with the HOME asked for, holding the terminal.
        pid_t started = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                for (pid_t pid : ProcessTable::allPids())
                    if (ProcessTable::executable(pid) == agy && ProcessTable::environment(pid).contains(QStringLiteral("HOME=") + home)) {
                        const QList<QByteArray> fields = statFields(pid);
                        if (fields.value(2) == fields.value(5) && fields.value(0) == "S")
                            started = pid;
                    }
                return started != 0;
            }(),
            readAll(log).constData(), 30000);

        QByteArray ignored;
        for (const QByteArray &line : readAll(QStringLiteral("/proc/%1/status").arg(started)).split('\n'))
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed();
        QCOMPARE(ignored, QByteArray("0000000000000000"));

        // Only a bound on failure: a key the X server has taken reaches the window at once.
        constexpr int keyBound = 60000;
        // Ctrl+Z, typed again now and then until agy stops.
        QElapsedTimer sinceTyped;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                if (statFields(started).value(0) == "T")
                    return true;
                if (!sinceTyped.isValid() || sinceTyped.elapsed() > 300) {
                    if (!XtermKeys::typeControl(m_displayName, 'z'))
                        qWarning("no xterm window to type into");
                    sinceTyped.start();
                }
                return false;
            }(),
            readAll(log).constData(), keyBound);

        const QList<pid_t> windows = TestProcesses::startedAs(m_terminal);
        QCOMPARE(windows.size(), 1);
        const QList<pid_t> below = childrenOf(windows.first());
        QCOMPARE(below.size(), 1);
        const QString login = QFileInfo(shell).canonicalFilePath();
        if (jobOfTheShell) {
            // The window's own shell holds the terminal with agy as its job, and its fg brings
            // agy back; what the window showed names no wrapper.
            QCOMPARE(ProcessTable::executable(below.first()), login);
            sinceTyped.invalidate();
            QTRY_VERIFY2_WITH_TIMEOUT(
                [&] {
                    const QList<QByteArray> fields = statFields(started);
                    if (fields.value(0) == "S" && fields.value(2) == fields.value(5))
                        return true;
                    const QList<QByteArray> window = statFields(below.first());
                    if (window.value(2) == window.value(5) && (!sinceTyped.isValid() || sinceTyped.elapsed() > 500)) {
                        XtermKeys::typeLine(m_displayName, "fg");
                        sinceTyped.start();
                    }
                    return false;
                }(),
                readAll(log).constData(), keyBound);
            const QByteArray shown = readAll(log);
            QVERIFY2(!shown.contains("TANDREL_") && !shown.contains("tandrel_") && !shown.contains("default-signal")
                         && !shown.contains("no such job"),
                     shown.constData());
            return;
        }

        // Meanwhile a login shell holds the window, below the window's own script; leaving it
        // (Ctrl+D) brings agy back to the foreground.
        const QList<pid_t> scripts = below;
        pid_t meanwhile = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                for (pid_t pid : childrenOf(scripts.first())) {
                    const QList<QByteArray> fields = statFields(pid);
                    if (ProcessTable::executable(pid) == login && fields.value(2) == fields.value(5))
                        meanwhile = pid;
                }
                return meanwhile != 0;
            }(),
            readAll(log).constData(), keyBound);
        QVERIFY2(readAll(log).contains("agy is stopped. Leave this shell (exit) to go back to it."), readAll(log).constData());
        QCOMPARE(statFields(started).value(0), QByteArray("T"));

        // Typed again now and then while that shell lives: a shell setting up its terminal may
        // discard what was typed before.
        sinceTyped.invalidate();
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                if (!TestProcesses::isGone(meanwhile)) {
                    if (!sinceTyped.isValid() || sinceTyped.elapsed() > 300) {
                        XtermKeys::typeControl(m_displayName, 'd');
                        sinceTyped.start();
                    }
                    return false;
                }
                const QList<QByteArray> fields = statFields(started);
                return fields.value(0) == "S" && fields.value(2) == fields.value(5);
            }(),
            readAll(log).constData(), keyBound);
    }
};

QTEST_GUILESS_MAIN(TestAgyInXterm)
#include "test_agy_in_xterm.moc"
