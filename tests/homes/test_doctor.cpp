#include "temporary_home.h"
#include "../status/fake_agy.h"

#include "core/profiles_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <unistd.h>

// tandrel doctor in a temporary home: each fault a user can make shows as its own ✘ line with
// what to do, and fails the run. Sign-ins are read in the same home (the token files of the
// profiles); the built app beside it runs as a throwaway account in test_pins_as_an_account.
class TestDoctor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> home;

    QPair<int, QByteArray> doctor(const QStringList &arguments = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("GEMINI_API_KEY"), QStringLiteral("k"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(TemporaryHome::builtScript(), QStringList{QStringLiteral("doctor")} + arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput()};
    }

    QByteArray run(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home->path());
        process.start(TemporaryHome::builtScript(), arguments);
        process.waitForFinished(60000);
        return process.readAllStandardError();
    }

private slots:
    void init()
    {
        home = std::make_unique<TemporaryHome>();
        QVERIFY(home->isValid());
        home->write(QStringLiteral(".bashrc"), "");
        // Gives the shared skills folder some content. The work profile links to this folder, and
        // one of the faults below deletes it.
        home->write(QStringLiteral(".gemini/config/skills/a.md"), "skill\n");
        QList<Profile> profiles;
        for (const char *name : {"Main", "work"}) {
            Profile p;
            p.id = QUuid::createUuid();
            p.name = QString::fromLatin1(name);
            p.origin = p.name == QLatin1String("Main") ? ProfileOrigin::system : ProfileOrigin::tandrel;
            // Main lives in the temporary home itself, while work gets a folder of its own from
            // ProfileHome::create.
            p.home = p.name == QLatin1String("Main") ? home->path() : ProfileHome::create(p.name, true, true);
            p.createdAt = wholeSecondsNow();
            profiles.append(p);
        }
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles));
        // The folder is made before the pin, and the relative name src resolves against the home
        // because run() starts the script there.
        home->makeFolder(QStringLiteral("src"));
        QVERIFY(run({QStringLiteral("pin"), QStringLiteral("work"), QStringLiteral("src")}).isEmpty());
    }
    // The old home has to go before init() makes the next one. If it were replaced there instead,
    // the new object would set its overrides first and the old one's destructor would then clear
    // them.
    void cleanup() { home.reset(); }

    void eachFaultHasItsLine_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a home others can read")
            << "chmod 755 ~/.tandrel/work" << QByteArray("✘ ~/.tandrel/work can be read by others (mode 755): chmod 700 ~/.tandrel/work");
        QTest::newRow("a shared link that leads nowhere")
            << "rm -r ~/.gemini/config/skills"
            << QByteArray("✘ links that lead nowhere: ~/.tandrel/work/.gemini/config/skills: remove them (rm ~/.tandrel/work/.gemini/config/skills) or put back what they led to");
        QTest::newRow("no shortcut")
            << "printf '' > ~/.bashrc" << QByteArray("✘ agy-work is not in ~/.bashrc: tandrel create work adds it");
        QTest::newRow("a shell set up after the profile")
            << "touch ~/.zshrc" << QByteArray("✘ agy-work is not in ~/.zshrc: tandrel create work adds it");
        QTest::newRow("fish set up after the profile")
            << "mkdir -p ~/.config/fish" << QByteArray("✘ agy-work is not in ~/.config/fish/functions/agy-work.fish: tandrel create work adds it");
        QTest::newRow("no folder function")
            << "grep -v 'folder pins\\|^function agy' ~/.bashrc > ~/b; mv ~/b ~/.bashrc"
            << QByteArray("✘ plain agy doesn't follow the pins, ~/.bashrc has no folder function: tandrel follow on adds it");
        QTest::newRow("a pinned folder gone")
            << "rmdir ~/src" << QByteArray("✘ pinned folders that are gone: ~/src: tandrel unpin each");
    }
    void eachFaultHasItsLine()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, line);
        const auto [before, healthy] = doctor();
        QVERIFY2(!healthy.contains(line), healthy.constData());
        QVERIFY(healthy.contains("✔ ~/.tandrel/work is yours and private"));
        QVERIFY(healthy.contains("✔ set here and kept out of every profile but Main: GEMINI_API_KEY"));

        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home->path());
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), fault});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(shell.exitCode(), 0);

        const auto [status, output] = doctor();
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("  " + line + '\n'), output.constData());
    }

    void signIn(const QString &profile, const QString &email) const
    {
        home->write(QStringLiteral(".tandrel/%1/.gemini/jetski-standalone-oauth-token").arg(profile),
                    QStringLiteral("{\"token\":{\"access_token\":\"t\"},\"id_token_email\":\"%1\"}").arg(email).toUtf8());
    }

    // agy running as Main in a folder pinned to work is work on the wrong account.
    void agyOnTheWrongAccount()
    {
        FakeAgyProcesses agy;
        const QByteArray src = QFile::encodeName(home->at(QStringLiteral("src")));
        const qint64 pid = agy.start(FakeAgyProcesses::fixturePath(), {},
                                     FakeAgyProcesses::environmentWith({QStringLiteral("HOME=") + home->path()}), [src] {
                                         if (::chdir(src.constData()) != 0)
                                             ::_exit(127);
                                     });
        QVERIFY(pid);
        const auto [status, output] = doctor();
        QCOMPARE(status, 1);
        QVERIFY2(output.contains(QStringLiteral("  ✘ agy of Main runs in ~/src, which is pinned to work (process %1): end it and run "
                                                "agy there again, which starts it as work\n").arg(pid).toUtf8()),
                 output.constData());
        QVERIFY(output.contains("  ✔ no agy of work runs in a folder pinned to another profile\n"));
    }

    // An e-mail address is one account whatever its case.
    void sameAccountInAnyCase()
    {
        const QList<Profile> profiles = ProfilesFile::read(Paths::profilesFilePath()).profiles;
        Profile client;
        client.id = QUuid::createUuid();
        client.name = QStringLiteral("client");
        client.origin = ProfileOrigin::tandrel;
        client.home = ProfileHome::create(client.name, true, true);
        client.createdAt = wholeSecondsNow();
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles + QList<Profile>{client}));
        signIn(QStringLiteral("work"), QStringLiteral("Alex@example.com"));
        signIn(QStringLiteral("client"), QStringLiteral("alex@example.com"));
        const auto [status, output] = doctor();
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("  ✘ work and client are signed in as the same account, Alex@example.com: sign out of one of them"),
                 output.constData());
        QVERIFY2(output.contains("  ✘ client and work are signed in as the same account, alex@example.com"), output.constData());

        signIn(QStringLiteral("client"), QStringLiteral("client@example.com"));
        const auto [apartStatus, apart] = doctor({QStringLiteral("client")});
        QVERIFY2(apart.contains("  ✔ signed in as client@example.com\n"), apart.constData());
        QVERIFY2(apart.contains("  ✔ no other profile is signed in as client@example.com\n"), apart.constData());
    }

    // A pin whose profile was removed runs nothing in its folder: a fault, with what to do.
    void aPinWhoseProfileIsGone()
    {
        QList<Profile> profiles = ProfilesFile::read(Paths::profilesFilePath()).profiles;
        QCOMPARE(profiles.size(), 2);
        profiles.removeIf([](const Profile &p) { return p.name == QLatin1String("work"); });
        QVERIFY(ProfilesFile::write(Paths::profilesFilePath(), profiles));
        QVERIFY(QDir(home->at(QStringLiteral(".tandrel/work"))).removeRecursively());
        const auto [status, output] = doctor();
        QCOMPARE(status, 1);
        QVERIFY2(output.contains("  ✘ pinned to a profile that was removed, so nothing starts there: ~/src: tandrel unpin each"),
                 output.constData());
        QVERIFY(!output.contains("every pin's profile is there"));
    }

    void oneProfileAsJson()
    {
        QProcess::execute(QStringLiteral("/bin/chmod"), {QStringLiteral("755"), home->at(QStringLiteral(".tandrel/work"))});
        const auto [status, output] = doctor({QStringLiteral("work"), QStringLiteral("--json")});
        QCOMPARE(status, 1);
        QJsonParseError error;
        const QJsonObject report = QJsonDocument::fromJson(output, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, output.constData());
        QCOMPARE(report.value(QStringLiteral("ok")), QJsonValue(false));
        // Stays empty if the report has no home check, and then the comparisons after the loop
        // fail, since a missing key is not equal to false.
        QJsonObject homeCheck;
        for (const QJsonValue &check : report.value(QStringLiteral("checks")).toArray()) {
            // A check that belongs to no profile must say so with an explicit null: a missing key
            // would read as undefined, for which isNull() is false. Checks of Main must not appear
            // when only work was asked for.
            QVERIFY(check[QStringLiteral("profile")].isNull() || check[QStringLiteral("profile")] == QStringLiteral("work"));
            if (check[QStringLiteral("check")] == QStringLiteral("home"))
                homeCheck = check.toObject();
        }
        QCOMPARE(homeCheck.value(QStringLiteral("ok")), QJsonValue(false));
        // The same words as in the text output, without the mark in front.
        QCOMPARE(homeCheck.value(QStringLiteral("text")).toString(),
                 QStringLiteral("~/.tandrel/work can be read by others (mode 755): chmod 700 ~/.tandrel/work"));
    }
};

QTEST_GUILESS_MAIN(TestDoctor)
#include "test_doctor.moc"
