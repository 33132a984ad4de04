/*
 * Checks how Telemetry counts events, notes active days, decides when a report is due and what it
 * sends, using a UsageTestServer and a clock the tests set by hand. A test moves now, calls
 * tickAndAwait() and then compares the received body with what is left in the preferences. Those
 * telemetry keys are the state under test: counts and days pile up there until a report is
 * accepted, which a 204 does and a 200 does not. init() rebuilds the home, the server and the
 * Telemetry object for every test and data row, so each starts as a first run unless it writes
 * preferences itself.
 */
#include "usage_test_server.h"

#include "build_settings.h"
#include "core/paths.h"
#include "core/preferences.h"
#include "usage/telemetry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// The report's field names are what the server reads: spelled out here, not taken from the code.
const QStringList eventNames{"desktop_opens",   "ide_opens",        "agy_opens",         "floating_bar_clicks",
                             "menu_bar_clicks", "open_errors",      "profiles_created",  "profiles_deleted",
                             "star_shown",      "star_starred",     "star_opened_github", "star_dismissed"};
// Together with eventNames this is the complete key set of a report. firstTickSendsAtOnce compares
// the sorted lists for equality, so a field added to the report must be added here as well.
const QStringList factKeys{"install_id", "app",          "version",  "build",    "macos",
                           "channel",    "profiles",     "floating_bar", "terminal", "active_days"};

// Ten in the morning leaves room on both sides: 10 hours later is still March 10, while 23 hours
// later is 9:00 on March 11, a new day but less than 24 hours on.
const QDateTime dayOne(QDate(2025, 3, 10), QTime(10, 0));

// The values come back in the report as profiles 3, floating_bar true and terminal "ghostty".
UsageFacts someFacts()
{
    return UsageFacts{3, true, QStringLiteral("ghostty")};
}

// notSent means that the tick started no request. unfinished means that no outcome came within 20
// seconds; no test expects it, so it fails the comparison.
enum class Outcome { notSent, accepted, refused, unfinished };
}

class TelemetryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<UsageTestServer> server;
    std::unique_ptr<Telemetry> telemetry;
    // The clock given to Telemetry reads this member on every call, so assigning to it moves time
    // at once.
    QDateTime now;

    // Ticks and, when that started a request, waits for its outcome.
    Outcome tickAndAwait(const UsageFacts &facts = someFacts())
    {
        // Created before the tick, so that the outcome cannot slip by unheard.
        QSignalSpy finished(telemetry.get(), &Telemetry::sendFinished);
        telemetry->tick(facts);
        // Asked straight after the tick, with no event loop in between: a request that was started
        // must already count as under way.
        if (!telemetry->isSending())
            return Outcome::notSent;
        if (!finished.wait(20000))
            return Outcome::unfinished;
        // The signal's first argument says whether the server accepted the report.
        return finished.first().first().toBool() ? Outcome::accepted : Outcome::refused;
    }

    // Without a request this is an empty object, whose fields read as 0 or "". A comparison with
    // zero would then pass, so check the outcome or the number of requests first.
    QJsonObject lastBody() const
    {
        return server->requests().isEmpty() ? QJsonObject() : server->requests().last().json();
    }

    // Looks in the preferences, not in the Telemetry object, so it shows what would survive a
    // restart. A count never stored reads as 0.
    static qint64 stored(Telemetry::Event event)
    {
        return Preferences::open()->value("telemetry.count." + Telemetry::eventName(event)).toLongLong();
    }

    // Sorted so that tests do not depend on the stored order; ISO dates sort as text in the order
    // of time. A missing value gives an empty list.
    static QStringList storedDays()
    {
        QStringList days = Preferences::open()->value("telemetry.days").toStringList();
        days.sort();
        return days;
    }

    // telemetry.enabled is left out because it is the user's choice, which the tests write
    // themselves. The other keys must be absent after a reset or while nothing may be counted.
    static QStringList storedTelemetryKeys()
    {
        QStringList keys = Preferences::open()->allKeys().filter(QRegularExpression("^telemetry\\."));
        keys.removeAll("telemetry.enabled");
        return keys;
    }

    // What an earlier run left behind, as QSettings writes its INI file.
    static void writePreferencesFile(const QByteArray &text)
    {
        // The folder does not have to exist yet in a fresh home, and QFile does not create parent
        // folders.
        QDir().mkpath(QFileInfo(Preferences::filePath()).path());
        QFile file(Preferences::filePath());
        // In a helper, a failed QVERIFY returns from the helper alone: the test is marked as
        // failed but runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The keys use dots, not slashes, so QSettings sees no group in them and keeps them under
        // [General].
        file.write("[General]\n" + text);
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        Paths::overrideRealHomeForTesting(home->path());
        server = std::make_unique<UsageTestServer>();
        QVERIFY(server->start());
        telemetry = std::make_unique<Telemetry>();
        // Set before the first tick, so that the reports of these tests go to the test server.
        telemetry->setServerForTesting(server->base());
        now = dayOne;
        telemetry->setClockForTesting([this] { return now; });
    }

    // Telemetry goes first, since it may still hold a request to the server.
    void cleanup()
    {
        telemetry.reset();
        server.reset();
        home.reset();
    }

    // With nothing stored there is no earlier send to wait for, so the very first tick is due.
    void firstTickSendsAtOnce()
    {
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        QCOMPARE(server->requests().size(), 1);
        const ReceivedRequest &request = server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/app-usage"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));

        const QJsonObject body = request.json();
        QStringList keys = body.keys();
        QStringList expectedKeys = factKeys + eventNames;
        keys.sort();
        expectedKeys.sort();
        QCOMPARE(keys, expectedKeys);

        const QString id = body["install_id"].toString();
        // An upper-case UUID without braces. The same text must be stored, so that later reports
        // can carry it again.
        QVERIFY2(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(id).hasMatch(),
                 qPrintable(id));
        QCOMPARE(Preferences::open()->value("telemetry.id").toString(), id);
        QCOMPARE(body["app"].toString(), "tandrel");
        QCOMPARE(body["version"].toString(), QString(BuildSettings::version));
        QCOMPARE(body["build"].toString(), QString(BuildSettings::buildNumber));
        QCOMPARE(body["channel"].toString(), "direct");
        const QString os = body["macos"].toString();
        const QString product = QSysInfo::productVersion();
        // The report gives major and minor alone, so 14.5.1 has to arrive as two numbers. Where
        // the system has no numeric product version, the field must be empty.
        if (!product.isEmpty() && product.front().isDigit()) {
            QVERIFY2(QRegularExpression("^\\d+\\.\\d+$").match(os).hasMatch(), qPrintable(os));
            QCOMPARE(os.section('.', 0, 0), product.section('.', 0, 0));
        } else {
            QCOMPARE(os, QString());
        }
        // The JSON type is checked first, because toInt() turns a value of the wrong type into 0
        // without complaint. For the event counts below, which are expected to be 0, that would
        // hide the mistake.
        QVERIFY(body["profiles"].isDouble());
        QCOMPARE(body["profiles"].toInt(), 3);
        QVERIFY(body["floating_bar"].isBool());
        QCOMPARE(body["floating_bar"].toBool(), true);
        QCOMPARE(body["terminal"].toString(), "ghostty");
        QCOMPARE(body["active_days"].toInt(), 1);
        for (const QString &name : eventNames) {
            QVERIFY2(body[name].isDouble(), qPrintable(name));
            QCOMPARE(body[name].toInt(), 0);
        }

        const auto prefs = Preferences::open();
        // The accepted report covered March 10, so the day leaves the list and is remembered as
        // sentDay. That keeps a later tick on the same day from adding it again.
        QCOMPARE(storedDays(), QStringList());
        QCOMPARE(prefs->value("telemetry.sentDay").toString(), "2025-03-10");
        QCOMPARE(QDateTime::fromString(prefs->value("telemetry.lastSent").toString(), Qt::ISODateWithMs), now);
    }

    void eachEventCountsUnderItsOwnName()
    {
        const auto &events = Telemetry::allEvents();
        for (size_t i = 0; i < events.size(); ++i) {
            telemetry->count(events[i], 1);
            // Event number i ends up with 1 + i, so the third one holds 3. As every total differs,
            // two events stored under each other's name would show.
            telemetry->count(events[i], int(i));
        }
        for (size_t i = 0; i < events.size(); ++i)
            QCOMPARE(stored(events[i]), qint64(i + 1));

        server->setStatus(500);
        QCOMPARE(tickAndAwait(), Outcome::refused);
        // Matches by position, so eventNames has to list the names in the order of
        // Telemetry::allEvents().
        for (qsizetype i = 0; i < eventNames.size(); ++i)
            QCOMPARE(lastBody()[eventNames[i]].toInt(), int(i + 1));
    }

    // A trailing slash must not double up in the path, and a path that the server address already
    // has must stay in front of the report's own.
    void reportGoesToTheUsagePath_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("host only") << "" << QByteArray("/api/app-usage");
        QTest::newRow("trailing slash") << "/" << QByteArray("/api/app-usage");
        QTest::newRow("below a path") << "/stats/" << QByteArray("/stats/api/app-usage");
    }

    void reportGoesToTheUsagePath()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, path);
        telemetry->setServerForTesting(QUrl(server->base().toString() + suffix));
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        QCOMPARE(server->requests().last().path, path);
    }

    void unacceptedReportIsSentAgain_data()
    {
        QTest::addColumn<int>("status");
        // A 200 is not an acceptance either, so the report must stay pending just as after a 500.
        QTest::newRow("200") << 200;
        QTest::newRow("500") << 500;
        QTest::newRow("no answer") << UsageTestServer::closeWithoutAnswer;
    }

    void unacceptedReportIsSentAgain()
    {
        QFETCH(int, status);
        server->setStatus(status);

        telemetry->count(Telemetry::Event::desktopOpens, 1);
        QCOMPARE(tickAndAwait(), Outcome::refused);
        const QString id = lastBody()["install_id"].toString();
        QCOMPARE(lastBody()["desktop_opens"].toInt(), 1);
        QCOMPARE(lastBody()["active_days"].toInt(), 1);

        // The next slow refresh, half a minute later: the same report with the counts grown.
        telemetry->count(Telemetry::Event::desktopOpens, 1);
        now = now.addSecs(30);
        // Only 30 seconds have passed, yet it is sent again: the daily limit runs from an accepted
        // report, not from an attempt.
        QCOMPARE(tickAndAwait(), Outcome::refused);
        QCOMPARE(lastBody()["install_id"].toString(), id);
        QCOMPARE(lastBody()["desktop_opens"].toInt(), 2);
        QCOMPARE(lastBody()["active_days"].toInt(), 1);

        // Days keep adding up until a report gets through.
        telemetry->count(Telemetry::Event::desktopOpens, 1);
        now = now.addDays(1);
        QCOMPARE(tickAndAwait(), Outcome::refused);
        QCOMPARE(lastBody()["desktop_opens"].toInt(), 3);
        // March 10 was never accepted, so it is still listed when March 11 joins it.
        QCOMPARE(lastBody()["active_days"].toInt(), 2);

        QCOMPARE(stored(Telemetry::Event::desktopOpens), qint64(3));
        QCOMPARE(storedDays(), QStringList({"2025-03-10", "2025-03-11"}));
        // Refused attempts leave no trace of a send; a stored time here would hold back the retry
        // below.
        QVERIFY(!Preferences::open()->contains("telemetry.lastSent"));
        QVERIFY(!Preferences::open()->contains("telemetry.sentDay"));

        server->setStatus(204);
        now = now.addSecs(30);
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        QCOMPARE(lastBody()["install_id"].toString(), id);
        // The accepted report carried all 3 opens, so none are left over.
        QCOMPARE(stored(Telemetry::Event::desktopOpens), qint64(0));
    }

    void countsMadeDuringTheRequestStay()
    {
        telemetry->count(Telemetry::Event::desktopOpens, 5);
        telemetry->count(Telemetry::Event::menuBarClicks, 1);
        // The server keeps its answer back until release(). tickAndAwait() cannot be used here, as
        // it would block until the outcome.
        server->setHolding(true);
        QSignalSpy finished(telemetry.get(), &Telemetry::sendFinished);
        telemetry->tick(someFacts());
        // Once the request has arrived, its body is settled, so the counts added below cannot be
        // part of it.
        QTRY_COMPARE(server->requests().size(), 1);
        QCOMPARE(lastBody()["desktop_opens"].toInt(), 5);

        telemetry->count(Telemetry::Event::desktopOpens, 2);
        telemetry->count(Telemetry::Event::ideOpens, 1);
        // A tick while the request is under way must not start a second one.
        now = now.addSecs(30);
        telemetry->tick(someFacts());
        QVERIFY(telemetry->isSending());

        server->release();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!telemetry->isSending());
        // Acceptance takes off what was sent instead of clearing the count: 5 + 2 were stored, 5
        // were reported, 2 remain. The IDE open was not in the report at all and stays whole.
        QCOMPARE(stored(Telemetry::Event::desktopOpens), qint64(2));
        QCOMPARE(stored(Telemetry::Event::ideOpens), qint64(1));
        QCOMPARE(stored(Telemetry::Event::menuBarClicks), qint64(0));

        // Without this the next answer would be held back too, and tickAndAwait() would run into
        // its 20-second limit.
        server->setHolding(false);
        now = now.addDays(2);
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        // Two in total, so the tick made during the held request was dropped and not queued up for
        // later.
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(lastBody()["desktop_opens"].toInt(), 2);
        QCOMPARE(lastBody()["ide_opens"].toInt(), 1);
        QCOMPARE(lastBody()["menu_bar_clicks"].toInt(), 0);
    }

    void sendsAtMostOnceADay()
    {
        QCOMPARE(tickAndAwait(), Outcome::accepted);

        // Later that day: the day was reported already and is not counted again.
        now = dayOne.addSecs(10 * 3600);
        // This is 20:00 on March 10, which is already stored as sentDay.
        QCOMPARE(tickAndAwait(), Outcome::notSent);
        QCOMPARE(storedDays(), QStringList());

        // 23 hours after the send, on a new day: the day is noted, nothing is sent.
        now = dayOne.addSecs(23 * 3600);
        // A new day alone does not make a report due; 24 hours must also have passed since the
        // last accepted one.
        QCOMPARE(tickAndAwait(), Outcome::notSent);
        QCOMPARE(storedDays(), QStringList({"2025-03-11"}));

        // An hour later the day is due.
        now = dayOne.addSecs(24 * 3600);
        // Exactly 24 hours is enough, so the limit itself counts as due.
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        QCOMPARE(server->requests().size(), 2);
        // March 11 alone, since March 10 went out with the first report.
        QCOMPARE(lastBody()["active_days"].toInt(), 1);
        QCOMPARE(Preferences::open()->value("telemetry.sentDay").toString(), "2025-03-11");
    }

    void inactiveCountsAndSendsNothing_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QVariant>("sharing");
        // An invalid QVariant means that nothing is stored, so sharing stays on by default and the
        // run's own switch is what blocks.
        QTest::newRow("off for the run (demo)") << true << QVariant();
        QTest::newRow("sharing off") << false << QVariant(false);
    }

    void inactiveCountsAndSendsNothing()
    {
        QFETCH(bool, demo);
        QFETCH(QVariant, sharing);
        if (sharing.isValid())
            Preferences::open()->setValue("telemetry.enabled", sharing);

        // In the second row this leaves Telemetry active and the stored setting does the blocking.
        // Either one alone has to stop both counting and sending.
        telemetry->setActive(!demo);

        for (Telemetry::Event event : Telemetry::allEvents())
            telemetry->count(event);
        QCOMPARE(tickAndAwait(someFacts()), Outcome::notSent);
        // Not even an id or an active day may be written while inactive.
        QCOMPARE(storedTelemetryKeys(), QStringList());

        // Once active, the first report is the very first one and nothing was counted before it.
        telemetry->setActive(true);
        Preferences::open()->setValue("telemetry.enabled", true);
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        QCOMPARE(server->requests().size(), 1);
        // Counts made while inactive are dropped for good, not held back for the first report.
        for (const QString &name : eventNames)
            QCOMPARE(lastBody()[name].toInt(), 0);
    }

    // An empty address stops the sending but not the bookkeeping: the event count is kept along
    // with the days. No id is made up as long as there is no report to carry it.
    void withoutServerOnlyDaysAreKept()
    {
        telemetry->setServerForTesting(QUrl());
        telemetry->count(Telemetry::Event::agyOpens, 1);
        QCOMPARE(tickAndAwait(), Outcome::notSent);
        now = now.addDays(1);
        QCOMPARE(tickAndAwait(), Outcome::notSent);
        QCOMPARE(storedDays(), QStringList({"2025-03-10", "2025-03-11"}));
        QCOMPARE(stored(Telemetry::Event::agyOpens), qint64(1));
        QVERIFY(!Preferences::open()->contains("telemetry.id"));
    }

    void turningSharingOffAndOnStartsAfresh()
    {
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        const QString firstID = lastBody()["install_id"].toString();
        // These two are unsent when sharing goes off, so the reset has to discard them.
        telemetry->count(Telemetry::Event::profilesCreated, 2);

        // What the settings window does when the switch goes off.
        Preferences::open()->setValue("telemetry.enabled", false);
        telemetry->reset();
        QCOMPARE(storedTelemetryKeys(), QStringList());
        // Counted while sharing is off, so it must not turn up in the next report.
        telemetry->count(Telemetry::Event::profilesCreated, 1);

        // On again, an hour later: the next tick sends at once, under a new id, from zero.
        Preferences::open()->setValue("telemetry.enabled", true);
        now = now.addSecs(3600);
        // An hour after an accepted report nothing would normally be due. It is sent because the
        // reset also removed the time of the last send.
        QCOMPARE(tickAndAwait(), Outcome::accepted);
        const QJsonObject body = lastBody();
        QVERIFY(!body["install_id"].toString().isEmpty());
        QVERIFY(body["install_id"].toString() != firstID);
        QCOMPARE(body["profiles_created"].toInt(), 0);
        // March 10 had been reported under the old id. With sentDay gone it counts again, for the
        // new one.
        QCOMPARE(body["active_days"].toInt(), 1);
    }

    void answerAfterSharingWentOffChangesNothing()
    {
        telemetry->count(Telemetry::Event::openErrors, 1);
        server->setHolding(true);
        QSignalSpy finished(telemetry.get(), &Telemetry::sendFinished);
        telemetry->tick(someFacts());
        // The request must have reached the server before sharing goes off, or the test would not
        // cover an answer that comes late.
        QTRY_COMPARE(server->requests().size(), 1);

        Preferences::open()->setValue("telemetry.enabled", false);
        telemetry->reset();
        server->release();
        QVERIFY(finished.wait(20000));
        QVERIFY(!telemetry->isSending());
        // The late acceptance must not write the send time or the reported day back, as that would
        // bring part of the erased state to life again.
        QCOMPARE(storedTelemetryKeys(), QStringList());
    }

    void bodyHoldsNothingPersonal()
    {
        // Personal data the app knows about, under names that cannot turn up by chance.
        const QString name = "Zanzibar-Quokka";
        const QString email = "quokka.owner@example.org";
        // The profile is laid out on disk with its marker and its entry in the profiles file, so
        // the app's own data really holds the name, the folder and the email.
        const QString folder = ProfileHome::path(name);
        QVERIFY(QDir().mkpath(folder));
        QFile marker(folder + "/" + ProfileHome::markerFileName);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.write(name.toUtf8());
        marker.close();
        QFile profiles(Paths::profilesFilePath());
        QVERIFY(profiles.open(QIODevice::WriteOnly));
        profiles.write(QString(R"([{"name":"%1","home":"%2","email":"%3"}])").arg(name, folder, email).toUtf8());
        profiles.close();

        UsageFacts facts = someFacts();
        // The terminal is free text in the facts, and so a way for a path to get into the report.
        // An unknown kind has to go out as an empty string.
        facts.terminal = folder + "/bin/kitty"; // not one of the terminal kinds
        telemetry->count(Telemetry::Event::profilesCreated, 1);
        QCOMPARE(tickAndAwait(facts), Outcome::accepted);

        const QByteArray body = server->requests().last().body;
        for (const QString &personal : {name, email, home->path(), Paths::realHome()})
            QVERIFY2(!body.contains(personal.toUtf8()), qPrintable(personal));
        // Catches addresses and paths in general, not just the ones made up above. The backslash
        // also finds any character that the JSON writer had to escape.
        QVERIFY2(!body.contains('@') && !body.contains('/') && !body.contains('\\'), body.constData());
        QCOMPARE(lastBody()["terminal"].toString(), "");
    }

    void readsWhatAnEarlierRunLeft_data()
    {
        QTest::addColumn<QByteArray>("leftBehind");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<int>("activeDays");
        QTest::addColumn<int>("agyOpens");
        QTest::addColumn<bool>("keepsID");

        const QByteArray id = "telemetry.id=0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\n";
        // Nine days before dayOne, so the rows that use it are due.
        const QByteArray sentLongAgo = "telemetry.lastSent=2025-03-01T08:00:00.000\n";
        // QSettings reads a lone value as a string and not as a list. It still has to count as one
        // day, which makes 2 with today.
        QTest::newRow("one stored day") << id + sentLongAgo + "telemetry.days=2025-03-08\ntelemetry.count.agy_opens=4\n"
                                        << true << 2 << 4 << true;
        // The comma makes it a list: March 8 and 9, and today is the third.
        QTest::newRow("two stored days")
            << id + sentLongAgo + "telemetry.days=2025-03-08, 2025-03-09\ntelemetry.count.agy_opens=4\n" << true << 3 << 4
            << true;
        // QSettings writes an empty list this way, and it must not be taken for a day.
        QTest::newRow("emptied list") << id + sentLongAgo + "telemetry.days=@Invalid()\n" << true << 1 << 0 << true;
        // Sent 22 hours before dayOne, so nothing is due yet. Today is still noted, which is the 1
        // expected in the stored list.
        QTest::newRow("sent in the last day")
            << id + "telemetry.lastSent=2025-03-09T12:00:00.000\ntelemetry.days=@Invalid()\n" << false << 1 << 0 << true;
        // An unreadable value counts as missing: a new id is made, the report is due as if never
        // sent, and the count starts at 0.
        QTest::newRow("unreadable values")
            << QByteArray("telemetry.id=not-an-id\ntelemetry.lastSent=yesterday\ntelemetry.count.agy_opens=many\n") << true << 1 << 0
            << false;
    }

    void readsWhatAnEarlierRunLeft()
    {
        QFETCH(QByteArray, leftBehind);
        QFETCH(bool, sends);
        QFETCH(int, activeDays);
        QFETCH(int, agyOpens);
        QFETCH(bool, keepsID);
        // Telemetry already exists by now, since init() made it. The test therefore also requires
        // that stored values are read when needed and not kept from construction.
        writePreferencesFile(leftBehind);

        QCOMPARE(tickAndAwait(), sends ? Outcome::accepted : Outcome::notSent);
        if (!sends) {
            // Without a request there is no body to look at, so activeDays is compared with the
            // stored list, and the last two columns go unused.
            QCOMPARE(storedDays().size(), activeDays);
            return;
        }
        const QJsonObject body = lastBody();
        QCOMPARE(body["active_days"].toInt(), activeDays);
        QCOMPARE(body["agy_opens"].toInt(), agyOpens);
        QCOMPARE(body["install_id"].toString() == "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", keepsID);
        // The length of a UUID without braces, required of a newly made id as well as of a kept
        // one.
        QCOMPARE(body["install_id"].toString().size(), 36);
    }

    void sharingIsOnUnlessStoredOff_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("absent") << QByteArray() << true;
        QTest::newRow("true") << QByteArray("telemetry.enabled=true\n") << true;
        QTest::newRow("false") << QByteArray("telemetry.enabled=false\n") << false;
        // Only a value that reads as false turns sharing off; text that is no boolean leaves it
        // on.
        QTest::newRow("not a boolean") << QByteArray("telemetry.enabled=nope\n") << true;
    }

    void sharingIsOnUnlessStoredOff()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        writePreferencesFile(text);
        QCOMPARE(Telemetry::enabled(), enabled);
        telemetry->count(Telemetry::Event::starShown, 1);
        // The setting must also govern counting, not just the answer of enabled().
        QCOMPARE(stored(Telemetry::Event::starShown), qint64(enabled ? 1 : 0));
    }
};

// A core application is enough: the tests need an event loop for the network and no display.
QTEST_GUILESS_MAIN(TelemetryTest)
#include "telemetry_test.moc"
