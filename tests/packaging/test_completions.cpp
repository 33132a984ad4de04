#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The shell completions of the tandrel command, loaded by the real shells in a home with two
// profiles and one folder that is not a profile.
class TestCompletions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    static QString completions(const QString &name)
    {
        return qEnvironmentVariable("TANDREL_SOURCE_DIR") + QStringLiteral("/resources/completions/") + name;
    }

    // The completion the real bash loads ours through, which has the sudo-like helper.
    static QString bashCompletion() { return QStringLiteral("/usr/share/bash-completion/bash_completion"); }

    QStringList candidates(const QString &program, const QStringList &arguments) const
    {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        // Two programs of the test's own, where nothing else on PATH starts as they do.
        environment.insert(QStringLiteral("PATH"), m_home.path() + QStringLiteral("/bin:/usr/bin:/bin"));
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(m_home.path() + QStringLiteral("/empty"));
        shell.start(program, arguments);
        if (!shell.waitForFinished(30000) || shell.exitCode() != 0) {
            qWarning() << shell.readAllStandardError();
            return {QStringLiteral("<failed>")};
        }
        QStringList words;
        for (const QString &line : QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        {
            // fish adds a description after a tab, and a slash after a folder's name
            QString word = line.section(QLatin1Char('\t'), 0, 0);
            if (word.endsWith(QLatin1Char('/')))
                word.chop(1);
            words.append(word);
        }
        words.sort();
        return words;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const char *name : {"work", "acme", "stray"})
            QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/.tandrel/") + QLatin1String(name)));
        for (const char *name : {"work", "acme"}) {
            QFile marker(m_home.path() + QStringLiteral("/.tandrel/") + QLatin1String(name) + QStringLiteral("/.tandrel-profile-name"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/empty")));
        // Folders to pin, and a file that is no folder.
        for (const char *folder : {"proj-a", "proj-b"})
            QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/empty/") + QLatin1String(folder)));
        QFile file(m_home.path() + QStringLiteral("/empty/proj-notes"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/bin")));
        for (const char *name : {"zzalpha", "zzbeta"}) {
            QFile program(m_home.path() + QStringLiteral("/bin/") + QLatin1String(name));
            QVERIFY(program.open(QIODevice::WriteOnly));
            QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    void complete_data()
    {
        QTest::addColumn<QString>("line"); // what was typed, the cursor at its end
        QTest::addColumn<QStringList>("expected");
        // Offered by the program's own completion (zzalpha has one), which bash reaches only
        // through bash-completion, as for sudo.
        QTest::addColumn<bool>("programsOwn");
        QTest::newRow("commands") << "tandrel "
                                  << QStringList{"agy", "create", "doctor", "follow", "help", "here", "list", "open", "pin",
                                                 "pins", "prepare", "prompt", "remove", "run", "status", "unpin", "version", "which"}
                                  << false;
        QTest::newRow("command prefix") << "tandrel pr" << QStringList{"prepare", "prompt"} << false;
        QTest::newRow("agy by its first letter") << "tandrel a" << QStringList{"agy"} << false;
        QTest::newRow("profiles to prepare") << "tandrel prepare " << QStringList{"acme", "work"} << false;
        QTest::newRow("profiles for agy") << "tandrel agy " << QStringList{"acme", "work"} << false;
        QTest::newRow("profile prefix for agy") << "tandrel agy w" << QStringList{"work"} << false;
        QTest::newRow("profiles to run as") << "tandrel run " << QStringList{"acme", "work"} << false;
        QTest::newRow("agy's own arguments") << "tandrel agy work " << QStringList{} << false;
        QTest::newRow("create options") << "tandrel create --no" << QStringList{"--no-alias", "--no-share"} << false;
        QTest::newRow("nothing after list") << "tandrel list " << QStringList{} << false;
        QTest::newRow("status options") << "tandrel status --" << QStringList{"--json", "--watch"} << false;
        QTest::newRow("profiles to open") << "tandrel open " << QStringList{"acme", "work"} << false;
        QTest::newRow("what to open") << "tandrel open work --a" << QStringList{"--agy", "--app"} << false;
        QTest::newRow("profiles to remove") << "tandrel remove " << QStringList{"acme", "work"} << false;
        QTest::newRow("profiles to pin") << "tandrel pin " << QStringList{"acme", "work"} << false;
        QTest::newRow("folders to pin") << "tandrel pin work proj" << QStringList{"proj-a", "proj-b"} << false;
        QTest::newRow("folders to unpin") << "tandrel unpin proj" << QStringList{"proj-a", "proj-b"} << false;
        QTest::newRow("every pin of a profile") << "tandrel unpin --profile " << QStringList{"acme", "work"} << false;
        QTest::newRow("folders to ask about") << "tandrel which proj" << QStringList{"proj-a", "proj-b"} << false;
        QTest::newRow("profiles to check") << "tandrel doctor " << QStringList{"acme", "work"} << false;
        QTest::newRow("follow the pins or not") << "tandrel follow " << QStringList{"off", "on"} << false;
        QTest::newRow("nothing after pins") << "tandrel pins " << QStringList{} << false;
        QTest::newRow("pins options") << "tandrel pins --" << QStringList{"--json"} << false;
        QTest::newRow("which options") << "tandrel which --" << QStringList{"--json"} << false;
        QTest::newRow("unpin options") << "tandrel unpin --" << QStringList{"--profile"} << false;
        QTest::newRow("prompt options") << "tandrel prompt --" << QStringList{"--init"} << false;
        QTest::newRow("shells to hook the prompt into") << "tandrel prompt --init " << QStringList{"bash", "fish", "zsh"} << false;
        QTest::newRow("programs to run here") << "tandrel here zz" << QStringList{"zzalpha", "zzbeta"} << false;
        QTest::newRow("programs to run") << "tandrel run work zz" << QStringList{"zzalpha", "zzbeta"} << false;
        QTest::newRow("a program's own arguments") << "tandrel run work zzalpha al" << QStringList{"alpha-option"} << true;
        QTest::newRow("all of a program's own arguments")
            << "tandrel run work zzalpha " << QStringList{"alpha-option", "beta-option"} << true;
    }

    void complete()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QFETCH(bool, programsOwn);

        // bash as it completes: the words, the line and the cursor, with and without
        // bash-completion loaded first.
        QStringList words = line.split(QLatin1Char(' '));
        QString bashWords;
        for (const QString &word : words)
            bashWords += QLatin1Char('\'') + word + QStringLiteral("' ");
        const QString bash = QStringLiteral("source '%1'; complete -W 'alpha-option beta-option' zzalpha; "
                                            "COMP_WORDS=(%2); COMP_CWORD=%3; COMP_LINE='%4'; COMP_POINT=%5; _tandrel; "
                                            "[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\"")
                                 .arg(completions(QStringLiteral("tandrel.bash")), bashWords)
                                 .arg(words.size() - 1)
                                 .arg(line)
                                 .arg(line.size());
        if (!programsOwn)
            QCOMPARE(candidates(QStringLiteral("bash"), {QStringLiteral("-c"), bash}), expected);
        if (QFileInfo::exists(bashCompletion()))
            QCOMPARE(candidates(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("source '%1'; ").arg(bashCompletion()) + bash}),
                     expected);
        else
            qWarning("bash-completion is not installed: bash completed without it only");

        const QString fish = QStringLiteral("source '%1'; complete -c zzalpha -f -a 'alpha-option beta-option'; complete -C '%2'")
                                 .arg(completions(QStringLiteral("tandrel.fish")), line);
        QCOMPARE(candidates(QStringLiteral("fish"), {QStringLiteral("--no-config"), QStringLiteral("-c"), fish}), expected);

        // zsh completes only inside its interactive line editor; here the completion system's
        // two functions that offer words stand in, keeping those that start as typed.
        QString zshWords;
        for (const QString &word : words)
            zshWords += QLatin1Char('\'') + word + QStringLiteral("' ");
        const QString zsh = QStringLiteral(
                                "_describe() { local -a offered=(\"${(@)${(P)${@[-1]}}%%:*}\"); "
                                "print -rl -- ${(M)offered:#${words[CURRENT]}*}; }; "
                                "_arguments() { local -a offered=(\"${(@)${(M)@:#-*}%%\\[*}\"); "
                                "print -rl -- ${(M)offered:#${words[CURRENT]}*}; }; "
                                // completion of a command line of its own: command names
                                // first, then what the program's own completion offers
                                "_normal() { local -a offered=(${(k)commands}); "
                                "(( CURRENT == 1 )) || offered=(); [[ CURRENT -gt 1 && $words[1] == zzalpha ]] && offered=(alpha-option beta-option); "
                                "print -rl -- ${(M)offered:#${words[CURRENT]}*}; }; "
                                "_files() { local -a offered=(*(N/)); print -rl -- ${(M)offered:#${words[CURRENT]}*}; }; "
                                "words=(%1); CURRENT=%2; source '%3'; true")
                                .arg(zshWords)
                                .arg(words.size())
                                .arg(completions(QStringLiteral("_tandrel")));
        QCOMPARE(candidates(QStringLiteral("zsh"), {QStringLiteral("-f"), QStringLiteral("-c"), zsh}), expected);
    }

    // zsh loads completion functions only in an interactive completion system; check that it
    // parses and names the command it completes.
    void zshDefinition()
    {
        QFile file(completions(QStringLiteral("_tandrel")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readLine().startsWith("#compdef tandrel"));
        QProcess zsh;
        zsh.start(QStringLiteral("zsh"), {QStringLiteral("-n"), file.fileName()});
        QVERIFY(zsh.waitForFinished(30000));
        QCOMPARE(zsh.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCompletions)
#include "test_completions.moc"
