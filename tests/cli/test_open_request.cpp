#include "cli/open_request.h"
#include "core/paths.h"
#include "platform/startup_environment.h"
#include "store/profile_store.h"

#include <QTemporaryDir>
#include <QtTest>

// Requests handed to a running instance, carried out on a real store in a temporary home: a
// fake terminal window stands in for agy's, and no Antigravity IDE is installed.
class TestOpenRequest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        const QString home = root + QStringLiteral("/home");
        const QString bin = root + QStringLiteral("/bin");
        for (const QString &folder : {home, bin})
            QVERIFY(QDir().mkpath(folder));
        Paths::overrideRealHomeForTesting(home);
        QVERIFY(QFile::copy(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-terminal/fake-terminal"),
                            bin + QStringLiteral("/x-terminal-emulator")));
        qputenv("HOME", home.toUtf8());
        qputenv("PATH", (bin + QStringLiteral(":/usr/bin:/bin")).toUtf8());
        StartupEnvironment::overrideForTesting(QProcessEnvironment::systemEnvironment());
    }

    // Two requests for one profile under way at once, one of which fails: each reply says
    // what became of its own request, whichever finishes first.
    void overlappingRequestsEachGetTheirOwnReply()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        store.setTerminal(QStringLiteral("terminal"));
        const QString main = store.profiles().value(0).name;
        QVERIFY(!main.isEmpty());

        QList<std::optional<QString>> agyReplies;
        QList<std::optional<QString>> ideReplies;
        OpenRequests::perform(store, OpenRequest{main, OpenRequest::Target::agy, std::nullopt},
                              [&](const std::optional<QString> &failure) { agyReplies.append(failure); });
        OpenRequests::perform(store, OpenRequest{main, OpenRequest::Target::ide, std::nullopt},
                              [&](const std::optional<QString> &failure) { ideReplies.append(failure); });
        QTRY_VERIFY_WITH_TIMEOUT(agyReplies.size() == 1 && ideReplies.size() == 1, 30000);

        QCOMPARE(ideReplies.first(), std::optional<QString>(QStringLiteral("The Antigravity IDE isn't installed.")));
        QCOMPARE(agyReplies.first(), std::nullopt);
        // The store's own error names the failure too, yet it was not the agy request's reply.
        QCOMPARE(store.error(), QStringLiteral("The Antigravity IDE isn't installed."));
    }

    // A name the store does not know is answered at once, without opening anything.
    void unknownNameIsAnsweredAtOnce()
    {
        ProfileStore store({}, ProfileStore::Mode::headless);
        QSignalSpy finished(&store, &ProfileStore::openFinished);
        std::optional<QString> reply;
        bool answered = false;
        OpenRequests::perform(store, OpenRequest{QStringLiteral("nosuch"), OpenRequest::Target::app, std::nullopt},
                              [&](const std::optional<QString> &failure) {
                                  answered = true;
                                  reply = failure;
                              });
        QVERIFY(answered);
        QVERIFY(reply && reply->startsWith(QStringLiteral("There is no profile called nosuch.")));
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestOpenRequest)
#include "test_open_request.moc"
