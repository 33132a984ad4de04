#include "temporary_home.h"

#include "homes/login_shell.h"
#include "homes/profile_home.h"
#include "homes/shell_shortcut.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using ShellShortcut::Shell;

// The agy-<name> shortcuts in ~/.zshrc and fish, written into a temporary home and run by the real shells.
class TestShellShortcut : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    QString zshrc() const { return QString::fromUtf8(home->read(QStringLiteral(".zshrc"))); }
    QString fishFile(const QString &name) const { return home->at(QStringLiteral(".config/fish/functions/agy-") + name + ".fish"); }

    static QString aliasBlock(const QString &name, const QString &profileHome)
    {
        return QStringLiteral("\n# Antigravity profile: %1\nalias agy-%1='HOME=\"%2\" agy'\n").arg(name, profileHome);
    }

    // Runs the shortcut in a real shell with a stand-in agy that reports the HOME it was given.
    QString homeSeenByAgy(const QString &shell, const QStringList &arguments, const QString &script)
    {
        const QString bin = home->at(QStringLiteral("bin"));
        home->write(QStringLiteral("bin/agy"), "#!/bin/sh\nprintf '%s' \"$HOME\" > \"$AGY_OUT\"\n");
        QFile::setPermissions(bin + "/agy", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home->write(QStringLiteral("run-shortcut"), script.toUtf8());
        QFile::remove(home->at(QStringLiteral("agy-out")));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("AGY_OUT"), home->at(QStringLiteral("agy-out")));
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->at(QStringLiteral("xdg-config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home->at(QStringLiteral("xdg-data")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(shell, arguments + QStringList{home->at(QStringLiteral("run-shortcut"))});
        process.waitForFinished(-1);
        const QByteArray output = process.readAll();
        if (process.exitCode() != 0)
            qWarning() << shell << output;
        return QString::fromUtf8(home->read(QStringLiteral("agy-out")));
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
    }
    void cleanup() { home.reset(); }

    void zshAliasBlock()
    {
        const QString work = home->at(QStringLiteral(".tandrel/work"));
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        QCOMPARE(zshrc(), aliasBlock("work", work));

        home->write(QStringLiteral(".zshrc"), "export A=1\n");
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        ShellShortcut::addZshAlias(QStringLiteral("work"), work);
        QCOMPARE(zshrc(), QStringLiteral("export A=1\n") + aliasBlock("work", work));
    }

    void zshAliasLooksForTheExactName_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("added");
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
        QCOMPARE(zshrc(), added ? existing + aliasBlock("work", "/h/work") : existing);
    }

    void removingAZshAlias()
    {
        const QString before = QStringLiteral("export A=1\n");
        home->write(QStringLiteral(".zshrc"), before.toUtf8());
        ShellShortcut::addZshAlias(QStringLiteral("work"), QStringLiteral("/h/work"));
        ShellShortcut::addZshAlias(QStringLiteral("work2"), QStringLiteral("/h/work2"));
        ShellShortcut::removeZshAlias(QStringLiteral("work"));
        QCOMPARE(zshrc(), before + QStringLiteral("\n") + aliasBlock("work2", "/h/work2"));

        QFile::remove(home->at(QStringLiteral(".zshrc")));
        ShellShortcut::removeZshAlias(QStringLiteral("work2"));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".zshrc"))));
    }

    void fishFunction_data()
    {
        QTest::addColumn<QString>("profileHome");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/h/.tandrel/work" << "/h/.tandrel/work";
        QTest::newRow("quote and backslash") << "/h/it's\\x" << "/h/it\\'s\\\\x";
    }
    void fishFunction()
    {
        QFETCH(QString, profileHome);
        QFETCH(QString, quoted);
        ShellShortcut::addFishFunction(QStringLiteral("work"), profileHome);
        QCOMPARE(TemporaryHome::readFile(fishFile("work")),
                 QStringLiteral("# Antigravity profile: work (managed by Tandrel)\n"
                                "function agy-work --wraps agy --description 'Antigravity profile: work'\n"
                                "    env HOME='%1' agy $argv\n"
                                "end\n")
                     .arg(quoted)
                     .toUtf8());
        ShellShortcut::removeFishFunction(QStringLiteral("work"));
        QVERIFY(!QFileInfo::exists(fishFile("work")));
    }

    void theUsersOwnFishFunctionStays()
    {
        TemporaryHome::writeFile(fishFile("work"), "function agy-work\n    agy --mine\nend\n");
        ShellShortcut::addFishFunction(QStringLiteral("work"), QStringLiteral("/h/work"));
        ShellShortcut::removeFishFunction(QStringLiteral("work"));
        QCOMPARE(TemporaryHome::readFile(fishFile("work")), QByteArray("function agy-work\n    agy --mine\nend\n"));
    }

    void fishNamesMustBeWordCharacters()
    {
        ShellShortcut::addFishFunction(QStringLiteral("a.b"), QStringLiteral("/h/a.b"));
        ShellShortcut::addFishFunction(QStringLiteral("../x"), QStringLiteral("/h/x"));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".config/fish"))));
        ShellShortcut::addFishFunction(QStringLiteral("wörk_2"), QStringLiteral("/h/w"));
        QVERIFY(QFileInfo::exists(fishFile(QStringLiteral("wörk_2"))));
        const QString scriptLetter = QStringLiteral("\U0001D49Cb");
        ShellShortcut::addFishFunction(scriptLetter, QStringLiteral("/h/a"));
        QVERIFY(QFileInfo::exists(fishFile(scriptLetter)));
    }

    void shellInUse_data()
    {
        QTest::addColumn<QString>("loginShell");
        QTest::addColumn<QStringList>("configs");
        QTest::addColumn<bool>("zsh");
        QTest::addColumn<bool>("fish");
        QTest::newRow("zsh login") << "/bin/zsh" << QStringList() << true << false;
        QTest::newRow("fish login") << "/usr/local/bin/fish" << QStringList() << false << true;
        QTest::newRow("bash, no configs") << "/bin/bash" << QStringList() << false << false;
        QTest::newRow("bash with both configs") << "/bin/bash" << QStringList{".zshrc", ".config/fish/"} << true << true;
        QTest::newRow("unknown shell, fish config") << "" << QStringList{".config/fish/"} << false << true;
        QTest::newRow("zsh-like name") << "/bin/zshell" << QStringList() << false << false;
    }
    void shellInUse()
    {
        QFETCH(QString, loginShell);
        QFETCH(QStringList, configs);
        QFETCH(bool, zsh);
        QFETCH(bool, fish);
        LoginShell::overrideForTesting(loginShell);
        for (const QString &config : configs)
            config.endsWith(u'/') ? home->makeFolder(config) : home->write(config, "");
        QCOMPARE(ShellShortcut::inUse(Shell::zsh), zsh);
        QCOMPARE(ShellShortcut::inUse(Shell::fish), fish);
    }

    void createWritesTheRightShortcuts_data()
    {
        QTest::addColumn<QString>("loginShell");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("zshWritten");
        QTest::addColumn<bool>("fishWritten");
        QTest::newRow("zsh user") << "/bin/zsh" << true << true << false;
        QTest::newRow("fish user") << "/usr/bin/fish" << true << false << true;
        QTest::newRow("neither shell") << "/bin/bash" << true << true << false;
        QTest::newRow("no shortcut asked") << "/bin/zsh" << false << false << false;
    }
    void createWritesTheRightShortcuts()
    {
        QFETCH(QString, loginShell);
        QFETCH(bool, shortcut);
        QFETCH(bool, zshWritten);
        QFETCH(bool, fishWritten);
        LoginShell::overrideForTesting(loginShell);
        const QString work = ProfileHome::create(QStringLiteral("work"), false, shortcut);
        QCOMPARE(QFileInfo::exists(home->at(QStringLiteral(".zshrc"))), zshWritten);
        if (zshWritten)
            QCOMPARE(zshrc(), aliasBlock("work", work));
        QCOMPARE(QFileInfo::exists(fishFile("work")), fishWritten);
    }

    // A home with quotes, "$" or backquotes must not break out of the alias's quoting.
    void shortcutsRunTheIntendedCommand_data()
    {
        QTest::addColumn<QString>("profileHome");
        const QString base = QStringLiteral("/h/.tandrel/");
        QTest::newRow("plain") << base + "work";
        QTest::newRow("single quote") << base + "it's";
        QTest::newRow("double quote") << base + "say \"hi\"";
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
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral("pwned"))));
        if (zsh.isEmpty() || fish.isEmpty())
            QSKIP("zsh or fish is not installed; only bash ran the shortcut");
    }
};

QTEST_GUILESS_MAIN(TestShellShortcut)
#include "test_shell_shortcut.moc"
