#include "core/paths.h"
#include "core/profile_error.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/executable_search.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"
#include "shell_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fakeTerminal()
{
    // One executable stands in for every terminal: installTerminal copies it under the name being
    // tested.
    return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-terminal/fake-terminal");
}

// A file that can't be opened reads as empty, so tests can poll the screen before the terminal has
// created it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The argument lists the fake terminal was started with, one list per start.
QList<QStringList> terminalStarts(const QString &logPath)
{
    // An empty line ends one start: "-e", "/bin/sh", "/x/agy-1", "" gives one list of three.
    // Arguments with no empty line after them are left out, so a start that is still being written
    // is not counted.
    QList<QStringList> starts;
    QStringList current;
    for (const QByteArray &line : readAll(logPath).split('\n')) {
        if (line.isEmpty()) {
            // Splitting after the last newline yields one more empty piece; without this check it
            // would add a start with no arguments.
            if (!current.isEmpty())
                starts.append(current);
            current.clear();
        } else {
            current.append(QString::fromUtf8(line));
        }
    }
    return starts;
}

bool isPrivateFolder(const QString &path)
{
    // lstat looks at the link itself, so a symbolic link fails S_ISDIR even when its target is a
    // private folder.
    struct stat info {};
    // The mask keeps the nine permission bits, which must be exactly 0700: 0755 fails because
    // others may enter, 0500 because the owner can't write.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

}

