#include "cli/command_line.h"
#include "core/shown_path.h"
#include "cli/open_request.h"
#include "core/pins_file.h"
#include "core/profile_error.h"
#include "homes/profile_home.h"
#include "homes/temporary_home.h"
#include "store/profile_store.h"

#include <QtTest>
#include <sys/stat.h>

// --open-folder <folder> --agy: the arguments, and the profile that serves the folder by the
// pins the real setup script wrote in a temporary home.
class TestOpenFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    // The message of a refused request; empty for an accepted one.
    template<typename Variant>
    static QString refusal(const Variant &result)
    {
        // get_if gives null when the variant holds the other alternative. The template lets one
        // helper serve both results used here, the one from parse and the one from profileFor.
        const QString *message = std::get_if<QString>(&result);
        return message ? *message : QString();
    }

private slots:
    // Qt Test calls this before every test function and every data row, so pins and profiles made
    // by one row don't reach the next.
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        for (const char *folder : {"src/client/app/deep", "src/client/other", "src/own"})
            home->makeFolder(QLatin1String(folder));
        // The link is a second spelling of src/client/app, directly below the home and outside
        // src/client. Only resolving it leads to a pin.
        QVERIFY(QFile::link(home->at(QStringLiteral("src/client/app")), home->at(QStringLiteral("linked"))));
        // Relative folders are the caller's; the script must not start in the last case's gone home.
        QVERIFY(QDir::setCurrent(home->path()));
    }
    // Runs after a failed case too, so the home goes away even when a check returned early.
    void cleanup() { home.reset(); }

    void parsesArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");  // relative to the home; empty when refused
        QTest::addColumn<QString>("message"); // the start of the refusal
        QTest::newRow("by folder") << QStringList{"--open-folder", "src/own", "--agy"} << "src/own" << "";
        QTest::newRow("agy first") << QStringList{"--agy", "--open-folder", "src/own/"} << "src/own" << "";
        QTest::newRow("the IDE") << QStringList{"--open-folder", "src/own", "--ide"} << "src/own" << "";
        QTest::newRow("the app") << QStringList{"--app", "--open-folder", "src/own"} << "src/own" << "";
        QTest::newRow("no program") << QStringList{"--open-folder", "src/own"} << ""
                                    << "--open-folder opens one program in the folder: add one of --app, --ide or --agy, and nothing else.";
        QTest::newRow("two programs") << QStringList{"--open-folder", "src/own", "--agy", "--app"} << ""
                                      << "--open-folder opens one program in the folder: add one of --app, --ide or --agy, and nothing else.";
        QTest::newRow("with --in") << QStringList{"--open-folder", "src/own", "--agy", "--in", "src"} << ""
                                   << "--open-folder opens one program in the folder: add one of --app, --ide or --agy, and nothing else.";
        QTest::newRow("with --open") << QStringList{"--open", "work", "--open-folder", "src/own", "--agy"} << ""
                                     << "--open and --open-folder don't go together.";
        QTest::newRow("no folder") << QStringList{"--open-folder", "--agy"} << "" << "--open-folder needs a folder.";
        QTest::newRow("missing folder") << QStringList{"--open-folder", "src/gone", "--agy"} << "" << "There is no folder at ";
    }
    void parsesArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QVERIFY(QDir::setCurrent(home->path()));
        const StartOptions options = readCommandLine(QStringList{QStringLiteral("tandrel-app")} + arguments).options;
        QVERIFY(options.opens());
        const auto parsed = OpenRequests::parse(options);
        if (folder.isEmpty()) {
            QVERIFY(std::holds_alternative<QString>(parsed));
            QVERIFY2(std::get<QString>(parsed).startsWith(message), qPrintable(std::get<QString>(parsed)));
            return;
        }
        QVERIFY2(std::holds_alternative<OpenRequest>(parsed), qPrintable(refusal(parsed)));
        const OpenRequest request = std::get<OpenRequest>(parsed);
        QVERIFY(request.byFolder);
        const OpenRequest::Target target = arguments.contains("--ide") ? OpenRequest::Target::ide
                                           : arguments.contains("--app") ? OpenRequest::Target::app
                                                                         : OpenRequest::Target::agy;
        QCOMPARE(request.target, target);
        QCOMPARE(request.folder, std::optional<QString>(QDir(home->path()).absoluteFilePath(folder)));
    }

    // What file managers run for "agy here": each entry's Exec with its field code filled as
    // the file manager fills it. A code for addresses (%u) would hand over file:// text that
    // is no folder; only a path reaches the folder.
    void fileManagerEntriesHandOverThePath_data()
    {
        QTest::addColumn<QString>("entry");
        const QDir entries(qEnvironmentVariable("TANDREL_SOURCE_DIR") + QStringLiteral("/resources/file-managers"));
        const QStringList names = entries.entryList(QDir::Files);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << entries.filePath(name);
    }
    void fileManagerEntriesHandOverThePath()
    {
        QFETCH(QString, entry);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString folder = home->at(QStringLiteral("src/with space #1"));
        home->makeFolder(QStringLiteral("src/with space #1"));
        QStringList execs;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("Exec="))
                execs.append(QString::fromUtf8(line.mid(5)));
        QVERIFY(!execs.isEmpty());
        for (const QString &exec : std::as_const(execs)) {
            QStringList arguments;
            for (const QString &word : exec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word == QLatin1String("%f") || word == QLatin1String("%F"))
                    arguments.append(folder);
                else if (word == QLatin1String("%u") || word == QLatin1String("%U"))
                    arguments.append(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded));
                else
                    arguments.append(word);
            }
            QCOMPARE(arguments.first(), QStringLiteral("tandrel-app"));
            const auto parsed = OpenRequests::parse(readCommandLine(arguments).options);
            QVERIFY2(std::holds_alternative<OpenRequest>(parsed), qPrintable(exec + QStringLiteral(": ") + refusal(parsed)));
            QCOMPARE(std::get<OpenRequest>(parsed).folder, std::optional<QString>(folder));
            const OpenRequest::Target target = entry.contains(QLatin1String("IdeHere")) ? OpenRequest::Target::ide : OpenRequest::Target::agy;
            QCOMPARE(std::get<OpenRequest>(parsed).target, target);
        }
    }

    // The pin of the folder or its nearest pinned parent, links resolved; Main without one.
    void picksTheServingProfile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("profile");
        QTest::newRow("pinned folder") << "src/client" << "work";
        QTest::newRow("below a pin") << "src/client/other" << "work";
        // The walk upwards stops at the first pin: deep has none, src/client/app is pinned to
        // play, so the work pin on src/client is not reached.
        QTest::newRow("below the nested pin") << "src/client/app/deep" << "play";
        QTest::newRow("nested pin wins") << "src/client/app" << "play";
        QTest::newRow("through a link") << "linked" << "play";
        QTest::newRow("no pin") << "src/own" << "";
    }
    void picksTheServingProfile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, profile);
        // Declared outside the try block so that the store outlives it.
        ProfileStore *made = nullptr;
        try {
            ProfileHome::create(QStringLiteral("work"), false, false);
            ProfileHome::create(QStringLiteral("play"), false, false);
            made = new ProfileStore({}, ProfileStore::Mode::headless);
            // The pins are written after the store was built, so profileFor has to find pins that
            // are newer than the store.
            ProfileHome::runScript({QStringLiteral("pin"), QStringLiteral("work"), home->at(QStringLiteral("src/client"))});
            ProfileHome::runScript({QStringLiteral("pin"), QStringLiteral("play"), home->at(QStringLiteral("src/client/app"))});
        } catch (const ProfileError &failure) {
            // QFAIL returns from the test function, so nothing below runs with a half-made home.
            QFAIL(qPrintable(failure.description()));
        }
        const std::unique_ptr<ProfileStore> owned(made);
        ProfileStore &store = *owned;
        QVERIFY(QDir::setCurrent(home->path()));

        const auto parsed = OpenRequests::parse(
            readCommandLine({QStringLiteral("tandrel-app"), QStringLiteral("--open-folder"), folder, QStringLiteral("--agy")}).options);
        QVERIFY(std::holds_alternative<OpenRequest>(parsed));
        const auto found = OpenRequests::profileFor(store, std::get<OpenRequest>(parsed));
        QVERIFY2(std::holds_alternative<Profile>(found), qPrintable(refusal(found)));
        const Profile chosen = std::get<Profile>(found);
        if (profile.isEmpty())
            QVERIFY(chosen.isMain());
        else
            QCOMPARE(chosen.name, profile);
    }

    // Two folders whose names Qt reads alike (neither is UTF-8), pinned to two profiles: each
    // start reads its folder's own bytes and gets its own profile; one of a removed profile is
    // said with "\xNN".
    void pinsOfFoldersNotInUtf8AreToldApart()
    {
        ProfileStore *made = nullptr;
        try {
            ProfileHome::create(QStringLiteral("work"), false, false);
            ProfileHome::create(QStringLiteral("play"), false, false);
            made = new ProfileStore({}, ProfileStore::Mode::headless);
        } catch (const ProfileError &failure) {
            QFAIL(qPrintable(failure.description()));
        }
        const std::unique_ptr<ProfileStore> owned(made);
        ProfileStore &store = *owned;
        const QByteArray src = QFile::encodeName(QFileInfo(home->at(QStringLiteral("src"))).canonicalFilePath());
        QByteArray lines;
        for (const auto &[name, folder] : {std::pair{"work", src + "/caf\xe9"}, std::pair{"play", src + "/caf\xe8"},
                                           std::pair{"", src + "/gone\xff"}}) {
            QVERIFY(::mkdir(folder.constData(), 0700) == 0);
            const std::optional<Profile> profile = store.profileNamed(QLatin1String(name));
            QVERIFY(profile || !*name);
            const QUuid id = profile ? profile->id : QUuid::createUuid(); // none: a removed profile's
            lines += id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + '\t' + folder + '\n';
        }
        TemporaryHome::writeFile(PinsFile::path(), lines);
        const auto profileFor = [&store](const QByteArray &folder) -> std::variant<Profile, QString> {
            const QByteArrayList words{"tandrel-app", "--open-folder", folder, "--agy"};
            QStringList lossy;
            for (const QByteArray &word : words)
                lossy.append(QFile::decodeName(word));
            const auto parsed = OpenRequests::parse(withExactFolders(readCommandLine(lossy).options, words));
            if (const auto *message = std::get_if<QString>(&parsed))
                return *message;
            return OpenRequests::profileFor(store, std::get<OpenRequest>(parsed));
        };
        for (const auto &[folder, name] : {std::pair{src + "/caf\xe9", "work"}, std::pair{src + "/caf\xe8", "play"}}) {
            const auto found = profileFor(folder);
            QVERIFY2(std::holds_alternative<Profile>(found), qPrintable(refusal(found)));
            QCOMPARE(std::get<Profile>(found).name, QLatin1String(name));
        }
        const QString shown = QFile::decodeName(src) + QStringLiteral("/gone\\xff");
        QCOMPARE(refusal(profileFor(src + "/gone\xff")),
                 shown + QStringLiteral(" is pinned to a profile that was removed, so agy doesn't start there. Unpin it: tandrel unpin ") + shown);
    }

    // A folder meant for a profile that is gone, or for one a damaged line no longer names, opens
    // nothing, rather than the user's own account.
    void aRemovedProfilesFolderOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("line"); // @FOLDER@ filled in
        QTest::newRow("a removed profile") << QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\t@FOLDER@";
        QTest::newRow("an id that can't be read") << QByteArray("not-a-uuid\t@FOLDER@");
        QTest::newRow("an id that can't be read, ~ for the home") << QByteArray("not-a-uuid\t~/src/own");
        QTest::newRow("CRLF and a trailing slash") << QByteArray("not-a-uuid\t@FOLDER@/\r");
    }
    void aRemovedProfilesFolderOpensNothing()
    {
        QFETCH(QByteArray, line);
        ProfileStore store({}, ProfileStore::Mode::headless);
        const QString folder = home->at(QStringLiteral("src/own"));
        TemporaryHome::writeFile(PinsFile::path(), line.replace("@FOLDER@", folder.toUtf8()) + '\n');
        OpenRequest request;
        request.byFolder = true;
        request.target = OpenRequest::Target::agy;
        request.folder = folder + QStringLiteral("/");
        const auto found = OpenRequests::profileFor(store, request);
        QVERIFY(std::holds_alternative<QString>(found));
        QCOMPARE(std::get<QString>(found),
                 folder + QStringLiteral(" is pinned to a profile that was removed, so agy doesn't start there. Unpin it: tandrel unpin ") + folder);
        // perform refuses the same way, at once, before anything is started.
        std::optional<QString> reply;
        OpenRequests::perform(store, request, [&reply](const std::optional<QString> &failure) { reply = failure; });
        QCOMPARE(reply, std::optional<QString>(std::get<QString>(found)));
    }

    // Pins that can't be read say nothing about a folder: no profile is guessed, Main least.
    void unreadablePinsOpenNothing()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QFile large(PinsFile::path());
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(PinsFile::sizeCap + 1));
        large.close();
        OpenRequest request;
        request.byFolder = true;
        request.target = OpenRequest::Target::agy;
        request.folder = home->at(QStringLiteral("src/own"));
        const auto found = OpenRequests::profileFor(store, request);
        QVERIFY(std::holds_alternative<QString>(found));
        QCOMPARE(std::get<QString>(found), QStringLiteral("The pins in %1 can't be read (it is larger than 16 MB), so agy doesn't start "
                                                          "by folder. Open it by profile: tandrel-app --open <name> --agy --in <folder>")
                                               .arg(PinsFile::path()));
    }
};

QTEST_GUILESS_MAIN(TestOpenFolder)
#include "test_open_folder.moc"
