#include "core/profiles_file.h"
#include "throwaway_account.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The built programs as a user meets them: a fresh account, its own home, no profiles file.
class TestAppBinary : public QObject
{
    Q_OBJECT

    ProgramsForAccounts m_bin;
    // Paths of the copied programs, set once in initTestCase and only read by the tests.
    QString m_app;
    QString m_script;

    // Bad JSON does not fail here: it logs the raw output and returns an empty object. The
    // caller's next check then fails, for example a profiles size of 0 where 2 is expected, with
    // the output already in the log.
    static QJsonObject parse(const QByteArray &out)
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning() << "not JSON:" << out;
        return document.object();
    }

    // A file that cannot be opened reads as empty, so a test can poll a path before the app has
    // written it.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // A skip here skips the whole class. The programs are copied once, since the copies are shared
    // by the accounts of all tests.
    void initTestCase()
    {
        if (!ThrowawayAccount::available())
            QSKIP("needs root to make throwaway accounts");
        QVERIFY(m_bin.isValid());
        m_app = m_bin.path(QStringLiteral("tandrel-app"));
        m_script = m_bin.path(QStringLiteral("tandrel"));
        QVERIFY(m_bin.addBuilt(QStringLiteral("tandrel-app")));
        QVERIFY(m_bin.addBuilt(QStringLiteral("tandrel")));
    }

    // Pins down the first start on an empty home: one profile named Main, selected, whose home is
    // the account's own, and a profiles file with exactly the bytes built below.
    void firstStartLeavesOneMainProfile()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const auto result = user.run(m_app, {QStringLiteral("--status"), QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0);
        const QJsonObject status = parse(result.out);
        const QJsonArray profiles = status.value(QStringLiteral("profiles")).toArray();
        QCOMPARE(profiles.size(), 1);
        const QJsonObject main = profiles.first().toObject();
        QCOMPARE(main.value(QStringLiteral("name")).toString(), QStringLiteral("Main"));
        QCOMPARE(main.value(QStringLiteral("origin")).toString(), QStringLiteral("system"));
        QCOMPARE(main.value(QStringLiteral("home")).toString(), user.home());
        QCOMPARE(status.value(QStringLiteral("selection")), main.value(QStringLiteral("id")));
        // Only the presence of these keys is checked, as the contract for readers of the JSON;
        // their values are left open. The key is passed as the message, so a failure names the
        // missing one.
        for (const char *key : {"signedIn", "email", "plan", "sessions", "appOpen", "ideOpen", "active"})
            QVERIFY2(main.contains(QLatin1String(key)), key);

        // The file is compared byte for byte, so key order, two-space indent, the space before
        // each colon and the missing final newline all count. createdAt and id differ on each run
        // and are taken from the status output. Slashes are escaped: a home of /home/x is expected
        // as \/home\/x.
        const QByteArray expected = "[\n  {\n    \"color\" : \"sky\",\n    \"createdAt\" : \""
                                    + main.value(QStringLiteral("createdAt")).toString().toUtf8()
                                    + "\",\n    \"home\" : \"" + user.home().toUtf8().replace("/", "\\/")
                                    + "\",\n    \"id\" : \"" + main.value(QStringLiteral("id")).toString().toUtf8()
                                    + "\",\n    \"name\" : \"Main\",\n    \"origin\" : \"system\"\n  }\n]";
        const QString file = user.home() + QStringLiteral("/.local/share/Tandrel/profiles.json");
        QCOMPARE(readFile(file), expected);

        // A second start reads the same file and changes nothing.
        QCOMPARE(user.run(m_app, {QStringLiteral("--status"), QStringLiteral("--json")}).exitCode, 0);
        QCOMPARE(readFile(file), expected);

        // Without --json the same command prints a table for people; its heading and Main's row
        // are enough here.
        const auto table = user.run(m_app, {QStringLiteral("--status")});
        QCOMPARE(table.exitCode, 0);
        QVERIFY(table.out.contains("Main"));
        QVERIFY(table.out.contains("NAME"));
    }

    // A FIFO and a link to /dev/zero where the sign-ins are kept: --status answers at once,
    // signed out, instead of waiting for a writer for good or reading until memory runs out.
    void statusAnswersWithHostileTokenFiles()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const auto made = user.run(m_script, {QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")});
        QVERIFY2(made.exitCode == 0, made.out + made.err);
        const auto planted = user.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(
            "for h in ~ ~/.tandrel/work; do mkdir -p $h/.gemini/antigravity-cli"
            " && mkfifo $h/.gemini/antigravity-cli/antigravity-oauth-token"
            " && ln -s /dev/zero $h/.gemini/jetski-standalone-oauth-token || exit 1; done")});
        QVERIFY2(planted.exitCode == 0, planted.err);

        const auto status = user.run(m_app, {QStringLiteral("--status"), QStringLiteral("--json")}, 20000);
        QVERIFY2(status.exitCode == 0, status.err);
        const QJsonArray profiles = parse(status.out).value(QStringLiteral("profiles")).toArray();
        QCOMPARE(profiles.size(), 2);
        for (const QJsonValue &profile : profiles)
            QCOMPARE(profile.toObject().value(QStringLiteral("signedIn")).toBool(true), false);
    }

    // useradd -d /tmp/x-home/ keeps the slash in the account database: every path still
    // comes out in the one form paths are compared in.
    void profileMadeWithTheScriptIsFound_data()
    {
        // The suffix goes to the ThrowawayAccount constructor, so each row runs the whole test
        // with a differently registered home.
        QTest::addColumn<QString>("homeSuffix");
        QTest::newRow("home as usual") << QString();
        QTest::newRow("home typed with a trailing slash") << QStringLiteral("/");
    }
    void profileMadeWithTheScriptIsFound()
    {
        QFETCH(QString, homeSuffix);
        ThrowawayAccount user(homeSuffix);
        QVERIFY(user.isValid());
        const auto made = user.run(m_script, {QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")});
        QVERIFY2(made.exitCode == 0, made.out + made.err);
        // The script only made the folder; this is the app's first run for the account, so it has
        // to list Main and find work in the same run.
        const QJsonArray profiles = parse(user.run(m_app, {QStringLiteral("--status"), QStringLiteral("--json")}).out)
                                        .value(QStringLiteral("profiles"))
                                        .toArray();
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.at(0).toObject().value(QStringLiteral("home")).toString(), user.home());
        const QJsonObject work = profiles.at(1).toObject();
        QCOMPARE(work.value(QStringLiteral("name")).toString(), QStringLiteral("work"));
        // The origin tells the two kinds apart: system for Main, found for a folder the app came
        // upon.
        QCOMPARE(work.value(QStringLiteral("origin")).toString(), QStringLiteral("found"));
        QCOMPARE(work.value(QStringLiteral("home")).toString(), user.home() + QStringLiteral("/.tandrel/work"));
        // The default of true makes a missing signedIn key fail too, since only a real false
        // matches.
        QCOMPARE(work.value(QStringLiteral("signedIn")).toBool(true), false);
    }

    // A key or project set for the session reaches Main's programs only; --status names what
    // other profiles' programs are started without, never the values.
    void statusNamesTheVariablesKeptOut()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        QCOMPARE(user.run(m_script, {"create", "work", "--no-alias"}).exitCode, 0);
        // env sets the three variables and then starts the app, so they stand in for a session's
        // environment. UNRELATED is there to show that other variables are not listed.
        const auto result = user.run("/usr/bin/env", {"GEMINI_API_KEY=key-value-1", "GOOGLE_CLOUD_PROJECT=project-value-2",
                                                      "UNRELATED=3", m_app, "--status", "--json"});
        QCOMPARE(result.exitCode, 0);
        const QJsonArray profiles = parse(result.out).value(QStringLiteral("profiles")).toArray();
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.at(0).toObject().value("variablesKeptOut").toArray(), QJsonArray());
        // The array is compared in order, so the names must come out in this sequence and without
        // UNRELATED.
        QCOMPARE(profiles.at(1).toObject().value("variablesKeptOut").toArray(),
                 QJsonArray::fromStringList({"GEMINI_API_KEY", "GOOGLE_CLOUD_PROJECT"}));
        // Both made-up secrets contain the word value, so one search covers both on either
        // channel. The JSON key variablesKeptOut does not contain that word and cannot trip it.
        QVERIFY(!result.out.contains("value") && !result.err.contains("value"));
    }

    // A reader that has gone (a status bar closed, `| head`) is no crash: the write fails
    // and the program ends as it would have.
    void closedOutputIsNoCrash()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        // The right side, true, ends at once, and the half-second sleep gives it time to go, so
        // the app writes to a pipe without a reader. The exit code is echoed to stderr because
        // stdout is that same broken pipe. A death by SIGPIPE would show as status=141, that is
        // 128 + 13.
        const auto result = user.run(QStringLiteral("/bin/bash"),
                                     {QStringLiteral("-c"), QStringLiteral("{ sleep 0.5; '%1' --status --json; echo \"status=$?\" >&2; } | true").arg(m_app)});
        QVERIFY2(result.err.contains("status=0"), result.err.constData());
    }

    // Demo mode must show its sample profiles without touching the account, so the home's entries,
    // hidden ones included, are listed before and compared after both output forms.
    void demoStatusWritesNothing()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const QStringList before = QDir(user.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const auto result = user.run(m_app, {QStringLiteral("-demo"), QStringLiteral("--status"), QStringLiteral("--json")});
        QCOMPARE(result.exitCode, 0);
        const QJsonArray profiles = parse(result.out).value(QStringLiteral("profiles")).toArray();
        // These are fixed sample data checked by position, so changing or reordering the demo
        // profiles means changing these lines too.
        QCOMPARE(profiles.size(), 5);
        QCOMPARE(profiles.at(0).toObject().value(QStringLiteral("sessions")).toInt(), 2);
        QCOMPARE(profiles.at(0).toObject().value(QStringLiteral("appOpen")).toBool(), true);
        QCOMPARE(profiles.at(1).toObject().value(QStringLiteral("origin")).toString(), QStringLiteral("system"));
        QCOMPARE(profiles.at(2).toObject().value(QStringLiteral("plan")).toString(), QStringLiteral("Google AI Ultra"));
        QCOMPARE(profiles.at(4).toObject().value(QStringLiteral("signedIn")).toBool(true), false);
        QCOMPARE(QDir(user.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        const auto table = user.run(m_app, {QStringLiteral("-demo"), QStringLiteral("--status")});
        QCOMPARE(table.exitCode, 0);
        QVERIFY2(table.out.contains("Acme"), table.out);
        QCOMPARE(QDir(user.home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // The listings compare only the top level of the home. A folder made inside an already
        // existing .local would not show there, so the app's data folder is checked by itself.
        QVERIFY(!QFileInfo::exists(user.home() + QStringLiteral("/.local/share/Tandrel")));
    }

    // Each row pairs a faulty command line with a piece of the message it must print on stderr.
    void openRequestsFailClearly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("unknown name") << QStringList{"--open", "nosuch", "--agy"} << QByteArray("There is no profile called nosuch.");
        QTest::newRow("missing kind") << QStringList{"--open", "Main"} << QByteArray("exactly one of --app, --ide or --agy");
        QTest::newRow("missing name") << QStringList{"--open"} << QByteArray("--open needs a profile name.");
        QTest::newRow("missing folder") << QStringList{"--open", "Main", "--agy", "--in", "/nonexistent/x"} << QByteArray("There is no folder at /nonexistent/x.");
    }

    // A fresh account per row means that no instance is running, so the refusal comes from the
    // started process itself. Any non-zero exit code will do, and the message may stand within
    // longer text.
    void openRequestsFailClearly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, message);
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const auto result = user.run(m_app, arguments);
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.err.contains(message), result.err);
    }

    // The first run creates the profiles file, which is then replaced by a single Main record with
    // a fixed id. Both output forms must show that record as the selected one.
    void allZeroIdMainIsSelected()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        QCOMPARE(user.run(m_app, {QStringLiteral("--status")}).exitCode, 0);
        // Rewritten in place, so the file stays the account's own.
        QFile file(user.home() + QStringLiteral("/.local/share/Tandrel/profiles.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"([{"color":"sky","createdAt":"2025-03-01T09:30:00Z","home":")" + user.home().toUtf8()
                   + R"(","id":"00000000-0000-0000-0000-000000000000","name":"Main","origin":"system"}])");
        file.close();

        const QJsonObject status = parse(user.run(m_app, {QStringLiteral("--status"), QStringLiteral("--json")}).out);
        QCOMPARE(status.value(QStringLiteral("selection")).toString(), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        // The star marks the selected row. The leading line break in the pattern ties it to the
        // start of a line, and the space after Main keeps longer names from matching.
        const auto table = user.run(m_app, {QStringLiteral("--status")});
        QVERIFY2(table.out.contains("\n* Main "), table.out);
    }

    // An unmounted disk or a folder the account cannot read for a moment: nothing is dropped.
    void unreadableProfilesRootKeepsRecords()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        QCOMPARE(user.run(m_script, {QStringLiteral("create"), QStringLiteral("work"), QStringLiteral("--no-alias")}).exitCode, 0);
        const QStringList status{QStringLiteral("--status"), QStringLiteral("--json")};
        const QJsonArray before = parse(user.run(m_app, status).out).value(QStringLiteral("profiles")).toArray();
        QCOMPARE(before.size(), 2);

        const QString root = user.home() + QStringLiteral("/.tandrel");
        // Removes every permission bit. The test runs as root, but the app runs as the account and
        // can no longer look into the folder.
        QVERIFY(QFile::setPermissions(root, {}));
        const QJsonArray hidden = parse(user.run(m_app, status).out).value(QStringLiteral("profiles")).toArray();
        // Access is given back before the checks, because a failing QCOMPARE leaves the function
        // at once and would skip this step.
        QVERIFY(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(hidden.size(), 2);
        // A matching id shows that the old record was kept, not dropped and made anew under
        // another id.
        QCOMPARE(hidden.at(1).toObject().value(QStringLiteral("id")), before.at(1).toObject().value(QStringLiteral("id")));

        const QJsonArray after = parse(user.run(m_app, status).out).value(QStringLiteral("profiles")).toArray();
        // Checked again once the folder is readable: a record lost in between would come back as a
        // newly found profile with a new id.
        QCOMPARE(after.at(1).toObject().value(QStringLiteral("id")), before.at(1).toObject().value(QStringLiteral("id")));
        QCOMPARE(after.at(1).toObject().value(QStringLiteral("origin")).toString(), QStringLiteral("found"));
    }

    // Two status runs and a profile made by the script, all at once: one id per folder,
    // whichever run saw the new folder first.
    void runsAtOnceAgreeOnOneIdPerFolder()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        const QStringList status{QStringLiteral("--status"), QStringLiteral("--json")};
        // This first run puts Main in the file, so the rounds below race only over the new folder.
        QCOMPARE(user.run(m_app, status).exitCode, 0);
        const QString file = user.home() + QStringLiteral("/.local/share/Tandrel/profiles.json");
        // Eight rounds, w0 to w7, because the order in which the three processes reach the file
        // differs from run to run. The profiles pile up, so each round also checks the earlier
        // ones again.
        for (int round = 0; round < 8; ++round) {
            const QString name = QStringLiteral("w%1").arg(round);
            std::unique_ptr<QProcess> create(user.start(m_script, {QStringLiteral("create"), name, QStringLiteral("--no-alias")}));
            std::unique_ptr<QProcess> first(user.start(m_app, status));
            std::unique_ptr<QProcess> second(user.start(m_app, status));
            // All three must have ended before the file is read, or the read could come ahead of
            // the last write.
            for (QProcess *run : {create.get(), first.get(), second.get()}) {
                QVERIFY(run->waitForFinished(60000));
                QCOMPARE(run->exitCode(), 0);
            }
            const auto saved = ProfilesFile::read(file);
            QVERIFY(saved.status == ProfilesFile::ReadStatus::ok);
            QHash<QString, QString> idOfHome;
            for (const Profile &p : saved.profiles) {
                // Two records for one home would mean that both runs added the folder under an id
                // of their own.
                QVERIFY2(!idOfHome.contains(p.home), qPrintable(p.home));
                // Brought to the form the status output uses, upper case without braces, since the
                // ids are compared as text below.
                idOfHome.insert(p.home, p.id.toString(QUuid::WithoutBraces).toUpper());
            }
            // Each printed profile must carry the saved id. A home the file lacks gives an empty
            // string here and fails as well. A run that finished before the folder appeared may
            // leave the new profile out.
            for (QProcess *run : {first.get(), second.get()})
                for (const QJsonValue &value : parse(run->readAllStandardOutput()).value(QStringLiteral("profiles")).toArray()) {
                    const QJsonObject p = value.toObject();
                    QCOMPARE(p.value(QStringLiteral("id")).toString(), idOfHome.value(p.value(QStringLiteral("home")).toString()));
                }
        }
    }

    // Either process may win the race, so the test first waits for one to end and then works out
    // which one is left.
    void twoStartsAtOnceLeaveOneRunning()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        std::unique_ptr<QProcess> a(user.start(m_app, {}));
        std::unique_ptr<QProcess> b(user.start(m_app, {}));
        QTRY_VERIFY_WITH_TIMEOUT(a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, 60000);
        // If both had ended, a would be taken as gone and b as left, and the check that left is
        // still running would fail.
        QProcess *gone = a->state() == QProcess::NotRunning ? a.get() : b.get();
        QProcess *left = gone == a.get() ? b.get() : a.get();
        QCOMPARE(gone->exitCode(), 0);
        const QByteArray said = gone->readAllStandardOutput();
        QVERIFY2(said.contains("already running"), said + gone->readAllStandardError());
        QCOMPARE(left->state(), QProcess::Running);

        // A start made well after the race must give way just the same, and must not disturb the
        // instance that is running.
        const auto later = user.run(m_app, {});
        QCOMPARE(later.exitCode, 0);
        QVERIFY2(later.out.contains("already running"), later.out);
        QCOMPARE(left->state(), QProcess::Running);
        left->terminate();
        QVERIFY(left->waitForFinished(10000));
    }

    void secondStartHandsOverToTheFirst()
    {
        ThrowawayAccount user;
        QVERIFY(user.isValid());
        std::unique_ptr<QProcess> first(user.start(m_app, {}));
        const QString socket = user.home() + QStringLiteral("/.local/share/Tandrel/instance.socket");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 30000);

        const auto plain = user.run(m_app, {});
        QCOMPARE(plain.exitCode, 0);
        QVERIFY2(plain.out.contains("already running"), plain.out);

        const auto unknown = user.run(m_app, {QStringLiteral("--open"), QStringLiteral("nosuch"), QStringLiteral("--app")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains("There is no profile called nosuch."), unknown.err);

        // The account has no IDE: the running instance reports that nothing opened.
        const auto open = user.run(m_app, {QStringLiteral("--open"), QStringLiteral("main"), QStringLiteral("--ide")});
        QCOMPARE(open.exitCode, 1);
        QVERIFY2(open.err.contains("The Antigravity IDE isn't installed."), open.err);
        QVERIFY2(!open.out.contains("Opening"), open.out);

        // A profile the script made after the first instance started is found by it.
        QCOMPARE(user.run(m_script, {QStringLiteral("create"), QStringLiteral("late"), QStringLiteral("--no-alias")}).exitCode, 0);
        const auto late = user.run(m_app, {QStringLiteral("--open"), QStringLiteral("late"), QStringLiteral("--ide")});
        QCOMPARE(late.exitCode, 1);
        QVERIFY2(late.err.contains("The Antigravity IDE isn't installed."), late.err);

        // A relative --in means the folder the second start runs in, not the running app's.
        const QString elsewhere = user.home() + QStringLiteral("/elsewhere");
        QCOMPARE(user.run(QStringLiteral("/bin/mkdir"), {QStringLiteral("-p"), elsewhere + QStringLiteral("/sub")}).exitCode, 0);
        const auto inSub = user.run(QStringLiteral("/usr/bin/env"),
                                    {QStringLiteral("-C"), elsewhere, m_app, QStringLiteral("--open"), QStringLiteral("late"),
                                     QStringLiteral("--agy"), QStringLiteral("--in"), QStringLiteral("sub")});
        QVERIFY2(inSub.exitCode == 0 && inSub.out.contains("Opening agy for late."), inSub.out + inSub.err);

        // The first instance stamped the launch in the one profiles file.
        const QString file = user.home() + QStringLiteral("/.local/share/Tandrel/profiles.json");
        QTRY_VERIFY_WITH_TIMEOUT(readFile(file).contains("lastLaunched"), 10000);
        QCOMPARE(first->state(), QProcess::Running);
        first->terminate();
        QVERIFY(first->waitForFinished(10000));
    }
};

// Runs with a QCoreApplication, so the test process needs no display. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppBinary)
#include "test_app_binary.moc"
