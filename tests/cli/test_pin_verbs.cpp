#include "homes/temporary_home.h"

#include "core/pins_file.h"
#include "core/profile_identity.h"
#include "core/profiles_file.h"
#include "homes/shell_shortcut.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

// The pin verbs of the tandrel program as users meet them: hand-edited and damaged pins files,
// hostile lock files and folder names, runs at once, and shells set up after the first pin.
class TestPinVerbs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;
    QList<Profile> profiles;

    struct Result {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        return environment;
    }

    Result tandrel(const QStringList &arguments, const QString &folder = {}, int timeoutMs = 30000) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(home->at(folder));
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(TemporaryHome::builtScript(), arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {-2, {}, "did not end"};
        }
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    Profile &addProfile(const QString &name)
    {
        Profile p;
        p.id = QUuid::createUuid();
        p.name = name;
        p.home = ProfileHome::create(name, false, false);
        p.origin = ProfileOrigin::tandrel;
        p.createdAt = wholeSecondsNow();
        profiles.append(p);
        [&] { QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles)); }();
        return profiles.last();
    }

    void pin(const QString &name, const QString &folder) const
    {
        const Result result = tandrel({QStringLiteral("pin"), name, folder});
        QVERIFY2(result.status == 0, result.err.constData());
    }

    QByteArray pinsFile() const { return TemporaryHome::readFile(PinsFile::path()); }
    QByteArray idOf(const Profile &p) const { return p.id.toString(QUuid::WithoutBraces).toUpper().toUtf8(); }

    // Plain agy in a new login shell in the folder: the HOME the fake agy saw.
    QByteArray agyHomeInLoginShell(const QString &shell, const QString &folder) const
    {
        const QString report = home->at(QStringLiteral("report"));
        QFile::remove(report);
        QProcess process;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/agy:") + env.value(QStringLiteral("PATH")));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home->at(folder));
        process.setStandardInputFile(QProcess::nullDevice());
        const QString command = QStringLiteral("agy --report '%1' --exit").arg(report);
        process.start(shell, shell.endsWith(QLatin1String("fish")) ? QStringList{"-l", "-c", command} : QStringList{"-l", "-i", "-c", command});
        if (!process.waitForFinished(30000))
            return "shell did not end";
        for (const QByteArray &line : TemporaryHome::readFile(report).split('\n'))
            if (line.startsWith("HOME="))
                return line.mid(5);
        return "no agy ran: " + process.readAllStandardError();
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        profiles.clear();
        Profile main;
        main.id = QUuid::createUuid();
        main.name = QStringLiteral("Main");
        main.home = home->path();
        main.origin = ProfileOrigin::system;
        main.createdAt = wholeSecondsNow();
        profiles.append(main);
        for (const char *folder : {"src/api", "src/site", "elsewhere"})
            home->makeFolder(QString::fromLatin1(folder));
        home->write(QStringLiteral(".bashrc"), "export A=1\n");
    }
    void cleanup() { home.reset(); }

    // A damaged line never gives Main: which and here refuse as for a removed profile.
    void aDamagedPinRunsNothing_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("an id that can't be read") << QByteArray("not-a-uuid\t@HOME@/src");
        QTest::newRow("and ~ for the home") << QByteArray("not-a-uuid\t~/src");
    }
    void aDamagedPinRunsNothing()
    {
        QFETCH(QByteArray, line);
        home->write(QStringLiteral(".local/share/Tandrel/pins"), line.replace("@HOME@", home->path().toUtf8()) + '\n');
        const Result which = tandrel({QStringLiteral("which"), QStringLiteral("src/api")});
        QCOMPARE(which.status, 1);
        QCOMPARE(which.err, QByteArray("✘ ~/src is pinned to a profile that was removed. Unpin it: tandrel unpin ~/src\n"));
        const Result here = tandrel({QStringLiteral("here"), QStringLiteral("/usr/bin/env")}, QStringLiteral("src/api"));
        QCOMPARE(here.status, 1);
        QVERIFY(here.out.isEmpty());
        QVERIFY2(here.err.startsWith("✘ ~/src is pinned to a profile that was removed, so /usr/bin/env doesn't start here."), here.err.constData());
        QCOMPARE(tandrel({QStringLiteral("prompt")}, QStringLiteral("src/api")).out, QByteArray());
    }

    // Hand-edited lines: read as meant where the meaning is plain, kept and said where it is not,
    // and never dropped by the next pin.
    void handEditedPinsAreKept()
    {
        const Profile work = addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        const QByteArray id = idOf(work);
        const QByteArray src = home->at(QStringLiteral("src")).toUtf8();
        home->write(QStringLiteral(".local/share/Tandrel/pins"), "# my note\r\n" + id + '\t' + src + "/\r\n" + "no tab here\n" + id
                                                                     + "\trelative/folder\n" + idOf(profiles.at(2)) + '\t' + src + '\n');
        QCOMPARE(tandrel({QStringLiteral("which"), QStringLiteral("src/api")}).out, QByteArray("work\n"));
        const Result listed = tandrel({QStringLiteral("pins")});
        QCOMPARE(listed.out, QByteArray("~/src  work\n"));
        QVERIFY2(listed.err.contains("Line 3 of ~/.local/share/Tandrel/pins isn't a pin Tandrel can read (no tab between the profile "
                                     "and the folder); it stays as it is."),
                 listed.err.constData());
        QVERIFY(listed.err.contains("Line 5 of"));

        pin(QStringLiteral("client"), QStringLiteral("elsewhere"));
        const QByteArray after = pinsFile();
        for (const QByteArray &kept : {QByteArray("# my note\n"), QByteArray("no tab here\n"), id + "\trelative/folder\n",
                                       idOf(profiles.at(2)) + '\t' + src + '\n'})
            QVERIFY2(after.contains(kept), after.constData());
        QVERIFY(after.contains(id + '\t' + src + '\n'));
    }

    // which answers for any folder, a name with a line break included; only a pin refuses it.
    void whichOfAFolderWithALineBreak()
    {
        addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        home->makeFolder(QStringLiteral("src/nl\nx"));
        QCOMPARE(tandrel({QStringLiteral("which"), home->at(QStringLiteral("src/nl\nx"))}).out, QByteArray("work\n"));
        const Result refused = tandrel({QStringLiteral("pin"), QStringLiteral("work"), home->at(QStringLiteral("src/nl\nx"))});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.err, QByteArray("✘ A folder whose name holds a line break can't be pinned.\n"));
    }

    void theRootCannotBePinned()
    {
        addProfile(QStringLiteral("work"));
        QVERIFY(QFile::link(QStringLiteral("/"), home->at(QStringLiteral("to-root"))));
        for (const QString &folder : {QStringLiteral("/"), home->at(QStringLiteral("to-root"))}) {
            const Result refused = tandrel({QStringLiteral("pin"), QStringLiteral("work"), folder});
            QCOMPARE(refused.status, 1);
            QCOMPARE(refused.err, QByteArray("✘ / can't be pinned: every folder on this computer would run as work. Pin the folders you mean.\n"));
        }
        QVERIFY(!QFileInfo::exists(PinsFile::path()));
    }

    // A FIFO in the lock's place is refused at once instead of hanging every change.
    void aFifoForALockIsRefused()
    {
        addProfile(QStringLiteral("work"));
        QDir().mkpath(Paths::supportFolder());
        QVERIFY(::mkfifo(QFile::encodeName(PinsFile::path() + QStringLiteral(".lock")).constData(), 0600) == 0);
        for (const QStringList &arguments : {QStringList{"pin", "work", "src"}, QStringList{"unpin", "src"}, QStringList{"follow", "off"}}) {
            const Result refused = tandrel(arguments, {}, 20000);
            QCOMPARE(refused.status, 1);
            QCOMPARE(refused.err, QByteArray("✘ Couldn't change the pins: ~/.local/share/Tandrel/pins.lock can't be opened as a lock file.\n"));
        }
    }

    // Twenty pins at once in twenty folders: every one is kept, and a copy a killed run left goes.
    void pinsAtOnceAllStay()
    {
        addProfile(QStringLiteral("work"));
        QDir().mkpath(Paths::supportFolder());
        home->write(QStringLiteral(".local/share/Tandrel/pins.Ab12Cd"), "left by a run that was killed\n");
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 20; ++i) {
            home->makeFolder(QStringLiteral("many/%1").arg(i));
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment());
            process->setStandardInputFile(QProcess::nullDevice());
            process->start(TemporaryHome::builtScript(), {QStringLiteral("pin"), QStringLiteral("work"), home->at(QStringLiteral("many/%1").arg(i))});
            runs.push_back(std::move(process));
        }
        for (const auto &process : runs) {
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
        }
        QCOMPARE(PinsFile::read().size(), 20);
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".local/share/Tandrel/pins.Ab12Cd"))));
    }

    // Each command says what it really did about plain agy.
    void aPinSaysWhatPlainAgyDoes()
    {
        addProfile(QStringLiteral("work"));
        QCOMPARE(tandrel({QStringLiteral("follow"), QStringLiteral("off")}).status, 0);
        const Result off = tandrel({QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("src")});
        QCOMPARE(off.status, 0);
        QVERIFY2(!off.out.contains("plain agy there runs as"), off.out.constData());
        QVERIFY(off.out.contains("tandrel here agy there runs as work"));
        QCOMPARE(tandrel({QStringLiteral("follow"), QStringLiteral("on")}).status, 0);

        // Pins and no function (a run killed in between): the next pin puts it back and says so.
        home->write(QStringLiteral(".bashrc"), "export A=1\n");
        const Result back = tandrel({QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("elsewhere")});
        QVERIFY2(back.out.contains("plain agy there runs as work"), back.out.constData());
        QVERIFY(home->read(QStringLiteral(".bashrc")).contains("# Antigravity folder pins (managed by Tandrel)\nfunction agy {"));

        // A start-up file that is not UTF-8 is left alone, and the pin says plain agy won't follow.
        home->write(QStringLiteral(".bashrc"), "export A='\xff'\n");
        const Result notUtf8 = tandrel({QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("src/api")});
        QCOMPARE(notUtf8.status, 0);
        QVERIFY2(!notUtf8.out.contains("plain agy there runs as"), notUtf8.out.constData());
        QVERIFY(notUtf8.out.contains("~/.bashrc isn't UTF-8 text, so it was left as it is"));
        QCOMPARE(home->read(QStringLiteral(".bashrc")), QByteArray("export A='\xff'\n"));

        // Follow off where a file holding the function can't be edited: it says plain agy still
        // follows the pins there, and the file stays as it is.
        home->write(QStringLiteral(".bashrc"), "export A=1\n");
        home->makeFolder(QStringLiteral("src/web"));
        QCOMPARE(tandrel({QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("src/web")}).status, 0);
        const QByteArray withFunction = home->read(QStringLiteral(".bashrc")) + "export B='\xff'\n";
        home->write(QStringLiteral(".bashrc"), withFunction);
        const Result stays = tandrel({QStringLiteral("follow"), QStringLiteral("off")});
        QCOMPARE(stays.status, 1);
        QVERIFY2(!stays.out.contains("Plain agy runs as you everywhere"), stays.out.constData());
        QVERIFY2(stays.err.contains("Plain agy still follows your pins in ~/.bashrc"), stays.err.constData());
        QVERIFY(stays.err.contains("~/.bashrc isn't UTF-8 text, so it was left as it is"));
        QCOMPARE(home->read(QStringLiteral(".bashrc")), withFunction);
    }

    // Only .bashrc at the first pin; zsh and fish set up later get the function at the next pin,
    // and plain agy follows the pin in new login shells of all three.
    void aShellSetUpAfterTheFirstPinFollows()
    {
        home->write(QStringLiteral(".bash_profile"),
                    "PATH='" + QFile::encodeName(qEnvironmentVariable("TANDREL_FIXTURE_DIR")) + "/agy':$PATH\n. ~/.bashrc\n");
        const Profile work = addProfile(QStringLiteral("work"));
        ShellShortcut::addBashAlias(QStringLiteral("work"), work.home);
        pin(QStringLiteral("work"), QStringLiteral("src"));
        QVERIFY(!QFileInfo::exists(home->at(QStringLiteral(".zshrc"))));
        home->write(QStringLiteral(".zshrc"), "PATH='" + QFile::encodeName(qEnvironmentVariable("TANDREL_FIXTURE_DIR")) + "/agy':$PATH\n");
        home->write(QStringLiteral(".config/fish/config.fish"),
                    "set -gx PATH '" + QFile::encodeName(qEnvironmentVariable("TANDREL_FIXTURE_DIR")) + "/agy' $PATH\n");
        // The doctor looks at every shell in use, not only the login shell.
        const Result doctor = tandrel({QStringLiteral("doctor")}, {}, 120000);
        QVERIFY2(doctor.out.contains("✘ plain agy doesn't follow the pins, ~/.zshrc has no folder function, "
                                     "~/.config/fish/functions/agy.fish is missing: tandrel follow on adds it"),
                 doctor.out.constData());
        pin(QStringLiteral("work"), QStringLiteral("elsewhere"));
        QVERIFY(tandrel({QStringLiteral("doctor")}, {}, 120000).out.contains("✔ plain agy follows the pins (~/.bashrc, ~/.zshrc, "
                                                                             "~/.config/fish/functions/agy.fish)"));
        // The agy-work shortcut, which only bash had, came along too.
        QVERIFY(home->read(QStringLiteral(".zshrc")).contains("alias agy-work="));
        QVERIFY(home->read(QStringLiteral(".config/fish/functions/agy-work.fish")).contains("managed by Tandrel"));
        for (const QString &shell : {QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")}) {
            const QString program = QStandardPaths::findExecutable(shell);
            if (program.isEmpty())
                continue;
            QCOMPARE(agyHomeInLoginShell(program, QStringLiteral("src/api")), work.home.toUtf8());
        }
    }

    // A list set aside as damaged is no reason to drop pins: their homes may all be there.
    void aSetAsideProfilesFileDropsNoPins()
    {
        const Profile work = addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        // As the app leaves it: the damaged list aside, a new one with new ids.
        home->write(QStringLiteral(".local/share/Tandrel/profiles.json.unreadable-20270104-230000"), "[ damaged");
        profiles[1].id = QUuid::createUuid();
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles));
        const Result next = tandrel({QStringLiteral("pin"), QStringLiteral("client"), QStringLiteral("elsewhere")});
        QCOMPARE(next.status, 0);
        QVERIFY2(!next.out.contains("Unpinned"), next.out.constData());
        QVERIFY(pinsFile().contains(idOf(work) + '\t' + home->at(QStringLiteral("src")).toUtf8()));
    }

    // A profile missing from the list whose home still holds its record keeps its pins.
    void aPinWhoseHomeIsThereStays()
    {
        const Profile work = addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        pin(QStringLiteral("work"), QStringLiteral("src"));
        ProfileIdentity::keep(work);
        profiles.removeAt(1);
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles));
        const Result next = tandrel({QStringLiteral("pin"), QStringLiteral("client"), QStringLiteral("elsewhere")});
        QCOMPARE(next.status, 0);
        QVERIFY2(!next.out.contains("Unpinned"), next.out.constData());
        QVERIFY(pinsFile().contains(idOf(work) + '\t' + home->at(QStringLiteral("src")).toUtf8()));
        // Once the home is gone too, the pin goes with a word.
        QVERIFY(QDir(work.home).removeRecursively());
        const Result after = tandrel({QStringLiteral("pin"), QStringLiteral("client"), QStringLiteral("src/api")});
        QVERIFY2(after.out.startsWith("Unpinned ~/src: its profile was removed.\n"), after.out.constData());
    }

    // A folder name that is not UTF-8 keeps its bytes: pinned, answered, listed as \xNN.
    void aFolderNameThatIsNotUtf8()
    {
        addProfile(QStringLiteral("work"));
        addProfile(QStringLiteral("client"));
        const QByteArray base = QFile::encodeName(home->path());
        for (const char *name : {"/caf\xe9", "/caf\xe8"})
            QVERIFY(::mkdir((base + name).constData(), 0700) == 0);
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(home->path());
        // The names go through a shell, so they reach the program as bytes.
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" pin work \"$(printf 'caf\\351')\" && \"$0\" pin client "
                                                                                         "\"$(printf 'caf\\350')\" && \"$0\" which \"$(printf 'caf\\351')\""),
                                                  TemporaryHome::builtScript()});
        QVERIFY(process.waitForFinished(30000));
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QVERIFY2(out.contains("✔ ~/caf\\xe9 is pinned to work"), out.constData());
        QVERIFY(out.endsWith("work\n"));
        QVERIFY(pinsFile().contains(base + "/caf\xe9\n"));
        QVERIFY(pinsFile().contains(base + "/caf\xe8\n"));
        const QJsonArray listed = QJsonDocument::fromJson(tandrel({QStringLiteral("pins"), QStringLiteral("--json")}).out).array();
        QStringList folders;
        for (const QJsonValue &entry : listed)
            folders.append(entry[QStringLiteral("folder")].toString());
        folders.sort();
        QCOMPARE(folders, (QStringList{home->path() + QStringLiteral("/caf\\xe8"), home->path() + QStringLiteral("/caf\\xe9")}));
    }

    // As a shell runs it: through a link, with PWD the way the user came; in a removed folder,
    // not a word.
    void thePromptThroughALinkAndInARemovedFolder()
    {
        addProfile(QStringLiteral("work"));
        pin(QStringLiteral("work"), QStringLiteral("src/site"));
        QVERIFY(QFile::link(home->at(QStringLiteral("src/site")), home->at(QStringLiteral("elsewhere/to-site"))));
        home->makeFolder(QStringLiteral("src/site/gone"));
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(home->path());
        process.start(QStringLiteral("/bin/bash"),
                      {QStringLiteral("--norc"), QStringLiteral("-c"),
                       QStringLiteral("cd elsewhere/to-site && \"$0\" prompt && cd gone && rmdir ../gone && \"$0\" prompt; echo end"),
                       TemporaryHome::builtScript()});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("work\nend\n"));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestPinVerbs)
#include "test_pin_verbs.moc"
