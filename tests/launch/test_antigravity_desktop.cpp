#include "build_settings.h"
#include "core/paths.h"
#include "homes/profile_home.h"
#include "launch/antigravity_desktop.h"
#include "platform/detached_start.h"
#include "platform/process_table.h"
#include "platform/startup_environment.h"
#include "process_helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace AntigravityDesktop;

namespace {

QString fixture(const QString &name)
{
    return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-antigravity/") + name;
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Makes the parent folders first, so a test can write straight into a folder that cleanup has
    // just removed.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// What the fake program wrote about itself into its data folder.
struct Record {
    // Begins with the program's own path, as the launch tests expect: a Main launch compares equal
    // to a list holding just the program.
    QStringList arguments;
    QStringList environment;
    // Stays 0 until the "ready" line has been read, so the tests wait for a non-zero value before
    // they use anything else in the record.
    pid_t pid = 0;
    QStringList forwards;
    bool quit = false;

    // The name is matched together with its "=", so asking for HOME does not match HOMEPAGE=x. A
    // variable set to nothing gives an empty string, while one that is absent gives nullopt; the
    // tests that expect a variable to be removed depend on that difference.
    std::optional<QString> env(const QString &name) const
    {
        for (const QString &entry : environment)
            if (entry.startsWith(name + QLatin1Char('=')))
                return entry.mid(name.size() + 1);
        return std::nullopt;
    }
};

// Reads one "key, tab, value" line at a time. The value is everything after the first tab, so
// further tabs stay in it: "env", tab, "HOME=/h" appends "HOME=/h" to the environment. A file that
// is not there yet gives an empty Record, which lets callers poll this function until the program
// has written. Lines with other keys, and the empty piece after the last newline, are passed over.
// If "ready" occurs twice, the later pid wins.
Record readRecord(const QString &dataFolder)
{
    Record record;
    QFile file(dataFolder + QStringLiteral("/fake-antigravity.record"));
    if (!file.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QString key = line.section(QLatin1Char('\t'), 0, 0);
        const QString value = line.section(QLatin1Char('\t'), 1);
        if (key == QLatin1String("arg"))
            record.arguments.append(value);
        else if (key == QLatin1String("env"))
            record.environment.append(value);
        else if (key == QLatin1String("ready"))
            record.pid = pid_t(value.toInt());
        else if (key == QLatin1String("forward"))
            record.forwards.append(value);
        else if (key == QLatin1String("quit"))
            record.quit = true;
    }
    return record;
}

// Each call makes a new id and creation time, so two calls for the same profile do not give equal
// objects. The tests therefore compare pids, homes and data folders, and can call workProfile()
// again wherever they need it.
Profile makeProfile(const QString &name, const QString &home, ProfileOrigin origin)
{
    Profile profile;
    profile.id = QUuid::createUuid();
    profile.name = name;
    profile.home = home;
    profile.origin = origin;
    profile.createdAt = QDateTime::currentDateTimeUtc();
    return profile;
}

// Sets environment variables for one test, as if the app had been started with them, and
// puts the old values back afterwards.
class ScopedEnvironment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        // The old value has to be saved before qputenv replaces it. The startup snapshot is then
        // taken again from the changed environment, so code that reads StartupEnvironment sees the
        // new value as if it had been there from the start.
        remember(name);
        qputenv(name, value);
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }
    // Changed by the app for itself after its start, as Qt's platform choice is.
    void setForThisProcessOnly(const char *name, const QByteArray &value)
    {
        // The snapshot is left alone here, so from now on the process environment and
        // StartupEnvironment differ for this name. A later set() or unset() on any name would take
        // a new snapshot and remove the difference.
        remember(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // Variables that did not exist before are removed rather than set to an empty value. The
        // snapshot is renewed last, after the whole environment is back, so that it does not keep
        // a test's values.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }

private:
    void remember(const char *name)
    {
        // Keeps the value from before the first change. If a variable is set to "wayland;xcb" and
        // then to "xcb", the second call saves nothing, and the destructor goes back to what was
        // there before both.
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                  : std::nullopt);
    }
    // Maps a variable's name to its earlier value; nullopt means that it was not set at all.
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

}

class TestAntigravityDesktop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_home;
    ScopedEnvironment m_environment;

    // The user's entries are looked for here because initTestCase unsets XDG_DATA_HOME, which
    // leaves the default .local/share below the home.
    QString applications() const { return m_home + QStringLiteral("/.local/share/applications"); }

