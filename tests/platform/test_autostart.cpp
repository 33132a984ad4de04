/*
 * Exercises the Autostart functions against a throwaway home folder, so the login entry of the
 * user running the tests is not touched. QtTest calls init() before each test function and again
 * before each data row, which gives every case an empty home and no XDG_CONFIG_HOME. The tests
 * switch the entry on or off, then judge the result from the file itself, through read() and
 * keys(), or by handing it to external programs through run(). Those programs must be on the PATH,
 * or run() returns -1 and the comparison fails.
 */
#include "core/paths.h"
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The login entry, checked with the desktop's own tools: desktop-file-validate reads it and
// gio starts it as a session would, running a small program that writes down its arguments.
class TestAutostart : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // A missing or unreadable file gives an empty array, so callers can poll for a file that does
    // not exist yet.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns -1 when the program cannot start, crashes or exceeds 30 seconds, which keeps those
    // cases apart from a real exit code. On a failed wait, *output keeps its former content.
    static int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30000))
            return -1;
        if (output)
            *output = process.readAll();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // The keys of the entry's main group as a desktop reads them (string escapes undone).
    static QMap<QString, QString> keys(const QString &path)
    {
        QMap<QString, QString> found;
        bool inMainGroup = false;
        for (const QByteArray &raw : read(path).split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith(QLatin1Char('['))) {
                inMainGroup = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            // Splits at the first '=', so a value may contain more of them. Nothing is trimmed: a
            // space before the '=' would become part of the key.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (!inMainGroup || equals < 0)
                continue;
            QString value;
            const QString escaped = line.mid(equals + 1);
            for (qsizetype i = 0; i < escaped.size(); ++i) {
                // The extra ++i consumes both characters of an escape, so `a\\sb` gives `a\sb`:
                // the second backslash is already used up and cannot turn the s into a space. A
                // lone backslash at the end is kept as it is.
                if (escaped[i] == QLatin1Char('\\') && i + 1 < escaped.size()) {
                    const QChar next = escaped[++i];
                    value += next == QLatin1Char('s') ? QChar(u' ') : next == QLatin1Char('n') ? QChar(u'\n') : next;
                } else {
                    value += escaped[i];
                }
            }
            found.insert(line.left(equals), value);
        }
        return found;
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Removes the temporary folder itself as well; the mkpath() below creates it again
        // together with home.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path() + QStringLiteral("/home"));
        Paths::overrideRealHomeForTesting(dir.path() + QStringLiteral("/home"));
        // Environment changes last for the whole process, so a value set by one entryPath() row
        // would otherwise reach the next.
        qunsetenv("XDG_CONFIG_HOME");
    }

    void entryPath_data()
    {
        QTest::addColumn<QString>("xdgConfigHome");
        QTest::addColumn<QString>("expected"); // below the temporary folder
        QTest::newRow("unset") << QString() << "/home/.config/autostart/app.tandrel.Tandrel.desktop";
        QTest::newRow("absolute") << "@/config" << "/config/autostart/app.tandrel.Tandrel.desktop";
        QTest::newRow("relative is ignored") << "config" << "/home/.config/autostart/app.tandrel.Tandrel.desktop";
    }

    void entryPath()
    {
        QFETCH(QString, xdgConfigHome);
        QFETCH(QString, expected);
        // An empty column leaves the variable unset. '@' stands for the temporary folder, so
        // "@/config" becomes an absolute path inside it, while "config" stays relative.
        if (!xdgConfigHome.isEmpty())
            qputenv("XDG_CONFIG_HOME", xdgConfigHome.replace(QLatin1Char('@'), dir.path()).toLocal8Bit());
        QCOMPARE(Autostart::entryPath(), dir.path() + expected);
    }

    void startsTheAppInTheBackground_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "bin";
        QTest::newRow("spaces") << "My Apps/tandrel app";
        QTest::newRow("shell characters") << "a$b \"c\" `d` 'e' (f) ;g &h";
        // The folder is really `back\slash`. In the file its backslash has to be doubled as a
        // string escape, which keys() undoes before the TryExec comparison.
        QTest::newRow("backslash") << "back\\slash";
    }

    void startsTheAppInTheBackground()
    {
        QFETCH(QString, folder);
        const QString record = dir.path() + QStringLiteral("/arguments");
        const QString program = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/tandrel-app");
        QVERIFY(QDir().mkpath(QFileInfo(program).absolutePath()));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // printf reuses its format for each argument, giving one line for the path the script was
        // started by and one for each argument. The record lies outside the oddly named folder, so
        // the quotes in that name cannot break the redirection.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QVERIFY(!Autostart::isEnabled());
        QVERIFY(Autostart::setEnabled(true, program));
        QVERIFY(Autostart::isEnabled());

        QByteArray report;
        QCOMPARE(run(QStringLiteral("desktop-file-validate"), {Autostart::entryPath()}, &report), 0);
        // The validator can print warnings and still exit with 0, so its output must be empty too;
        // run() merges standard error into it.
        QVERIFY2(report.isEmpty(), report.constData());
        // TryExec names the very program, so a stale entry is skipped once it is gone.
        QCOMPARE(keys(Autostart::entryPath()).value(QStringLiteral("TryExec")), program);
        QCOMPARE(run(QStringLiteral("gio"), {QStringLiteral("launch"), Autostart::entryPath()}, &report), 0);
        // gio may return before the script has run, and the shell creates the record empty before
        // printf fills it. Waiting for the last line avoids comparing half a record.
        QTRY_VERIFY_WITH_TIMEOUT(read(record).endsWith("--background\n"), 10000);
        QCOMPARE(QString::fromUtf8(read(record)), program + QStringLiteral("\n--background\n"));
    }

    // Started at login before the panel, the tray icon would find no tray: each desktop's
    // own key to wait for it.
    void waitsForThePanel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("GNOME") << "X-GNOME-Autostart-Delay" << "3";
        QTest::newRow("KDE") << "X-KDE-autostart-after" << "panel";
        QTest::newRow("LXQt") << "X-LXQt-Need-Tray" << "true";
    }
    void waitsForThePanel()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Only the text of the entry is examined here, so the program need not be installed.
        QVERIFY(Autostart::setEnabled(true, QStringLiteral("/usr/bin/tandrel-app")));
        QCOMPARE(keys(Autostart::entryPath()).value(key), value);
    }

    void offAndSwitchedOff()
    {
        QVERIFY(Autostart::setEnabled(false, QString())); // nothing to remove
        QVERIFY(Autostart::setEnabled(true, QStringLiteral("/usr/bin/tandrel-app")));
        const QByteArray written = read(Autostart::entryPath());

        // Written twice: one whole entry, not two.
        QVERIFY(Autostart::setEnabled(true, QStringLiteral("/usr/bin/tandrel-app")));
        QCOMPARE(read(Autostart::entryPath()), written);

        // A desktop's own switch turns it off without removing the file.
        for (const QByteArray &switchOff : {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
            QFile file(Autostart::entryPath());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Each round starts again from the good entry, so each switch is tested alone.
            file.write(written + switchOff);
            file.close();
            QVERIFY2(!Autostart::isEnabled(), switchOff.constData());
        }

        // The file still carries the last switch, so this also shows that an entry already
        // reported as off gets removed.
        QVERIFY(Autostart::setEnabled(false, QString()));
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        QVERIFY(!Autostart::isEnabled());
    }

    void unwritableFolderLeavesNothing()
    {
        // A file where the autostart folder should be.
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/home/.config")));
        // A plain file in the way makes creating the folder fail even for root, which a read-only
        // folder would not.
        QFile blocker(dir.path() + QStringLiteral("/home/.config/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!Autostart::setEnabled(true, QStringLiteral("/usr/bin/tandrel-app")));
        QVERIFY(!Autostart::isEnabled());
        QCOMPARE(QDir(dir.path() + QStringLiteral("/home/.config")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("autostart")});
    }
};

// Runs with a QCoreApplication, so the tests need no display of their own.
QTEST_GUILESS_MAIN(TestAutostart)
#include "test_autostart.moc"
