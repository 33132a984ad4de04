/*
 * Builds a throwaway home for each row, runs GhCommand::locate on it and compares the returned
 * path with the place the row expects. An executable gh is put in the home's tools folder for
 * every row, but only a profile that adds that folder to PATH can lead there. The login shell and
 * ~/.local/bin/gh are created only as the row asks.
 */
#include "usage/gh_command.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Finding gh: a real login bash reading a real ~/.bash_profile in a temporary home, then
// the usual install folders.
class TestGhCommand : public QObject
{
    Q_OBJECT

    static void write(const QString &path, const QByteArray &content, bool executable)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed QVERIFY returns from this helper only; the test is marked as failed but the
        // caller carries on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QVERIFY(file.setPermissions(permissions));
    }

private slots:
    void locate_data()
    {
        QTest::addColumn<QByteArray>("bashProfile"); // empty: the account has no usable login shell
        QTest::addColumn<QString>("localGh");        // ~/.local/bin/gh: "none", "executable", "plain file"
        QTest::addColumn<QString>("expected");       // "tools" (the login PATH's), "local" or ""

        // The profile's bash expands $HOME, not this code, and tools comes first so that it wins
        // over a gh elsewhere on PATH.
        const QByteArray toolsOnPath = "PATH=\"$HOME/tools:$PATH\"\n";
        QTest::newRow("login shell's PATH") << toolsOnPath << "executable" << "tools";
        QTest::newRow("a function is no path") << QByteArray("gh() { :; }\n") << "executable" << "local";
        // exec turns the shell into a 30 second sleep, far longer than the 1500 ms given to
        // locate.
        QTest::newRow("login shell hangs") << QByteArray("exec sleep 30\n") << "executable" << "local";
        QTest::newRow("no login shell") << QByteArray() << "executable" << "local";
        QTest::newRow("local gh not executable") << QByteArray() << "plain file" << "";
        QTest::newRow("nowhere") << QByteArray(": nothing here\n") << "none" << "";
    }

    void locate()
    {
        QFETCH(QByteArray, bashProfile);
        QFETCH(QString, localGh);
        QFETCH(QString, expected);

        // A gh in these folders would be found before ~/.local/bin or where nothing is expected.
        // The tools row still runs, as the login PATH comes first.
        if (expected != QLatin1String("tools"))
            for (const char *installed : {"/usr/bin/gh", "/usr/local/bin/gh", "/home/linuxbrew/.linuxbrew/bin/gh"})
                if (QFileInfo(QString::fromLatin1(installed)).isExecutable())
                    QSKIP("gh is installed on this machine, so the later places are never reached");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.path() + QStringLiteral("/home");
        const QByteArray ghScript = "#!/bin/sh\nexit 0\n";
        write(home + QStringLiteral("/tools/gh"), ghScript, true);
        if (localGh != QLatin1String("none"))
            write(home + QStringLiteral("/.local/bin/gh"), ghScript, localGh == QLatin1String("executable"));

        QString shell;
        if (!bashProfile.isEmpty()) {
            write(home + QStringLiteral("/.bash_profile"), bashProfile, false);
            // The account's shell: a login bash that takes this home for its own.
            shell = dir.path() + QStringLiteral("/login-shell");
            // exec keeps bash in the wrapper's own process, so ending that process ends bash too.
            write(shell, "#!/bin/sh\nHOME='" + home.toUtf8() + "' exec /bin/bash \"$@\"\n", true);
        }

        QElapsedTimer clock;
        clock.start();
        const QString found = GhCommand::locate(shell, home, 1500);
        // The limit lies between the 1500 ms watchdog and the 30 second sleep, so a full wait
        // fails here.
        QVERIFY2(clock.elapsed() < 10000, "a hanging login shell is ended by the watchdog");
        const QString wanted = expected == QLatin1String("tools") ? home + QStringLiteral("/tools/gh")
                               : expected == QLatin1String("local") ? home + QStringLiteral("/.local/bin/gh")
                                                                    : QString();
        QCOMPARE(found, wanted);
    }
};

QTEST_GUILESS_MAIN(TestGhCommand)
#include "test_gh_command.moc"
