#include "core/paths.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <pwd.h>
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
    int m_windows = 0;

    QString at(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }

    void setEnvironment(const char *name, const QString &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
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
        for (const char *program : {"/usr/bin/xterm", "/usr/bin/Xvfb"})
            if (!QFileInfo(QString::fromLatin1(program)).isExecutable())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(program))));
        // The window's shell is the account's login shell; the prompt set up here is bash's.
        const passwd *account = ::getpwuid(::getuid());
        if (!account || !QByteArray(account->pw_shell).endsWith("/bash"))
            QSKIP("the account's login shell is not bash");
        QVERIFY(m_root.isValid());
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

    void cleanup() { closeWindows(); }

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

        const QString log = at(QStringLiteral("window-%1.log").arg(++m_windows));
        const QString report = at(QStringLiteral("report-%1").arg(m_windows));
        QVERIFY(writeFile(m_resources, "XTerm*logging: true\nXTerm*logFile: " + log.toUtf8() + "\n"));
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
};

QTEST_GUILESS_MAIN(TestAgyInXterm)
#include "test_agy_in_xterm.moc"