    // Copies the fake program into an install folder of its own and registers it under entryId.
    QString install(const QString &folderName, const QString &executableName, const QString &entryId,
                    bool withLanguageServer = false)
    {
        const QString folder = m_root.path() + QStringLiteral("/apps/") + folderName;
        QDir().mkpath(folder);
        const QString program = folder + QLatin1Char('/') + executableName;
        // QFile::copy refuses to overwrite, so a copy from an earlier install call has to go
        // first.
        QFile::remove(program);
        // QVERIFY returns without a value and cannot be used in a method that returns a QString,
        // so a failed copy ends the run instead.
        if (!QFile::copy(fixture(QStringLiteral("fake-antigravity")), program))
            qFatal("cannot copy the fake program");
        // The language server is another copy of the fake under the server's file name. Having its
        // own path lets the tests count servers apart from the program with
        // TestProcesses::startedAs.
        if (withLanguageServer) {
            QDir().mkpath(folder + QStringLiteral("/resources/bin"));
            QFile::copy(program, folder + QStringLiteral("/resources/bin/language_server_linux_x64"));
        }
        // The path is quoted because an install folder can contain a space, as "Antigravity IDE"
        // does. The %F is a placeholder for files and must not reach the program as an argument,
        // which the launch tests check.
        QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + folderName.toUtf8() + "\nExec=\""
                           + program.toUtf8() + "\" %F\n";
        writeFile(applications() + QLatin1Char('/') + entryId + QStringLiteral(".desktop"), entry);
        return program;
    }

    QString installApp(bool withLanguageServer = false)
    {
        return install(QStringLiteral("Antigravity"), QStringLiteral("antigravity"), QStringLiteral("antigravity"),
                       withLanguageServer);
    }
    QString installIde()
    {
        return install(QStringLiteral("Antigravity IDE"), QStringLiteral("antigravity-ide"),
                       QStringLiteral("antigravity-ide"));
    }

    // Names a home but does not create it. Tests that need the folder to exist have to make it or
    // let the launched program do so.
    Profile workProfile() const
    {
        return makeProfile(QStringLiteral("work"), ProfileHome::path(QStringLiteral("work")), ProfileOrigin::tandrel);
    }
    Profile mainProfile() const { return makeProfile(QStringLiteral("Main"), m_home, ProfileOrigin::system); }

    // Starts the fake as the launcher would, but with test settings in its environment.
    pid_t startFake(const QString &program, const QString &dataFolder, const QMap<QString, QString> &settings)
    {
        // Starts from the current environment, so the fixed settings from initTestCase apply and
        // the given ones override them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            environment.insert(it.key(), it.value());
        const DetachedStart::Result started =
            DetachedStart::start(program, {QStringLiteral("--user-data-dir=") + dataFolder}, environment);
        // A result of 0 means that the start failed or that no "ready" line came within 10
        // seconds; the wait's own result is dropped because the record is read again afterwards.
        // Several callers ask runningApp straight after this returns, without retrying, so they
        // rely on the locks being held by the time the fake reports ready.
        if (!started.started)
            return 0;
        (void)QTest::qWaitFor([&] { return readRecord(dataFolder).pid != 0; }, 10000);
        return readRecord(dataFolder).pid;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_home = QFileInfo(m_root.path()).canonicalFilePath() + QStringLiteral("/home");
        QDir().mkpath(m_home);
        Paths::overrideRealHomeForTesting(m_home);
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
        // Only entries this test writes: data home under the temporary realHome, no system ones.
        m_environment.unset("XDG_DATA_HOME");
        QDir().mkpath(m_root.path() + QStringLiteral("/system-share"));
        m_environment.set("XDG_DATA_DIRS", (m_root.path() + QStringLiteral("/system-share")).toUtf8());
        m_environment.unset("FAKE_ANTIGRAVITY_LOCKS");
        m_environment.unset("FAKE_ANTIGRAVITY_LOCK_DEPTH");
    }

    void cleanup()
    {
        // The processes must end first, or a fake still running could write into folders that are
        // being removed. The "data" folder under the root is not emptied here, which is why tests
        // that use it pick a name of their own: an old record there would make startFake return
        // the pid of a program that has ended.
        TestProcesses::killEverythingUnder(m_root.path());
        QDir(m_root.path() + QStringLiteral("/apps")).removeRecursively();
        QDir(applications()).removeRecursively();
        QDir(m_root.path() + QStringLiteral("/system-share")).removeRecursively();
        QDir().mkpath(m_root.path() + QStringLiteral("/system-share"));
        QDir(m_home + QStringLiteral("/.config")).removeRecursively();
        QDir(ProfileHome::profilesRoot()).removeRecursively();
    }

