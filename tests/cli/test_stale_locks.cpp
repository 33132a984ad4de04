// The profiles-file lock and the one-instance lock against what a dead or hung holder leaves:
// an empty file, text of some other program, a holder killed while it held the lock.
#include "cli/single_instance.h"
#include "core/paths.h"
#include "core/profiles_file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// A real process that takes the lock through an open descriptor, as the app does, and keeps it.
std::unique_ptr<QProcess> holder(const QString &path)
{
    auto process = std::make_unique<QProcess>();
    process->start("/bin/bash", {"-c", "exec 9>>\"$1\" && /usr/bin/flock 9 && echo held && exec sleep 120", "holder", path});
    if (!process->waitForReadyRead(10000) || !process->readAllStandardOutput().contains("held"))
        return nullptr;
    return process;
}
}

class StaleLocksTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> home;

    static QString lockPath(const QString &which)
    {
        return which == "profiles" ? ProfilesFileLock::path() : SingleInstance::lockPath();
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        Paths::overrideRealHomeForTesting(home->path());
        QVERIFY(QDir().mkpath(Paths::supportFolder()));
    }

    void leftoversNeverBlock_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("leftover");
        for (const char *which : {"profiles", "instance"})
            for (const char *leftover : {"empty", "garbage", "killed holder"})
                QTest::addRow("%s lock, %s", which, leftover) << which << leftover;
    }
    void leftoversNeverBlock()
    {
        QFETCH(QString, which);
        QFETCH(QString, leftover);
        const QString path = lockPath(which);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (leftover == "garbage")
            file.write("not a pid\n\xff\xfe\n99999999\n");
        file.close();
        if (leftover == "killed holder") {
            const auto process = holder(path);
            QVERIFY(process);
            process->kill();
            QVERIFY(process->waitForFinished(10000));
        }

        QElapsedTimer clock;
        clock.start();
        if (which == "profiles") {
            QTest::failOnWarning(QRegularExpression("locked"));
            const ProfilesFileLock lock;
            QVERIFY(lock.held());
        } else {
            SingleInstance instance;
            const auto reply = instance.claim({});
            QVERIFY2(!reply, qPrintable(reply ? reply->message : QString()));
            QVERIFY(QFile::exists(SingleInstance::socketPath()));
        }
        // The lock is taken at once, not after some stale-lock timeout.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void liveHolderIsNamedOnceAndNotWaitedOnForLong()
    {
        const auto process = holder(ProfilesFileLock::path());
        QVERIFY(process);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("locked by another Tandrel that does not let go"));
        {
            const ProfilesFileLock lock;
            QVERIFY(!lock.held());
        }
        QTest::failOnWarning(QRegularExpression("locked"));
        const ProfilesFileLock again;
        QVERIFY(!again.held());
        process->kill();
        QVERIFY(process->waitForFinished(10000));
        const ProfilesFileLock free;
        QVERIFY(free.held());
    }

    // A start that hands over while the instance listens but has no handler yet (its
    // window still loading) is answered once the handler comes.
    void requestBeforeTheHandlerIsAnsweredAfter()
    {
        SingleInstance first;
        QVERIFY(!first.claim({}));
        std::optional<SingleInstance::Reply> reply;
        QThread *second = QThread::create([&reply] { reply = SingleInstance::forward({"--open", "early"}); });
        second->start();
        // The request has arrived and waits unread on the instance's side.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&first] {
                for (QLocalSocket *socket : first.findChildren<QLocalSocket *>())
                    if (socket->canReadLine())
                        return true;
                return false;
            }(),
            10000);
        first.setHandler([](const QStringList &arguments, const SingleInstance::Answer &answer) {
            answer({true, "took " + arguments.join(' ')});
        });
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 30000);
        delete second;
        QVERIFY(reply);
        QCOMPARE(reply->message, "took --open early");
    }

    // A start is answered when its own request is done; the instance serves others meanwhile.
    void laterAnswerLetsOthersBeAnsweredFirst()
    {
        SingleInstance first;
        QVERIFY(!first.claim({}));
        SingleInstance::Answer held;
        first.setHandler([&held](const QStringList &arguments, const SingleInstance::Answer &answer) {
            if (arguments.contains("slow"))
                held = answer;
            else
                answer({true, "took " + arguments.join(' ')});
        });
        std::optional<SingleInstance::Reply> slow;
        std::optional<SingleInstance::Reply> quick;
        QThread *slowStart = QThread::create([&slow] { slow = SingleInstance::forward({"slow"}); });
        slowStart->start();
        QTRY_VERIFY_WITH_TIMEOUT(bool(held), 10000);
        QThread *quickStart = QThread::create([&quick] { quick = SingleInstance::forward({"quick"}); });
        quickStart->start();
        QTRY_VERIFY_WITH_TIMEOUT(quickStart->isFinished(), 30000);
        QVERIFY(!slowStart->isFinished());
        held({false, "slow failed"});
        QTRY_VERIFY_WITH_TIMEOUT(slowStart->isFinished(), 30000);
        delete quickStart;
        delete slowStart;
        QVERIFY(quick && slow);
        QCOMPARE(quick->message, "took quick");
        QCOMPARE(slow->ok, false);
        QCOMPARE(slow->message, "slow failed");
    }

    // Also where the lock file cannot be opened at all: it is set aside, not given up on.
    void twoInstancesStillExcludeEachOther_data()
    {
        QTest::addColumn<QString>("inThePlace");
        QTest::newRow("nothing") << "";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a folder with files") << "full folder";
    }
    void twoInstancesStillExcludeEachOther()
    {
        QFETCH(QString, inThePlace);
        const QString lock = SingleInstance::lockPath();
        if (!inThePlace.isEmpty()) {
            QVERIFY(QDir().mkpath(lock));
            if (inThePlace == "full folder") {
                QFile kept(lock + "/kept");
                QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
            }
        }
        SingleInstance first;
        QVERIFY(!first.claim({}));
        first.setHandler([](const QStringList &arguments, const SingleInstance::Answer &answer) {
            answer({true, "took " + arguments.join(' ')});
        });
        // The second start runs in another process in real use; a thread stands in for it here.
        std::optional<SingleInstance::Reply> reply;
        QThread *second = QThread::create([&reply] {
            SingleInstance other;
            reply = other.claim({"--open", "work"});
        });
        second->start();
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 30000);
        delete second;
        QVERIFY(reply);
        QCOMPARE(reply->message, "took --open work");
        QVERIFY(QFileInfo(lock).isFile());
        const QStringList aside = QDir(Paths::supportFolder()).entryList({"instance.lock.unusable-*"}, QDir::AllEntries | QDir::Hidden);
        QCOMPARE(aside.size(), inThePlace.isEmpty() ? 0 : 1);
        if (inThePlace == "full folder")
            QVERIFY(QFile::exists(Paths::supportFolder() + '/' + aside.first() + "/kept"));
    }
    // ~/.local/share cannot be made: the session's runtime folder keeps the lock, and with
    // no such folder either a start refuses rather than run as a possible second one.
    void noSupportFolderStillExcludes_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("a runtime folder") << true;
        QTest::newRow("no runtime folder") << false;
    }
    void noSupportFolderStillExcludes()
    {
        QFETCH(bool, runtimeFolder);
        QVERIFY(QDir(home->filePath(".local")).removeRecursively());
        QVERIFY(QDir().mkpath(home->filePath(".local")));
        QFile inTheWay(home->filePath(".local/share"));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        QTemporaryDir runtime;
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", before); });
        if (runtimeFolder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");

        SingleInstance first;
        const std::optional<SingleInstance::Reply> refused = first.claim({});
        if (!runtimeFolder) {
            QVERIFY(refused);
            QVERIFY(!refused->ok);
            QVERIFY2(refused->message.contains("does not start a second one"), qPrintable(refused->message));
            return;
        }
        QVERIFY(!refused);
        QVERIFY(SingleInstance::lockPath().startsWith(runtime.path() + '/'));
        first.setHandler([](const QStringList &arguments, const SingleInstance::Answer &answer) {
            answer({true, "took " + arguments.join(' ')});
        });
        std::optional<SingleInstance::Reply> reply;
        QThread *second = QThread::create([&reply] {
            SingleInstance other;
            reply = other.claim({"--open", "work"});
        });
        second->start();
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 30000);
        delete second;
        QVERIFY(reply);
        QCOMPARE(reply->message, "took --open work");
    }
};

QTEST_GUILESS_MAIN(StaleLocksTest)
#include "test_stale_locks.moc"
