// The session scan on real processes: the fake agy started under several names, with and
// without HOME, with the sub-commands that are not sessions.
#include "core/paths.h"
#include "fake_agy.h"
#include "platform/process_table.h"
#include "status/session_scan.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The state letter of /proc/<pid>/stat, after the parenthesised name; 0 when unreadable.
char processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The name may itself hold spaces and parentheses, so only the last ")" surely ends it. In "12
    // (a) b) S 1" the letter is found two places after it: S.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 0;
}

}

class SessionScanTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // Declared after folder and so destroyed before it: the children end before their programs and
    // working folders are deleted.
    FakeAgyProcesses agy;

    QString realHome() const { return folder.filePath(QStringLiteral("real-home")); }
    QString programs() const { return folder.filePath(QStringLiteral("programs")); }

    int sessionsFor(const QString &home) const
    {
        // The scan's keys are standardized paths, so the lookup has to be as well. A home without
        // sessions gives 0.
        return SessionScan::agySessions().value(Paths::standardizedPath(home));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Stops early with a clear failure when TANDREL_FIXTURE_DIR is unset or wrong.
        QVERIFY(QFileInfo(FakeAgyProcesses::fixturePath()).isExecutable());
        QVERIFY(QDir().mkpath(realHome()));
        Paths::overrideRealHomeForTesting(realHome());

        // Look-alikes as copies and links; a link named agy to a versioned file, as installers do.
        const QString fixture = FakeAgyProcesses::fixturePath();
        // The contents are the same in each copy; only the file name differs, and with it the name
        // of the process.
        for (const char *copy : {"copies/agyx", "copies/magy", "copies/agy-tools", "copies/agy",
                                    "versions/agy-1.2.3"}) {
            // QFile::copy() does not create the target's folder.
            QVERIFY(QDir().mkpath(QFileInfo(QDir(programs()).filePath(copy)).path()));
            QVERIFY(QFile::copy(fixture, QDir(programs()).filePath(copy)));
        }
        QVERIFY(QDir().mkpath(programs() + QStringLiteral("/links")));
        QVERIFY(QFile::link(fixture, programs() + QStringLiteral("/links/magy")));
        // The process takes the link's name, agy, so it has to count although the file behind it
        // is called agy-1.2.3.
        QVERIFY(QFile::link(programs() + QStringLiteral("/versions/agy-1.2.3"), programs() + QStringLiteral("/links/agy")));
    }

    // Runs after each data row too, so no session carries over into the next row's counts.
    void cleanup() { agy.stopAll(); }

    void oneProcess_data()
    {
        QTest::addColumn<QString>("program"); // below programs(), or "" for the fixture itself
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment"); // "HOME=@" stands for this row's own home
        QTest::addColumn<QString>("countedFor");      // "@" this row's home, "~" realHome, "" nowhere

        const QStringList ownHome{"HOME=@"};
        QTest::newRow("fixture with HOME") << "" << QStringList{"chat"} << ownHome << "@";
        // With the home put in for "@", "@/./x//" has to be counted under the home's subfolder x.
        QTest::newRow("HOME needing standardization") << "" << QStringList{} << QStringList{"HOME=@/./x//"}
                                                      << "@/x";
        // environmentWith() drops the test's own HOME, so this child really has none.
        QTest::newRow("without HOME") << "" << QStringList{} << QStringList{} << "~";
        QTest::newRow("empty HOME") << "" << QStringList{} << QStringList{"HOME="} << "~";
        QTest::newRow("remote-control") << "" << QStringList{"remote-control"} << ownHome << "";
        QTest::newRow("mic-serve") << "" << QStringList{"mic-serve", "--port", "1"} << ownHome << "";
        QTest::newRow("acp") << "" << QStringList{"acp"} << ownHome << "";
        // The scan reads arguments and environment as one line of words, so the acp in this value
        // rules the session out.
        QTest::newRow("acp in an environment value") << "" << QStringList{} << QStringList{"HOME=@", "NOTE=x acp"}
                                                     << "";
        QTest::newRow("copy named agy elsewhere") << "copies/agy" << QStringList{} << ownHome << "@";
        QTest::newRow("link named agy to a versioned file") << "links/agy" << QStringList{} << ownHome << "@";
        QTest::newRow("copy named agyx") << "copies/agyx" << QStringList{} << ownHome << "";
        QTest::newRow("copy named magy") << "copies/magy" << QStringList{} << ownHome << "";
        QTest::newRow("copy named agy-tools") << "copies/agy-tools" << QStringList{} << ownHome << "";
        QTest::newRow("link named magy to agy") << "links/magy" << QStringList{} << ownHome << "";
    }

    void oneProcess()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, countedFor);

        // One home per row, such as homes/fixture-with-HOME. The spaces have to go because the
        // scan ends a HOME value at white space.
        const QString home = folder.filePath(QStringLiteral("homes/") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        // Only entries holding "HOME=@" change; NOTE stays as it is.
        environment.replaceInStrings(QStringLiteral("HOME=@"), QStringLiteral("HOME=") + home);
        const QString path = program.isEmpty() ? FakeAgyProcesses::fixturePath() : QDir(programs()).filePath(program);
        // A row that expects no session watches its own home, where a wrong count would appear.
        const QString key = countedFor.isEmpty() ? home
                            : countedFor == QLatin1String("~") ? realHome()
                                                               : QString(countedFor).replace(QLatin1Char('@'), home);
        // The user may have agy processes without HOME running, and these count for the real home
        // too, so the check is on the difference and not on a fixed number.
        const int before = sessionsFor(key);

        // Once it printed its line, its name, arguments and environment are in place.
        QVERIFY(agy.start(path, arguments, FakeAgyProcesses::environmentWith(environment)));
        QCOMPARE(sessionsFor(key), before + (countedFor.isEmpty() ? 0 : 1));
        // value() gives 0 for a missing key as well; this makes sure there is no entry with a
        // count of 0.
        if (countedFor.isEmpty())
            QVERIFY(!SessionScan::agySessions().contains(Paths::standardizedPath(home)));
    }

    void sessionsAddUpPerHome()
    {
        const QString first = folder.filePath(QStringLiteral("homes/first"));
        const QString second = folder.filePath(QStringLiteral("homes/second"));
        const QString fixture = FakeAgyProcesses::fixturePath();
        // The variant with the trailing slash has to join the other two, which gives 3 for first
        // and 1 for second.
        for (const QString &home : {first, first + "/", first, second})
            QVERIFY(agy.start(fixture, {}, FakeAgyProcesses::environmentWith({"HOME=" + home})));
        // Shares its home with a counted session, so a wrong count would make second 2 instead of
        // 1.
        QVERIFY(agy.start(fixture, {"acp"}, FakeAgyProcesses::environmentWith({"HOME=" + second})));

        const QHash<QString, int> sessions = SessionScan::agySessions();
        QCOMPARE(sessions.value(first), 3);
        QCOMPARE(sessions.value(second), 1);

        agy.stopAll();
        const QHash<QString, int> after = SessionScan::agySessions();
        // A home with no session left disappears from the result and does not stay with a count of
        // 0.
        QVERIFY(!after.contains(first));
        QVERIFY(!after.contains(second));
    }

    // Each session's folder, pid and start, oldest first; the counts are the plain scan's.
    void sessionsListTheirFoldersOldestFirst()
    {
        const QString home = folder.filePath(QStringLiteral("homes/detail"));
        const QString elsewhere = folder.filePath(QStringLiteral("homes/detail-elsewhere"));
        QList<QString> folders;
        for (const char *name : {"projects/site", "projects/api", "projects/other"}) {
            folders.append(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(QDir().mkpath(folders.last()));
        }
        // Two seconds of slack on either side keep rounding in the reported start time from
        // failing the range check.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
        QList<qint64> pids;
        for (int i = 0; i < 3; ++i) {
            // Encoded before the fork and captured by value, because the modifier runs between
            // fork and exec, where only async-signal-safe calls such as chdir() and _exit() may be
            // made.
            const QByteArray where = QFile::encodeName(folders.at(i));
            pids.append(agy.start(FakeAgyProcesses::fixturePath(), {},
                                  FakeAgyProcesses::environmentWith({"HOME=" + (i < 2 ? home : elsewhere)}),
                                  [where] {
                                      // Without its folder the child must not run at all. It ends
                                      // before printing anything, so start() returns 0 and the
                                      // check on the pid fails.
                                      if (::chdir(where.constData()) != 0)
                                          ::_exit(126);
                                  }));
            QVERIFY(pids.last());
        }
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(2);

        const SessionScan::Scan scan = SessionScan::agySessionsWithDetail();
        const QList<SessionScan::Session> sessions = scan.sessions.value(home);
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(scan.counts.value(home), 2);
        for (int i = 0; i < 2; ++i) {
            // start() waits for each child before the next begins, so the order of the pids list
            // is also the order of age.
            QCOMPARE(sessions.at(i).pid, pids.at(i));
            // The kernel reports a working folder with its links resolved, and the temporary
            // folder may lie behind one.
            QCOMPARE(sessions.at(i).folder, QFileInfo(folders.at(i)).canonicalFilePath());
            QVERIFY2(sessions.at(i).since >= before && sessions.at(i).since <= after,
                     qPrintable(sessions.at(i).since.toString(Qt::ISODate)));
            // The start tick is fixed for the life of a process, so a second reading has to match
            // the scan's.
            QCOMPARE(sessions.at(i).startTicks, ProcessTable::startTicks(pid_t(pids.at(i))).value_or(0));
        }
        // Equal is allowed, as both may start within the same clock tick.
        QVERIFY(sessions.at(0).startTicks <= sessions.at(1).startTicks);
        QCOMPARE(scan.sessions.value(elsewhere).size(), 1);
        QCOMPARE(scan.sessions.value(elsewhere).first().folder, QFileInfo(folders.at(2)).canonicalFilePath());
        // Every counted session has its detail, and nothing else has one.
        for (auto it = scan.counts.cbegin(); it != scan.counts.cend(); ++it)
            QCOMPARE(scan.sessions.value(it.key()).size(), it.value());
        // The loop has matched each counted home; equal sizes then rule out a home that has
        // details but no count.
        QCOMPARE(scan.sessions.size(), scan.counts.size());
    }

    // Folders as the kernel names them: a removed one, one that only looks removed, bytes
    // that are not UTF-8, a line break. Each keeps its bytes and reads on one line.
    void sessionFoldersKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("removeIt");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("removed");
        QTest::newRow("plain") << QByteArray("plain") << false << "plain" << false;
        QTest::newRow("removed") << QByteArray("gone") << true << "gone" << true;
        // The kernel adds " (deleted)" to the path of a removed folder. This folder is really
        // called that and still exists, so its name stays whole and it is not reported as removed.
        QTest::newRow("named like a removed one") << QByteArray("kept (deleted)") << false << "kept (deleted)" << false;
        // The byte is no valid UTF-8 and is shown as the four characters \xe9.
        QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9") << false << "caf\\xe9" << false;
        QTest::newRow("UTF-8 kept") << QByteArray("caf\xc3\xa9 \xf0\x9f\x9a\x80") << false << "caf\u00e9 \U0001F680" << false;
        // \xe2\x82 begins a three-byte sequence that the b breaks off: both bytes are escaped and
        // the b is kept.
        QTest::newRow("cut sequence") << QByteArray("a\xe2\x82" "b") << false << "a\\xe2\\x82b" << false;
        QTest::newRow("line break") << QByteArray("two\nlines") << false << "two\\nlines" << false;
        // A real backslash is doubled, so it cannot be mistaken for the start of an escape.
        QTest::newRow("tab, escape, backslash") << QByteArray("a\tb\x1b\\c") << false << "a\\tb\\x1b\\\\c" << false;
    }
    void sessionFoldersKeepTheirBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, removeIt);
        QFETCH(QString, shown);
        QFETCH(bool, removed);
        const QString home = folder.filePath(QStringLiteral("homes/bytes"));
        const QByteArray parent = QFile::encodeName(QFileInfo(folder.filePath(QStringLiteral("odd"))).absoluteFilePath());
        QVERIFY(QDir().mkpath(QFile::decodeName(parent)));
        const QByteArray where = parent + '/' + name;
        // Called with raw bytes, since a name that is not UTF-8 would not survive a trip through
        // QString.
        QVERIFY(::mkdir(where.constData(), 0700) == 0);
        const qint64 pid = agy.start(FakeAgyProcesses::fixturePath(), {}, FakeAgyProcesses::environmentWith({"HOME=" + home}),
                                     [where] {
                                         if (::chdir(where.constData()) != 0)
                                             ::_exit(126);
                                     });
        QVERIFY(pid);
        // Linux lets an empty folder go while a process is still in it; the child then keeps a
        // working folder that has no name any more.
        if (removeIt)
            QVERIFY(::rmdir(where.constData()) == 0);
        else
            QVERIFY(::access(where.constData(), F_OK) == 0);

        const QList<SessionScan::Session> sessions = SessionScan::agySessionsWithDetail().sessions.value(home);
        QCOMPARE(sessions.size(), 1);
        // Only the parent is resolved, because canonicalPath() has no answer for a folder that is
        // gone.
        QCOMPARE(sessions.first().folder, QDir(QFile::decodeName(parent)).canonicalPath() + '/' + shown);
        QCOMPARE(sessions.first().folderRemoved, removed);
        QVERIFY(!sessions.first().folder.contains(QLatin1Char('\n')));
        if (!removeIt)
            QVERIFY(::rmdir(where.constData()) == 0 || errno == ENOENT);
    }

    void sortedByStartThenPid()
    {
        // Two started within one clock tick, and one that ended before its start was read.
        QList<SessionScan::Session> sessions{
            {3, "unknown", {}, 0}, {30, "c", {}, 500}, {12, "b", {}, 400}, {11, "a", {}, 400}, {5, "d", {}, 900}};
        // Ticks 400, 400, 500, 900 give a, b, c, d, with pid 11 before 12 on the tie. Tick 0 means
        // the start is not known and goes last, not first as plain number order would have it.
        SessionScan::sortOldestFirst(sessions);
        QStringList order;
        for (const SessionScan::Session &s : sessions)
            order.append(s.folder);
        QCOMPARE(order, (QStringList{"a", "b", "c", "d", "unknown"}));
    }

    void endedButUnreapedAgyIsNotCounted()
    {
        // Started by hand: QProcess would reap it at once, and the point is a child left unreaped.
        const QString home = folder.filePath(QStringLiteral("homes/ended"));
        const QByteArray program = QFile::encodeName(FakeAgyProcesses::fixturePath());
        QByteArray homeEntry = "HOME=" + QFile::encodeName(home);
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            char *argv[] = {const_cast<char *>(program.constData()), nullptr};
            char *envp[] = {homeEntry.data(), nullptr};
            ::execve(program.constData(), argv, envp);
            ::_exit(127);
        }
        ::close(ready[1]);
        QVERIFY(pid > 0);
        QByteArray output;
        char buffer[16];
        for (ssize_t n; !output.contains("ready\n") && (n = ::read(ready[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, n);
        ::close(ready[0]);
        QVERIFY(output.contains("ready\n"));
        QCOMPARE(sessionsFor(home), 1);

        QCOMPARE(::kill(pid, SIGKILL), 0);
        QTRY_COMPARE(processState(pid), 'Z');
        // Neither under its own home nor, its environment gone, under Main's. Asked by pid: other
        // tests may start and end Main's agy meanwhile.
        const SessionScan::Scan scan = SessionScan::agySessionsWithDetail();
        QVERIFY(!scan.counts.contains(Paths::standardizedPath(home)));
        for (const QList<SessionScan::Session> &sessions : scan.sessions)
            for (const SessionScan::Session &session : sessions)
                QVERIFY(session.pid != pid);
        QCOMPARE(::waitpid(pid, nullptr, 0), pid);
    }

    void anotherUsersAgyIsNotCounted()
    {
        if (::getuid() != 0)
            QSKIP("needs root to start a process as another user");
        const QString home = folder.filePath(QStringLiteral("homes/other-user"));
        const QString fixture = FakeAgyProcesses::fixturePath();
        const qint64 pid = agy.start(fixture, {}, FakeAgyProcesses::environmentWith({"HOME=" + home}), [] {
            const gid_t nogroup = 65534;
            // The order matters: after setuid() the process is no longer root and may not change
            // its groups.
            if (::setgroups(1, &nogroup) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0)
                ::_exit(126);
        });
        QVERIFY2(pid, "the fixture must be reachable for user 65534");
        // Makes sure the switch of user worked, or the last check would prove nothing about
        // owners.
        QCOMPARE(ProcessTable::owner(pid_t(pid)), std::optional<uid_t>(65534));
        // Its environment is readable to us, so only the owner check keeps it out.
        QVERIFY(ProcessTable::environment(pid_t(pid)).contains("HOME=" + home));
        QVERIFY(!SessionScan::agySessions().contains(home));
    }
};

QTEST_GUILESS_MAIN(SessionScanTest)
#include "test_session_scan.moc"
