#include "core/paths.h"
#include "store/profile_store.h"
#include "homes/profile_home.h"
#include "ui/desktop/launcher_entries.h"
#include "ui/theme/fonts.h"
#include "ui/theme/theme.h"
#include "store_test_seam.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

// The launcher entries against real files in a temporary home: a store that only loads (no
// scans of its own), the fake Antigravity app installed through its desktop entry, and the
// desktop's own tools (desktop-file-validate, gio) reading what was written.
class TestLauncherEntries : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<LauncherEntries> m_entries;

    QString home(const QString &relative) const { return m_home->path() + QLatin1Char('/') + relative; }
    QString applications() const { return home(QStringLiteral(".local/share/applications")); }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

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

    // The value of a key in the entry's main group, as written.
    static QString key(const QString &path, const QString &name)
    {
        for (const QByteArray &line : read(path).split('\n')) {
            if (line.startsWith('['))
                if (line != "[Desktop Entry]")
                    break;
            if (line.startsWith(name.toUtf8() + '='))
                return QString::fromUtf8(line.mid(name.toUtf8().size() + 1));
        }
        return {};
    }

    static ino_t inode(const QString &path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }

    QStringList ourFiles() const
    {
        QStringList files;
        for (const QString &folder : {applications(), home(QStringLiteral(".local/share/icons/hicolor/64x64/apps")),
                                      home(QStringLiteral(".local/share/icons/hicolor/128x128/apps"))})
            for (const QString &name : QDir(folder).entryList({QStringLiteral("app.tandrel.Tandrel.profile-*")}, QDir::Files))
                files.append(name);
        files.sort();
        return files;
    }

    void installAntigravity()
    {
        const QString program = qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-antigravity/fake-antigravity");
        write(applications() + QStringLiteral("/antigravity.desktop"),
              "[Desktop Entry]\nType=Application\nName=Antigravity\nExec=\"" + program.toUtf8() + "\" %F\n");
    }

    // A store that loads the temporary home once, and the entries following it.
    void start()
    {
        m_store = std::make_unique<ProfileStore>(StartOptions{}, ProfileStore::Mode::headless);
        m_entries = std::make_unique<LauncherEntries>(
            *m_store, LauncherEntries::Options{QStringLiteral("/usr/bin/tandrel-app"), QStringLiteral("/usr/bin/update-desktop-database")});
        QSignalSpy synced(m_entries.get(), &LauncherEntries::synced);
        QVERIFY(synced.wait(5000));
    }

    Profile made(const QString &name)
    {
        // Its sign-in scan lands before the test goes on, so it cannot undo a later setAuth.
        QSignalSpy scanned(m_store.get(), &ProfileStore::authScanApplied);
        const QFuture<void> done = m_store->create({name, ProfileColor::coral, false, false});
        [&] { QTRY_VERIFY_WITH_TIMEOUT(done.isFinished() && !scanned.isEmpty(), 30000); }();
        return m_store->profileNamed(name).value_or(Profile{});
    }

    // Waits until the entries have caught up with the store.
    void settle()
    {
        QSignalSpy synced(m_entries.get(), &LauncherEntries::synced);
        QVERIFY(synced.wait(5000));
    }

    // Waits for a pass that started after now, so none runs on after the test goes on.
    void idle()
    {
        QSignalSpy synced(m_entries.get(), &LauncherEntries::synced);
        m_entries->sync();
        QVERIFY(synced.wait(30000));
    }

