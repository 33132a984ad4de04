#include "temporary_home.h"

#include "core/profiles_file.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Folder pins through the real tandrel script under bash, in a temporary home whose profiles
// file is written by the app's own writer.
class TestFolderPins : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;
    // The list as last written to disk. Main stays at index 0 and profiles follow in the order
    // they were added, which the tests that pick one by index depend on.
    QList<Profile> profiles;

    // tandrel fills these by position in a braced return. out and err have the same type, so
    // swapping them in one place only would still compile.
    struct Result {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    // The script as a user runs it, from a folder of the home.
    Result tandrel(const QStringList &arguments, const QString &folder = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->at(folder));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(TemporaryHome::builtScript(), arguments);
        process.waitForFinished(30000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // Keeps the standard output alone, without its line end. Tests that need the exit status or
    // the error text of which call tandrel directly.
    QByteArray which(const QString &folder) const { return tandrel({QStringLiteral("which"), folder}).out.trimmed(); }

    // Returns a reference into profiles, and the next append may move the list's storage. A test
    // that adds another profile afterwards therefore takes a copy, as in const Profile work =
    // addProfile(...).
    Profile &addProfile(const QString &name)
    {
        Profile p;
        // A new id on every call, even for a name used before. That is what lets a test tell a
        // removed profile from a later one with the same name.
        p.id = QUuid::createUuid();
        p.name = name;
        p.home = ProfileHome::create(name, false, false);
        p.origin = ProfileOrigin::tandrel;
        p.createdAt = wholeSecondsNow();
        profiles.append(p);
        saveProfiles();
        return profiles.last();
    }

    // Replaces the whole file with the current list. init doesn't call this, so a test that adds
    // no profile runs without a profiles file written from here.
    void saveProfiles() const { QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles)); }

    // Takes the profile out of the list and the file, then deletes its home. The pins file isn't
    // touched, so pins to the profile are left pointing at an id that no record has.
    void removeProfile(const QString &name)
    {
        profiles.removeIf([&](const Profile &p) { return p.name == name; });
        saveProfiles();
        QVERIFY(QDir(ProfileHome::path(name)).removeRecursively());
    }

    void pin(const QString &name, const QString &folder) const
    {
        // Puts the script's own error text in the failure message, as a refused pin would
        // otherwise surface only later as a wrong answer from which.
        const Result result = tandrel({QStringLiteral("pin"), name, folder});
        QVERIFY2(result.status == 0, result.err.constData());
    }

    // What a fake agy, started by a new login shell in the folder, saw: its report lines.
    QByteArrayList agyInLoginShell(const QString &shell, const QString &folder) const
    {
        // Removed before the shell starts, so that a report from an earlier call in the same test
        // can't be taken for this one's.
        const QString report = home->at(QStringLiteral("report"));
        QFile::remove(report);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        // The fixture folder comes first, so the fake agy is found before one that is installed on
        // the machine.
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy:")
                                                       + environment.value(QStringLiteral("PATH")));
        // Given to the shell so that a profile's run has a session key to drop.
        environment.insert(QStringLiteral("GEMINI_API_KEY"), QStringLiteral("a key for the whole session"));
        // fish looks for its functions in XDG_CONFIG_HOME when that is set; without it, it uses
        // .config under the temporary HOME. The two removals after this cut the shell off from the
        // running desktop session.
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->at(folder));
        process.setStandardInputFile(QProcess::nullDevice());
        const QString command = QStringLiteral("agy --report '%1' --exit").arg(report);
        // zsh reads .zshrc only when it is interactive, hence -i for it and for bash. fish loads
        // its functions from files in every mode and needs just -l.
        const QStringList options = shell.endsWith(QLatin1String("fish")) ? QStringList{QStringLiteral("-l"), QStringLiteral("-c"), command}
                                                                          : QStringList{QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("-c"), command};
        process.start(shell, options);
        // A failure comes back as a list with one descriptive line. The callers look for lines
        // such as HOME=..., don't find them, and print the joined list, so the reason shows in the
        // test log.
        if (!process.waitForFinished(30000))
            return {"shell did not end"};
        if (process.exitCode() != 0)
            return {"exit " + QByteArray::number(process.exitCode()) + ": " + process.readAllStandardError()};
        return TemporaryHome::readFile(report).split('\n');
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        QVERIFY2(QFileInfo(TemporaryHome::builtScript()).isFile(), "build the tandrel target first");
        profiles.clear();
        Profile main;
        main.id = QUuid::createUuid();
        main.name = QStringLiteral("Main");
        main.home = home->path();
        main.origin = ProfileOrigin::system;
        main.createdAt = wholeSecondsNow();
        profiles.append(main);
        for (const char *folder : {"src/site/docs", "src/site2", "src/api", "elsewhere/deep"})
            home->makeFolder(QString::fromLatin1(folder));
    }
    void cleanup() { home.reset(); }

    // The folder's own pin or its nearest pinned parent's, links resolved on both sides.
    void whichAnswers_data()
    {
        // Expected answers for three pins: src to work, src/site to client and elsewhere/deep to
        // work. For src/site2 the walk upwards goes from src/site2 to src and finds work;
        // comparing text would find src/site and answer client. elsewhere gets Main because a pin
        // reaches downwards only, not up to the parent of the pinned folder.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("the pinned folder") << "src" << QByteArray("work");
        QTest::newRow("under it") << "src/api" << QByteArray("work");
        QTest::newRow("a nested pin wins") << "src/site" << QByteArray("client");
        QTest::newRow("under the nested pin") << "src/site/docs" << QByteArray("client");
        QTest::newRow("a name that only starts alike") << "src/site2" << QByteArray("work");
        QTest::newRow("no pin applies") << "elsewhere" << QByteArray("Main");
        QTest::newRow("the home itself") << "." << QByteArray("Main");
        QTest::newRow("a link into a pinned folder") << "to-docs" << QByteArray("client");
        QTest::newRow("a folder pinned through a link") << "elsewhere/deep" << QByteArray("work");
        QTest::newRow("the link a pin was made through") << "deep-link" << QByteArray("work");
    }
    void whichAnswers()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, profile);
        addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        // to-docs leads to src/site/docs, so its nearest pin is the one on src/site. Following the
        // link's own parents would lead to the home and give Main.
        QVERIFY(QFile::link(home->at(QStringLiteral("src/site/docs")), home->at(QStringLiteral("to-docs"))));
        QVERIFY(QFile::link(home->at(QStringLiteral("elsewhere/deep")), home->at(QStringLiteral("deep-link"))));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        pin(QStringLiteral("client"), QStringLiteral("src/site"));
        // The pin is made through the link, so the row that asks about elsewhere/deep passes only
        // if the link's target was stored.
        pin(QStringLiteral("work"), QStringLiteral("deep-link"));

        QCOMPARE(which(folder), profile);
        // The prompt says the same from inside the folder, and nothing for Main.
        const Result prompt = tandrel({QStringLiteral("prompt")}, folder);
        // Having nothing to show is a success for prompt, so the status is 0 for Main too.
        QCOMPARE(prompt.status, 0);
        QCOMPARE(prompt.out.trimmed(), profile == "Main" ? QByteArray() : profile);
    }

    // The prompt decodes only the pinned profile's record; whatever the file's layout, it says
    // what which says after reading the whole file.
    void promptReadsTheFileAsWhichDoes_data()
    {
        QTest::addColumn<QByteArray>("record"); // the pinned profile's record; @ID@ and @HOME@ filled in
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("keys in another order, other spaces")
            << QByteArray("  {\n\t\"origin\":\"tandrel\" ,\n \"name\" :  \"w\\u006frk\",\n  \"home\": \"@HOME@\",\n  \"id\":\"@ID@\",@REST@\n  }")
            << QByteArray("work");
        QTest::newRow("a lower-case id")
            << QByteArray("  {@REST@,\n    \"home\" : \"@HOME@\",\n    \"id\" : \"@id@\",\n    \"name\" : \"work\",\n    \"origin\" : \"tandrel\"\n  }")
            << QByteArray("work");
        QTest::newRow("a brace shared with a key")
            << QByteArray("  { \"home\" : \"@HOME@\",\n    \"id\" : \"@ID@\",\n    \"name\" : \"work\"\n  }") << QByteArray();
        QTest::newRow("no name") << QByteArray("  {\n    \"home\" : \"@HOME@\",\n    \"id\" : \"@ID@\"\n  }") << QByteArray();
    }
    void promptReadsTheFileAsWhichDoes()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, profile);
        const Profile work = addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        const QByteArray id = work.id.toString(QUuid::WithoutBraces).toUtf8();
        // What every record holds besides, as the one reader of the file asks for it.
        record.replace("@ID@", id.toUpper()).replace("@id@", id.toLower()).replace("@HOME@", work.home.toUtf8());
        record.replace("@REST@", "\"color\":\"sky\", \"createdAt\" : \"" + ProfilesFile::formatDate(work.createdAt).toUtf8() + "\"");
        // The others as the app wrote them, the pinned one in the middle as the row has it.
        QByteArray file = "[\n" + ProfilesFile::encodeProfiles({profiles[0]}).mid(2).chopped(2) + ",\n" + record + ",\n"
                          + ProfilesFile::encodeProfiles({profiles[2]}).mid(2).chopped(2) + "\n]";
        home->write(QStringLiteral(".local/share/Tandrel/profiles.json"), file);

        const Result prompt = tandrel({QStringLiteral("prompt")}, QStringLiteral("src/api"));
        QCOMPARE(prompt.status, 0);
        QCOMPARE(prompt.out.trimmed(), profile);
        // Without a whole record the pin's profile reads as removed.
        const Result which = tandrel({QStringLiteral("which"), QStringLiteral("src/api")});
        QCOMPARE(which.status, profile.isEmpty() ? 1 : 0);
        QCOMPARE(which.out.trimmed(), profile);
    }

    void badInputIsSaidPlainly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        // One text for three spellings. Two of them name no folder, so Main is refused whether or
        // not a folder follows.
        const QByteArray main = "✘ Main needs no pin: a folder without one uses Main. To take a folder back to Main, "
                                "unpin it (tandrel unpin <folder>).\n";
        QTest::newRow("unknown profile") << QStringList{"pin", "nobody", "src"}
                                         << QByteArray("✘ There is no profile called nobody. See: tandrel list\n");
        QTest::newRow("Main") << QStringList{"pin", "Main", "src"} << main;
        QTest::newRow("main in any case") << QStringList{"pin", "MAIN"} << main;
        QTest::newRow("default") << QStringList{"pin", "default"} << main;
        QTest::newRow("missing folder") << QStringList{"pin", "work", "gone"}
                                        << QByteArray("✘ There is no folder ~/gone.\n");
        QTest::newRow("a file") << QStringList{"pin", "work", "notes.txt"}
                                << QByteArray("✘ ~/notes.txt isn't a folder.\n");
        QTest::newRow("no profile") << QStringList{"pin"} << QByteArray("✘ Which profile? See: tandrel help\n");
        QTest::newRow("unpin what has no pin") << QStringList{"unpin", "elsewhere"}
                                               << QByteArray("✘ ~/elsewhere isn't pinned. See: tandrel pins\n");
        // The nearest pin is on the parent src. unpin must not remove that one on behalf of
        // src/api, so it names the folder to unpin instead.
        QTest::newRow("unpin under a pin")
            << QStringList{"unpin", "src/api"}
            << QByteArray("✘ ~/src/api has no pin of its own; it follows ~/src, pinned to work. To unpin that: tandrel unpin ~/src\n");
        QTest::newRow("which of a missing folder") << QStringList{"which", "gone"}
                                                   << QByteArray("✘ There is no folder ~/gone.\n");
    }
    void badInputIsSaidPlainly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        addProfile(QStringLiteral("work"));
        // The target of the row that pins a file; in the other rows it is unused.
        home->write(QStringLiteral("notes.txt"), "text\n");
        pin(QStringLiteral("work"), QStringLiteral("src"));
        // Taken after the pin on src, so there is content to lose. A refused command must leave
        // the file the same to the byte.
        const QByteArray pinsBefore = TemporaryHome::readFile(Paths::supportFolder() + QStringLiteral("/pins"));

        const Result result = tandrel(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, message);
        QCOMPARE(TemporaryHome::readFile(Paths::supportFolder() + QStringLiteral("/pins")), pinsBefore);
    }

    // The file names the profile by id, one pin a line, the folder with its links resolved.
    void thePinsFileAsDocumented()
    {
        const Profile work = addProfile(QStringLiteral("work"));
        QVERIFY(QFile::link(home->at(QStringLiteral("src")), home->at(QStringLiteral("src-link"))));
        pin(QStringLiteral("work"), QStringLiteral("src-link"));
        const QString file = Paths::supportFolder() + QStringLiteral("/pins");
        const QByteArrayList lines = TemporaryHome::readFile(file).split('\n');
        // One heading line, one pin, and the empty piece that split gives after the last line
        // break: three in all.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).startsWith("# "));
        // The pin was made through src-link, yet the line holds the path of src: the id in upper
        // case, a tab, then the full path.
        QCOMPARE(lines.at(1), work.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + '\t' + home->at(QStringLiteral("src")).toUtf8());
        QCOMPARE(lines.at(2), QByteArray());
        // Neither the group nor others may read the file.
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // Pinned by id: a pin is not handed to a new profile that takes the old one's name. It is
    // dropped with a word at the next change; until then it runs nothing.
    void aRemovedProfileTakesItsPinsAlong()
    {
        addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        home->makeFolder(QStringLiteral("old"));
        pin(QStringLiteral("work"), QStringLiteral("old"));
        // Deleted after it was pinned, since pin refuses a folder that doesn't exist. The pin
        // itself outlives the folder.
        QVERIFY(QDir(home->at(QStringLiteral("old"))).removeRecursively());
        // ~/old is listed first although it was pinned second, so the list doesn't follow the
        // order of pinning.
        QCOMPARE(tandrel({QStringLiteral("pins")}).out, QByteArray("~/old  work  (folder gone)\n~/src  work\n"));

        removeProfile(QStringLiteral("work"));
        // Same name, new id. If pins were matched by name, both would silently come back to life
        // here.
        addProfile(QStringLiteral("work"));
        QCOMPARE(tandrel({QStringLiteral("pins")}).out,
                 QByteArray("~/old  (profile removed)  (folder gone)\n~/src  (profile removed)\n"));
        const Result gone = tandrel({QStringLiteral("which"), QStringLiteral("src/api")});
        QCOMPARE(gone.status, 1);
        QCOMPARE(gone.err, QByteArray("✘ ~/src is pinned to a profile that was removed. Unpin it: tandrel unpin ~/src\n"));
        // env would print its variables if it were started, so an empty output shows that the
        // command never ran.
        const Result refused = tandrel({QStringLiteral("here"), QStringLiteral("/usr/bin/env")}, QStringLiteral("src"));
        QCOMPARE(refused.status, 1);
        QVERIFY(refused.out.isEmpty());

        // A pin for another profile and another folder is enough to set off the tidying; both dead
        // pins go in the same run.
        const Result next = tandrel({QStringLiteral("pin"), QStringLiteral("client"), QStringLiteral("elsewhere")});
        QCOMPARE(next.status, 0);
        // The order of the two lines is left open, so either one is accepted.
        QVERIFY2(next.out.startsWith("Unpinned ~/src: its profile was removed.\nUnpinned ~/old: its profile was removed.\n")
                     || next.out.startsWith("Unpinned ~/old: its profile was removed.\nUnpinned ~/src: its profile was removed.\n"),
                 next.out.constData());
        QCOMPARE(tandrel({QStringLiteral("pins")}).out, QByteArray("~/elsewhere  client\n"));

        // The app, once it has removed a profile, names it by its id.
        const Result byId = tandrel({QStringLiteral("unpin"), QStringLiteral("--profile"),
                                     profiles.at(1).id.toString(QUuid::WithoutBraces)});
        QCOMPARE(byId.status, 0);
        QCOMPARE(byId.out, QByteArray("Unpinned ~/elsewhere.\n"));
        QCOMPARE(tandrel({QStringLiteral("pins")}).out, QByteArray());
    }

    // With Tandrel gone (the package purged), plain agy starts nothing, in bash, zsh and fish: a
    // pinned folder's account is not the user's own. It says how to have the user's agy back.
    void onceTandrelIsGonePlainAgyRunsNothing_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("startupFile");
        QTest::newRow("bash") << "/bin/bash" << "~/.bashrc";
        QTest::newRow("zsh") << "/usr/bin/zsh" << "~/.zshrc";
        QTest::newRow("fish") << "/usr/bin/fish" << "~/.config/fish/functions/agy.fish";
    }
    void onceTandrelIsGonePlainAgyRunsNothing()
    {
        QFETCH(QString, shell);
        QFETCH(QString, startupFile);
        if (!QFileInfo(shell).isExecutable())
            QSKIP(qPrintable(shell + " is not installed"));
        home->write(QStringLiteral(".bashrc"), "");
        home->write(QStringLiteral(".zshrc"), "");
        home->makeFolder(QStringLiteral(".config/fish"));
        addProfile(QStringLiteral("work"));
        // A copy of the program stands for the installed one, so it can be removed.
        home->makeFolder(QStringLiteral("usr/bin"));
        const QString program = home->at(QStringLiteral("usr/bin/tandrel"));
        QVERIFY(QFile::copy(TemporaryHome::builtScript(), program));
        QProcess pinning;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        pinning.setProcessEnvironment(environment);
        pinning.setWorkingDirectory(home->path());
        home->makeFolder(QStringLiteral("src"));
        pinning.start(program, {QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("src")});
        QVERIFY(pinning.waitForFinished(30000));
        QCOMPARE(pinning.exitCode(), 0);
        QVERIFY(QFile::remove(program));

        for (const char *folder : {"src", "."}) {
            QProcess shellRun;
            QProcessEnvironment withAgy = environment;
            withAgy.insert(QStringLiteral("PATH"), qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy:/usr/bin:/bin"));
            shellRun.setProcessEnvironment(withAgy);
            shellRun.setWorkingDirectory(home->at(QLatin1String(folder)));
            shellRun.setStandardInputFile(QProcess::nullDevice());
            const QString report = home->at(QStringLiteral("report"));
            const QString command = QStringLiteral("agy --report '%1' --exit").arg(report);
            shellRun.start(shell, shell.endsWith(QLatin1String("fish")) ? QStringList{QStringLiteral("-l"), QStringLiteral("-c"), command}
                                                                        : QStringList{QStringLiteral("-i"), QStringLiteral("-c"), command});
            QVERIFY(shellRun.waitForFinished(30000));
            QCOMPARE(shellRun.exitCode(), 1);
            QVERIFY2(!QFileInfo::exists(report), folder);
            const QByteArray said = shellRun.readAllStandardError();
            QVERIFY2(said.contains("agy: Tandrel is not installed any more (" + QFile::encodeName(program)
                                   + " is gone), so agy doesn't start: a folder may be pinned to a profile, and there your own "
                                     "account would be the wrong one. To use your own agy, remove Tandrel's agy function from "
                                   + startupFile.toUtf8() + '\n'),
                     said.constData());
        }
    }

    // The first pin writes the folder function beside the shortcuts; the last unpin takes it
    // out again and leaves each start-up file exactly as it was, a linked one included.
    void theFolderFunctionComesAndGoesWithThePins()
    {
        home->write(QStringLiteral("dotfiles/bashrc"), "export A=1\n");
        QVERIFY(QFile::link(home->at(QStringLiteral("dotfiles/bashrc")), home->at(QStringLiteral(".bashrc"))));
        home->write(QStringLiteral(".zshrc"), "export B=2\n\n");
        home->makeFolder(QStringLiteral(".config/fish"));
        addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        pin(QStringLiteral("work"), QStringLiteral("elsewhere"));

        const QByteArray script = TemporaryHome::builtScript().toUtf8();
        const QByteArray bashrc = home->read(QStringLiteral("dotfiles/bashrc"));
        QCOMPARE(bashrc, "export A=1\n\n# Antigravity folder pins (managed by Tandrel)\nfunction agy { if [ -x \"" + script
                             + "\" ]; then \"" + script + "\" here agy \"$@\"; else printf \"%s\\n\" \"agy: Tandrel is not installed "
                               "any more (" + script + " is gone), so agy doesn't start: a folder may be pinned to a profile, and "
                               "there your own account would be the wrong one. To use your own agy, remove Tandrel's agy "
                               "function from ~/.bashrc\" >&2; return 1; fi; }\n");
        QVERIFY(QFileInfo(home->at(QStringLiteral(".bashrc"))).isSymLink());
        QVERIFY(home->read(QStringLiteral(".zshrc")).contains("# Antigravity folder pins (managed by Tandrel)\nfunction agy {"));
        QVERIFY(home->read(QStringLiteral(".config/fish/functions/agy.fish")).startsWith("# Antigravity folder pins (managed by Tandrel)\n"));

        QCOMPARE(tandrel({QStringLiteral("unpin"), QStringLiteral("src")}).status, 0);
        QVERIFY(home->read(QStringLiteral(".zshrc")).contains("function agy {"));
        QCOMPARE(tandrel({QStringLiteral("unpin"), QStringLiteral("elsewhere")}).status, 0);
        QCOMPARE(home->read(QStringLiteral("dotfiles/bashrc")), QByteArray("export A=1\n"));
        QCOMPARE(home->read(QStringLiteral(".zshrc")), QByteArray("export B=2\n\n"));
        QVERIFY(QFileInfo(home->at(QStringLiteral(".bashrc"))).isSymLink());
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".config/fish/functions/agy.fish"))));
    }

    // Turned off, plain agy is the user's own everywhere and stays so through new pins; the
    // pins themselves stay, and turning it on brings the function back.
    void followingThePinsCanBeTurnedOff()
    {
        home->write(QStringLiteral(".bashrc"), "export A=1\n");
        home->makeFolder(QStringLiteral(".config/fish"));
        addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        const QString fishFunction = QStringLiteral(".config/fish/functions/agy.fish");
        // Without an argument follow only reports, and it is on although nothing has turned it on.
        QCOMPARE(tandrel({QStringLiteral("follow")}).out, QByteArray("on\n"));

        QCOMPARE(tandrel({QStringLiteral("follow"), QStringLiteral("off")}).status, 0);
        QCOMPARE(tandrel({QStringLiteral("follow")}).out, QByteArray("off\n"));
        QCOMPARE(home->read(QStringLiteral(".bashrc")), QByteArray("export A=1\n"));
        QVERIFY(!QFileInfo::exists(home->at(fishFunction)));
        // The setting concerns the shell function alone; which still reads the pins.
        QCOMPARE(which(QStringLiteral("src")), QByteArray("work"));
        // A first pin again, while off, adds nothing.
        QCOMPARE(tandrel({QStringLiteral("unpin"), QStringLiteral("src")}).status, 0);
        pin(QStringLiteral("work"), QStringLiteral("elsewhere"));
        QCOMPARE(home->read(QStringLiteral(".bashrc")), QByteArray("export A=1\n"));

        QCOMPARE(tandrel({QStringLiteral("follow"), QStringLiteral("on")}).status, 0);
        QVERIFY(home->read(QStringLiteral(".bashrc")).contains("# Antigravity folder pins (managed by Tandrel)\nfunction agy {"));
        QVERIFY(QFileInfo::exists(home->at(fishFunction)));
        // Turning it on twice must not add a second copy, hence the count of 1 below.
        QCOMPARE(tandrel({QStringLiteral("follow"), QStringLiteral("on")}).status, 0);
        QCOMPARE(home->read(QStringLiteral(".bashrc")).count("function agy {"), 1);

        const Result wrong = tandrel({QStringLiteral("follow"), QStringLiteral("maybe")});
        QCOMPARE(wrong.status, 1);
        QVERIFY2(wrong.err.contains("follow takes on or off, not maybe"), wrong.err.constData());
    }

    // A user's own agy function file for fish is theirs: never replaced, never removed.
    void aUsersOwnFishFunctionStays()
    {
        // No heading line of Tandrel's in it, which sets it apart from the file that
        // theFolderFunctionComesAndGoesWithThePins expects.
        home->write(QStringLiteral(".config/fish/functions/agy.fish"), "function agy; echo mine; end\n");
        addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        // Checked after a pin and an unpin together, so neither the writing nor the clearing step
        // may have touched the file.
        QCOMPARE(tandrel({QStringLiteral("unpin"), QStringLiteral("src")}).status, 0);
        QCOMPARE(home->read(QStringLiteral(".config/fish/functions/agy.fish")), QByteArray("function agy; echo mine; end\n"));
    }

    // A new login shell in a pinned folder runs plain agy as the profile, without the
    // session's keys; in any other folder it runs the user's own agy as before.
    void aNewLoginShellFollowsThePin_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::newRow("bash") << "bash";
        QTest::newRow("zsh") << "zsh";
        QTest::newRow("fish") << "fish";
    }
    void aNewLoginShellFollowsThePin()
    {
        QFETCH(QString, shell);
        // Looked up with the test's own PATH; a machine without zsh or fish skips that row and
        // doesn't fail it.
        const QString program = QStandardPaths::findExecutable(shell);
        if (program.isEmpty())
            QSKIP("this shell is not installed");
        // A bash login shell reads ~/.bash_profile, which on most systems reads ~/.bashrc; it
        // comes after /etc/profile, which sets PATH anew.
        home->write(QStringLiteral(".bash_profile"),
                    "PATH='" + QFile::encodeName(qEnvironmentVariable("TANDREL_FIXTURE_DIR")) + "/agy':$PATH\n. ~/.bashrc\n");
        // The start-up files exist before the pin is made, so the function has a place to go for
        // whichever shell the row starts.
        home->write(QStringLiteral(".bashrc"), "");
        home->write(QStringLiteral(".zshrc"), "");
        home->makeFolder(QStringLiteral(".config/fish"));
        const Profile work = addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));

        const QByteArrayList pinned = agyInLoginShell(program, QStringLiteral("src/api"));
        // The fake agy reports its own HOME, so this line shows which profile it was started as.
        QVERIFY2(pinned.contains("HOME=" + work.home.toUtf8()), pinned.join('\n').constData());
        // Only HOME changes: the command stays in the folder it was called from and its arguments
        // arrive unaltered.
        QVERIFY(pinned.contains("cwd=" + home->at(QStringLiteral("src/api")).toUtf8()));
        QVERIFY(pinned.contains("arg=--exit"));

        // The same shell with the same function, in a folder without a pin, must leave HOME as it
        // was.
        const QByteArrayList unpinned = agyInLoginShell(program, QStringLiteral("elsewhere"));
        QVERIFY2(unpinned.contains("HOME=" + home->path().toUtf8()), unpinned.join('\n').constData());
    }

    // What plain agy runs starts as every profile's programs do: its HOME, no session keys.
    void hereRunsAsThePinnedProfile()
    {
        const Profile work = addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.insert(QStringLiteral("GEMINI_API_KEY"), QStringLiteral("session key"));
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QProcess::nullDevice());
        for (const auto &[folder, expectedHome, keyKept] :
             {std::tuple{QStringLiteral("src/site"), work.home, false}, std::tuple{QStringLiteral("elsewhere"), home->path(), true}}) {
            process.setWorkingDirectory(home->at(folder));
            process.start(TemporaryHome::builtScript(), QStringList{"here", "env"});
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitCode(), 0);
            const QByteArrayList lines = process.readAllStandardOutput().split('\n');
            QVERIFY2(lines.contains("HOME=" + expectedHome.toUtf8()), qPrintable(folder));
            QCOMPARE(lines.contains("GEMINI_API_KEY=session key"), keyKept);
        }
    }

    void listingWithoutPins()
    {
        // No profile is added either, so listing has to succeed and stay silent in a home where
        // nothing has been pinned yet.
        const Result result = tandrel({QStringLiteral("pins")});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QByteArray());
    }
};

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestFolderPins)
#include "test_folder_pins.moc"