    void findsTheProgramThroughItsDesktopEntry_data()
    {
        QTest::addColumn<QString>("entryFolder"); // "home" or "system"
        QTest::addColumn<QString>("entryId");
        QTest::addColumn<QByteArray>("entryBody"); // @ stands for the fake program's path
        QTest::addColumn<bool>("found");

        // The plain entry serves several rows, so in those rows the result depends on the folder,
        // the id or one added line. It ends with a newline, which lets the "hidden" row append
        // "Hidden=true" as a line of its own.
        const QByteArray plain = "[Desktop Entry]\nType=Application\nName=Antigravity\nExec=@ %F\n";
        QTest::newRow("user entry") << "home" << "antigravity" << plain << true;
        QTest::newRow("system entry") << "system" << "antigravity" << plain << true;
        QTest::newRow("reverse-DNS id") << "home" << "com.google.antigravity" << plain << true;
        QTest::newRow("quoted path with escapes")
            << "home" << "antigravity"
            << QByteArray("[Desktop Entry]\nName[de]=Antigravity\nType=Application\nExec=\"@\" --flag=a,b %U\n")
            << true;
        // The Exec line of another group comes first and names a missing program, so a reader that
        // ignores group headers would take the wrong one.
        QTest::newRow("other group first")
            << "home" << "antigravity"
            << QByteArray("[Desktop Action new]\nExec=/nonexistent\n[Desktop Entry]\nType=Application\nExec=@\n")
            << true;
        QTest::newRow("unknown id") << "home" << "antigravity-nightly" << plain << false;
        QTest::newRow("hidden") << "home" << "antigravity" << QByteArray(plain + "Hidden=true\n") << false;
        QTest::newRow("not an application")
            << "home" << "antigravity" << QByteArray("[Desktop Entry]\nType=Link\nExec=@\n") << false;
        // The "@" becomes the program's path, so Exec names that path with "-gone" added, where no
        // file exists.
        QTest::newRow("program missing")
            << "home" << "antigravity" << QByteArray("[Desktop Entry]\nType=Application\nExec=@-gone\n") << false;
        QTest::newRow("try-exec missing")
            << "home" << "antigravity"
            << QByteArray("[Desktop Entry]\nType=Application\nTryExec=/nonexistent/antigravity\nExec=@\n") << false;
        QTest::newRow("relative path") << "home" << "antigravity"
                                       << QByteArray("[Desktop Entry]\nType=Application\nExec=apps/x\n") << false;
    }

    void findsTheProgramThroughItsDesktopEntry()
    {
        QFETCH(QString, entryFolder);
        QFETCH(QString, entryId);
        QFETCH(QByteArray, entryBody);
        QFETCH(bool, found);

        const QString program = installApp();
        // installApp has written a valid entry of its own, which would make the rows that expect
        // nothing find the program after all.
        QDir(applications()).removeRecursively(); // keep the program, replace its entry
        const QString folder = entryFolder == QLatin1String("home")
                                   ? applications()
                                   : m_root.path() + QStringLiteral("/system-share/applications");
        writeFile(folder + QLatin1Char('/') + entryId + QStringLiteral(".desktop"),
                  QByteArray(entryBody).replace('@', program.toUtf8()));

        // The path and the yes-or-no answer must agree, and an entry for the app must not make the
        // IDE count as installed.
        QCOMPARE(appURL(Kind::app), found ? std::optional<QString>(program) : std::nullopt);
        QCOMPARE(isInstalled(Kind::app), found);
        QVERIFY(!isInstalled(Kind::ide));
    }

    void userEntryHidesTheSystemOne()
    {
        const QString program = installApp();
        writeFile(m_root.path() + QStringLiteral("/system-share/applications/antigravity.desktop"),
                  "[Desktop Entry]\nType=Application\nExec=" + program.toUtf8() + "\n");
        // At this point both entries name the program, the user's one having come from installApp.
        // Once the user's entry is replaced by one with Hidden=true, the search must stop there
        // and not fall back to the system entry with the same id.
        QVERIFY(isInstalled(Kind::app));
        writeFile(applications() + QStringLiteral("/antigravity.desktop"), "[Desktop Entry]\nHidden=true\n");
        QVERIFY(!isInstalled(Kind::app));
    }

    void findsAProgramNamedByItsEntryOnThePath()
    {
        const QString program = installApp();
        writeFile(applications() + QStringLiteral("/antigravity.desktop"),
                  "[Desktop Entry]\nType=Application\nExec=antigravity %F\n");
        // The entry gives a bare name, so the program can be found only through PATH, where its
        // install folder is put first.
        ScopedEnvironment environment;
        environment.set("PATH", QFileInfo(program).absolutePath().toUtf8() + ":/usr/bin:/bin");
        QCOMPARE(appURL(Kind::app), std::optional<QString>(program));
    }

