// The process table read from /proc, on a real child process and on this test itself.
#include "fake_agy.h"
#include "platform/process_table.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class ProcessTableTest : public QObject {
    Q_OBJECT
    FakeAgyProcesses agy;

private slots:
    void cleanup() { agy.stopAll(); }

    void describesARunningChild()
    {
        const QString fixture = FakeAgyProcesses::fixturePath();
        // The empty argument has to survive the split of the NUL-separated list, and U+FEFF must
        // not be dropped in decoding.
        const pid_t pid = pid_t(agy.start(fixture, {"one", "two words", "", "\uFEFFmark"},
                                          FakeAgyProcesses::environmentWith({"HOME=/nowhere", "NOTE=a b"})));
        QVERIFY(pid);

        QCOMPARE(ProcessTable::shortName(pid), QByteArray("agy"));
        QCOMPARE(ProcessTable::arguments(pid), (QStringList{fixture, "one", "two words", "", "\uFEFFmark"}));
        const QStringList environment = ProcessTable::environment(pid);
        QVERIFY(environment.contains("HOME=/nowhere"));
        QVERIFY(environment.contains("NOTE=a b"));
        QCOMPARE(ProcessTable::executable(pid), QFileInfo(fixture).canonicalFilePath());
        QCOMPARE(ProcessTable::parent(pid), std::optional<pid_t>(::getpid()));
        QCOMPARE(ProcessTable::owner(pid), std::optional<uid_t>(::getuid()));
        QVERIFY(ProcessTable::allPids().contains(pid));

        QByteArray visitedName;
        // The walk goes over the other processes too; if it missed the child, visitedName would
        // stay empty and the comparison would fail.
        ProcessTable::forEachProcess([&](pid_t visited, QByteArrayView name) {
            if (visited == pid)
                visitedName = name.toByteArray();
        });
        QCOMPARE(visitedName, QByteArray("agy"));
    }

    void nameIsTheLinkWhileExecutableIsTheFile()
    {
        QTemporaryDir folder;
        const QString link = folder.filePath(QStringLiteral("magy"));
        QVERIFY(QFile::link(FakeAgyProcesses::fixturePath(), link));
        // The kernel names a process after the path given to exec, here the link, while its exe
        // entry points at the resolved file.
        const pid_t pid = pid_t(agy.start(link, {}, FakeAgyProcesses::environmentWith({})));
        QVERIFY(pid);
        QCOMPARE(ProcessTable::shortName(pid), QByteArray("magy"));
        QCOMPARE(ProcessTable::executable(pid), QFileInfo(FakeAgyProcesses::fixturePath()).canonicalFilePath());
    }

    void terminateEndsTheProcessPolitely()
    {
        QProcess child;
        child.setProgram(FakeAgyProcesses::fixturePath());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start();
        QVERIFY(child.waitForReadyRead(10000));
        const pid_t pid = pid_t(child.processId());

        QVERIFY(ProcessTable::terminate(pid));
        // Also reaps the child; a zombie would still have its /proc entry.
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit); // the fake exits 0 on SIGTERM
        QCOMPARE(child.exitCode(), 0);

        // Gone and reaped: every question has no answer, none fails.
        QVERIFY(ProcessTable::shortName(pid).isEmpty());
        QVERIFY(ProcessTable::arguments(pid).isEmpty());
        QVERIFY(ProcessTable::environment(pid).isEmpty());
        QVERIFY(ProcessTable::executable(pid).isEmpty());
        QVERIFY(!ProcessTable::owner(pid));
        QVERIFY(!ProcessTable::parent(pid));
        QVERIFY(!ProcessTable::terminate(pid));
        // For kill(), pid 0 means the caller's own process group, which includes this test.
        QVERIFY(!ProcessTable::terminate(0));
    }

    void visitsEveryProcessOnceButKernelThreads()
    {
        // kthreadd, parent of every kernel thread, is pid 2 where the kernel's threads are in
        // view at all (not inside a pid namespace, where pid 2 is an ordinary process).
        QFile comm(QStringLiteral("/proc/2/comm"));
        const bool kthreaddInView = comm.open(QIODevice::ReadOnly) && comm.readAll() == "kthreadd\n";
        for (int walk = 0; walk < 2; ++walk) {
            QList<pid_t> visited;
            ProcessTable::forEachProcess([&](pid_t pid, QByteArrayView) { visited.append(pid); });
            QVERIFY(visited.contains(::getpid()));
            QCOMPARE(QSet<pid_t>(visited.cbegin(), visited.cend()).size(), visited.size());
            if (kthreaddInView)
                QVERIFY(!visited.contains(2));
        }
    }

    // A process can exec into agy under the pid it had: the walk after must see its new name.
    void seesANameChangedByExec()
    {
        QProcess shell;
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("read -r _; exec sleep 30")});
        QVERIFY(shell.waitForStarted());
        const pid_t pid = pid_t(shell.processId());
        const auto nameInWalk = [pid] {
            QByteArray found;
            ProcessTable::forEachProcess([&](pid_t visited, QByteArrayView name) {
                if (visited == pid)
                    found = name.toByteArray();
            });
            return found;
        };
        QTRY_COMPARE(nameInWalk(), QByteArray("bash"));
        shell.write("\n");
        QTRY_COMPARE(nameInWalk(), QByteArray("sleep"));
        shell.kill();
        shell.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ProcessTableTest)
#include "test_process_table.moc"
