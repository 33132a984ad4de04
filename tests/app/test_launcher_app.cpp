// A profile's launcher entry as a user meets it: a fresh account with the fake Antigravity app
// installed, a profile made with the script, and the entry the built app writes started the
// way a launcher starts it (gio), with the app running and with none running.
#include "throwaway_account.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

class TestLauncherApp : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    std::unique_ptr<ThrowawayAccount> m_user;

    QString bin(const QString &name) const { return m_bin.path(name); }
    QString inHome(const QString &relative) const { return m_user->home() + QLatin1Char('/') + relative; }
    QString applications() const { return inHome(QStringLiteral(".local/share/applications")); }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Files made here as root belong to the account afterwards.
    void writeAsAccount(const QString &path, const QByteArray &content)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/chown"),
                                   {QStringLiteral("-R"), m_user->name() + QLatin1Char(':'), inHome(QStringLiteral(".local"))}),
                 0);
    }

    QStringList profileEntries() const
    {
        return QDir(applications()).entryList({QStringLiteral("app.tandrel.Tandrel.profile-*.desktop")}, QDir::Files);
    }

    // What the fake Antigravity saw, for a profile home: its record, once it started.
    QByteArray antigravityRecord(const QString &home) const
    {
        return read(home + QStringLiteral("/.config/Antigravity/fake-antigravity.record"));
    }

    // Every record the fake Antigravity left anywhere in the account's home: the waits below end
    // when it started at all, and then check where, so a start under the wrong home fails at once.
    QStringList antigravityRecords() const
    {
        QStringList records;
        QDirIterator it(m_user->home(), {QStringLiteral("fake-antigravity.record")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            records.append(it.next());
        return records;
    }

    // Waits until the fake Antigravity has started (or the app it went through has ended, or
    // gio failed), then checks it started for home, with home as HOME.
    void expectAntigravityStartedFor(const QString &home, const QProcess *app)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!antigravityRecords().isEmpty() || (app && app->state() == QProcess::NotRunning), 30000);
        QCOMPARE(antigravityRecords(), QStringList{home + QStringLiteral("/.config/Antigravity/fake-antigravity.record")});
        QTRY_VERIFY_WITH_TIMEOUT(antigravityRecord(home).contains("env\tHOME=" + home.toUtf8() + "\n"), 5000);
    }

    // The app wrote the profile's entry, or ended trying.
    void expectOneEntry(const QProcess &app)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!profileEntries().isEmpty() || app.state() == QProcess::NotRunning, 30000);
        QCOMPARE(profileEntries().size(), 1);
    }

    QString homeOf(const QString &name) const
    {
        const auto status = m_user->run(bin(QStringLiteral("tandrel-app")), {QStringLiteral("--status"), QStringLiteral("--json")});
        for (const QJsonValue &profile : QJsonDocument::fromJson(status.out).object().value(QStringLiteral("profiles")).toArray())
            if (profile[QStringLiteral("name")].toString() == name)
                return profile[QStringLiteral("home")].toString();
        return {};
    }

    // A process of the copied app that has not ended yet (an ended one left unreaped counts as gone).
    bool appRunning() const
    {
        const QByteArray program = bin(QStringLiteral("tandrel-app")).toUtf8();
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (!read(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline")).startsWith(program + '\0'))
                continue;
            const QByteArray stat = read(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
            const qsizetype state = stat.lastIndexOf(')') + 2;
            if (state > 1 && state < stat.size() && stat.at(state) != 'Z')
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        QVERIFY(m_bin.isValid());
        QVERIFY(m_bin.addBuilt(QStringLiteral("tandrel-app")));
        QVERIFY(m_bin.addBuilt(QStringLiteral("tandrel")));
        QVERIFY(m_bin.addFixture(QStringLiteral("fake-antigravity/fake-antigravity"), QStringLiteral("antigravity/antigravity")));
    }

    void init()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        m_user = std::make_unique<ThrowawayAccount>();
        QVERIFY(m_user->isValid());
        writeAsAccount(applications() + QStringLiteral("/antigravity.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Antigravity\nExec=" + bin(QStringLiteral("antigravity/antigravity")).toUtf8()
                           + " %F\n");
        QCOMPARE(m_user->run(bin(QStringLiteral("tandrel")), {QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")})
                     .exitCode,
                 0);
    }

    void cleanup()
    {
        m_user.reset(); // ends every process of the account
    }

    void entryOpensTheProfileThroughTheRunningApp()
    {
        std::unique_ptr<QProcess> app(m_user->start(bin(QStringLiteral("tandrel-app")), {}));
        expectOneEntry(*app);
        const QString entry = applications() + QLatin1Char('/') + profileEntries().constFirst();
        QVERIFY2(read(entry).contains("\nName=Antigravity · work\n"), read(entry).constData());

        const QString home = homeOf(QStringLiteral("work"));
        QVERIFY(!home.isEmpty());
        const auto launched = m_user->run(QStringLiteral("/usr/bin/gio"), {QStringLiteral("launch"), entry}, 20000);
        QVERIFY2(launched.exitCode == 0, launched.err.constData());
        expectAntigravityStartedFor(home, app.get());
        // Through the store: the launch is stamped in the profiles file.
        QTRY_VERIFY_WITH_TIMEOUT(read(inHome(QStringLiteral(".local/share/Tandrel/profiles.json"))).contains("lastLaunched"), 10000);
        QCOMPARE(app->state(), QProcess::Running);
        app->terminate();
        QVERIFY(app->waitForFinished(10000));
    }

    void entryStartsTheAppWhenNoneRuns()
    {
        // Written by an earlier run; the app is not running now.
        std::unique_ptr<QProcess> first(m_user->start(bin(QStringLiteral("tandrel-app")), {}));
        expectOneEntry(*first);
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
        // runuser is gone at once; the app may still be on its way out, and would take the request.
        QTRY_VERIFY_WITH_TIMEOUT(!appRunning(), 10000);

        const QString entry = applications() + QLatin1Char('/') + profileEntries().constFirst();
        const QString home = homeOf(QStringLiteral("work"));
        // The app it starts keeps gio's output channels: the null device here, a session's journal
        // on a desktop (a pipe closed once gio ends would end the app at its first message).
        const auto launched = m_user->run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                                       QStringLiteral("exec /usr/bin/gio launch \"$0\" >/dev/null 2>&1"), entry}, 20000);
        QCOMPARE(launched.exitCode, 0);
        // The app gio started is the account's; where it ends without starting Antigravity, the
        // wait ends with it.
        QTRY_VERIFY_WITH_TIMEOUT(appRunning() || !antigravityRecords().isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!antigravityRecords().isEmpty() || !appRunning(), 30000);
        expectAntigravityStartedFor(home, nullptr);
        // It stays, as the one instance: a further start hands over to it.
        const auto again = m_user->run(bin(QStringLiteral("tandrel-app")), {QStringLiteral("--background")}, 20000);
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.contains("already running"), again.out.constData());
    }

    void demoWritesNoEntries()
    {
        const QString shot = inHome(QStringLiteral("demo.png"));
        const auto demo = m_user->run(QStringLiteral("/usr/bin/env"), {QStringLiteral("TANDREL_SCREENSHOT=") + shot,
                                                                       bin(QStringLiteral("tandrel-app")), QStringLiteral("-demo")});
        QVERIFY2(demo.exitCode == 0, demo.err.constData());
        QVERIFY(QFile::exists(shot)); // it ran through start-up and drew
        QCOMPARE(profileEntries(), QStringList());
        QVERIFY(!QFile::exists(inHome(QStringLiteral(".local/share/icons"))));
    }
};

QTEST_GUILESS_MAIN(TestLauncherApp)
#include "test_launcher_app.moc"
