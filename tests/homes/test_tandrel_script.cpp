#include "temporary_home.h"

#include "build_settings.h"
#include "core/profile_error.h"
#include "core/profile_name.h"
#include "homes/profile_command.h"
#include "homes/profile_home.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The real tandrel program making homes, in a temporary home.
class TestTandrelScript : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    // With no argument this is the profile folder itself, without a trailing slash, because tests
    // compare it with the path create() returns. With ".ssh" it gives <home>/.tandrel/work/.ssh.
    // The name work is fixed here, so tests with other names build their paths themselves.
    QString profile(const QString &relative = {}) const
    {
        return home->at(QStringLiteral(".tandrel/work") + (relative.isEmpty() ? QString() : QLatin1Char('/') + relative));
    }

    // Everything a user might have, Antigravity's own sign-in included.
    void giveTheUserEverything() const
    {
        // The list mixes items that a profile gets links to with items that must stay out of it,
        // such as the token, settings.json, the keychain and Antigravity's state. All have the
        // same text, so a profile file that reads differently can't be a copy of one or a link to
        // it. Folders such as .ssh and skills are there through the file listed inside them.
        for (const char *file : {".gitconfig", ".bashrc", ".bash_profile", ".profile", ".zshrc", ".zprofile",
                                 ".config/git/ignore", ".config/gh/hosts.yml", ".ssh/config", ".config/fish/config.fish",
                                 ".gemini/GEMINI.md", ".gemini/config/GEMINI.md", ".gemini/config/mcp_config.json",
                                 ".gemini/config/hooks.json", ".gemini/config/skills/a.md", ".gemini/config/plugins/p.json",
                                 ".gemini/jetski-standalone-oauth-token", ".gemini/settings.json",
                                 "Library/Keychains/login.keychain-db", ".config/Antigravity/state"})
            home->write(QString::fromLatin1(file), "user's own\n");
    }

    // Returns the permission bits of the path itself. lstat doesn't follow a link, so a link can't
    // pass with its target's mode. The mask drops the file type and keeps the permission, setuid,
    // setgid and sticky bits. A failed lstat gives -1, which equals no real mode, so a comparison
    // with 0600 or 0700 then fails.
    static int mode(const QString &path)
    {
        struct stat status {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    }

    // Turns a refusal into a value that QCOMPARE can show. An empty result means that run()
    // finished without a ProfileError, which is how tests assert success; any other exception type
    // passes through and isn't turned into text.
    static QString failureOf(const std::function<void()> &run)
    {
        try {
            run();
        } catch (const ProfileError &error) {
            return error.message;
        }
        return {};
    }

    // What no profile other than Main may get from the session, written out once.
    static QStringList keptOutNames()
    {
        // Written by hand rather than taken from ProfileCommand, so that the comparison in
        // keptOutVariablesAreOneList has an independent side. A new name has to go here, into the
        // app's list, into the script's array and into the README together.
        return {QStringLiteral("GEMINI_API_KEY"),
                QStringLiteral("GOOGLE_API_KEY"),
                QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS"),
                QStringLiteral("GOOGLE_CLOUD_PROJECT"),
                QStringLiteral("GOOGLE_CLOUD_LOCATION"),
                QStringLiteral("GOOGLE_CLOUD_QUOTA_PROJECT"),
                QStringLiteral("GOOGLE_GENAI_USE_VERTEXAI"),
                QStringLiteral("GOOGLE_GEMINI_BASE_URL"),
                QStringLiteral("GCLOUD_PROJECT"),
                QStringLiteral("CLOUDSDK_CORE_PROJECT"),
                QStringLiteral("CLOUDSDK_CONFIG")};
    }

    // Takes its list by value, so the caller's list keeps its order. Sorting both sides makes a
    // comparison ignore order but still notice a name that is doubled.
    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }

    // Runs the built script directly, as a user would, with the given HOME.
    static QPair<int, QByteArray> runDirectly(const QStringList &arguments, const QString &homeVariable)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), homeVariable);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(TemporaryHome::builtScript(), arguments);
        process.waitForFinished(-1);
        return {process.exitCode(), process.readAll()};
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        QVERIFY2(QFileInfo(TemporaryHome::builtScript()).isFile(), "build the tandrel target first");
    }
    void cleanup() { home.reset(); }

    void createsAHome_data()
    {
        QTest::addColumn<bool>("share");
        QTest::newRow("sharing") << true;
        QTest::newRow("not sharing") << false;
    }
    void createsAHome()
    {
        QFETCH(bool, share);
        giveTheUserEverything();

        // The return value is compared as well as the files, since callers receive the new home's
        // path from it.
        QCOMPARE(ProfileHome::create(QStringLiteral("work"), share, false), profile());
        QVERIFY(QFileInfo(profile(QLatin1String(ProfileHome::markerFileName))).isFile());

        // The profile's keychain must be a file of its own with an empty item list. The user's
        // keychain file reads "user's own", so a link or a copy would show in the content check
        // too.
        const QString keychain = profile(QStringLiteral("Library/Keychains/login.keychain-db"));
        QVERIFY(!QFileInfo(keychain).isSymLink());
        QCOMPARE(TemporaryHome::readFile(keychain), QByteArray(R"({"items":[]})"));
        QCOMPARE(mode(keychain), 0600);
        // isSymLink() looks at the last part of a path alone. A link at Library or
        // Library/Keychains would lead into the user's keychains while the keychain file itself
        // still looked like a plain file, so both levels are checked.
        for (const char *folder : {"Library", "Library/Keychains"}) {
            const QFileInfo info(profile(QString::fromLatin1(folder)));
            QVERIFY(info.isDir() && !info.isSymLink());
            QCOMPARE(mode(info.filePath()), 0700);
        }

        // The lists are compared in order, not as sets. giveTheUserEverything() supplies the
        // items, so with sharing on the whole of sharedConfigItems() is expected, and with sharing
        // off none of it.
        const QStringList expectedShared = share ? ProfileHome::sharedConfigItems() : QStringList();
        QCOMPARE(ProfileHome::sharedItems(profile()), expectedShared);
        // GEMINI.md directly under .gemini is checked by itself because it lies outside
        // .gemini/config, where the other shared items are. It has to follow the same choice.
        const QFileInfo topGemini(profile(QStringLiteral(".gemini/GEMINI.md")));
        QCOMPARE(topGemini.isSymLink(), share);
        if (share) {
            QCOMPARE(topGemini.symLinkTarget(), home->at(QStringLiteral(".gemini/GEMINI.md")));
            QCOMPARE(QFileInfo(profile(QStringLiteral(".gemini/config/skills"))).symLinkTarget(),
                     home->at(QStringLiteral(".gemini/config/skills")));
        }
        // With these arguments create() must leave the user's start-up file byte for byte as it
        // was, so no shortcut may have been added.
        QCOMPARE(home->read(QStringLiteral(".zshrc")), QByteArray("user's own\n"));
    }

    void linksTheUsersOwnSetUp_data()
    {
        QTest::addColumn<QString>("item");
        // Several rows name a folder although the set-up writes a file inside it: .config/git is
        // linked as a whole, not its ignore file. These links don't depend on sharing;
        // prepareBringsAHomeUpToDate gets them in a profile made without it.
        for (const char *item : {".gitconfig", ".config/git", ".config/gh", ".ssh", ".bashrc", ".bash_profile", ".profile",
                                 ".zshrc", ".zprofile", ".config/fish"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void linksTheUsersOwnSetUp()
    {
        QFETCH(QString, item);
        giveTheUserEverything();
        ProfileHome::create(QStringLiteral("work"), true, false);
        const QFileInfo link(profile(item));
        // Checked before the target, because symLinkTarget() is empty for a plain file and the
        // failure would then not say that the link is absent.
        QVERIFY2(link.isSymLink(), qPrintable(item));
        QCOMPARE(link.symLinkTarget(), home->at(item));
    }

    void neverSharesTheSignIn()
    {
        giveTheUserEverything();
        ProfileHome::create(QStringLiteral("work"), true, false);
        // .gemini and .gemini/config have to be real folders. A link at either level would bring
        // in everything below it, the token included, whatever was decided for the single items.
        QVERIFY(QFileInfo(profile(QStringLiteral(".gemini"))).isDir());
        QVERIFY(!QFileInfo(profile(QStringLiteral(".gemini"))).isSymLink());
        QVERIFY(!QFileInfo(profile(QStringLiteral(".gemini/config"))).isSymLink());
        // Both tests are needed: exists() follows links, so a link to something that is gone
        // reports false there and shows up through isSymLink() alone.
        for (const char *path : {".gemini/jetski-standalone-oauth-token", ".gemini/settings.json", ".config/Antigravity"})
            QVERIFY2(!QFileInfo(profile(QString::fromLatin1(path))).exists()
                         && !QFileInfo(profile(QString::fromLatin1(path))).isSymLink(),
                     path);
        QCOMPARE(TemporaryHome::readFile(profile(QStringLiteral("Library/Keychains/login.keychain-db"))),
                 QByteArray(R"({"items":[]})"));
        QVERIFY(!QFileInfo(profile(QStringLiteral("Library"))).isSymLink());
        QVERIFY(!QFileInfo(profile(QStringLiteral("Library/Keychains"))).isSymLink());
    }

    void missingUserItemsGetNoLinks()
    {
        // The user has skills and nothing else, so exactly one shared item is expected even though
        // sharing is on.
        home->write(QStringLiteral(".gemini/config/skills/a.md"), "x");
        ProfileHome::create(QStringLiteral("work"), true, false);
        QCOMPARE(ProfileHome::sharedItems(profile()), QStringList{QStringLiteral("skills")});
        // isSymLink() is also true for a link whose target doesn't exist, so this catches links
        // made for items the user doesn't have.
        for (const char *path : {".gitconfig", ".ssh", ".config/gh", ".gemini/GEMINI.md", ".gemini/config/plugins"})
            QVERIFY2(!QFileInfo(profile(QString::fromLatin1(path))).isSymLink(), path);
    }

    void runningAgainRepairsAndKeepsWhatIsThere()
    {
        giveTheUserEverything();
        ProfileHome::create(QStringLiteral("work"), true, false);
        const QString keychain = profile(QStringLiteral("Library/Keychains/login.keychain-db"));
        // A keychain with an entry in it stands for a profile that has been signed in. Running
        // create again must not put the empty {"items":[]} back over it.
        const QByteArray signedIn = R"({"items":[{"service":"gemini","account":"antigravity","password":"secret"}]})";
        TemporaryHome::writeFile(keychain, signedIn);
        // QFile::remove() on a link deletes the link and leaves the user's folder behind it alone.
        // The next create has to put these links back.
        QFile::remove(profile(QStringLiteral(".ssh")));
        QFile::remove(profile(QStringLiteral(".gemini/config/skills")));
        // The link must go before the write. Writing through it would change the user's own
        // .gitconfig and leave the link in place, and the case of a profile with its own file
        // would not arise.
        QFile::remove(profile(QStringLiteral(".gitconfig")));
        TemporaryHome::writeFile(profile(QStringLiteral(".gitconfig")), "profile's own\n");

        // A second create on a marked folder is a repair, not a clash: it succeeds and returns the
        // same path as the first.
        QCOMPARE(ProfileHome::create(QStringLiteral("work"), true, false), profile());
        QCOMPARE(TemporaryHome::readFile(keychain), signedIn);
        QVERIFY(QFileInfo(profile(QStringLiteral(".ssh"))).isSymLink());
        QVERIFY(QFileInfo(profile(QStringLiteral(".gemini/config/skills"))).isSymLink());
        QVERIFY(!QFileInfo(profile(QStringLiteral(".gitconfig"))).isSymLink());
        QCOMPARE(TemporaryHome::readFile(profile(QStringLiteral(".gitconfig"))), QByteArray("profile's own\n"));
    }

    void clashWithAFolderThatIsNoProfile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << true;
        QTest::newRow("file") << false;
    }
    void clashWithAFolderThatIsNoProfile()
    {
        // One row puts a folder without a marker at the profile's path, the other a plain file.
        // Both count as somebody else's and get the same message.
        QFETCH(bool, folder);
        const QString path = profile();
        if (folder)
            home->write(QStringLiteral(".tandrel/work/notes.txt"), "mine");
        else
            home->write(QStringLiteral(".tandrel/work"), "mine");
        const QString message = QStringLiteral("~/.tandrel/work already exists and isn't a Tandrel profile. Pick another name.");

        QCOMPARE(failureOf([] { ProfileHome::create(QStringLiteral("work"), true, true); }), message);
        // The script refuses the same way when a user runs it.
        QCOMPARE(failureOf([] { ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("work")}); }), message);

        // This matters for the folder row: a refusal must not leave a marker, or the next create
        // would take the user's folder for a profile. In the file row no such path can exist.
        QVERIFY(!QFileInfo::exists(path + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName)));
        QCOMPARE(folder ? home->read(QStringLiteral(".tandrel/work/notes.txt")) : home->read(QStringLiteral(".tandrel/work")),
                 QByteArray("mine"));
        // The script call asks for shortcuts by leaving out --no-alias, so this shows that the
        // refusal comes before any shortcut is written.
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".zshrc"))));
    }

    // ~/.tandrel is a link to a folder that is gone (an unmounted disk, say): nothing is made
    // at the link's target, and the user is told why.
    void rootLinkThatLeadsNowhere()
    {
        const QString target = home->at(QStringLiteral("unplugged/disk"));
        // The arguments are target first, then the link's name. The target was never made, so
        // ~/.tandrel exists as a link while exists() on it says false, and the message has to tell
        // this apart from a plain absence.
        QVERIFY(QFile::link(target, home->at(QStringLiteral(".tandrel"))));
        const QString message = QStringLiteral("~/.tandrel is a link to %1, which isn't a folder that exists.").arg(target);
        QCOMPARE(failureOf([] { ProfileHome::runScript({QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")}); }),
                 message);
        QCOMPARE(failureOf([] { ProfileHome::create(QStringLiteral("work"), true, false); }), message);
        // The refusal must neither make the folder at the far end nor replace the user's link with
        // a real folder.
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(home->at(QStringLiteral(".tandrel"))).isSymLink());
    }

    void namesFollowTheAppsRules_data()
    {
        QTest::addColumn<QString>("name");
        // The rows carry no expected result, since the test asks validateProfileName() for it. A
        // new row therefore needs just the name.
        QTest::newRow("empty") << QString();
        for (const char *name : {"Default", "MAIN", "main", "Mainframe", "1work", "my work", " work", "work.",
                                 "w", "Work_2", "a-b", "-a", "../x", "a/b", "$(touch x)"})
            QTest::newRow(name) << QString::fromUtf8(name);
        // The two lengths next to each other show whether the app and the script count to the same
        // limit.
        QTest::newRow("32 letters") << QString(32, u'a');
        QTest::newRow("33 letters") << QString(33, u'a');
        QTest::newRow("umlaut") << QStringLiteral("wörk");
        // 0xE4 is one character but two bytes in UTF-8, so this name has 33 characters and 66
        // bytes. Counting bytes in one place and characters in the other would show here.
        QTest::newRow("33 umlauts") << QString(33, QChar(0xE4));
        QTest::newRow("main with umlaut") << QStringLiteral("mäin");
        QTest::newRow("newline") << QStringLiteral("work\nx");
        // Command substitution in bash drops trailing newlines, so a name handled that way would
        // turn into plain "work" and be accepted.
        QTest::newRow("trailing newline") << QStringLiteral("work\n");
    }
    void namesFollowTheAppsRules()
    {
        QFETCH(QString, name);
        // Empty optional for a valid name, otherwise the message. The script must refuse the same
        // names in the same words, because its message is compared with the app's.
        const std::optional<QString> expected = validateProfileName(name, {});
        const QString failure =
            failureOf([&] { ProfileHome::runScript({QStringLiteral("create"), name, QStringLiteral("--no-alias")}); });
        QCOMPARE(failure, expected.value_or(QString()));
        // section() drops the last part of .../.tandrel/work, leaving .../.tandrel, and the row's
        // name is put behind it. The folder must exist exactly when the name was accepted. For the
        // empty name the path is the root itself, so a refusal may not even create .tandrel.
        QCOMPARE(QFileInfo::exists(profile().section(u'/', 0, -2) + QLatin1Char('/') + name), !expected.has_value());
        // The name ../x, put below .tandrel, would land at x in the home folder.
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral("x"))));
    }

    void prepare_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        // setUp picks what is on disk before the call, folder is the profile's name, and message
        // is the expected refusal, empty where prepare() has to succeed.
        QTest::newRow("missing profile") << "" << "work" << "There is no profile called work in ~/.tandrel.";
        QTest::newRow("folder without marker") << "folder" << "work" << "~/.tandrel/work isn't a Tandrel profile.";
        QTest::newRow("ready profile") << "profile" << "work" << "";
        // Found profiles keep their folder's name, which need not pass the new-profile name check.
        QTest::newRow("found, name with a space") << "marked" << "My Work" << "";
        QTest::newRow("found, named main") << "marked" << "main" << "";
        QTest::newRow("found, non-ASCII name") << "marked" << "wörk" << "";
        // A marker counts by being there: a folder of that name is accepted just as an empty file
        // is.
        QTest::newRow("marker that is a folder") << "marker folder" << "work" << "";
    }
    void prepare()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const QString profileHome = home->at(QStringLiteral(".tandrel/") + folder);
        // At most one of these branches runs. An empty setUp matches none, which leaves the
        // profile folder unmade for the first row.
        if (setUp == QLatin1String("folder"))
            QDir().mkpath(profileHome);
        if (setUp == QLatin1String("marker folder"))
            QDir().mkpath(profileHome + QStringLiteral("/.tandrel-profile-name"));
        // The marker is written with no content at all, so prepare() can't depend on a name stored
        // in it.
        if (setUp == QLatin1String("marked"))
            TemporaryHome::writeFile(profileHome + QStringLiteral("/.tandrel-profile-name"), QByteArray());
        if (setUp == QLatin1String("profile"))
            ProfileHome::create(folder, false, false);

        // Filled in by hand rather than through create(), which would refuse names such as "My
        // Work" or "main" before prepare() could be tried with them.
        Profile found;
        found.name = folder;
        found.home = profileHome;
        found.origin = ProfileOrigin::found;
        // Success gives a null string, which QString treats as equal to the empty message in the
        // rows.
        QCOMPARE(failureOf([&] { ProfileHome::prepare(found); }), message);
        if (setUp.isEmpty())
            QVERIFY(!QFileInfo::exists(profileHome));
        // Hidden has to be asked for. Without it, a marker left behind by the refusal would go
        // unseen, as its name starts with a dot.
        if (setUp == QLatin1String("folder"))
            QVERIFY(QDir(profileHome).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Each accepted row must end with a keychain file, including those that began as a bare
        // marker in an otherwise empty folder.
        if (message.isEmpty())
            QVERIFY(QFileInfo(profileHome + QStringLiteral("/Library/Keychains/login.keychain-db")).isFile());
    }

    void prepareBringsAHomeUpToDate()
    {
        // The order matters: the profile is made while the user has nothing to link to, and the
        // user's files come afterwards. Links found later can therefore only come from prepare().
        ProfileHome::create(QStringLiteral("work"), false, false);
        QFile::remove(profile(QStringLiteral("Library/Keychains/login.keychain-db")));
        giveTheUserEverything();

        Profile work;
        work.name = QStringLiteral("work");
        work.home = profile();
        ProfileHome::prepare(work);
        QVERIFY(QFileInfo(profile(QStringLiteral(".config/gh"))).isSymLink());
        QVERIFY(QFileInfo(profile(QStringLiteral(".gitconfig"))).isSymLink());
        QCOMPARE(TemporaryHome::readFile(profile(QStringLiteral("Library/Keychains/login.keychain-db"))),
                 QByteArray(R"({"items":[]})"));
        // Sharing is decided once, when the profile is made.
        QVERIFY(ProfileHome::sharedItems(profile()).isEmpty());
    }

    void writesItsOwnShortcutsWhenAsked()
    {
        home->write(QStringLiteral(".zshrc"), "export A=1\n");
        home->makeFolder(QStringLiteral(".config/fish"));
        const QStringList arguments{QStringLiteral("create"), QStringLiteral("work")};
        // Run twice on purpose. The expected texts below hold each shortcut once, so a second run
        // that appended another alias would fail the comparison.
        ProfileHome::runScript(arguments);
        ProfileHome::runScript(arguments);

        // The shortcuts run agy through this script by its absolute path, once they have found
        // it still there.
        const QString expectedZsh =
            QStringLiteral("export A=1\n\n# Antigravity profile: work\nalias agy-work='[ -x \"%1\" ] || { printf \"%s\\n\" "
                           "\"agy-work: Tandrel is not installed any more (%1 is gone); remove this shortcut from ~/.zshrc\" >&2; "
                           "false; } && \"%1\" agy \"work\"'\n")
                .arg(TemporaryHome::builtScript());
        QCOMPARE(QString::fromUtf8(home->read(QStringLiteral(".zshrc"))), expectedZsh);
        // arg() puts the script's path in place of every %1 and leaves %s alone, since its markers
        // are a percent sign with a number. The same path thus appears in the check, in the
        // message and in the call.
        const QString expectedFish =
            QStringLiteral("# Antigravity profile: work (managed by Tandrel)\n"
                           "function agy-work --wraps agy --description 'Antigravity profile: work'\n"
                           "    if not test -x '%1'; printf '%s\\n' 'agy-work: Tandrel is not installed any more (%1 is gone); "
                           "remove this shortcut from ~/.config/fish/functions/agy-work.fish' >&2; return 1; end\n"
                           "    '%1' agy 'work' $argv\n"
                           "end\n")
                .arg(TemporaryHome::builtScript());
        QCOMPARE(QString::fromUtf8(home->read(QStringLiteral(".config/fish/functions/agy-work.fish"))), expectedFish);
        // Hidden files are counted too, so a draft left next to the finished function file would
        // make this 2.
        QCOMPARE(QDir(home->at(QStringLiteral(".config/fish/functions"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void listAndHelp()
    {
        // Made in the opposite order to the expected list: list has to sort by name, not by age.
        // The folder without a marker must not be listed.
        ProfileHome::create(QStringLiteral("beta"), false, false);
        ProfileHome::create(QStringLiteral("Alpha"), false, false);
        home->makeFolder(QStringLiteral(".tandrel/unmarked"));
        QCOMPARE(ProfileHome::runScript({QStringLiteral("list")}), QStringLiteral("Alpha\nbeta\n"));
        for (const char *help : {"help", "--help", "-h"}) {
            const QString text = ProfileHome::runScript({QString::fromLatin1(help)});
            QVERIFY2(text.contains(QStringLiteral("tandrel create <name> [--no-alias] [--no-share]")), help);
        }
        // Plain text when nobody is looking at a terminal.
        const auto [status, output] = runDirectly({QStringLiteral("help")}, home->path());
        QCOMPARE(status, 0);
        QVERIFY(!output.contains('\x1b'));
    }

    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown command") << QStringList{"delete", "work"} << "Unknown command delete. See: tandrel help";
        QTest::newRow("unknown option") << QStringList{"create", "work", "--force"} << "Unknown option --force. See: tandrel help";
        QTest::newRow("two names") << QStringList{"create", "a", "b"} << "One name at a time. See: tandrel help";
        QTest::newRow("prepare without a name") << QStringList{"prepare"} << "Which profile? See: tandrel help";
        QTest::newRow("prepare a path") << QStringList{"prepare", "../.."} << "There is no profile called ../.. in ~/.tandrel.";
        QTest::newRow("prepare the root's parent") << QStringList{"prepare", ".."} << "There is no profile called .. in ~/.tandrel.";
        QTest::newRow("prepare an empty name") << QStringList{"prepare", ""} << "Which profile? See: tandrel help";
    }
    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(failureOf([&] { ProfileHome::runScript(arguments); }), message);
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".tandrel"))));
    }

    void usageAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err"); // what standard error starts with
        const QByteArray version = QByteArray("tandrel ") + BuildSettings::version + '\n';
        QTest::newRow("nothing: the usage, as an error") << QStringList() << 2 << QByteArray() << QByteArray("tandrel sets up");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QByteArray();
        QTest::newRow("version") << QStringList{"version"} << 0 << version << QByteArray();
    }
    void usageAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        process.setProcessEnvironment(environment);
        process.start(TemporaryHome::builtScript(), arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(process.readAllStandardOutput(), out);
        const QByteArray said = process.readAllStandardError();
        QVERIFY2(said.startsWith(err) && (err.isEmpty() == said.isEmpty()), said.constData());
        if (!err.isEmpty())
            QVERIFY(said.contains("tandrel create <name>"));
    }

    void helpNamesEveryCommandAndTheApp()
    {
        const QString help = ProfileHome::runScript({QStringLiteral("help")});
        for (const char *command : {"create", "prepare", "agy", "run", "list", "help", "version"})
            QVERIFY2(help.contains(QStringLiteral("  tandrel %1").arg(QLatin1String(command))), command);
        QVERIFY(help.contains(QStringLiteral("tandrel-app")));
        // The options the README names, which the manual page and completions follow.
        for (const char *usage : {"tandrel pins [--json]", "tandrel which [folder] [--json]", "tandrel prompt [--init bash|zsh|fish]"})
            QVERIFY2(help.contains(QStringLiteral("  %1\n").arg(QLatin1String(usage))), usage);
    }

    // agy missing from PATH is said in plain words, with where to get it when the build knows
    // (a build setting of the program).
    void agyNotInstalled()
    {
        const QByteArray download(BuildSettings::antigravityDownload);
        const QByteArray message = download.isEmpty()
            ? QByteArray("✘ agy is not installed. Install Antigravity's agy command so that your shell finds it, then try again.\n")
            : "✘ agy is not installed. Get it from " + download + '\n';
        ProfileHome::create(QStringLiteral("work"), false, false);
        const QString script = TemporaryHome::builtScript();
        for (const QStringList &arguments : {QStringList{"agy", "work"}, QStringList{"agy", "work", "--help"}}) {
            QProcess agy;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home->path());
            environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
            agy.setProcessEnvironment(environment);
            agy.start(script, arguments);
            QVERIFY(agy.waitForFinished(30000));
            QCOMPARE(agy.exitCode(), 1);
            QCOMPARE(agy.readAllStandardError(), message);
        }
    }

    // The one list holds exactly the names written out here, so a name dropped from it (or
    // added to it only) shows; the README names each of them.
    void keptOutVariablesAreOneList()
    {
        const QStringList expected = sorted(keptOutNames());
        QCOMPARE(sorted(ProfileCommand::ambientAccountVariables), expected);

        QFile readme(qEnvironmentVariable("TANDREL_SOURCE_DIR") + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QByteArray text = readme.readAll();
        for (const QString &name : expected)
            QVERIFY2(text.contains('`' + name.toUtf8() + '`'), qPrintable(name));
    }

    // Every way a profile's program starts leads through "run" or "agy": neither passes on a
    // key or project set for the whole session.
    void profileProgramsStartWithoutAmbientKeys()
    {
        ProfileHome::create(QStringLiteral("work"), false, false);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        for (const QString &name : keptOutNames())
            environment.insert(name, QStringLiteral("value of ") + name);
        environment.insert(QStringLiteral("UNRELATED_SETTING"), QStringLiteral("kept"));
        run.setProcessEnvironment(environment);
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(TemporaryHome::builtScript(), QStringList{"run", "work", "/usr/bin/env"});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
        const QList<QByteArray> lines = run.readAllStandardOutput().split('\n');
        QVERIFY(lines.contains("HOME=" + profile().toUtf8()));
        QVERIFY(lines.contains("UNRELATED_SETTING=kept"));
        for (const QString &name : keptOutNames())
            for (const QByteArray &line : lines)
                QVERIFY2(!line.startsWith(name.toUtf8() + '='), line.constData());
    }

    void withoutAHomeItSaysSo()
    {
        const auto [status, output] = runDirectly({QStringLiteral("list")}, QString());
        QCOMPARE(status, 1);
        QCOMPARE(output, QByteArray("✘ HOME is not set; it should be your home folder.\n"));
    }

    // The steps of a create: each call by which it opens, makes or changes something in the
    // temporary home, as the call's name and its count among calls of that name. Taken from a
    // run under strace in a home set up as the cut runs' will be, so the counts are theirs.
    QList<QPair<QString, int>> createSteps(const QStringList &arguments)
    {
        const QString calls = QStringLiteral("openat,mkdir,rmdir,rename,renameat2,link,unlink,symlink,chmod,fchmod,flock,write");
        const QString log = home->at(QStringLiteral("../strace.log"));
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        run.setProcessEnvironment(environment);
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("/usr/bin/strace"), QStringList{QStringLiteral("-qq"), QStringLiteral("-s"), QStringLiteral("4096"),
                                                                 QStringLiteral("-o"), log, QStringLiteral("-e"),
                                                                 QStringLiteral("trace=") + calls, QStringLiteral("--"),
                                                                 TemporaryHome::builtScript(), QStringLiteral("create")}
                                                         + arguments);
        QList<QPair<QString, int>> steps;
        if (!run.waitForFinished(60000) || run.exitCode() != 0)
            return steps;
        QHash<QString, int> seen;
        for (const QByteArray &line : TemporaryHome::readFile(log).split('\n')) {
            const qsizetype open = line.indexOf('(');
            if (open <= 0)
                continue;
            const QString call = QString::fromLatin1(line.left(open));
            const int count = ++seen[call];
            // A descriptor's calls (fchmod, flock, write but the output's) are all on the home's files.
            const bool onDescriptor = call == QLatin1String("fchmod") || call == QLatin1String("flock")
                                      || (call == QLatin1String("write") && !line.startsWith("write(1,") && !line.startsWith("write(2,"));
            if (onDescriptor || line.contains(QFile::encodeName(home->path())))
                steps.append({call, count});
        }
        QFile::remove(log);
        return steps;
    }

    // Runs the real program under strace, which sends it `signal` on entering its `n`th `call`
    // (a SIGKILL there stops it before the call, with nothing of its own running after). True
    // when the run was cut.
    bool createCutAt(const QStringList &arguments, int signal, const QString &call, int n)
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        run.setProcessEnvironment(environment);
        run.setStandardInputFile(QProcess::nullDevice());
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("/usr/bin/strace"),
                  QStringList{QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                              QStringLiteral("trace=") + call, QStringLiteral("-e"),
                              QStringLiteral("inject=%1:signal=%2:when=%3").arg(call).arg(signal).arg(n), QStringLiteral("--"),
                              TemporaryHome::builtScript(), QStringLiteral("create")}
                      + arguments);
        if (!run.waitForFinished(60000))
            qFatal("a create under strace did not end");
        return run.exitStatus() == QProcess::CrashExit || run.exitCode() == 128 + signal;
    }

    // A create killed at any step leaves the name usable: the folder is either not there or a
    // profile, and running create again finishes it with nothing stray left over.
    void aKilledCreateLeavesTheNameUsable()
    {
        if (!QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable())
            QSKIP("strace is not installed");
        const QStringList arguments{QStringLiteral("work"), QStringLiteral("--no-alias")};
        const QList<QPair<QString, int>> steps = createSteps(arguments);
        QVERIFY(steps.size() > 10);
        for (const auto &[call, n] : steps) {
            home.reset(); // before the next one sets its overrides
            home = std::make_unique<TemporaryHome>();
            const QString at = QStringLiteral("%1 #%2").arg(call).arg(n);
            QVERIFY2(createCutAt(arguments, SIGKILL, call, n), qPrintable(at));
            const QFileInfo left(profile());
            QVERIFY2(!(left.exists() || left.isSymLink()) || QFileInfo::exists(profile(QLatin1String(ProfileHome::markerFileName))),
                     qPrintable(at));

            QCOMPARE(failureOf([] { ProfileHome::create(QStringLiteral("work"), true, false); }), QString());
            QCOMPARE(TemporaryHome::readFile(profile(QStringLiteral("Library/Keychains/login.keychain-db"))), QByteArray(R"({"items":[]})"));
            QCOMPARE(QDir(profile(QStringLiteral("Library/Keychains"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("login.keychain-db")});
            QCOMPARE(QDir(home->at(QStringLiteral(".tandrel"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("work")});
        }
    }

    // Drafts of the user's start-up files, wherever a create may leave them.
    QStringList draftsLeft() const
    {
        // A draft is a dot, one of four stems, a dot and six letters or digits: ..bashrc.aB3xY9
        // for .bashrc, or .bashrc.aB3xY9 for a link's target called bashrc. The finished files
        // lack the six-character ending and don't match.
        static const QRegularExpression draft(QStringLiteral(R"(^\.(\.bashrc|bashrc|\.zshrc|agy-work)\.[A-Za-z0-9]{6}$)"));
        QStringList found;
        // Searches the whole home, since a linked file's draft may lie beside its target. Links to
        // folders aren't followed, so nothing behind them is counted twice.
        QDirIterator it(home->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (draft.match(it.fileName()).hasMatch())
                found.append(it.filePath());
        }
        return found;
    }

    // A create ended by a signal at any step leaves no draft behind; after a kill -9, which
    // nothing can catch, the next create clears what it left.
    void aCreateEndedWhileWritingADraftLeavesNone_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("linkedBashrc");
        QTest::newRow("killed") << int(SIGKILL) << false;
        QTest::newRow("killed, with a linked .bashrc") << int(SIGKILL) << true;
        QTest::newRow("terminated") << int(SIGTERM) << false;
        QTest::newRow("interrupted, with a linked .bashrc") << int(SIGINT) << true;
        QTest::newRow("hung up") << int(SIGHUP) << false;
    }
    void aCreateEndedWhileWritingADraftLeavesNone()
    {
        QFETCH(int, signal);
        QFETCH(bool, linkedBashrc);
        if (!QFileInfo(QStringLiteral("/usr/bin/strace")).isExecutable())
            QSKIP("strace is not installed");
        // The program asks the account database, which no test override reaches.
        const passwd *account = ::getpwuid(::getuid());
        if (!account || !QByteArray(account->pw_shell).endsWith("/bash"))
            QSKIP("the account's login shell is not bash, so create writes no .bashrc");
        const auto setUp = [&] {
            home.reset(); // before the next one sets its overrides
            home = std::make_unique<TemporaryHome>();
            if (linkedBashrc) {
                home->write(QStringLiteral("dotfiles/bashrc"), "export A=1\n");
                QFile::link(home->at(QStringLiteral("dotfiles/bashrc")), home->at(QStringLiteral(".bashrc")));
            } else {
                home->write(QStringLiteral(".bashrc"), "export A=1\n");
            }
            home->makeFolder(QStringLiteral(".config/fish"));
        };
        setUp();
        const QList<QPair<QString, int>> steps = createSteps({QStringLiteral("work")});
        QVERIFY(steps.size() > 10);
        int cutsLeavingADraft = 0;
        for (const auto &[call, n] : steps) {
            setUp();
            const QString at = QStringLiteral("%1 #%2").arg(call).arg(n);
            QVERIFY2(createCutAt({QStringLiteral("work")}, signal, call, n), qPrintable(at));
            if (signal == SIGKILL && !draftsLeft().isEmpty()) {
                QCOMPARE(draftsLeft().size(), 1);
                ++cutsLeavingADraft;
                QCOMPARE(failureOf([] { ProfileHome::create(QStringLiteral("work"), true, false); }), QString());
            }
            QVERIFY2(draftsLeft().isEmpty(), qPrintable(at + QLatin1Char(' ') + draftsLeft().join(QLatin1Char(' '))));
            QVERIFY2(home->read(QStringLiteral(".bashrc")).left(11) == QByteArray("export A=1\n"), qPrintable(at));
            QVERIFY2(QFileInfo(home->at(QStringLiteral(".bashrc"))).isSymLink() == linkedBashrc, qPrintable(at));
        }
        if (signal == SIGKILL)
            QVERIFY(cutsLeavingADraft > 0); // the moments a draft exists were reached
    }

    void inAProfileShellItStillUsesTheRealHome()
    {
        ProfileHome::create(QStringLiteral("work"), false, false);
        // HOME is the profile's folder here, as it is for a program started with run. The new
        // profile must still be made next to the first one, under the user's home.
        const auto [status, output] = runDirectly({QStringLiteral("create"), QStringLiteral("second"), QStringLiteral("--no-alias")},
                                                  profile());
        QVERIFY2(status == 0, output.constData());
        QVERIFY(QFileInfo::exists(home->at(QStringLiteral(".tandrel/second/.tandrel-profile-name"))));
        // Taking HOME at its word would have nested a second .tandrel inside the profile.
        QVERIFY(!QFileInfo::exists(profile(QStringLiteral(".tandrel"))));
    }
};

QTEST_GUILESS_MAIN(TestTandrelScript)
#include "test_tandrel_script.moc"