class TestTerminalApp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_bin;     // first on PATH: the terminals a test installs
    QString m_runtime; // a private runtime folder
    QString m_temp;    // TMPDIR
    // The arguments of each start, read by terminalStarts. As init removes it, its absence means
    // that no terminal was started in this row.
    QString m_log;
    // What the shells in the window printed, title sequence included.
    QString m_screen;
    QString m_data;    // XDG_DATA_HOME
    // The value each variable had before the tests, or nullopt where it wasn't set.
    // cleanupTestCase needs the difference, to unset a variable instead of leaving it empty.
    QMap<QByteArray, std::optional<QByteArray>> m_savedEnvironment;

    // Changes a variable for this process and for the programs it launches; nullopt unsets it. A
    // bare qputenv changes only the former, which terminalsGetTheEnvironmentTheAppWasStartedWith
    // relies on.
    void setEnvironment(const char *name, const std::optional<QByteArray> &value)
    {
        // Only the first call for a name saves its value; a later one would save what a test had
        // set.
        if (!m_savedEnvironment.contains(name))
            m_savedEnvironment.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                             : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
        // As if the app had been started with it: launched programs get that environment.
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }

    QString installTerminal(const QString &name)
    {
        const QString path = m_bin + QLatin1Char('/') + name;
        // QFile::copy refuses to overwrite, so a copy left under this name has to go first. The
        // result doesn't matter: usually there is nothing to remove.
        QFile::remove(path);
        // QVERIFY can't be used in a function that returns a value, so a failed copy ends the
        // whole run.
        if (!QFile::copy(fakeTerminal(), path))
            qFatal("cannot copy the fake terminal");
        return path;
    }

    // The terminal that would be found before ours, when this system has one.
    static bool systemHasEarlier(TerminalApp terminal, const QString &ours)
    {
        // Finding nothing counts as false, so a test whose own terminal isn't found goes on and
        // fails instead of being skipped.
        const std::optional<QString> found = Terminal::appURL(terminal);
        return found && *found != ours;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The temporary folder may be reached through a link. Resolving it here lets the paths
        // built from it be compared as plain strings with those that come back from the code under
        // test.
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        // A home other than the HOME set below: profile paths are worked out from this one, while
        // login shells read the startup files of shell-home.
        Paths::overrideRealHomeForTesting(root + QStringLiteral("/home"));
        m_bin = root + QStringLiteral("/bin");
        m_runtime = root + QStringLiteral("/runtime");
        m_temp = root + QStringLiteral("/tmp");
        m_log = root + QStringLiteral("/terminal.log");
        m_screen = root + QStringLiteral("/screen");
        m_data = root + QStringLiteral("/data");
        QVERIFY(makeShellHome(root + QStringLiteral("/shell-home"), m_bin));
        setEnvironment("HOME", (root + QStringLiteral("/shell-home")).toUtf8());
        // The system folders stay on PATH for the tools that shells need; the search for terminals
        // is narrowed separately below.
        setEnvironment("PATH", (m_bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        setEnvironment("TMPDIR", m_temp.toUtf8());
        setEnvironment("XDG_RUNTIME_DIR", m_runtime.toUtf8());
        setEnvironment("FAKE_TERMINAL_LOG", m_log.toUtf8());
        setEnvironment("FAKE_TERMINAL_SCREEN", m_screen.toUtf8());
        setEnvironment("XDG_DATA_HOME", m_data.toUtf8());
        // Only the terminals a test installs are found, whatever this system has.
        ExecutableSearch::overrideDirectoriesForTesting(QStringList{m_bin});
    }

    void init()
    {
        // Deleting whole folders also drops the links, modes and owners that an earlier row
        // planted, not just its files.
        for (const QString &folder : {m_bin, m_runtime, m_temp}) {
            QDir(folder).removeRecursively();
            QVERIFY(QDir().mkpath(folder));
        }
        // mkpath follows the umask, so with 022 the folder would be 0755. The row that expects the
        // runtime folder to be used needs it closed to others.
        QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile::remove(m_log);
        QFile::remove(m_screen);
        // Some rows unset this variable and leave it to be put back here.
        setEnvironment("XDG_RUNTIME_DIR", m_runtime.toUtf8());
    }

    void cleanupTestCase()
    {
        for (auto it = m_savedEnvironment.cbegin(); it != m_savedEnvironment.cend(); ++it)
            it.value() ? qputenv(it.key().constData(), *it.value()) : qunsetenv(it.key().constData());
        // Has to follow the loop, since it takes a snapshot of the environment as it is now.
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
        ExecutableSearch::overrideDirectoriesForTesting(std::nullopt);
    }

    void storedValuesAndNames()
    {
        const QList<TerminalApp> all = Terminal::allTerminals();
        // The order matters as well as the content: findsInstalledTerminals expects installed() to
        // follow it.
        QCOMPARE(all, QList<TerminalApp>({TerminalApp::terminal, TerminalApp::iterm, TerminalApp::ghostty,
                                          TerminalApp::warp}));
        QStringList raw, names, bundles;
        for (TerminalApp terminal : all) {
            raw << Terminal::rawValue(terminal);
            names << Terminal::displayName(terminal);
            bundles << Terminal::bundleID(terminal);
            QCOMPARE(Terminal::fromRaw(Terminal::rawValue(terminal)), std::optional(terminal));
        }
        QCOMPARE(raw, QStringList({"terminal", "iterm", "ghostty", "warp"}));
        QCOMPARE(names, QStringList({"Terminal", "iTerm", "Ghostty", "Warp"}));
        QCOMPARE(bundles, QStringList({"com.apple.Terminal", "com.googlecode.iterm2", "com.mitchellh.ghostty",
                                       "dev.warp.Warp-Stable"}));
        // The display name is not a stored value, and case counts: "terminal" is accepted,
        // "Terminal" is not.
        QCOMPARE(Terminal::fromRaw(QStringLiteral("Terminal")), std::nullopt);
        QCOMPARE(Terminal::fromRaw(QString()), std::nullopt);
    }

    // The commands are only compared as text and never run, so the folders in these rows needn't
    // exist.
    void agyCommand_data()
    {
        QTest::addColumn<QString>("home"); // ~ is realHome
        QTest::addColumn<QString>("folder"); // empty: none
        QTest::addColumn<bool>("script");  // whether the tandrel script is there
        QTest::addColumn<QString>("expected"); // @ is the script's path, quoted
        const QString noBus = "DBUS_SESSION_BUS_ADDRESS='unix:path=/nonexistent/tandrel-no-session-bus'";
        const QString unset = ProfileCommand::withoutAmbientAccount(); // the user's account keys
        QTest::newRow("profile in a folder")
            << "~/.tandrel/work" << "/Users/me/proj" << true << "cd '/Users/me/proj' && @ agy 'work'";
        QTest::newRow("profile") << "~/.tandrel/work" << "" << true << "@ agy 'work'";
        // Doubled and trailing slashes must not hide that this is the profile "work"; otherwise it
        // would be treated as a home outside the profiles root.
        QTest::newRow("profile, untidy home") << "~/.tandrel//work/" << "" << true << "@ agy 'work'";
        QTest::newRow("main") << "~" << "" << true << "agy";
        QTest::newRow("main, untidy") << "~/" << "" << true << "agy";
        QTest::newRow("main in a folder") << "~" << "/x/proj" << true << "cd '/x/proj' && agy";
        // A single quote can't be escaped inside single quotes, so the string is closed, an
        // escaped quote added and the string reopened: it's becomes 'it'\''s'.
        QTest::newRow("quote in folder") << "~" << "/x/it's" << true << "cd '/x/it'\\''s' && agy";
        // Where the script cannot start it, agy still never sees the desktop's bus.
        QTest::newRow("home outside the profiles root")
            << "/h/o'k" << "" << true << unset + "HOME='/h/o'\\''k' " + noBus + " agy";
        QTest::newRow("profile without the script") << "~/.tandrel/work" << "" << false
                                                    << unset + "HOME='~/.tandrel/work' " + noBus + " agy";
    }

    void agyCommand()
    {
        QFETCH(QString, home);
        QFETCH(QString, folder);
        QFETCH(bool, script);
        QFETCH(QString, expected);
        home.replace(QLatin1Char('~'), Paths::realHome());
        expected.replace(QLatin1Char('~'), Paths::realHome());
        const QString scriptPath = m_root.filePath(QStringLiteral("it's/tandrel"));
        QVERIFY(QDir().mkpath(QFileInfo(scriptPath).path()));
        QFile file(scriptPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/bash\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        ProfileHome::overrideScriptPathForTesting(script ? std::optional(scriptPath) : std::optional(m_root.filePath("none")));
        expected.replace(QLatin1Char('@'), Terminal::shellQuoted(scriptPath));
        const QString command = Terminal::agyCommand(home, folder.isEmpty() ? std::nullopt : std::optional(folder));
        ProfileHome::overrideScriptPathForTesting(std::nullopt);
        QCOMPARE(command, expected);
    }

    void findsInstalledTerminals()
    {
        // xterm is installed alone first, to show that it is found, and that x-terminal-emulator
        // then wins although xterm is still there.
        const QString xterm = installTerminal(QStringLiteral("xterm"));
        if (!systemHasEarlier(TerminalApp::terminal, xterm))
            QCOMPARE(Terminal::appURL(TerminalApp::terminal), std::optional(xterm));
        const QString preferred = installTerminal(QStringLiteral("x-terminal-emulator"));
        const QString ghostty = installTerminal(QStringLiteral("ghostty"));
        QCOMPARE(Terminal::appURL(TerminalApp::terminal), std::optional(preferred));
        QCOMPARE(Terminal::appURL(TerminalApp::ghostty), std::optional(ghostty));
        QCOMPARE(Terminal::appURL(TerminalApp::iterm), std::nullopt);
        QVERIFY(!Terminal::isInstalled(TerminalApp::iterm));

        QList<TerminalApp> expected{TerminalApp::terminal, TerminalApp::ghostty};
        if (Terminal::isInstalled(TerminalApp::warp))
            expected.append(TerminalApp::warp);
        QCOMPARE(Terminal::installed(), expected);
    }

    void aTerminalThatIsNotInstalledFails_data()
    {
        // The enum is passed as an int and cast back in the test.
        QTest::addColumn<int>("terminal");
        QTest::addColumn<QString>("message");
        QTest::newRow("iterm") << int(TerminalApp::iterm)
                               << "iTerm isn't installed. Pick another terminal in Settings.";
        QTest::newRow("warp") << int(TerminalApp::warp) << "Warp isn't installed. Pick another terminal in Settings.";
    }

    void aTerminalThatIsNotInstalledFails()
    {
        QFETCH(int, terminal);
        QFETCH(QString, message);
        if (Terminal::isInstalled(TerminalApp(terminal)))
            QSKIP("this system has it");
        try {
            Terminal::open(QStringLiteral("agy"), TerminalApp(terminal), QStringLiteral("Antigravity · Work"));
            QFAIL("open did not fail");
        } catch (const ProfileError &error) {
            QCOMPARE(error.description(), message);
        }
        // The failure must come before anything is started.
        QVERIFY(!QFileInfo::exists(m_log));
    }

    void runsTheCommandInANewWindowOfEachTerminal_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<QStringList>("flags"); // before "/bin/sh <file>"; "warp" for the address form
        const int desktop = int(TerminalApp::terminal);
        QTest::newRow("x-terminal-emulator") << "x-terminal-emulator" << desktop << QStringList{"-e"};
        QTest::newRow("gnome-terminal") << "gnome-terminal" << desktop << QStringList{"--"};
        QTest::newRow("konsole") << "konsole" << desktop << QStringList{"-e"};
        QTest::newRow("xfce4-terminal") << "xfce4-terminal" << desktop << QStringList{"-x"};
        QTest::newRow("kitty") << "kitty" << desktop << QStringList{};
        QTest::newRow("alacritty") << "alacritty" << desktop << QStringList{"-e"};
        QTest::newRow("wezterm") << "wezterm" << desktop << QStringList{"start", "--"};
        QTest::newRow("xterm") << "xterm" << desktop << QStringList{"-e"};
        QTest::newRow("ghostty") << "ghostty" << int(TerminalApp::ghostty) << QStringList{"-e"};
        QTest::newRow("warp") << "warp-terminal" << int(TerminalApp::warp) << QStringList{"warp"};
    }

    void runsTheCommandInANewWindowOfEachTerminal()
    {
        QFETCH(QString, executable);
        QFETCH(int, terminal);
        QFETCH(QStringList, flags);
        const QString path = installTerminal(executable);
        if (systemHasEarlier(TerminalApp(terminal), path))
            QSKIP("this system has a terminal that comes first");

        const QString title = QStringLiteral("Antigravity · it's \"Work\"");
        Terminal::open(QStringLiteral("printf 'command %s\\n' \"ran\""), TerminalApp(terminal), title);

        QTRY_VERIFY_WITH_TIMEOUT(readAll(m_screen).contains("command ran\n"), 20000);
        const QList<QStringList> starts = terminalStarts(m_log);
        QCOMPARE(starts.size(), 1);
        QString file;
        if (flags == QStringList{"warp"}) {
            // A launch configuration whose command runs the file, and which is gone once it ran.
            QCOMPARE(starts.first().size(), 1);
            const QString address = starts.first().first();
            const QString prefix = QStringLiteral("warp://launch/");
            QVERIFY2(address.startsWith(prefix), qPrintable(address));
            const QString configuration = m_data + QStringLiteral("/warp-terminal/launch_configurations/")
                                          + address.mid(prefix.size()) + QStringLiteral(".yaml");
            QVERIFY(!QFileInfo::exists(configuration));
            QVERIFY(QFileInfo::exists(m_runtime + QStringLiteral("/tandrel")));
            QVERIFY(QDir(m_runtime + QStringLiteral("/tandrel")).isEmpty()); // the file removed itself
        } else {
            QCOMPARE(starts.first().mid(0, flags.size()), flags);
            QCOMPARE(starts.first().mid(flags.size()).size(), 2);
            QCOMPARE(starts.first().at(flags.size()), QStringLiteral("/bin/sh"));
            file = starts.first().last();
            QCOMPARE(QFileInfo(file).absolutePath(), m_runtime + QStringLiteral("/tandrel"));
            QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("agy-")));
            QVERIFY(!QFileInfo::exists(file)); // it removed itself
        }

        // Title first, then the command once the login shell's start-up files have run.
        const QByteArray screen = readAll(m_screen);
        const qsizetype titleAt = screen.indexOf("\x1b]0;" + title.toUtf8() + "\x07");
        const qsizetype firstShell = screen.indexOf("login-shell-ready");
        const qsizetype commandAt = screen.indexOf("command ran\n");
        QVERIFY2(titleAt >= 0 && titleAt < firstShell && firstShell < commandAt, screen.constData());
    }

    void writesTheLauncherFileOnlyWhereNobodyElseCan_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expectedFolder"); // "runtime", "fresh" (made for this window) or "" (fails)
        QTest::newRow("private runtime folder") << "" << "runtime";
        QTest::newRow("runtime folder open to others") << "open runtime" << "fresh";
        QTest::newRow("no runtime folder") << "no runtime" << "fresh";
        QTest::newRow("runtime's tandrel folder is a link") << "linked runtime folder" << "fresh";
        QTest::newRow("a link where a fixed name would be") << "planted link" << "fresh";
        QTest::newRow("another user's folder where a fixed name would be") << "planted foreign" << "fresh";
        QTest::newRow("no folder can be made") << "no temporary folder" << "";
    }

    void writesTheLauncherFileOnlyWhereNobodyElseCan()
    {
        QFETCH(QString, setup);
        QFETCH(QString, expectedFolder);
        // Where a launcher with a predictable name would have put its folder.
        const QString predictable = m_temp + QStringLiteral("/tandrel-") + QString::number(::getuid());
        // The target of the planted links. It lies outside the folders that init empties, so it is
        // cleared here for each row.
        const QString elsewhere = m_root.path() + QStringLiteral("/elsewhere");
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        // The empty setup changes nothing. Every setup not named in the first two branches loses
        // XDG_RUNTIME_DIR, so that the launcher has to turn to TMPDIR.
        if (setup == QLatin1String("open runtime"))
            QVERIFY(::chmod(QFile::encodeName(m_runtime).constData(), 0777) == 0);
        else if (setup == QLatin1String("linked runtime folder"))
            QVERIFY(QFile::link(elsewhere, m_runtime + QStringLiteral("/tandrel")));
        else if (!setup.isEmpty())
            setEnvironment("XDG_RUNTIME_DIR", std::nullopt);
        if (setup == QLatin1String("planted link"))
            QVERIFY(QFile::link(elsewhere, predictable));
        if (setup == QLatin1String("planted foreign")) {
            if (::getuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(QDir().mkpath(predictable));
            QVERIFY(::chown(QFile::encodeName(predictable).constData(), 65534, 65534) == 0);
        }
        // This folder is never created, so with the runtime folder unset as well there is nowhere
        // to put the file.
        if (setup == QLatin1String("no temporary folder"))
            setEnvironment("TMPDIR", (m_temp + QStringLiteral("/missing")).toUtf8());
        const QString path = installTerminal(QStringLiteral("x-terminal-emulator"));
        if (systemHasEarlier(TerminalApp::terminal, path))
            QSKIP("this system has a terminal that comes first");

        // The error is kept rather than checked in the handler, so that TMPDIR is restored and the
        // link checks run whether or not opening failed.
        std::optional<QString> failure;
        try {
            Terminal::open(QStringLiteral("echo command ran"), TerminalApp::terminal, QStringLiteral("t"));
        } catch (const ProfileError &error) {
            failure = error.description();
        }
        // init doesn't reset TMPDIR, so it is restored before the first check that could return.
        setEnvironment("TMPDIR", m_temp.toUtf8());

        QVERIFY(QDir(elsewhere).isEmpty()); // nothing is ever written through a link
        // In most rows nothing exists at this path. isDir follows links, so for the planted link
        // this looks into the elsewhere folder again.
        if (QFileInfo(predictable).isDir())
            QVERIFY(QDir(predictable).isEmpty());
        if (expectedFolder.isEmpty()) {
            QCOMPARE(failure, std::optional<QString>(QStringLiteral(
                                  "Couldn't open a Terminal window: no private folder could be made for the file "
                                  "the window runs.")));
            QVERIFY(!QFileInfo::exists(m_log));
            return;
        }
        QCOMPARE(failure, std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(readAll(m_screen).contains("command ran"), 20000);
        // The start is "-e", "/bin/sh" and the file, hence index 2. value() gives an empty string
        // where at() would abort if the log were short.
        const QString folder = QFileInfo(terminalStarts(m_log).value(0).value(2)).absolutePath();
        if (expectedFolder == QLatin1String("runtime")) {
            QCOMPARE(folder, m_runtime + QStringLiteral("/tandrel"));
            // The tandrel folder inside the runtime folder must itself be closed to others, and it
            // stays after the window has run.
            QVERIFY(isPrivateFolder(folder));
            return;
        }
        // A folder of its own with a name nobody could foresee, gone once the window ran.
        QCOMPARE(QFileInfo(folder).absolutePath(), m_temp);
        QVERIFY2(QFileInfo(folder).fileName().startsWith(QStringLiteral("tandrel-")), qPrintable(folder));
        QVERIFY(folder != predictable);
        // Polled, because the folder may still be there when the command's output has already
        // appeared.
        QTRY_VERIFY(!QFileInfo::exists(folder));
    }

    void terminalsGetTheEnvironmentTheAppWasStartedWith()
    {
        const QString path = installTerminal(QStringLiteral("x-terminal-emulator"));
        if (systemHasEarlier(TerminalApp::terminal, path))
            QSKIP("this system has a terminal that comes first");
        // These two calls also record the startup environment: no QT_QUICK_BACKEND, and
        // "wayland;xcb" as the platform.
        setEnvironment("QT_QUICK_BACKEND", std::nullopt);
        setEnvironment("QT_QPA_PLATFORM", "wayland;xcb");
        // What the app and Qt set for themselves once running.
        qputenv("QT_QUICK_BACKEND", "software");
        qputenv("QT_QPA_PLATFORM", "xcb");

        // The window's shell expands the variables. ${QT_QUICK_BACKEND-none} prints none only if
        // the variable is unset; one passed on as empty would print nothing and fail the test.
        Terminal::open(QStringLiteral("echo \"backend=${QT_QUICK_BACKEND-none} platform=$QT_QPA_PLATFORM\""),
                       TerminalApp::terminal, QStringLiteral("t"));
        setEnvironment("QT_QUICK_BACKEND", std::nullopt);

        QTRY_VERIFY_WITH_TIMEOUT(readAll(m_screen).contains("backend="), 20000);
        QVERIFY2(readAll(m_screen).contains("backend=none platform=wayland;xcb"), readAll(m_screen).constData());
    }
};

// Starts a QCoreApplication, so the tests need no display. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestTerminalApp)
#include "test_terminal_app.moc"
