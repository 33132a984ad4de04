/*
 * Runs an UpdateController against a FeedTestServer and checks what each kind of feed answer turns
 * into: a status, a message, an offered version, and whether the user is shown anything. Tests
 * that need an answer register it with serve() before the check starts, then run the check through
 * checked(), which blocks until checkFinished arrives. init() gives every test and data row a
 * fresh temporary home and server, so stored preferences and recorded requests do not leak from
 * one to the next. Where a test makes several controllers, they share what is stored in those
 * preferences, and some tests rely on that to imitate a restart of the app.
 */
#include "feed_test_server.h"

#include "core/paths.h"
#include "core/preferences.h"
#include "ui/updates/update_controller.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
using Status = UpdateController::Status;

// The version lands in the title, the version element and the notes, so a test can tell from
// notes() which item was read. It is inserted without XML escaping, so text such as "x<" would
// break the feed; backgroundCheckIsSilentUnlessNewer serves that one raw instead.
QByteArray feedOffering(const QByteArray &version)
{
    // The sparkle prefix has to be declared here, or a namespace-aware parser rejects the
    // sparkle:shortVersionString element further down.
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><item><title>Tandrel "
           + version + "</title><sparkle:shortVersionString>" + version
           + "</sparkle:shortVersionString><description>Notes for " + version
           + "</description><link>https://example.org/tandrel</link></item></channel></rss>";
}
}

// Lets an Answer travel through a data column, since addColumn and QFETCH look types up by meta
// type. The macro specialises a template, so it has to stand at global scope, after the type is
// complete.
Q_DECLARE_METATYPE(FeedTestServer::Answer)

class UpdateControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Replaced by init() before each data row too, so requestedPaths() holds the requests of that
    // row alone.
    std::unique_ptr<FeedTestServer> server;

    // A null feedPath leaves the feed URL empty, which is the not-set-up case; any other path is
    // resolved against the test server. The timeout is in milliseconds: 300 comes back in a
    // message as 0.3 seconds. launchDelay matters to the tests that call start().
    std::unique_ptr<UpdateController> controller(const QString &feedPath, int timeout = 20000, int launchDelay = 3000)
    {
        UpdateController::Options options;
        options.feed = feedPath.isNull() ? QUrl() : server->url(feedPath);
        // The versions in the data rows are chosen around 1.9: 1.10 and 2.0 are newer, 1.9.0 is
        // equal, 1.8.7 and 1.0 are older.
        options.currentVersion = QStringLiteral("1.9");
        options.timeout = timeout;
        options.launchDelay = launchDelay;
        return std::make_unique<UpdateController>(options);
    }

    // Runs a check and waits for its outcome.
    static bool checked(UpdateController &updates, bool userInitiated)
    {
        // The spy has to listen before the check starts, or the signal of a check that ends inside
        // the call itself would be missed.
        QSignalSpy finished(&updates, &UpdateController::checkFinished);
        userInitiated ? updates.checkNow() : updates.checkInBackground();
        // A signal already caught must count at once, because wait() waits for a further one and
        // would run out its 30 seconds. The default timeout of 20 seconds is shorter than that, so
        // a stuck check normally ends by itself first.
        return !finished.isEmpty() || finished.wait(30000);
    }

