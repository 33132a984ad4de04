#include "temporary_home.h"
#include "../accounts_lock.h"

#include "homes/login_shell.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using ShellShortcut::Shell;

// The agy-<name> shortcuts in ~/.zshrc and fish, written into a temporary home and run by the real shells.
class TestShellShortcut : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;
    bool privateMounts = false;
    int passwdMounts = 0;
    QTemporaryDir passwdCopies; // outside the home, whose files the tests count

    // Reads the file again on each call. A file that is not there has to read as empty text, which
    // createWritesTheRightShortcuts relies on for shells that got no shortcut.
    QString zshrc() const { return QString::fromUtf8(home->read(QStringLiteral(".zshrc"))); }
    QString fishFile(const QString &name) const { return home->at(QStringLiteral(".config/fish/functions/agy-") + name + ".fish"); }

    static QString aliasBlock(const QString &name, const QString &command)
    {
        // The block opens with an empty line that belongs to it and must go when the block goes.
        // The command is put between single quotes as it stands, so it must not contain one
        // itself.
        return QStringLiteral("\n# Antigravity profile: %1\nalias agy-%1='%2'\n").arg(name, command);
    }
    // A profile in the profiles root runs agy through the tandrel script, which keeps the desktop
    // keyring out of its sight, once it has found the script still there.
    static QString viaScript(const QString &name, const QString &startupFile = QStringLiteral(".zshrc"))
    {
        // When the script is there, the group in braces is skipped and the script runs. When it is
        // gone, the group prints the hint to stderr and ends in false, so the part after && is
        // skipped and the status is 1. It uses double quotes throughout because aliasBlock wraps
        // it in single ones.
        return QStringLiteral("[ -x \"%1\" ] || { printf \"%s\\n\" \"agy-%2: Tandrel is not installed any more (%1 is gone); "
                              "remove this shortcut from ~/%3\" >&2; false; } && \"%1\" agy \"%2\"")
            .arg(TemporaryHome::builtScript(), name, startupFile);
    }
    // Any other home: agy with that HOME, no session bus at all and no ambient account key.
    static QString withoutBus(const QString &profileHome)
    {
        // Assignments in front of agy hold for that one run and leave the user's shell as it was.
        // The bus address leads nowhere on purpose: with the variable merely unset, a library
        // could look for the session bus in its usual places. The home is not escaped here, so
        // this fits plain paths such as /h/work.
        return ProfileCommand::withoutAmbientAccount()
               + QStringLiteral("HOME=\"%1\" DBUS_SESSION_BUS_ADDRESS=\"unix:path=/nonexistent/tandrel-no-session-bus\" agy")
                     .arg(profileHome);
    }

    // Runs the shortcut in a real shell with a stand-in agy that reports the HOME it was given,
    // and says so when an account key of the user's environment reached it (none may).
    QString homeSeenByAgy(const QString &shell, const QStringList &arguments, const QString &script)
    {
        const QString bin = home->at(QStringLiteral("bin"));
        // The :+ expansion adds its text only when the key is set and not empty. A leaked key thus
        // turns /h/work into "/h/work with GEMINI_API_KEY", and the caller's comparison fails.
        home->write(QStringLiteral("bin/agy"), "#!/bin/sh\nprintf '%s%s' \"$HOME\" \"${GEMINI_API_KEY:+ with GEMINI_API_KEY}\" > \"$AGY_OUT\"\n");
        QFile::setPermissions(bin + "/agy", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home->write(QStringLiteral("run-shortcut"), script.toUtf8());
        // Several shells run one after the other in the same test. Without this, a shell that
        // never got as far as agy would seem to pass on the answer of the one before.
        QFile::remove(home->at(QStringLiteral("agy-out")));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("AGY_OUT"), home->at(QStringLiteral("agy-out")));
        environment.insert(QStringLiteral("GEMINI_API_KEY"), QStringLiteral("the user's key"));
        environment.insert(QStringLiteral("HOME"), home->path());
        // fish looks for its configuration and history under these two, so they keep it away from
        // the files of whoever runs the tests.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->at(QStringLiteral("xdg-config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home->at(QStringLiteral("xdg-data")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(shell, arguments + QStringList{home->at(QStringLiteral("run-shortcut"))});
        process.waitForFinished(-1);
        const QByteArray output = process.readAll();
        // A bad status is only logged. The caller judges by the home returned, which is empty when
        // agy did not run.
        if (process.exitCode() != 0)
            qWarning() << shell << output;
        return QString::fromUtf8(home->read(QStringLiteral("agy-out")));
    }

    // The program asks the account database for the login shell: in this test's own mount
    // namespace a copy of /etc/passwd with the account's shell changed lies over the real one.
    // False where no namespace can be had.
    bool scriptSeesLoginShell(const QString &shell)
    {
        if (!privateMounts)
            return false;
        QFile passwd(QStringLiteral("/etc/passwd"));
        if (!passwd.open(QIODevice::ReadOnly))
            return false;
        QByteArrayList lines = passwd.readAll().split('\n');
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
        const QString file = passwdCopies.filePath(QStringLiteral("passwd-%1").arg(passwdMounts + 1));
        TemporaryHome::writeFile(file, lines.join('\n'));
        if (!found || ::mount(QFile::encodeName(file).constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0)
            return false;
        ++passwdMounts;
        return true;
    }

    static int mode(const QString &path)
    {
        // stat follows links, so a link reports the mode of its target. The mask drops the file
        // type and keeps the permission bits: 0100640 becomes 0640. A failed call gives -1, which
        // equals no real mode.
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    }

private slots:
    void initTestCase()
    {
        holdAccountsLockUntilExit();
        // Mounts made here stay in this process and the programs it starts.
        if (::unshare(CLONE_NEWNS) != 0) {
            const QByteArray uid = QByteArray::number(::getuid());
            const QByteArray gid = QByteArray::number(::getgid());
            const auto put = [](const char *path, const QByteArray &text) {
                QFile file(QString::fromLatin1(path));
                return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
            };
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !put("/proc/self/setgroups", "deny")
                || !put("/proc/self/uid_map", uid + ' ' + uid + " 1") || !put("/proc/self/gid_map", gid + ' ' + gid + " 1"))
                return;
        }
        privateMounts = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup()
    {
        // Each test's passwd copy goes with its home.
        for (; passwdMounts > 0; --passwdMounts)
            ::umount2("/etc/passwd", MNT_DETACH);
        home.reset();
    }

    void zshAliasBlock()
    {
        const QString work = home->at(QStringLiteral(".tandrel/work"));
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        // There was no .zshrc yet, so the file was created and holds the block alone, leading
        // empty line included.
        QCOMPARE(zshrc(), aliasBlock("work", viaScript("work")));

        home->write(QStringLiteral(".zshrc"), "export A=1\n");
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        // The second call must find the alias already there and add nothing; one block is expected
        // below.
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        QCOMPARE(zshrc(), QStringLiteral("export A=1\n") + aliasBlock("work", viaScript("work")));
    }

    void zshAliasLooksForTheExactName_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("added");
        // What counts is an alias with exactly this name: agy-work2 does not block agy-work, the
        // user's own agy-work does, and the comment line without an alias below it does not.
        QTest::newRow("longer name") << "alias agy-work2='x'\n" << true;
        QTest::newRow("the user's own") << "alias agy-work='agy --mine'\n" << false;
        QTest::newRow("only a comment") << "# Antigravity profile: work\n" << true;
    }
    void zshAliasLooksForTheExactName()
    {
        QFETCH(QString, existing);
        QFETCH(bool, added);
        home->write(QStringLiteral(".zshrc"), existing.toUtf8());
        ShellShortcut::addZshAlias(QStringLiteral("work"), QStringLiteral("/h/work"));
        // /h/work lies outside the profiles root, so the expected command is the direct one from
        // withoutBus and not the one through the script.
        QCOMPARE(zshrc(), added ? existing + aliasBlock("work", withoutBus("/h/work")) : existing);
    }

    void removingAZshAlias()
    {
        const QString before = QStringLiteral("export A=1\n");
        home->write(QStringLiteral(".zshrc"), before.toUtf8());
        ShellShortcut::addZshAlias(QStringLiteral("work"), QStringLiteral("/h/work"));
        // work is the beginning of work2, so a removal that compared only the start of the name
        // would take both blocks.
        ShellShortcut::addZshAlias(QStringLiteral("work2"), QStringLiteral("/h/work2"));
        ShellShortcut::removeZshAlias(QStringLiteral("work"));
        QCOMPARE(zshrc(), before + aliasBlock("work2", withoutBus("/h/work2")));

        QFile::remove(home->at(QStringLiteral(".zshrc")));
        // Removing from a file that does not exist must not create it.
        ShellShortcut::removeZshAlias(QStringLiteral("work2"));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".zshrc"))));
    }

    void fishFunction_data()
    {
        QTest::addColumn<QString>("profileHome"); // ~ is realHome
        QTest::addColumn<QString>("command");     // @ is the tandrel script
        const QString noBus = "DBUS_SESSION_BUS_ADDRESS='unix:path=/nonexistent/tandrel-no-session-bus'";
        QTest::newRow("profile in the profiles root")
            << "~/.tandrel/work"
            << "if not test -x '@'; printf '%s\\n' 'agy-work: Tandrel is not installed any more (@ is gone); remove this "
               "shortcut from ~/.config/fish/functions/agy-work.fish' >&2; return 1; end\n    '@' agy 'work'";
        const QString unset = ProfileCommand::withoutAmbientAccount();
        // The folder is called .tandrel but does not lie in the user's home, so it must not be
        // taken for the profiles root: agy is run directly.
        QTest::newRow("home elsewhere") << "/h/.tandrel/work" << unset + "HOME='/h/.tandrel/work' " + noBus + " agy";
        QTest::newRow("quote and backslash") << "/h/it's\\x" << unset + "HOME='/h/it\\'s\\\\x' " + noBus + " agy";
    }
    void fishFunction()
    {
        QFETCH(QString, profileHome);
        QFETCH(QString, command);
        // Only the home has its ~ replaced. The one in the command belongs to the hint, which
        // shows the path to the user in that short form.
        profileHome.replace(QLatin1Char('~'), home->path());
        command.replace(QLatin1Char('@'), TemporaryHome::builtScript());
        ShellShortcut::addFishFunction(QStringLiteral("work"), profileHome);
        // The whole file is compared. Its first line matters beyond the wording: it tells the
        // app's own function from one the user wrote, as the next test shows. $argv passes on the
        // arguments given to the shortcut.
        QCOMPARE(TemporaryHome::readFile(fishFile("work")),
                 QStringLiteral("# Antigravity profile: work (managed by Tandrel)\n"
                                "function agy-work --wraps agy --description 'Antigravity profile: work'\n"
                                "    %1 $argv\n"
                                "end\n")
                     .arg(command)
                     .toUtf8());
        ShellShortcut::removeFishFunction(QStringLiteral("work"));
        QVERIFY(!QFileInfo::exists(fishFile("work")));
    }

    void theUsersOwnFishFunctionStays()
    {
        TemporaryHome::writeFile(fishFile("work"), "function agy-work\n    agy --mine\nend\n");
        // This file lacks the "managed by" line, so adding must not overwrite it and removing must
        // not delete it.
        ShellShortcut::addFishFunction(QStringLiteral("work"), QStringLiteral("/h/work"));
        ShellShortcut::removeFishFunction(QStringLiteral("work"));
        QCOMPARE(TemporaryHome::readFile(fishFile("work")), QByteArray("function agy-work\n    agy --mine\nend\n"));
    }

    void fishNamesMustBeWordCharacters()
    {
        ShellShortcut::addFishFunction(QStringLiteral("a.b"), QStringLiteral("/h/a.b"));
        ShellShortcut::addFishFunction(QStringLiteral("../x"), QStringLiteral("/h/x"));
        // Not even the folder may appear. A name such as ../x would otherwise lead out of the
        // functions folder.
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".config/fish"))));
        ShellShortcut::addFishFunction(QStringLiteral("wörk_2"), QStringLiteral("/h/w"));
        QVERIFY(QFileInfo::exists(fishFile(QStringLiteral("wörk_2"))));
        // This letter lies beyond U+FFFF and takes two UTF-16 units in a QString. Neither unit is
        // a letter by itself, so the name check has to look at whole code points.
        const QString scriptLetter = QStringLiteral("\U0001D49Cb");
        ShellShortcut::addFishFunction(scriptLetter, QStringLiteral("/h/a"));
        QVERIFY(QFileInfo::exists(fishFile(scriptLetter)));
    }

    void shellInUse_data()
    {
        QTest::addColumn<QString>("loginShell");
        QTest::addColumn<QStringList>("configs");
        QTest::addColumn<bool>("bash");
        QTest::addColumn<bool>("zsh");
        QTest::addColumn<bool>("fish");
        QTest::newRow("zsh login") << "/bin/zsh" << QStringList() << false << true << false;
        QTest::newRow("fish login") << "/usr/local/bin/fish" << QStringList() << false << false << true;
        QTest::newRow("bash login") << "/bin/bash" << QStringList() << true << false << false;
        // Configuration files add to the login shell and do not replace it, so all three are in
        // use here.
        QTest::newRow("bash with every config") << "/bin/bash" << QStringList{".zshrc", ".config/fish/"} << true << true << true;
        QTest::newRow("unknown shell, bashrc") << "" << QStringList{".bashrc"} << true << false << false;
        QTest::newRow("unknown shell, fish config") << "" << QStringList{".config/fish/"} << false << false << true;
        // The last part of the path must be the shell's name exactly: zshell is not zsh, and rbash
        // in the next row is not bash.
        QTest::newRow("zsh-like name") << "/bin/zshell" << QStringList() << false << false << false;
        QTest::newRow("bash-like name") << "/bin/rbash" << QStringList() << false << false << false;
    }
    void shellInUse()
    {
        QFETCH(QString, loginShell);
        QFETCH(QStringList, configs);
        QFETCH(bool, bash);
        QFETCH(bool, zsh);
        QFETCH(bool, fish);
        LoginShell::overrideForTesting(loginShell);
        // A trailing slash in the row asks for a folder, anything else for an empty file; being
        // there is enough to count.
        for (const QString &config : configs)
            config.endsWith(u'/') ? home->makeFolder(config) : home->write(config, "");
        QCOMPARE(ShellShortcut::inUse(Shell::bash), bash);
        QCOMPARE(ShellShortcut::inUse(Shell::zsh), zsh);
        QCOMPARE(ShellShortcut::inUse(Shell::fish), fish);
    }

    // The app and the setup script pick the same shells.
    void createWritesTheRightShortcuts_data()
    {
        QTest::addColumn<QString>("loginShell");
        QTest::addColumn<QStringList>("configs");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("bashWritten");
        QTest::addColumn<bool>("zshWritten");
        QTest::addColumn<bool>("fishWritten");
        QTest::newRow("zsh user") << "/bin/zsh" << QStringList() << true << false << true << false;
        QTest::newRow("fish user") << "/usr/bin/fish" << QStringList() << true << false << false << true;
        QTest::newRow("bash user") << "/bin/bash" << QStringList() << true << true << false << false;
        QTest::newRow("bash user with a zshrc") << "/bin/bash" << QStringList{".zshrc"} << true << true << true << false;
        QTest::newRow("no shell in use") << "/bin/sh" << QStringList() << true << false << true << false;
        QTest::newRow("no account shell, bashrc") << "" << QStringList{".bashrc"} << true << true << false << false;
        QTest::newRow("no shortcut asked") << "/bin/bash" << QStringList() << false << false << false << false;
    }
    void createWritesTheRightShortcuts()
    {
        QFETCH(QString, loginShell);
        QFETCH(QStringList, configs);
        QFETCH(bool, shortcut);
        QFETCH(bool, bashWritten);
        QFETCH(bool, zshWritten);
        QFETCH(bool, fishWritten);
        LoginShell::overrideForTesting(loginShell);
        if (!scriptSeesLoginShell(loginShell))
            QSKIP("no mount namespace to give the account another login shell");
        for (const QString &config : configs)
            home->write(config, "");

        const QString work = ProfileHome::create(QStringLiteral("work"), false, shortcut);
        QStringList arguments{QStringLiteral("create"), QStringLiteral("other")};
        if (!shortcut)
            arguments << QStringLiteral("--no-alias");
        ProfileHome::runScript(arguments);
        const QString other = ProfileHome::path(QStringLiteral("other"));

        const auto expected = [](const QString &startupFile) {
            return aliasBlock("work", viaScript("work", startupFile)) + aliasBlock("other", viaScript("other", startupFile));
        };
        QCOMPARE(QString::fromUtf8(home->read(QStringLiteral(".bashrc"))), bashWritten ? expected(".bashrc") : QString());
        QCOMPARE(zshrc(), zshWritten ? expected(".zshrc") : QString());
        QCOMPARE(QFileInfo::exists(fishFile("work")), fishWritten);
        QCOMPARE(QFileInfo::exists(fishFile("other")), fishWritten);
    }

    // Only the app's own block goes; add and remove leave the file as it was, byte for byte.
    void removingTakesOnlyTheBlock_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("userAlias");
        QTest::newRow("ends with a line break") << QByteArray("export A=1\n") << QByteArray();
        QTest::newRow("no final line break") << QByteArray("export A=1") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("blank lines of the user's") << QByteArray("a\n\n\n") << QByteArray();
        QTest::newRow("non-ASCII text") << QByteArray("# café ☕\n") << QByteArray();
        QTest::newRow("the user's own alias") << QByteArray("export A=1\n") << QByteArray("alias agy-work='agy --mine'\n");
        // Here the user's alias is the last thing in the file and has no line break after it;
        // neither call may supply one.
        QTest::newRow("the user's own alias, unterminated") << QByteArray("x\n") << QByteArray("alias agy-work='agy --mine'");
    }
    void removingTakesOnlyTheBlock()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, userAlias);
        const QByteArray start = before + userAlias;
        home->write(QStringLiteral(".zshrc"), start);
        // One stray or missing line break per round would add up, so the file is compared after
        // each of three rounds. In the rows with a user alias nothing is added, and the removal
        // must not take the user's line for its own.
        for (int round = 0; round < 3; ++round) {
            ShellShortcut::addZshAlias(QStringLiteral("work"), QStringLiteral("/h/work"));
            ShellShortcut::removeZshAlias(QStringLiteral("work"));
            QCOMPARE(home->read(QStringLiteral(".zshrc")), start);
        }

        // A user alias below the block stays; the block above it goes.
        if (!userAlias.isEmpty())
            return;
        ShellShortcut::addZshAlias(QStringLiteral("work"), QStringLiteral("/h/work"));
        const QByteArray mine = "alias agy-work='agy --mine'\n";
        home->write(QStringLiteral(".zshrc"), home->read(QStringLiteral(".zshrc")) + mine);
        ShellShortcut::removeZshAlias(QStringLiteral("work"));
        // Text without a final line break has to keep one now, since the user's alias follows it:
        // "export A=1" becomes "export A=1\n" and then the alias. An empty file needs none, so the
        // alias stands alone.
        QCOMPARE(home->read(QStringLiteral(".zshrc")), before + (before.isEmpty() || before.endsWith('\n') ? "" : "\n") + mine);
    }

    // A start-up file that is not UTF-8 is left exactly as it is by the app and by the script.
    void filesThatAreNotUtf8StayAsTheyAre_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("Latin-1 comment") << QByteArray("# caf\xE9\n") << false;
        QTest::newRow("overlong slash") << QByteArray("# \xC0\xAF\n") << false;
        QTest::newRow("lone continuation byte") << QByteArray("# \x80\n") << false;
        QTest::newRow("encoded surrogate") << QByteArray("# \xED\xA0\x80\n") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("# \xF4\x90\x80\x80\n") << false;
        QTest::newRow("cut short at the end") << QByteArray("# \xE2\x82") << false;
        QTest::newRow("UTF-8") << QByteArray("# caf\xC3\xA9 \xF0\x9F\x98\x80\n") << true;
    }
    void filesThatAreNotUtf8StayAsTheyAre()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, utf8);
        LoginShell::overrideForTesting(QStringLiteral("/bin/bash"));
        if (!scriptSeesLoginShell(QStringLiteral("/bin/bash")))
            QSKIP("no mount namespace to give the account another login shell");
        const QByteArray block = aliasBlock("work", withoutBus("/h/work")).toUtf8();
        const QString fishWork = QStringLiteral(".config/fish/functions/agy-work.fish");
        for (const char *file : {".zshrc", ".bashrc"})
            home->write(QString::fromLatin1(file), text + block);
        home->write(fishWork, "# Antigravity profile: work (managed by Tandrel)\n" + text);

        ShellShortcut::removeZshAlias(QStringLiteral("work"));
        ShellShortcut::removeBashAlias(QStringLiteral("work"));
        ShellShortcut::removeFishFunction(QStringLiteral("work"));
        ProfileHome::create(QStringLiteral("app"), false, true);
        ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("script")});

        for (const char *file : {".zshrc", ".bashrc"}) {
            const QByteArray now = home->read(QString::fromLatin1(file));
            if (utf8) {
                QVERIFY2(!now.contains("agy-work") && now.contains("alias agy-app=") && now.contains("alias agy-script="), file);
                QVERIFY(now.startsWith(text));
            } else {
                QCOMPARE(now, text + block);
            }
        }
        QCOMPARE(QFileInfo::exists(home->at(fishWork)), !utf8);
    }

    // Rewrites replace the file in one step, keep its mode, and keep a dotfiles link a link.
    void rewritesKeepTheFileAsItWas_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("fileMode");
        QTest::newRow("private file") << false << 0600;
        QTest::newRow("group-readable file") << false << 0640;
        QTest::newRow("link into a dotfiles folder") << true << 0644;
    }
    void rewritesKeepTheFileAsItWas()
    {
        QFETCH(bool, linked);
        QFETCH(int, fileMode);
        LoginShell::overrideForTesting(QStringLiteral("/bin/bash"));
        if (!scriptSeesLoginShell(QStringLiteral("/bin/bash")))
            QSKIP("no mount namespace to give the account another login shell");
        const QString real = linked ? home->at(QStringLiteral("dotfiles/bashrc")) : home->at(QStringLiteral(".bashrc"));
        TemporaryHome::writeFile(real, "export A=1\n");
        QFile::setPermissions(real, QFileDevice::Permissions());
        QVERIFY(::chmod(QFile::encodeName(real).constData(), mode_t(fileMode)) == 0);
        if (linked)
            QVERIFY(QFile::link(QStringLiteral("dotfiles/bashrc"), home->at(QStringLiteral(".bashrc"))));

        auto check = [&](const char *step, bool withScript) {
            QVERIFY2(QFileInfo(home->at(QStringLiteral(".bashrc"))).isSymLink() == linked, step);
            QVERIFY2(mode(real) == fileMode, step);
            const QByteArray now = TemporaryHome::readFile(real);
            QVERIFY2(now.startsWith("export A=1\n") && now.contains("alias agy-script=") == withScript, step);
            QVERIFY2(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden).size() == 1, step);
        };
        ShellShortcut::addBashAlias(QStringLiteral("app"), QStringLiteral("/h/app"));
        check("app adds", false);
        ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("script")});
        check("script adds", true);
        ShellShortcut::removeBashAlias(QStringLiteral("app"));
        check("app removes", true);
        QVERIFY(!TemporaryHome::readFile(real).contains("agy-app"));
    }

    // Shortcuts outlive the package: once the tandrel script is gone, each one the app or the
    // script wrote says so in one line and fails, instead of "No such file or directory"; while
    // the script is there it runs agy as the profile with the arguments given.
    void shortcutsSaySoWhenTandrelIsGone_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("startupFile"); // sourced before the shortcut runs
        QTest::addColumn<bool>("byScript");       // written by the script, else by the app
        for (const bool byScript : {false, true}) {
            const char *writer = byScript ? "script" : "app";
            QTest::addRow("bash, by the %s", writer) << "/bin/bash" << QStringList() << ".bashrc" << byScript;
            QTest::addRow("zsh, by the %s", writer) << "/usr/bin/zsh" << QStringList{"-f"} << ".zshrc" << byScript;
            QTest::addRow("fish, by the %s", writer)
                << "/usr/bin/fish" << QStringList{"--no-config"} << ".config/fish/functions/agy-work.fish" << byScript;
        }
    }
    void shortcutsSaySoWhenTandrelIsGone()
    {
        QFETCH(QString, shell);
        QFETCH(QStringList, options);
        QFETCH(QString, startupFile);
        QFETCH(bool, byScript);
        if (!QFileInfo(shell).isExecutable())
            QSKIP(qPrintable(shell + " is not installed"));
        // A copy of the script stands for the installed one, so it can be removed.
        const QString script = home->at(QStringLiteral("usr/bin/tandrel"));
        home->makeFolder(QStringLiteral("usr/bin"));
        QVERIFY(QFile::copy(TemporaryHome::builtScript(), script));
        ProfileHome::overrideScriptPathForTesting(script);
        LoginShell::overrideForTesting(shell);
        if (!scriptSeesLoginShell(shell))
            QSKIP("no mount namespace to give the account another login shell");
        ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")});
        const QString work = ProfileHome::path(QStringLiteral("work"));
        if (byScript)
            ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("work")});
        else
            ShellShortcut::addForShellsInUse(QStringLiteral("work"), work);
        QVERIFY(QFileInfo::exists(home->at(startupFile)));

        home->write(QStringLiteral("bin/agy"), "#!/bin/sh\nprintf '%s|%s\\n' \"$HOME\" \"$*\"\n");
        QFile::setPermissions(home->at(QStringLiteral("bin/agy")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString preamble = shell.endsWith(QLatin1String("/bash")) ? QStringLiteral("shopt -s expand_aliases\n") : QString();
        home->write(QStringLiteral("run-shortcut"), (preamble + "source ./" + startupFile + "\nagy-work one 'two words'\n").toUtf8());
        const auto runShortcut = [&] {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PATH"), home->at(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
            environment.insert(QStringLiteral("HOME"), home->path());
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->at(QStringLiteral("xdg-config")));
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home->at(QStringLiteral("xdg-data")));
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(home->path());
            process.setStandardInputFile(QProcess::nullDevice());
            process.start(shell, options + QStringList{home->at(QStringLiteral("run-shortcut"))});
            process.waitForFinished(30000);
            return std::tuple{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
        };

        const auto [status, out, err] = runShortcut();
        QVERIFY2(status == 0, err.constData());
        QCOMPARE(out, work.toUtf8() + "|one two words\n");

        QVERIFY(QFile::remove(script));
        const auto [goneStatus, goneOut, goneErr] = runShortcut();
        QCOMPARE(goneStatus, 1);
        QCOMPARE(goneOut, QByteArray());
        QCOMPARE(goneErr, "agy-work: Tandrel is not installed any more (" + script.toUtf8()
                              + " is gone); remove this shortcut from ~/" + startupFile.toUtf8() + '\n');
    }

    // A home with quotes, "$" or backquotes must not break out of the alias's quoting.
    void shortcutsRunTheIntendedCommand_data()
    {
        QTest::addColumn<QString>("profileHome");
        const QString base = QStringLiteral("/h/.tandrel/");
        QTest::newRow("plain") << base + "work";
        QTest::newRow("single quote") << base + "it's";
        QTest::newRow("double quote") << base + "say \"hi\"";
        // If the shell expanded this, a file named pwned would appear and the HOME reported would
        // differ, so both checks below would notice.
        QTest::newRow("dollar") << base + "$(touch pwned)$HOME";
        QTest::newRow("backquote") << base + "`touch pwned`";
        QTest::newRow("backslash") << base + "a\\b\\";
        QTest::newRow("all at once") << base + "'\"$(touch pwned)`touch pwned`\\ ;touch pwned;'";
    }
    void shortcutsRunTheIntendedCommand()
    {
        QFETCH(QString, profileHome);
        ShellShortcut::addZshAlias(QStringLiteral("work"), profileHome);
        ShellShortcut::addFishFunction(QStringLiteral("work"), profileHome);

        // An alias line reads the same in bash and zsh, so bash can run the .zshrc block even
        // where zsh is not installed.
        QCOMPARE(homeSeenByAgy(QStringLiteral("/bin/bash"), {},
                               QStringLiteral("shopt -s expand_aliases\nsource ./.zshrc\nagy-work\n")),
                 profileHome);
        const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
        if (!zsh.isEmpty())
            QCOMPARE(homeSeenByAgy(zsh, {QStringLiteral("-f")}, QStringLiteral("source ./.zshrc\nagy-work\n")), profileHome);
        const QString fish = QStandardPaths::findExecutable(QStringLiteral("fish"));
        if (!fish.isEmpty())
            QCOMPARE(homeSeenByAgy(fish, {QStringLiteral("--no-config")},
                                   QStringLiteral("source ./.config/fish/functions/agy-work.fish\nagy-work\n")),
                     profileHome);
        // The shells ran with the temporary home as their working directory, so that is where a
        // command smuggled in by the path would have left its file.
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral("pwned"))));
        if (zsh.isEmpty() || fish.isEmpty())
            QSKIP("zsh or fish is not installed; only bash ran the shortcut");
    }
};

QTEST_GUILESS_MAIN(TestShellShortcut)
#include "test_shell_shortcut.moc"