    void dataFolders_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // The homes in these rows are made up and need not exist: the expected folder is worked
        // out from the text of the path alone. The second row shows that a doubled and a trailing
        // slash are tidied, turning "/h/.tandrel//work/" into "/h/.tandrel/work" before the rest
        // is added.
        QTest::newRow("app") << "/h/.tandrel/work" << int(Kind::app) << "/h/.tandrel/work/.config/Antigravity";
        QTest::newRow("ide, untidy home")
            << "/h/.tandrel//work/" << int(Kind::ide) << "/h/.tandrel/work/.config/Antigravity IDE";
    }

    void dataFolders()
    {
        QFETCH(QString, home);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(dataFolder(makeProfile(QStringLiteral("work"), home, ProfileOrigin::tandrel), Kind(kind)), expected);
    }

    void rawValues()
    {
        QCOMPARE(rawValue(Kind::app), QStringLiteral("app"));
        QCOMPARE(rawValue(Kind::ide), QStringLiteral("ide"));
        // The raw text is matched exactly, including its case, so "IDE" gives no kind.
        QCOMPARE(kindFromRaw(QStringLiteral("ide")), std::optional<Kind>(Kind::ide));
        QCOMPARE(kindFromRaw(QStringLiteral("IDE")), std::nullopt);
    }

    void launchingWhatIsNotInstalledFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        QString page = QString::fromUtf8(BuildSettings::antigravityDownload);
        // The message depends on whether this build has a download address; without one it names
        // the page in words, and the expected text has to follow.
        if (page.isEmpty())
            page = QStringLiteral("the Antigravity download page");
        QTest::newRow("app") << int(Kind::app)
                             << QStringLiteral("The Antigravity app isn't installed. Get it from %1, then try again. "
                                               "agy in the terminal works without it.")
                                    .arg(page);
        QTest::newRow("ide") << int(Kind::ide) << QStringLiteral("The Antigravity IDE isn't installed.");
    }

    void launchingWhatIsNotInstalledFails()
    {
        QFETCH(int, kind);
        QFETCH(QString, description);
        // As the store does it: on a worker thread, the failure carried back to the caller.
        QFuture<void> future = QtConcurrent::run([this, kind] { launch(workProfile(), Kind(kind)); });
        // waitForFinished throws the worker's exception again in this thread. Qt carries it over
        // with its own type only if it derives from QException; any other type would arrive as
        // QUnhandledException and miss the catch below.
        try {
            future.waitForFinished();
            QFAIL("launch did not fail");
        } catch (const LaunchError &error) {
            QCOMPARE(error.kind, Kind(kind));
            // Reads the text through the base class, because callers that catch ProfileError must
            // get the full LaunchError message too.
            const ProfileError &asProfileError = error;
            QCOMPARE(asProfileError.description(), description);
            QCOMPARE(QString::fromUtf8(error.what()), description);
        }
        // A launch that fails because the program is missing must not leave an empty data folder
        // behind.
        QVERIFY(!QFileInfo::exists(dataFolder(workProfile(), Kind(kind))));
    }

    void aProgramThatCannotStartIsReported()
    {
        const QString program = installApp();
        writeFile(program, "not a program\n"); // executable bit kept, exec fails
        // LaunchError is also a ProfileError, so its catch has to come first; in the other order,
        // a program wrongly reported as missing would be taken by the ProfileError branch.
        try {
            launch(mainProfile(), Kind::app);
            QFAIL("launch did not fail");
        } catch (const LaunchError &) {
            QFAIL("a program that is installed is not missing");
        } catch (const ProfileError &error) {
            QVERIFY2(error.description().startsWith(QStringLiteral("Couldn't start ") + program), qPrintable(error.description()));
        }
    }

    void launchesAProfileWithItsHomeAndDataFolder()
    {
        const QString program = installApp();
        ScopedEnvironment environment;
        // Both variables are ones the launch must not pass on as they are: XDG_CONFIG_HOME would
        // lead the program to Main's settings, and TANDREL_PROFILE names a different profile. The
        // record must show the first one gone and the second one set to "work".
        environment.set("XDG_CONFIG_HOME", (m_home + QStringLiteral("/.config")).toUtf8());
        environment.set("TANDREL_PROFILE", "stale");
        const Profile profile = workProfile(); // its home has not been made: preparing fails, launch goes on
        const QString data = dataFolder(profile, Kind::app);

        launch(profile, Kind::app);

        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const Record record = readRecord(data);
        QCOMPARE(record.arguments, QStringList({program, QStringLiteral("--user-data-dir=") + data}));
        QCOMPARE(record.env(QStringLiteral("HOME")), std::optional<QString>(profile.home));
        QCOMPARE(record.env(QStringLiteral("TANDREL_PROFILE")), std::optional<QString>(QStringLiteral("work")));
        QCOMPARE(record.env(QStringLiteral("XDG_CONFIG_HOME")), std::nullopt);
        QCOMPARE(ProcessTable::parent(record.pid).value_or(-1) == getpid(), false); // detached, not our child

        // The running program is identified by its data folder and its kind together, so the same
        // folder asked about as the IDE, or Main's folder asked about as the app, must find
        // nothing.
        const std::optional<RunningApp> running = runningApp(data, Kind::app);
        QVERIFY(running);
        QCOMPARE(running->pid, record.pid);
        QCOMPARE(running->program, program);
        QCOMPARE(running->dataFolder, data);
        QVERIFY(!runningApp(data, Kind::ide));
        QVERIFY(!runningApp(dataFolder(mainProfile(), Kind::app), Kind::app));
    }

    void launchesTheMainProfileAsTheUserWould()
    {
        const QString program = installApp();
        ScopedEnvironment environment;
        // A wrong HOME in the environment must not move Main: the program gets the profile's home.
        // It is also started without --user-data-dir and without TANDREL_PROFILE, unlike a named
        // profile.
        environment.set("HOME", "/somewhere/else");
        environment.set("TANDREL_PROFILE", "stale");
        const QString data = dataFolder(mainProfile(), Kind::app);
        QCOMPARE(data, m_home + QStringLiteral("/.config/Antigravity"));

        launch(mainProfile(), Kind::app);

        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const Record record = readRecord(data);
        QCOMPARE(record.arguments, QStringList({program}));
        QCOMPARE(record.env(QStringLiteral("HOME")), std::optional<QString>(m_home));
        QCOMPARE(record.env(QStringLiteral("TANDREL_PROFILE")), std::nullopt);
        QCOMPARE(runningApp(data, Kind::app).value_or(RunningApp{}).pid, record.pid);
    }

    void launchedProgramsGetTheEnvironmentTheAppWasStartedWith_data()
    {
        QTest::addColumn<bool>("mainProfile");
        QTest::newRow("profile") << false;
        QTest::newRow("main profile") << true;
    }

    void launchedProgramsGetTheEnvironmentTheAppWasStartedWith()
    {
        QFETCH(bool, mainProfile);
        installApp();
        // Order matters here: set() and unset() renew the startup snapshot, so the changes for
        // this process alone have to come last. The launched program must then see "wayland;xcb"
        // and "kept", not "xcb" and "changed", and no QT_QUICK_BACKEND at all.
        ScopedEnvironment environment;
        environment.set("QT_QPA_PLATFORM", "wayland;xcb");
        environment.unset("QT_QUICK_BACKEND");
        environment.set("TANDREL_START_MARK", "kept");
        // What the app and Qt set for themselves once running.
        environment.setForThisProcessOnly("QT_QPA_PLATFORM", "xcb");
        environment.setForThisProcessOnly("QT_QUICK_BACKEND", "software");
        environment.setForThisProcessOnly("TANDREL_START_MARK", "changed");
        // The column's local variable hides the method of the same name, hence the explicit this.
        const Profile profile = mainProfile ? this->mainProfile() : workProfile();
        const QString data = dataFolder(profile, Kind::app);

        launch(profile, Kind::app);

        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const Record record = readRecord(data);
        QCOMPARE(record.env(QStringLiteral("QT_QPA_PLATFORM")), std::optional<QString>(QStringLiteral("wayland;xcb")));
        QCOMPARE(record.env(QStringLiteral("QT_QUICK_BACKEND")), std::nullopt);
        QCOMPARE(record.env(QStringLiteral("TANDREL_START_MARK")), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(record.env(QStringLiteral("HOME")), std::optional<QString>(mainProfile ? m_home : profile.home));
    }

    void launchingARunningProgramBringsItForward_data()
    {
        QTest::addColumn<bool>("mainProfile");
        QTest::newRow("profile") << false;
        QTest::newRow("main profile") << true;
    }

    void launchingARunningProgramBringsItForward()
    {
        QFETCH(bool, mainProfile);
        installIde();
        ScopedEnvironment environment;
        environment.set("FAKE_ANTIGRAVITY_LOCKS", "Session Storage/LOCK");
        const Profile profile = mainProfile ? this->mainProfile() : workProfile();
        const QString data = dataFolder(profile, Kind::ide);
        launch(profile, Kind::ide);
        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const pid_t first = readRecord(data).pid;
        // The second launch has to wait until the first program is recognised as running; before
        // that, the test would not show what happens to a running one.
        QTRY_VERIFY(runningApp(data, Kind::ide));

        launch(profile, Kind::ide);

        const QString expected = mainProfile ? QStringLiteral("open")
                                             : QStringLiteral("open --user-data-dir=") + data;
        // Exactly one forwarded request is expected, "open" for Main and the same with the data
        // folder for a named profile. The pid is then read again because a newly started program
        // would have reported a "ready" of its own.
        QTRY_COMPARE_WITH_TIMEOUT(readRecord(data).forwards, QStringList({expected}), 10000);
        QCOMPARE(readRecord(data).pid, first); // the same program, nothing new started
        QCOMPARE(runningApp(data, Kind::ide).value_or(RunningApp{}).pid, first);
    }

    // With a folder: the program starts with the folder to open, under the profile's HOME; while
    // it runs, the next folder is handed to it (the same data folder, then the folder) instead
    // of a second instance being started.
    void opensAFolderInTheProgram_data()
    {
        QTest::addColumn<bool>("mainProfile");
        QTest::newRow("profile") << false;
        QTest::newRow("main profile") << true;
    }

    void opensAFolderInTheProgram()
    {
        QFETCH(bool, mainProfile);
        const QString program = installIde();
        ScopedEnvironment environment;
        environment.set("FAKE_ANTIGRAVITY_LOCKS", "User/globalStorage/state.vscdb");
        const Profile profile = mainProfile ? this->mainProfile() : workProfile();
        const QString data = dataFolder(profile, Kind::ide);
        const QString first = m_root.path() + QStringLiteral("/src/acme one");
        const QString second = m_root.path() + QStringLiteral("/src/beta");
        QVERIFY(QDir().mkpath(first) && QDir().mkpath(second));

        launch(profile, Kind::ide, first);

        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const Record record = readRecord(data);
        const QStringList dataArgument = mainProfile ? QStringList() : QStringList{QStringLiteral("--user-data-dir=") + data};
        QCOMPARE(record.arguments, QStringList{program} + dataArgument + QStringList{first});
        QCOMPARE(record.env(QStringLiteral("HOME")), std::optional<QString>(mainProfile ? m_home : profile.home));
        QTRY_VERIFY(runningApp(data, Kind::ide));

        launch(profile, Kind::ide, second);

        QTRY_COMPARE_WITH_TIMEOUT(readRecord(data).forwards, QStringList{(QStringList{QStringLiteral("open")} + dataArgument + QStringList{second}).join(QLatin1Char(' '))}, 10000);
        QCOMPARE(readRecord(data).pid, record.pid);
    }

    void findsTheProgramByAnyOfItsLocks_data()
    {
        QTest::addColumn<QString>("lockFile");
        // Each row has the fake hold a single file from this list, so each one must be enough by
        // itself for runningApp to find the program.
        for (const char *file : {"Local Storage/leveldb/LOCK", "Session Storage/LOCK", "Default/Local Storage/leveldb/LOCK",
                                 "Default/Session Storage/LOCK", "User/globalStorage/state.vscdb"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void findsTheProgramByAnyOfItsLocks()
    {
        QFETCH(QString, lockFile);
        const QString program = installApp();
        // The lock's name contains slashes, so its hash serves as a folder name that is separate
        // for each row.
        const QString data = m_root.path() + QStringLiteral("/data/") + QString::number(qHash(lockFile));
        const pid_t pid = startFake(program, data, {{QStringLiteral("FAKE_ANTIGRAVITY_LOCKS"), lockFile}});
        QVERIFY(pid > 0);
        QCOMPARE(runningApp(data, Kind::app).value_or(RunningApp{}).pid, pid);
        // An untidy spelling of the same folder finds it too.
        QCOMPARE(runningApp(data + QStringLiteral("/./"), Kind::app).value_or(RunningApp{}).pid, pid);
    }

    void tracesALockToTheProgramThroughAFewParents_data()
    {
        QTest::addColumn<QString>("setting"); // of the fake: how its locks are held
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        // The depth is the number of generations between the program and the process holding the
        // lock. The search looks at the holder and three parents: at depth 3 the program is the
        // fourth candidate and is found, at depth 4 it would be the fifth and is not.
        const QString depth = QStringLiteral("FAKE_ANTIGRAVITY_LOCK_DEPTH");
        QTest::newRow("the program itself") << depth << "0" << true;
        QTest::newRow("child") << depth << "1" << true;
        QTest::newRow("great-grandchild: the program is the fourth candidate") << depth << "3" << true;
        QTest::newRow("one generation further: not found") << depth << "4" << false;
        // The holder here runs the same executable as the program, so matching the path alone
        // would stop too early; the pid reported must still be the main program's.
        QTest::newRow("a helper started from the program's own executable")
            << QStringLiteral("FAKE_ANTIGRAVITY_LOCK_HELPER") << "1" << true;
    }

    void tracesALockToTheProgramThroughAFewParents()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(bool, found);
        const QString program = installApp();
        const QString data = m_root.path() + QStringLiteral("/data/") + QString::number(qHash(setting + value));
        const pid_t pid = startFake(program, data, {{setting, value}});
        QVERIFY(pid > 0);
        const std::optional<RunningApp> running = runningApp(data, Kind::app);
        QCOMPARE(running.has_value(), found);
        if (found)
            QCOMPARE(running->pid, pid);
    }

    void aLockOfAnotherProgramDoesNotCount()
    {
        installApp();
        const QString ide = installIde();
        const QString data = m_root.path() + QStringLiteral("/data/shared");
        const pid_t pid = startFake(ide, data, {});
        QVERIFY(pid > 0);
        // Both programs are installed, so the answer for the app is empty because the lock's
        // holder runs the IDE's executable, not because the app cannot be found.
        QVERIFY(!runningApp(data, Kind::app));
        QCOMPARE(runningApp(data, Kind::ide).value_or(RunningApp{}).pid, pid);
    }

    void nothingRunsWithoutLocks()
    {
        const QString program = installApp();
        const QString data = m_root.path() + QStringLiteral("/data/idle");
        QVERIFY(!runningApp(data, Kind::app)); // no folder at all
        const pid_t pid = startFake(program, data, {});
        QVERIFY(runningApp(data, Kind::app));
        QVERIFY(ProcessTable::terminate(pid));
        // The "quit" line shows that the program handled the request itself; a process ended by
        // SIGKILL could not have written it.
        QTRY_VERIFY(readRecord(data).quit);
        QTRY_VERIFY(!runningApp(data, Kind::app)); // files stay, locks are gone
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Local Storage/leveldb/LOCK")));
    }

    void quitEndsTheProgramWhenAHelperOfItHoldsTheLock()
    {
        const QString program = installApp();
        ScopedEnvironment environment;
        // Makes the helper hold the lock instead of the main process, so quit has to get from the
        // holder to its program. Ending just the helper would leave the main process without its
        // "quit" line.
        environment.set("FAKE_ANTIGRAVITY_LOCK_HELPER", "1");
        const Profile work = workProfile();
        const QString data = dataFolder(work, Kind::app);
        launch(work, Kind::app);
        QTRY_VERIFY_WITH_TIMEOUT(readRecord(data).pid != 0, 10000);
        const pid_t main = readRecord(data).pid;
        QTRY_COMPARE(TestProcesses::startedAs(program).size(), 2); // the program and its helper
        // Both processes run the same file, so the helper is the one whose pid is not in the
        // record. The --type=utility check confirms this before quit, so that the later waits
        // watch the right two processes.
        const QList<pid_t> both = TestProcesses::startedAs(program);
        const pid_t helper = both.first() == main ? both.last() : both.first();
        QTRY_VERIFY(ProcessTable::arguments(helper).contains(QStringLiteral("--type=utility")));

        quit(work, Kind::app);

        QTRY_VERIFY(readRecord(data).quit);
        QTRY_VERIFY(TestProcesses::isGone(main));
        QTRY_VERIFY(TestProcesses::isGone(helper)); // it ends with its program
    }

    void quitEndsTheProgramAndLaterItsLanguageServer()
    {
        const QString program = installApp(true);
        const QString server = QFileInfo(program).absolutePath() + QStringLiteral("/resources/bin/language_server_linux_x64");
        const Profile main = mainProfile();
        const Profile work = workProfile();
        // The home is brought to its standard spelling before it is passed to
        // orphanLanguageServers.
        const QString workHome = Paths::standardizedPath(work.home);

        launch(main, Kind::app);
        launch(work, Kind::app);
        QTRY_VERIFY_WITH_TIMEOUT(readRecord(dataFolder(main, Kind::app)).pid != 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(readRecord(dataFolder(work, Kind::app)).pid != 0, 10000);
        // One server for each of the two programs. While those programs run, neither server counts
        // as an orphan, even though its HOME matches.
        QTRY_COMPARE(TestProcesses::startedAs(server).size(), 2);
        QVERIFY(orphanLanguageServers(workHome).isEmpty()); // their program still runs

        // Main first: had it scheduled a clean-up, it would fire before the profile's.
        quit(main, Kind::app);
        quit(work, Kind::app);
        QTRY_VERIFY(readRecord(dataFolder(main, Kind::app)).quit);
        QTRY_VERIFY(readRecord(dataFolder(work, Kind::app)).quit);
        QTRY_VERIFY(!runningApp(dataFolder(work, Kind::app), Kind::app));

        // Both servers are still there after their programs have ended, which is what makes them
        // orphans. The work home must match exactly one of them, and the other is therefore
        // Main's.
        const QList<pid_t> servers = TestProcesses::startedAs(server);
        QCOMPARE(servers.size(), 2);
        // An orphan is adopted by process 1 or by a nearer process that has taken on that role,
        // such as a user's systemd. Under some other adopter, as in certain containers, the server
        // would not be recognised as an orphan, so the rest is skipped.
        const std::optional<pid_t> adopter = ProcessTable::parent(servers.first());
        if (adopter != 1 && QFileInfo(ProcessTable::executable(adopter.value_or(0))).fileName() != "systemd")
            QSKIP("orphans here are adopted by a process that is neither the first one nor a user manager");
        const QList<pid_t> orphans = orphanLanguageServers(workHome);
        QCOMPARE(orphans.size(), 1);
        const pid_t mainServer = servers.first() == orphans.first() ? servers.last() : servers.first();

        // The clean-up comes some time after quit, hence the long limit. Main's server has to
        // survive it, because quitting Main schedules no clean-up, and Main was quit first so that
        // a wrong one would already have fired.
        QTRY_VERIFY_WITH_TIMEOUT(TestProcesses::isGone(orphans.first()), 20000);
        QVERIFY(!TestProcesses::isGone(mainServer));
    }

    void findsOrphanedLanguageServersOfAHome_data()
    {
        QTest::addColumn<QString>("executable"); // below the install folder
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("parent"); // "none" (orphan), "test", "user manager", "another user's manager"
        QTest::addColumn<bool>("found");

        const QString server = QStringLiteral("resources/bin/language_server_linux_x64");
        const QString home = QStringLiteral("HOME=@");
        // The entries around HOME put it in the middle of the environment, so its end has to be
        // found correctly; the row without ZZ covers HOME as the last entry.
        QTest::newRow("orphan") << server << QStringList{QStringLiteral("AA=1"), home, QStringLiteral("ZZ=1")}
                                << "none" << true;
        QTest::newRow("adopted by the user manager")
            << server << QStringList{QStringLiteral("AA=1"), home, QStringLiteral("ZZ=1")} << "user manager" << true;
        QTest::newRow("HOME is the last entry") << server << QStringList{QStringLiteral("AA=1"), home} << "none"
                                                << true;
        QTest::newRow("home spelled untidily")
            << server << QStringList{QStringLiteral("AA=1"), home + QStringLiteral("/"), QStringLiteral("ZZ=1")}
            << "none" << true;
        // The whole value has to match. A home of "<home> x" or "<home>-other" begins with the
        // wanted path but belongs to a different profile, and ending its server would hit the
        // wrong program.
        QTest::newRow("a home whose name goes on after a space")
            << server << QStringList{QStringLiteral("AA=1"), home + QStringLiteral(" x"), QStringLiteral("ZZ=1")}
            << "none" << false;
        QTest::newRow("another user's server")
            << server << QStringList{QStringLiteral("AA=1"), home, QStringLiteral("ZZ=1")} << "another user's manager"
            << false;
        QTest::newRow("another home") << server
                                      << QStringList{QStringLiteral("AA=1"), home + QStringLiteral("-other"),
                                                     QStringLiteral("ZZ=1")}
                                      << "none" << false;
        QTest::newRow("parent alive") << server << QStringList{QStringLiteral("AA=1"), home, QStringLiteral("ZZ=1")}
                                      << "test" << false;
        QTest::newRow("not a language server")
            << QStringLiteral("resources/bin/helper") << QStringList{QStringLiteral("AA=1"), home, QStringLiteral("ZZ=1")}
            << "none" << false;
    }

    void findsOrphanedLanguageServersOfAHome()
    {
        QFETCH(QString, executable);
        QFETCH(QStringList, environment);
        QFETCH(QString, parent);
        QFETCH(bool, found);

        const QString home = m_root.path() + QStringLiteral("/.tandrel/work");
        const QString path = m_root.path() + QStringLiteral("/apps/Antigravity/") + executable;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The copy fails if the file already exists, so each row relies on cleanup having removed
        // the "apps" folder after the one before.
        QVERIFY(QFile::copy(fixture(QStringLiteral("fake-antigravity")), path));
        QProcessEnvironment processEnvironment;
        // Each entry is split at its first "=", and "@" in the value becomes the home: "HOME=@ x"
        // sets HOME to the home's path followed by " x". The process gets just these variables and
        // inherits nothing from the test.
        for (const QString &entry : environment)
            processEnvironment.insert(entry.section(QLatin1Char('='), 0, 0),
                                      entry.section(QLatin1Char('='), 1).replace(QLatin1Char('@'), home));

        QProcess child;
        pid_t manager = 0;
        // The way the server is started decides its parent. QProcess keeps the test as a living
        // parent, a detached start leaves an orphan, and the "systemd" fixture starts the server
        // itself and so stands in as its manager.
        if (parent == QLatin1String("test")) {
            child.setProcessEnvironment(processEnvironment);
            child.start(path, {});
            QVERIFY(child.waitForStarted());
        } else if (parent == QLatin1String("none")) {
            QVERIFY(DetachedStart::start(path, {}, processEnvironment).started);
        } else if (parent == QLatin1String("user manager")) {
            const DetachedStart::Result started =
                DetachedStart::start(fixture(QStringLiteral("systemd")), {path}, processEnvironment);
            QVERIFY(started.started);
            manager = started.pid;
        } else {
            if (::getuid() != 0)
                QSKIP("needs root to run a process as another user");
            // Everything the other user runs must be open to it.
            const QString managerPath = m_root.path() + QStringLiteral("/manager/systemd");
            QDir().mkpath(QFileInfo(managerPath).absolutePath());
            QVERIFY(QFile::copy(fixture(QStringLiteral("systemd")), managerPath));
            // QTemporaryDir opens its folder to its owner alone, so without this the other user
            // could not reach the manager or the server inside it.
            QVERIFY(::chmod(QFile::encodeName(m_root.path()).constData(), 0755) == 0);
            child.setProcessEnvironment(processEnvironment);
            // Runs in the child between fork and exec. The group is changed first, because once
            // the user id has been given up the process may no longer change it. _exit leaves
            // without running the exit handlers copied from the test process.
            child.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(126);
            });
            child.start(managerPath, {path});
            QVERIFY(child.waitForStarted());
        }
        QTRY_COMPARE(TestProcesses::startedAs(path).size(), 1);
        const pid_t pid = TestProcesses::startedAs(path).first();
        // Applies to the "none" rows alone, since in the others the test itself provides the
        // parent.
        if (parent == QLatin1String("none") && ProcessTable::parent(pid) != 1
            && QFileInfo(ProcessTable::executable(ProcessTable::parent(pid).value_or(0))).fileName() != "systemd")
            QSKIP("orphans here are adopted by a process that is neither the first one nor a user manager");

        QCOMPARE(orphanLanguageServers(home).contains(pid), found);

        // The manager runs from the fixture folder, outside the temporary root, so cleanup would
        // not find it there; the server it started lies under the root and is ended by cleanup.
        if (manager > 0)
            ::kill(manager, SIGKILL);
        // In the detached rows this QProcess was never started, and both calls then do nothing.
        child.kill();
        child.waitForFinished();
    }
};

// The tests open no window, so an application object without a GUI is enough; it provides the
// event loop that the waits and QProcess use.
QTEST_GUILESS_MAIN(TestAntigravityDesktop)
#include "test_antigravity_desktop.moc"