private slots:
    // The home is overridden before a controller or a preference is touched, so that nothing is
    // read from or written to the real one. A failed QVERIFY here makes QtTest skip the test
    // function.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        Paths::overrideRealHomeForTesting(home->path());
        server = std::make_unique<FeedTestServer>();
        QVERIFY(server->start());
    }

    // The controllers are locals of the test functions, so they are gone before the server and the
    // home are. The path override stays in place until the next init() replaces it.
    void cleanup()
    {
        server.reset();
        home.reset();
    }

    // An empty message leaves the text unchecked, since contains() is true for an empty string. An
    // empty version is a real demand: availableVersion() must then be empty.
    void userCheckShowsEveryOutcome_data()
    {
        QTest::addColumn<FeedTestServer::Answer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // a part of it
        QTest::addColumn<QString>("version");

        // As text, "1.10" sorts before "1.9"; compared part by part, 10 is greater than 9, so the
        // update must be offered.
        QTest::newRow("newer, compared as numbers") << FeedTestServer::Answer{200, feedOffering("1.10")}
                                                    << int(Status::Available) << "" << "1.10";
        // A missing part counts as zero, so 1.9.0 equals 1.9. The message names the running 1.9,
        // not the 1.9.0 from the feed.
        QTest::newRow("same") << FeedTestServer::Answer{200, feedOffering("1.9.0")} << int(Status::UpToDate)
                              << "Tandrel 1.9 is the newest version available." << "";
        QTest::newRow("older") << FeedTestServer::Answer{200, feedOffering("1.8.7")} << int(Status::UpToDate) << ""
                               << "";
        QTest::newRow("garbage") << FeedTestServer::Answer{200, "\x89PNG\r\n\x1a\n garbage"} << int(Status::Failed)
                                 << "The update feed could not be read" << "";
        QTest::newRow("no items")
            << FeedTestServer::Answer{200, "<rss version=\"2.0\"><channel><title>x</title></channel></rss>"}
            << int(Status::Failed) << "The update feed lists no releases." << "";
        QTest::newRow("item without version")
            << FeedTestServer::Answer{200, "<rss version=\"2.0\"><channel><item><title>New!</title></item></channel></rss>"}
            << int(Status::Failed) << "names no version" << "";
        QTest::newRow("not found") << FeedTestServer::Answer{404, "missing"} << int(Status::Failed)
                                   << "The update server answered 404" << "";
        // The body is a valid feed with a newer release, so this row shows that the status code is
        // judged before the body.
        QTest::newRow("server error") << FeedTestServer::Answer{500, feedOffering("9.0")} << int(Status::Failed)
                                      << "The update server answered 500" << "";
        // Version 2.0 is found in /moved.xml alone, so seeing it proves that the redirect was
        // followed.
        QTest::newRow("redirect on the same server is followed")
            << FeedTestServer::Answer{302, {}, "/moved.xml"} << int(Status::Available) << "" << "2.0";
        // A request to the other host would not show up in requestedPaths(), so the refusal is
        // read from the message, which names that host.
        QTest::newRow("redirect to another host is refused")
            << FeedTestServer::Answer{302, {}, "http://localhost:1/appcast.xml"} << int(Status::Failed)
            << "another server (localhost)" << "";
    }
    void userCheckShowsEveryOutcome()
    {
        QFETCH(FeedTestServer::Answer, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, version);
        server->serve("/appcast.xml", answer);
        server->serve("/moved.xml", {200, feedOffering("2.0")});

        const auto updates = controller("/appcast.xml");
        QVERIFY(checked(*updates, true));
        QCOMPARE(int(updates->status()), status);
        // A check the user asked for must present its result even when it failed or found nothing
        // new.
        QVERIFY(updates->presenting());
        QVERIFY2(updates->message().contains(message), qPrintable(updates->message()));
        QCOMPARE(updates->availableVersion(), version);
        if (status == int(Status::Available)) {
            QCOMPARE(updates->notes(), "Notes for " + version);
            QCOMPARE(updates->downloadPage(), QUrl("https://example.org/tandrel"));
        }
        // Nothing beyond the feed (and a same-server redirect) is ever fetched.
        for (const QByteArray &path : server->requestedPaths())
            QVERIFY2(path == "/appcast.xml" || path == "/moved.xml", path.constData());
    }

    void oversizedFeedIsCutShort_data()
    {
        QTest::addColumn<FeedTestServer::Answer>("answer");
        const QByteArray filler = "<!-- " + QByteArray(1000, 'x') + " -->\n";
        // One filler line is 1010 bytes, so 2100 of them make 2,121,000 bytes, about twice the
        // cap.
        QTest::newRow("2 MiB with its length") << FeedTestServer::Answer{200, feedOffering("2.0") + filler.repeated(2100)};
        QTest::newRow("endless body") << FeedTestServer::Answer{200, filler, {}, true};
    }
    void oversizedFeedIsCutShort()
    {
        QFETCH(FeedTestServer::Answer, answer);
        server->serve("/appcast.xml", answer);
        // The deadline is far off: only the cap can end this check.
        const auto updates = controller("/appcast.xml", 120000);
        // checked() gives up after 30 seconds, well before the 120-second deadline, so a cap that
        // did not work would fail here.
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::Failed);
        QCOMPARE(updates->message(), "The update feed is larger than 1 MiB, more than any feed needs; Tandrel stopped reading it.");
        // The bound is loose because the server can push data into socket buffers before it
        // notices that the reader has gone.
        QVERIFY2(server->endlessBytesSent() < 64 * 1024 * 1024, qPrintable(QString::number(server->endlessBytesSent())));
    }

    // A small answer that unpacks to far more than any feed (gzip, as a server sends it):
    // the check says so, rather than blaming the server's "200 OK".
    void packedBombIsCutShort()
    {
        QProcess gzip;
        gzip.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("head -c 67108864 /dev/zero | gzip -9")});
        // The pipeline packs 64 MiB of zeros, which deflate shrinks roughly a thousandfold.
        // QProcess buffers the output, so it can be read after the process has ended.
        QVERIFY(gzip.waitForFinished(60000));
        const QByteArray packed = gzip.readAllStandardOutput();
        // The lower bound catches a pipeline that produced next to nothing. The upper one keeps
        // the packed size under the cap, so that just the unpacked size can trip it.
        QVERIFY2(packed.size() > 1000 && packed.size() < 1024 * 1024, qPrintable(QString::number(packed.size())));
        server->serve("/appcast.xml", FeedTestServer::Answer{200, packed, {}, false, "gzip"});
        const auto updates = controller("/appcast.xml", 120000);
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::Failed);
        QCOMPARE(updates->message(), "The update feed is larger than 1 MiB once unpacked; Tandrel stopped reading it.");
    }

    void longNotesAreCutShort()
    {
        const QByteArray paragraph = "<p>" + QByteArray(99, 'n') + "</p>";
        QByteArray feed = feedOffering("2.0");
        // The paragraphs go in as real child elements, 106 bytes each and 530,000 in all. Their
        // text alone is 495,000 characters.
        feed.replace("Notes for 2.0", paragraph.repeated(5000)); // 500 kB of HTML, under the cap
        server->serve("/appcast.xml", {200, feed});
        const auto updates = controller("/appcast.xml");
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::Available);
        // The one extra character is the ellipsis appended after the cut, checked below as U+2026.
        QVERIFY2(updates->notes().size() <= Appcast::maxNotes + 1, qPrintable(QString::number(updates->notes().size())));
        QVERIFY(updates->notes().startsWith(QString(99, 'n')));
        QVERIFY(updates->notes().endsWith(QChar(0x2026)));
    }

    void slowServerTimesOut()
    {
        // /silent is never answered.
        const auto updates = controller("/silent", 300);
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::Failed);
        QCOMPARE(updates->message(), "The update server did not answer within 0.3 seconds.");
    }

    void unreachableServerSaysSo()
    {
        // Built by hand because controller() would aim at the test server. Nothing normally
        // listens on port 1, so the connection is refused at once.
        UpdateController::Options options;
        options.feed = QUrl("http://127.0.0.1:1/appcast.xml");
        options.currentVersion = "1.0";
        UpdateController updates(options);
        QVERIFY(checked(updates, true));
        QCOMPARE(updates.status(), Status::Failed);
        QVERIFY2(updates.message().startsWith("The update server could not be reached"), qPrintable(updates.message()));
    }

    void withoutFeedNothingIsAsked()
    {
        // QString() is null, so the feed URL stays empty. The user's check must still finish and
        // present NotSetUp instead of staying quiet.
        const auto updates = controller(QString(), 20000, 0);
        updates->start();
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::NotSetUp);
        QVERIFY(updates->presenting());
        QVERIFY(!updates->configured());
        QVERIFY(server->requestedPaths().isEmpty());
    }

    void progressShownWhileChecking()
    {
        const auto updates = controller("/silent", 60000);
        QSignalSpy presenting(updates.get(), &UpdateController::presentingChanged);
        updates->checkNow();
        // No event loop has run since checkNow(), so both the status and the presenting flag must
        // be set before that call returns.
        QCOMPARE(updates->status(), Status::Checking);
        QVERIFY(updates->presenting());
        // Closing the window lets the check go on silently.
        updates->dismiss();
        QVERIFY(!updates->presenting());
        QCOMPARE(updates->status(), Status::Checking);
    }

    // The background check speaks only when there is something new the user has not skipped.
    void backgroundCheckIsSilentUnlessNewer_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<bool>("shown");
        QTest::newRow("newer") << QByteArray("2.0") << "" << true;
        QTest::newRow("same") << QByteArray("1.9") << "" << false;
        QTest::newRow("newer but skipped") << QByteArray("2.0") << "2.0" << false;
        // A skip covers exactly the stored version: 2.1 is offered although 2.0 was skipped.
        QTest::newRow("newer than the skipped one") << QByteArray("2.1") << "2.0" << true;
        QTest::newRow("garbage") << QByteArray("x<") << "" << false;
    }
    void backgroundCheckIsSilentUnlessNewer()
    {
        QFETCH(QByteArray, offered);
        QFETCH(QString, skipped);
        QFETCH(bool, shown);
        // "x<" marks the row whose body is sent as it stands, to make the feed unreadable.
        server->serve("/appcast.xml", {200, offered == "x<" ? offered : feedOffering(offered)});
        if (!skipped.isEmpty())
            Preferences::open()->setValue("updates.skippedVersion", skipped);

        const auto updates = controller("/appcast.xml");
        QSignalSpy presenting(updates.get(), &UpdateController::presentingChanged);
        QVERIFY(checked(*updates, false));
        QCOMPARE(updates->presenting(), shown);
        // A single change means that the dialog opened once, with the result, and did not appear
        // earlier to show progress.
        QCOMPARE(presenting.size(), shown ? 1 : 0);
        // A silent outcome returns to Idle, even after an unreadable feed, so no failure is left
        // standing that the user never saw.
        QCOMPARE(updates->status(), shown ? Status::Available : Status::Idle);
    }

    void skippedVersionIsRememberedButUserCheckStillShowsIt()
    {
        server->serve("/appcast.xml", {200, feedOffering("2.0")});
        auto updates = controller("/appcast.xml");
        QVERIFY(checked(*updates, true));
        updates->skipThisVersion();
        QVERIFY(!updates->presenting());
        QCOMPARE(Preferences::open()->value("updates.skippedVersion").toString(), "2.0");

        // A new controller has no memory of the skip, so staying silent now proves that it was
        // read from the preferences.
        updates = controller("/appcast.xml");
        QVERIFY(checked(*updates, false));
        QVERIFY(!updates->presenting());
        // The same controller, asked by the user, shows the version again: skipping mutes
        // background checks alone.
        QVERIFY(checked(*updates, true));
        QVERIFY(updates->presenting());
        QCOMPARE(updates->status(), Status::Available);
    }

    void launchCheckFollowsTheAutomaticFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checks");
        QTest::newRow("absent means on") << QVariant() << true;
        QTest::newRow("on") << QVariant(true) << true;
        QTest::newRow("off") << QVariant(false) << false;
        QTest::newRow("unreadable means on") << QVariant("perhaps") << true;
    }
    void launchCheckFollowsTheAutomaticFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, checks);
        // 1.0 is older than the running 1.9, so a launch check that does run still presents
        // nothing.
        server->serve("/appcast.xml", {200, feedOffering("1.0")});
        server->serve("/reference.xml", {200, feedOffering("1.0")});
        // A controller that checks for sure, started last: once its launch check is done,
        // the one under test has had its turn.
        const auto reference = controller("/reference.xml", 20000, 50);
        // The flag is stored between the two constructions. The reference has to exist before
        // that, since its launch check must run in the "off" row too.
        if (stored.isValid())
            Preferences::open()->setValue("updates.automatic", stored);
        const auto updates = controller("/appcast.xml", 20000, 50);
        QCOMPARE(updates->automatic(), checks);
        QSignalSpy finished(updates.get(), &UpdateController::checkFinished);
        QSignalSpy referenceFinished(reference.get(), &UpdateController::checkFinished);
        updates->start();
        reference->start();
        QVERIFY(referenceFinished.wait(20000));
        // The two answers can arrive in either order, so the reference being done does not yet
        // mean that this check is.
        if (checks)
            QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.size(), checks ? 1 : 0);
        QCOMPARE(server->requestedPaths().count("/appcast.xml"), checks ? 1 : 0);
        QVERIFY(!updates->presenting());
        // The user's check runs whatever the flag says.
        QVERIFY(checked(*updates, true));
        QCOMPARE(updates->status(), Status::UpToDate);
    }

    void automaticFlagIsStored()
    {
        const auto updates = controller("/appcast.xml");
        updates->setAutomatic(false);
        QCOMPARE(Preferences::open()->value("updates.automatic").toBool(), false);
        // A fresh controller has to find the flag in the preferences.
        QCOMPARE(controller("/appcast.xml")->automatic(), false);
        updates->setAutomatic(true);
        QCOMPARE(controller("/appcast.xml")->automatic(), true);
    }
};

// Sets up the application object whose event loop the timers and network replies need. The moc
// include follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(UpdateControllerTest)
#include "test_update_controller.moc"
