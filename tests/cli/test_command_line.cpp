// The command line: what it accepts, what it refuses, and that --help, --version and
// mistakes are answered by the built program without any display.
#include "cli/command_line.h"
#include "cli/status_command.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "status/fake_agy.h"
#include "store_test_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void readsArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("text");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::run) << "";
        QTest::newRow("demo words") << QStringList{"-demo", "-demo-select", "Acme", "-demo-new", "-demo-bar-horizontal"} << int(A::run) << "";
        QTest::newRow("star test") << QStringList{"-star-test"} << int(A::run) << "";
        QTest::newRow("open") << QStringList{"--open", "Acme", "--agy", "--in", "/tmp"} << int(A::run) << "";
        QTest::newRow("open without name is left to --open") << QStringList{"--open"} << int(A::run) << "";
        QTest::newRow("status json") << QStringList{"--status", "--json"} << int(A::run) << "";
        QTest::newRow("Qt's own") << QStringList{"-platform", "offscreen", "-style", "Basic"} << int(A::run) << "";
        QTest::newRow("help") << QStringList{"--help"} << int(A::help) << "";
        QTest::newRow("short help") << QStringList{"-h"} << int(A::help) << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::version) << "";
        QTest::newRow("unknown long") << QStringList{"--frobnicate"} << int(A::mistake) << "tandrel-app: unknown option '--frobnicate'";
        QTest::newRow("unknown single dash") << QStringList{"-demo", "-demox"} << int(A::mistake) << "tandrel-app: unknown option '-demox'";
        QTest::newRow("unknown with value") << QStringList{"--colour=red"} << int(A::mistake) << "tandrel-app: unknown option '--colour'";
        QTest::newRow("stray word") << QStringList{"Acme"} << int(A::mistake) << "tandrel-app: unexpected argument 'Acme'";
        QTest::newRow("unknown beats help") << QStringList{"--help", "--nope"} << int(A::mistake) << "tandrel-app: unknown option '--nope'";
        QTest::newRow("json without status") << QStringList{"--json"} << int(A::mistake) << "tandrel-app: --json goes with --status";
        QTest::newRow("watch without status") << QStringList{"--background", "--watch"} << int(A::mistake)
                                              << "tandrel-app: --watch goes with --status";
        QTest::newRow("agy without open") << QStringList{"--agy"} << int(A::mistake) << "tandrel-app: --agy goes with --open or --open-folder";
        QTest::newRow("in beside status") << QStringList{"--status", "--in", "/tmp"} << int(A::mistake)
                                          << "tandrel-app: --in goes with --open or --open-folder";
    }
    void readsArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, text);
        const CommandLine line = readCommandLine(QStringList{"/usr/bin/tandrel-app"} + arguments);
        QCOMPARE(int(line.action), action);
        if (!text.isEmpty())
            QCOMPARE(line.text, text);
    }

    // What each option gives the start, read once; a value that is missing stays empty, so
    // the part that reads it can say so.
    void readsOptions()
    {
        const auto read = [](const QStringList &arguments) {
            return readCommandLine(QStringList{QStringLiteral("/usr/bin/tandrel-app")} + arguments).options;
        };
        const StartOptions open = read({"--open", "Acme", "--agy", "--in", "/tmp", "--background"});
        QCOMPARE(open.program, QStringLiteral("tandrel-app"));
        QCOMPARE(open.open, std::optional<QString>(QStringLiteral("Acme")));
        QCOMPARE(open.in, std::optional<QString>(QStringLiteral("/tmp")));
        QVERIFY(open.agy && !open.app && !open.ide && open.background && open.opens());
        QVERIFY(!open.status && !open.demo.on);

        // An option given without its value holds an empty string, while one not given at all
        // holds no value. The comparison tells the two apart, because an empty optional does not
        // equal an optional with an empty string.
        QCOMPARE(read({"--open"}).open, std::optional<QString>(QString()));
        QVERIFY(!read({}).opens());
        // A folder given in place of a profile name counts as a request to open, too.
        QVERIFY(read({"--open-folder", "src", "--agy"}).opens());

        const StartOptions status = read({"--status", "--json", "--watch"});
        QVERIFY(status.status && status.json && status.watch);

        // -demo-select appears twice and the first value, Team, is kept. -demo-bar-horizontal sets
        // its own flag and must leave the one for -demo-bar off.
        const StartOptions demo = read({"-demo", "-demo-select", "Team", "-demo-select", "Acme", "-demo-bar-horizontal", "-star-test"});
        QVERIFY(demo.demo.on && demo.demo.barHorizontal && !demo.demo.bar && demo.starTest);
        QCOMPARE(demo.demo.select, std::optional<QString>(QStringLiteral("Team")));
        QCOMPARE(read({"-demo", "-demo-select"}).demo.select, std::optional<QString>(QString()));
    }

    // A second start hands its options to the running one as arguments, which read back the same.
    void handOverReadsBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("background") << QStringList{"--background"};
        QTest::newRow("open agy in") << QStringList{"--open", "Acme", "--agy", "--in", "/tmp/a b"};
        QTest::newRow("open by folder") << QStringList{"--agy", "--open-folder", "/tmp"};
        // The name -x begins with a dash. Handed over as a separate word after --open it could be
        // taken for an option, so this row checks that it comes back as the name.
        QTest::newRow("name like an option") << QStringList{"--open=-x", "--app"};
        // The name is present but empty here, and must not turn into "not given" on the way.
        QTest::newRow("open without name") << QStringList{"--ide", "--open"};
    }
    void handOverReadsBack()
    {
        QFETCH(QStringList, arguments);
        const StartOptions sent = readCommandLine(QStringList{QStringLiteral("tandrel-app")} + arguments).options;
        // No program name is put in front, unlike in the line above, so the list from
        // handOverArguments has to bring its own first element for the place where readCommandLine
        // expects one.
        const CommandLine received = readCommandLine(handOverArguments(sent));
        // Checked before the options: a hand-over that read back as a mistake or as help would
        // make the comparisons below meaningless.
        QCOMPARE(int(received.action), int(CommandLine::Action::run));
        QCOMPARE(received.options.open, sent.open);
        QCOMPARE(received.options.openFolder, sent.openFolder);
        QCOMPARE(received.options.in, sent.in);
        QCOMPARE(received.options.app, sent.app);
        QCOMPARE(received.options.ide, sent.ide);
        QCOMPARE(received.options.agy, sent.agy);
        QCOMPARE(received.options.background, sent.background);
    }

    // --status --json's "active": each way a profile is active on its own, and none.
    void statusJsonActive_data()
    {
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("ide");
        QTest::addColumn<bool>("active");
        QTest::newRow("nothing runs") << false << false << false << false;
        QTest::newRow("an agy session") << true << false << false << true;
        QTest::newRow("the app open, no agy session") << false << true << false << true;
        QTest::newRow("the IDE open, no agy session") << false << false << true << true;
    }
    void statusJsonActive()
    {
        QFETCH(bool, session);
        QFETCH(bool, app);
        QFETCH(bool, ide);
        QFETCH(bool, active);
        QTemporaryDir home;
        // Set before the store is constructed, so that the store starts from the temporary home
        // and not from that of the person running the tests.
        Paths::overrideRealHomeForTesting(home.path());
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile main = store.profiles().value(0);
        // value(0) gives a default Profile when the list is empty; the null id shows that no
        // profile was there.
        QVERIFY(!main.id.isNull());
        // Sessions are keyed by the standardized path of the profile's home, whereas the open app
        // and IDE are sets of profile ids. Each row sets all three, with empty containers for what
        // does not run.
        StoreTestSeam(store).setSessions(session ? QHash<QString, int>{{Paths::standardizedPath(main.home), 1}} : QHash<QString, int>{});
        StoreTestSeam(store).setDesktopOpen(app ? QSet<QUuid>{main.id} : QSet<QUuid>{});
        StoreTestSeam(store).setIdeOpen(ide ? QSet<QUuid>{main.id} : QSet<QUuid>{});
        const QJsonObject row =
            QJsonDocument::fromJson(StatusCommand::json(store)).object().value("profiles").toArray().first().toObject();
        QCOMPARE(row.value("sessions").toInt(), session ? 1 : 0);
        QCOMPARE(row.value("appOpen").toBool(), app);
        QCOMPARE(row.value("ideOpen").toBool(), ide);
        // The fallback is the opposite of the expected value, so a missing or non-boolean "active"
        // fails the row. With a plain toBool() the "nothing runs" row would pass even without the
        // key.
        QCOMPARE(row.value("active").toBool(!active), active);
    }

    // Two agy sessions of one profile in two folders: listed with their folders and pids,
    // oldest first, beside the count.
    void statusJsonListsSessionsDetail()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        Paths::overrideRealHomeForTesting(home.path());
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile main = store.profiles().value(0);
        QVERIFY(!main.id.isNull());
        const QStringList folders{home.filePath(QStringLiteral("src/site")), home.filePath(QStringLiteral("src/api"))};
        FakeAgyProcesses agy;
        QList<qint64> pids;
        for (const QString &folder : folders) {
            QVERIFY(QDir().mkpath(folder));
            const QByteArray where = QFile::encodeName(folder);
            // The working directory is what tells the two sessions apart: both run the same
            // fixture with the same HOME. The path is encoded beforehand, which leaves just chdir
            // and _exit to the callback.
            pids.append(agy.start(FakeAgyProcesses::fixturePath(), {}, FakeAgyProcesses::environmentWith({"HOME=" + main.home}),
                                  [where] {
                                      // A process that cannot enter its folder must not go on in
                                      // another one, where it would be listed with the wrong
                                      // folder.
                                      if (::chdir(where.constData()) != 0)
                                          ::_exit(126);
                                  }));
            QVERIFY(pids.last());
        }
        // The JSON shows what the store holds, so the scan has to come after both processes have
        // started.
        store.scanNow();
        const QJsonObject row =
            QJsonDocument::fromJson(StatusCommand::json(store)).object().value("profiles").toArray().first().toObject();
        // Tests beside this one may run agy without HOME, which counts for this real home too:
        // ours are found by pid, in their order among all.
        const QJsonArray detail = row.value("sessionsDetail").toArray();
        // Compared with the whole list, not with 2, since sessions of other tests may be counted
        // as well.
        QCOMPARE(row.value("sessions").toInt(), detail.size());
        // UTC to the second, such as 2026-12-16T09:12:40Z; fractions of a second or an offset in
        // place of the Z do not match.
        const QRegularExpression isoTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        QList<qint64> listed;
        for (const QJsonValue &each : detail) {
            const QJsonObject session = each.toObject();
            const qsizetype ours = pids.indexOf(session.value("pid").toInteger());
            // A session that another test started; skipping it keeps the order of ours intact.
            if (ours < 0)
                continue;
            listed.append(pids.at(ours));
            // The kernel reports a working directory with symbolic links resolved, so the expected
            // path is resolved too. Otherwise a temporary folder reached through a link would not
            // compare equal.
            QCOMPARE(session.value("folder").toString(), QFileInfo(folders.at(ours)).canonicalFilePath());
            QVERIFY2(isoTime.match(session.value("since").toString()).hasMatch(), qPrintable(session.value("since").toString()));
        }
        // Checks presence and order together: a session that was not listed makes the list
        // shorter, and one listed out of start order swaps the pids.
        QCOMPARE(listed, pids);

        agy.stopAll();
        // A second scan is needed for the store to notice that the processes are gone. Sessions
        // from elsewhere may remain, so the loop below looks for our pids instead of expecting an
        // empty list.
        store.scanNow();
        const QJsonObject after =
            QJsonDocument::fromJson(StatusCommand::json(store)).object().value("profiles").toArray().first().toObject();
        for (const QJsonValue &each : after.value("sessionsDetail").toArray())
            QVERIFY(!pids.contains(each.toObject().value("pid").toInteger()));
    }

    // What could not be read is null, never an empty text a script would take for a folder.
    void statusJsonSessionFields_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QJsonValue>("folderValue");
        QTest::addColumn<QJsonValue>("sinceValue");
        QTest::newRow("all read") << "/work/site" << false << true << QJsonValue("/work/site") << QJsonValue("2026-12-16T09:12:40Z");
        QTest::newRow("folder unreadable") << "" << false << true << QJsonValue(QJsonValue::Null) << QJsonValue("2026-12-16T09:12:40Z");
        QTest::newRow("start unknown") << "/work/site" << false << false << QJsonValue("/work/site") << QJsonValue(QJsonValue::Null);
        // A removed folder still gives its path; the separate folderRemoved flag tells a script
        // that it no longer exists.
        QTest::newRow("folder removed") << "/work/old" << true << true << QJsonValue("/work/old") << QJsonValue("2026-12-16T09:12:40Z");
    }
    void statusJsonSessionFields()
    {
        QFETCH(QString, folder);
        QFETCH(bool, removed);
        QFETCH(bool, started);
        QFETCH(QJsonValue, folderValue);
        QFETCH(QJsonValue, sinceValue);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        Paths::overrideRealHomeForTesting(home.path());
        ProfileStore store({}, ProfileStore::Mode::headless);
        const Profile main = store.profiles().value(0);
        QVERIFY(!main.id.isNull());
        // The session is built by hand, so the row decides what is known: a default QDateTime is
        // invalid and stands for a start that could not be read. The valid one is in UTC, so
        // 09:12:40 appears unchanged before the Z.
        SessionScan::Session session{4242, folder, started ? QDateTime(QDate(2026, 12, 16), QTime(9, 12, 40), Qt::UTC) : QDateTime(), 7};
        session.folderRemoved = removed;
        const QString key = Paths::standardizedPath(main.home);
        // The count and the details are set separately, and both need the same key to end up in
        // the same profile's row.
        StoreTestSeam(store).setSessions({{key, 1}});
        StoreTestSeam(store).setSessionDetails({{key, {session}}});
        const QJsonObject row =
            QJsonDocument::fromJson(StatusCommand::json(store)).object().value("profiles").toArray().first().toObject();
        const QJsonArray detail = row.value("sessionsDetail").toArray();
        QCOMPARE(detail.size(), 1);
        const QJsonObject listed = detail.first().toObject();
        // Compared as QJsonValue, not as text: toString() gives an empty string for null, for a
        // missing key and for "" alike, while here only a real null equals null.
        QCOMPARE(listed.value("folder"), folderValue);
        QCOMPARE(listed.value("since"), sinceValue);
        QCOMPARE(listed.value("pid"), QJsonValue(4242));
        QCOMPARE(listed.value("folderRemoved"), QJsonValue(removed));
    }

    void helpNamesEveryOption()
    {
        const QString usage = readCommandLine({"tandrel-app", "--help"}).text;
        for (const char *option : {"--status", "--json", "--watch", "--open <name>", "--app", "--ide", "--agy", "--in <folder>", "--remove <name>", "-demo",
                                   "-demo-select <name>", "-demo-new", "-demo-long-name", "-demo-bar", "-demo-bar-horizontal", "-star-test"})
            QVERIFY2(usage.contains(QLatin1String(option)), option);
        QVERIFY(!usage.contains(QLatin1String("--demo")));
        QVERIFY(!usage.contains(QLatin1String("platform")));
    }

    // The usage names the program as it was started (never Qt's "<executable_name>") and
    // keeps every description in one column, within 79 columns.
    void helpIsLaidOut_data()
    {
        QTest::addColumn<QString>("argv0");
        QTest::newRow("installed") << "/usr/bin/tandrel-app";
        QTest::newRow("bare name") << "tandrel-app";
        QTest::newRow("build folder") << "./build/bin/tandrel-app";
    }
    void helpIsLaidOut()
    {
        QFETCH(QString, argv0);
        const QStringList lines = readCommandLine({argv0, "--help"}).text.split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("Usage: tandrel-app [options]"));
        const qsizetype optionsAt = lines.indexOf(QStringLiteral("Options:"));
        QVERIFY(optionsAt > 0);
        qsizetype column = -1;
        int options = 0;
        for (const QString &line : lines.mid(optionsAt + 1)) {
            if (line.isEmpty())
                continue;
            QVERIFY2(line.size() <= 79, qPrintable(line));
            // "  -x, --name <value>  Description" or a wrapped line indented to the description.
            const QRegularExpression layout(QStringLiteral("^(  -\\S.*?  +|\\s+)\\S"));
            const QRegularExpressionMatch match = layout.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            const qsizetype start = match.capturedLength(1);
            if (column < 0)
                column = start;
            QVERIFY2(start == column, qPrintable(QStringLiteral("out of column: ") + line));
            options += line.startsWith(QLatin1String("  -")) ? 1 : 0;
        }
        QCOMPARE(options, 22);
    }

    // The real program, with no display at all.
    void answeredWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: tandrel-app [options]\n" << "";
        // Just the start of the output is given, so a new version number does not break the row.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Tandrel " << "";
        // The exit codes differ by cause: 0 for an answer, 2 for a mistake on the command line, 1
        // when a window is wanted but there is no display.
        QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << ""
                                 << "tandrel-app: unknown option '--bogus'\nTry 'tandrel-app --help' for more information.\n";
        // A window is asked for: said plainly instead of Qt's abort.
        QTest::newRow("window") << QStringList{"-demo"} << 1 << ""
                                << "tandrel-app: no display to show Tandrel on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                                   "Use tandrel-app --status to list the profiles without one.\n";
    }
    void answeredWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well: a value such as offscreen, often set for test runs, would
        // let the app start without a display and the "window" row would not get its message.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel-app"), arguments);
        // Also false when the program could not be started, for instance with a wrong
        // TANDREL_BIN_DIR.
        QVERIFY(app.waitForFinished(30000));
        // An abort inside Qt would show up here as a crash, before the exit code is looked at.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), exitCode);
        const QString stdoutText = QString::fromUtf8(app.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(app.readAllStandardError());
        // Expected output needs only to be contained, since help and version print more than the
        // row gives. Errors below must match in full, and an empty expectation means that nothing
        // at all may be printed.
        if (out.isEmpty())
            QVERIFY(stdoutText.isEmpty());
        else
            QVERIFY2(stdoutText.contains(out), qPrintable(stdoutText));
        if (err.isEmpty())
            QVERIFY2(stderrText.isEmpty(), qPrintable(stderrText));
        else
            QCOMPARE(stderrText, err);
    }
};

// Uses QCoreApplication, so the tests themselves run without a display too.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