private slots:
    void initTestCase()
    {
        registerFonts();
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        Paths::overrideRealHomeForTesting(m_home->path());
        qunsetenv("XDG_DATA_HOME");
    }

    void cleanup()
    {
        m_entries.reset();
        m_store.reset();
        m_home.reset();
    }

    void entriesFollowTheProfiles()
    {
        installAntigravity();
        start();
        QVERIFY(m_store->desktopInstalled());
        QCOMPARE(ourFiles(), QStringList()); // Main has none

        // Created in the app.
        const Profile work = made(QStringLiteral("work"));
        QVERIFY(!work.id.isNull());
        const QString entry = LauncherEntry::entryPath(work.id);
        QTRY_VERIFY(QFile::exists(entry));
        // It names the account: private, whatever the umask.
        QCOMPARE(QFile::permissions(entry), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(entry).fileName(), "app.tandrel.Tandrel.profile-" + work.id.toString(QUuid::WithoutBraces) + ".desktop");
        QCOMPARE(key(entry, "Name"), QStringLiteral("Antigravity \u00B7 work"));
        QCOMPARE(key(entry, "Comment"), QStringLiteral("Opens Antigravity with the home ~/.tandrel/work"));
        QCOMPARE(key(entry, "Exec"), QStringLiteral("/usr/bin/tandrel-app --open work --app"));
        QCOMPARE(key(entry, "Icon"), "app.tandrel.Tandrel.profile-" + work.id.toString(QUuid::WithoutBraces));
        QVERIFY(read(entry).contains("\n[Desktop Action agy]\nName=agy in Terminal\nExec=/usr/bin/tandrel-app --open work --agy\n"));
        for (const int size : LauncherEntry::iconSizes) {
            const QImage icon = QImage::fromData(read(LauncherEntry::iconPath(work.id, size)), "PNG");
            QCOMPARE(icon.size(), QSize(size, size));
        }
        QByteArray report;
        QCOMPARE(run(QStringLiteral("desktop-file-validate"), {entry}, &report), 0);
        QVERIFY2(report.isEmpty(), report.constData());
        // The menu cache was told about the folder.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(applications() + QStringLiteral("/mimeinfo.cache")), 10000);

        // Renamed and recoloured: the same files, rewritten.
        const QByteArray iconBefore = read(LauncherEntry::iconPath(work.id, 64));
        Profile renamed = *m_store->profileWithId(work.id);
        renamed.name = QStringLiteral("job");
        renamed.color = ProfileColor::violet;
        m_store->update(renamed);
        QTRY_COMPARE(key(entry, "Name"), QStringLiteral("Antigravity \u00B7 job"));
        QCOMPARE(key(entry, "Exec"), QStringLiteral("/usr/bin/tandrel-app --open job --app"));
        QCOMPARE(key(entry, "X-Tandrel-Badge"), QStringLiteral("violet J"));
        QVERIFY(read(LauncherEntry::iconPath(work.id, 64)) != iconBefore);

        // Signed in: the entry names the account.
        AgyAuth signedIn;
        signedIn.loggedIn = true;
        signedIn.email = QStringLiteral("job@example.com");
        StoreTestSeam(*m_store).setAuth({{work.id, signedIn}});
        QTRY_COMPARE(key(entry, "Comment"), QStringLiteral("Opens Antigravity signed in as job@example.com"));

        // Found on disk (made by the tandrel script, say) when the store reads it again.
        write(home(QStringLiteral(".tandrel/found/.tandrel-profile-name")), "found\n");
        m_store->load();
        const std::optional<Profile> found = m_store->profileNamed(QStringLiteral("found"));
        QVERIFY(found);
        QTRY_VERIFY(QFile::exists(LauncherEntry::entryPath(found->id)));

        // Removed: its entry and icons go, the other's stay.
        m_store->remove(*m_store->profileWithId(work.id), false);
        idle();
        QVERIFY(!QFile::exists(entry));
        for (const int size : LauncherEntry::iconSizes)
            QVERIFY(!QFile::exists(LauncherEntry::iconPath(work.id, size)));
        QCOMPARE(ourFiles().size(), 3);
    }

    void writesOnlyWhatChanged()
    {
        installAntigravity();
        start();
        const Profile work = made(QStringLiteral("work"));
        const QString entry = LauncherEntry::entryPath(work.id);
        QTRY_VERIFY(QFile::exists(entry));
        const ino_t entryBefore = inode(entry);
        const ino_t iconBefore = inode(LauncherEntry::iconPath(work.id, 128));
        // As earlier versions left it, readable by every account.
        QVERIFY(QFile::setPermissions(entry, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther));
        // A launch stamp changes the list, not the entry; its mode is put right in place.
        m_store->markLaunched(work);
        settle();
        idle();
        QCOMPARE(inode(entry), entryBefore);
        QCOMPARE(QFile::permissions(entry), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(inode(LauncherEntry::iconPath(work.id, 128)), iconBefore);
    }

    // Everything goes when the app is gone or the switch is off, and comes back after; files
    // that are not ours stay, even with our prefix.
    void offAndOnAgain_data()
    {
        QTest::addColumn<bool>("bySwitch");
        QTest::newRow("app uninstalled") << false;
        QTest::newRow("switched off") << true;
    }

    void offAndOnAgain()
    {
        QFETCH(bool, bySwitch);
        installAntigravity();
        start();
        made(QStringLiteral("work"));
        made(QStringLiteral("client"));
        QTRY_COMPARE(ourFiles().size(), 6);
        const QStringList written = ourFiles();
        const QString lookalike = applications() + QStringLiteral("/app.tandrel.Tandrel.profile-mine.desktop");
        write(lookalike, "[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n");
        const QString other = applications() + QStringLiteral("/other.desktop");
        write(other, "[Desktop Entry]\nType=Application\nName=Other\nExec=true\nX-Tandrel-Profile=x\n");

        if (bySwitch)
            m_store->setLauncherEntries(false);
        else
            StoreTestSeam(*m_store).setDesktopInstalled(false);
        QTRY_COMPARE(ourFiles(), QStringList{QFileInfo(lookalike).fileName()});
        QVERIFY(QFile::exists(other));
        QVERIFY(QFile::exists(applications() + QStringLiteral("/antigravity.desktop")));

        if (bySwitch) {
            // Kept for the next start.
            QVERIFY(!ProfileStore({}, ProfileStore::Mode::headless).launcherEntries());
            m_store->setLauncherEntries(true);
        } else {
            StoreTestSeam(*m_store).setDesktopInstalled(true);
        }
        QStringList again = written + QStringList{QFileInfo(lookalike).fileName()};
        again.sort();
        QTRY_COMPARE(ourFiles(), again);
    }

    // A link at an entry's or icon's path is never written through, and a file at our name
    // that does not say it is ours is neither replaced nor removed.
    void onlyOurFilesAreWritten_data()
    {
        QTest::addColumn<QString>("which"); // "entry" or "icon"
        QTest::addColumn<QString>("what");  // "link", "dangling link", "stranger"
        for (const char *which : {"entry", "icon"})
            for (const char *what : {"link", "dangling link", "stranger"})
                QTest::addRow("%s is a %s", which, what) << which << what;
    }
    void onlyOurFilesAreWritten()
    {
        QFETCH(QString, which);
        QFETCH(QString, what);
        installAntigravity();
        start();
        const QUuid id = made(QStringLiteral("work")).id;
        idle();
        QVERIFY(QFile::exists(LauncherEntry::entryPath(id)));
        const QString path = which == "entry" ? LauncherEntry::entryPath(id) : LauncherEntry::iconPath(id, 64);
        const QString precious = home(QStringLiteral("precious.txt"));
        const QByteArray content = "[Desktop Entry]\nName=Mine\nExec=true\n";
        write(precious, content);
        QVERIFY(QFile::remove(path));
        if (what == "link")
            QVERIFY(QFile::link(precious, path));
        else if (what == "dangling link")
            QVERIFY(QFile::link(home(QStringLiteral("nowhere/file")), path));
        else
            write(path, content);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The launcher file .* is not one Tandrel wrote"));
        Profile renamed = *m_store->profileWithId(id);
        renamed.name = QStringLiteral("job");
        m_store->update(renamed);
        idle();
        QCOMPARE(read(precious), content);
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("nowhere/file"))));
        QCOMPARE(QFileInfo(path).isSymLink(), what != "stranger");
        if (what == "stranger")
            QCOMPARE(read(path), content);

        // Removing the profile leaves them too.
        m_store->remove(*m_store->profileWithId(id), false);
        idle();
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
        QCOMPARE(read(precious), content);
        const QString other = which == "entry" ? LauncherEntry::iconPath(id, 64) : LauncherEntry::entryPath(id);
        QVERIFY2(!QFileInfo::exists(other), qPrintable(other));
    }

    // Thousands of profile folders removed at once: the files go on the files thread, and the
    // window's thread is free meanwhile (a sync returns before the files are done).
    void massRemovalRunsOffTheMainThread()
    {
        installAntigravity();
        const int count = 2000;
        for (int i = 0; i < count; ++i)
            write(home(QStringLiteral(".tandrel/p%1/.tandrel-profile-name").arg(i, 4, 10, QLatin1Char('0'))), "p\n");
        m_store = std::make_unique<ProfileStore>(StartOptions{}, ProfileStore::Mode::headless);
        QCOMPARE(m_store->profiles().size(), count + 1);
        // Their files as a sync writes them, made here without its flush to disk per file.
        QHash<QString, QByteArray> icons;
        for (const Profile &profile : m_store->profiles()) {
            if (profile.isMain())
                continue;
            write(LauncherEntry::entryPath(profile.id), LauncherEntry::text(profile, std::nullopt, QStringLiteral("/usr/bin/tandrel-app")));
            for (const int size : LauncherEntry::iconSizes) {
                const QString key = rawValue(profile.color) + QString::number(size);
                if (!icons.contains(key))
                    icons.insert(key, LauncherEntry::badgePng(profile, size));
                write(LauncherEntry::iconPath(profile.id, size), icons.value(key));
            }
        }
        m_entries = std::make_unique<LauncherEntries>(
            *m_store, LauncherEntries::Options{QStringLiteral("/usr/bin/tandrel-app"), QString()});
        QSignalSpy synced(m_entries.get(), &LauncherEntries::synced);
        QVERIFY(synced.wait(120000));
        QCOMPARE(ourFiles().size(), 3 * count);

        for (const QString &folder : QDir(home(QStringLiteral(".tandrel"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QVERIFY(QDir(home(QStringLiteral(".tandrel/") + folder)).removeRecursively());
        synced.clear();
        m_store->load();
        QCOMPARE(m_store->profiles().size(), 1);
        m_entries->sync();
        QCOMPARE(synced.count(), 0);
        QVERIFY(synced.wait(120000));
        QCOMPARE(ourFiles(), QStringList());
    }

    void failureIsOnlyLogged()
    {
        installAntigravity();
        // A file where the icon folders should be: the entries are still written.
        write(home(QStringLiteral(".local/share/icons")), "not a folder");
        start();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not write the launcher entry file .*64x64")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Could not write the launcher entry file .*128x128")));
        const Profile work = made(QStringLiteral("work"));
        QTRY_VERIFY(QFile::exists(LauncherEntry::entryPath(work.id)));
        // The warnings come when the pass that wrote the entry ends, after the file is there.
        idle();
        QVERIFY(m_store->error().isEmpty());
    }

    // Names the name rules let through and names found on disk: each reaches the app as one
    // argument when the desktop starts the entry, and reads back as written.
    void namesAreEscaped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("nameLine");
        QTest::addColumn<QByteArray>("execTail");
        QTest::newRow("plain") << "work" << QByteArray("Name=Antigravity · work") << QByteArray(" --open work --app");
        QTest::newRow("spaces") << "my work" << QByteArray("Name=Antigravity · my work") << QByteArray(" --open \"my work\" --app");
        QTest::newRow("double quotes") << "say \"hi\"" << QByteArray("Name=Antigravity · say \"hi\"")
                                       << QByteArray(" --open \"say \\\\\"hi\\\\\"\" --app");
        QTest::newRow("single quote") << "it's" << QByteArray("Name=Antigravity · it's") << QByteArray(" --open \"it's\" --app");
        QTest::newRow("shell characters") << "$HOME `id` ;&|" << QByteArray("Name=Antigravity · $HOME `id` ;&|")
                                          << QByteArray(" --open \"\\\\$HOME \\\\`id\\\\` ;&|\" --app");
        QTest::newRow("backslash") << "back\\slash" << QByteArray("Name=Antigravity · back\\\\slash")
                                   << QByteArray(" --open \"back\\\\\\\\slash\" --app");
        QTest::newRow("percent") << "100%" << QByteArray("Name=Antigravity · 100%") << QByteArray(" --open 100%% --app");
        QTest::newRow("non-ASCII") << "Café Ærø 日本" << QByteArray("Name=Antigravity · Café Ærø 日本")
                                   << QByteArray(" --open \"Café Ærø 日本\" --app");
        QTest::newRow("tab") << "a\tb" << QByteArray("Name=Antigravity · a\\tb") << QByteArray(" --open \"a\\tb\" --app");
    }

    void namesAreEscaped()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, nameLine);
        QFETCH(QByteArray, execTail);
        // The app sits in a folder whose name needs quoting too; it writes down its arguments.
        const QString record = home(QStringLiteral("arguments"));
        const QString program = home(QStringLiteral("My Apps/tandrel-app"));
        write(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\n");
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        Profile profile;
        profile.id = QUuid::createUuid();
        profile.name = name;
        profile.home = home(QStringLiteral(".tandrel/x"));
        const QString path = home(QStringLiteral("entry.desktop"));
        const QByteArray text = LauncherEntry::text(profile, std::nullopt, program);
        write(path, text);
        QVERIFY2(text.contains("\n" + nameLine + "\n"), text.constData());
        const QByteArray exec = "Exec=\"" + program.toUtf8() + "\"" + execTail + "\n";
        QVERIFY2(text.contains("\n" + exec), text.constData());

        QByteArray report;
        QCOMPARE(run(QStringLiteral("desktop-file-validate"), {path}, &report), 0);
        QVERIFY2(report.isEmpty(), report.constData());
        QCOMPARE(run(QStringLiteral("gio"), {QStringLiteral("launch"), path}, &report), 0);
        QTRY_VERIFY_WITH_TIMEOUT(read(record).endsWith("--app\n"), 10000);
        QCOMPARE(QString::fromUtf8(read(record)), QStringLiteral("--open\n") + name + QStringLiteral("\n--app\n"));
    }

    // The icon is the badge of the views: the profile's colour framed in ink, the shadow below,
    // nothing in the corners.
    void badgeIsTheThemesBadge_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<ProfileColor>("color");
        QTest::newRow("64 coral") << 64 << ProfileColor::coral;
        QTest::newRow("128 sun") << 128 << ProfileColor::sun;
        QTest::newRow("128 ink") << 128 << ProfileColor::ink;
    }

    void badgeIsTheThemesBadge()
    {
        QFETCH(int, size);
        QFETCH(ProfileColor, color);
        Profile profile;
        profile.name = QStringLiteral("work");
        profile.color = color;
        const QImage icon = QImage::fromData(LauncherEntry::badgePng(profile, size), "PNG");
        QCOMPARE(icon.size(), QSize(size, size));
        QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(icon.pixelColor(size - 1, 0).alpha(), 0);
        const QColor fill = swatchColor(rawValue(color));
        QCOMPARE(icon.pixelColor(size / 5, size / 2).rgb(), fill.rgb());
        QCOMPARE(icon.pixelColor(size / 2, size - 3).rgb(), Theme::ink().rgb()); // the shadow
        // The letter is drawn in the colour written on the swatch.
        int letterPixels = 0;
        const QColor text = swatchTextColor(rawValue(color));
        for (int x = size / 3; x < 2 * size / 3; ++x)
            for (int y = size / 3; y < 2 * size / 3; ++y)
                letterPixels += icon.pixelColor(x, y).rgb() == text.rgb();
        QVERIFY2(letterPixels > size * size / 60, qPrintable(QString::number(letterPixels)));
    }
};

QTEST_MAIN(TestLauncherEntries)
#include "test_launcher_entries.moc"
