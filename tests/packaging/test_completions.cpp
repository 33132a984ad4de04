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
        return QStringLiteral(TANDREL_SOURCE_DIR "/resources/completions/") + name;
    }

    QStringList candidates(const QString &program, const QStringList &arguments) const
    {
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        shell.setProcessEnvironment(environment);
        shell.start(program, arguments);
        if (!shell.waitForFinished(30000) || shell.exitCode() != 0) {
            qWarning() << shell.readAllStandardError();
            return {QStringLiteral("<failed>")};
        }
        QStringList words;
        for (const QString &line : QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            words.append(line.section(QLatin1Char('\t'), 0, 0)); // fish adds a description after a tab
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
    }

    void complete_data()
    {
        QTest::addColumn<QString>("line"); // what was typed, the cursor at its end
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("commands") << "tandrel " << QStringList{"agy", "create", "help", "list", "prepare", "run", "version"};
        QTest::newRow("command prefix") << "tandrel pr" << QStringList{"prepare"};
        QTest::newRow("agy by its first letter") << "tandrel a" << QStringList{"agy"};
        QTest::newRow("profiles to prepare") << "tandrel prepare " << QStringList{"acme", "work"};
        QTest::newRow("profiles for agy") << "tandrel agy " << QStringList{"acme", "work"};
        QTest::newRow("profile prefix for agy") << "tandrel agy w" << QStringList{"work"};
        QTest::newRow("profiles to run as") << "tandrel run " << QStringList{"acme", "work"};
        QTest::newRow("agy's own arguments") << "tandrel agy work " << QStringList{};
        QTest::newRow("create options") << "tandrel create --no" << QStringList{"--no-alias", "--no-share"};
        QTest::newRow("nothing after list") << "tandrel list " << QStringList{};
    }

    void complete()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);

        QStringList words = line.split(QLatin1Char(' '));
        QString bashWords;
        for (const QString &word : words)
            bashWords += QLatin1Char('\'') + word + QStringLiteral("' ");
        const QString bash = QStringLiteral("source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _tandrel; "
                                            "[ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\\n' \"${COMPREPLY[@]}\"")
                                 .arg(completions(QStringLiteral("tandrel.bash")), bashWords)
                                 .arg(words.size() - 1);
        QCOMPARE(candidates(QStringLiteral("bash"), {QStringLiteral("-c"), bash}), expected);

        const QString fish = QStringLiteral("source '%1'; complete -C '%2'").arg(completions(QStringLiteral("tandrel.fish")), line);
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
