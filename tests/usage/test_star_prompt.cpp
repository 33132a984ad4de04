/*
 * Takes StarPrompt through its schedule, its background check of gh and its buttons, then compares
 * the phase, the stored preferences, the logged gh calls and the opened pages. init gives each
 * test and each data row a new home and a new gh folder, so keys and counters start out absent. A
 * test writes the star keys and gh's answers first, then builds the prompt, starts it and waits
 * for the check to end before it clicks anything. The fake gh and the test share only that folder:
 * answers go in as files and the calls come back as a log.
 */
#include "core/paths.h"
#include "core/preferences.h"
#include "store/profile_store.h"
#include "usage/gh_command.h"
#include "usage/star_prompt.h"
#include "usage/store_usage.h"
#include "usage/telemetry.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <signal.h>

namespace {

const StarPrompt::Repository repository{QStringLiteral("example-owner/tandrel"),
                                        QUrl(QStringLiteral("https://github.com/example-owner/tandrel"))};
// These must match the logged arguments to the letter, because ghCalls is compared as whole
// strings. Two of them are also written to the hang file to pick the call that hangs.
const QString loginCall = QStringLiteral("api user --jq .login");
const QString starredCall = QStringLiteral("api user/starred/example-owner/tandrel");
const QString putCall = QStringLiteral("api -X PUT user/starred/example-owner/tandrel");
// Kept far below the 10000 ms waits, so a hanging gh is ended before a test gives up.
constexpr int watchdogMs = 300;

using Phase = StarPrompt::Phase;

// TANDREL_FIXTURE_DIR has to be set for the test run; when unset it reads as empty and the path
// becomes /gh/gh.
QString fakeGh()
{
    return qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/gh/gh");
}

// Empty content still creates the file, which is enough for answers given by a file's mere
// presence, such as "starred". Without permissions the file keeps its default mode.
void writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    if (permissions)
        QVERIFY(file.setPermissions(permissions));
}

}

// Stands in for the browser: Qt hands every https address to it.
namespace {
StartOptions starTest(bool on)
{
    StartOptions options;
    options.starTest = on;
    return options;
}
}

// QDesktopServices calls the handler by slot name, so this has to be a QObject with a slot "open"
// that takes a QUrl.
class OpenedPages : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> pages;
public slots:
    void open(const QUrl &url) { pages.append(url); }
};

// The star prompt against real preferences in a temporary home and a fake gh started as a
// real process; what gh answers is told through files in its folder.
class TestStarPrompt : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    // Held by pointer so that init can replace both folders; destroying the old object also
    // removes its folder from disk.
    std::unique_ptr<QTemporaryDir> ghState;
    OpenedPages browser;

    QString ghFile(const QString &name) const { return ghState->path() + QLatin1Char('/') + name; }
    void tellGh(const QString &name, const QByteArray &content = {}) const { writeFile(ghFile(name), content); }

    // One line per gh call: its arguments, then pid and environment.
    QStringList ghCallLines() const
    {
        // No log file means that gh was never called, so it reads as an empty list and not as a
        // failure.
        QFile file(ghFile(QStringLiteral("calls")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Keeps what stands before the first tab, so a line with "api user --jq .login", a tab and the
    // pid becomes just "api user --jq .login". The pid and environment differ in use and are read
    // through ghCallLines.
    QStringList ghCalls() const
    {
        QStringList calls;
        for (const QString &line : ghCallLines())
            calls.append(line.section(QLatin1Char('\t'), 0, 0));
        return calls;
    }

    static QVariant stored(const QString &key) { return Preferences::open()->value(key); }
    static void store(const QString &key, const QVariant &value) { Preferences::open()->setValue(key, value); }
    // Writes the same UTC format with milliseconds that storedDate parses, so a date survives the
    // round trip. An absent key comes back from storedDate as an invalid date.
    static void storeDate(const QString &key, const QDateTime &date)
    {
        store(key, date.toUTC().toString(Qt::ISODateWithMs));
    }
    static QDateTime storedDate(const QString &key)
    {
        return QDateTime::fromString(stored(key).toString(), Qt::ISODateWithMs);
    }
    // A counter that was never written reads as 0, so tests can compare with 0 without checking
    // for the key.
    static qint64 counted(const QString &event) { return stored(QStringLiteral("telemetry.count.") + event).toLongLong(); }

    // The schedule of a long-time user: the next start asks.
    static void dueForAsking() { store(QStringLiteral("star.launches"), 10); }

    // Starts the prompt and waits for its background check to end.
    static void startAndWait(StarPrompt &prompt)
    {
        prompt.start();
        // Without this check a start that did nothing would pass the wait below at once. The wait
        // runs the event loop, which lets the answers of the gh process come in.
        QVERIFY(prompt.checking());
        QTRY_VERIFY_WITH_TIMEOUT(!prompt.checking(), 10000);
    }

private slots:
    void initTestCase()
    {
        // The handler is process-wide and stays until cleanupTestCase. Without it the page tests
        // would open a real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        StarPrompt::setTimingForTesting({50, 200});
    }

    // QtTest runs this before every test function and every data row. Setting the gh override
    // again matters as well, since a row of check() replaces it with an empty path.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        ghState = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid() && ghState->isValid());
        Paths::overrideRealHomeForTesting(home->path());
        // The fake gh is a separate process, so it learns its folder from the environment it
        // inherits.
        qputenv("FAKE_GH_DIR", ghState->path().toLocal8Bit());
        GhCommand::overrideForTesting(fakeGh(), watchdogMs);
        browser.pages.clear();
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void schedule_data()
    {
        QTest::addColumn<QVariant>("launches");
        QTest::addColumn<double>("daysAgo"); // first seen; negative: key absent
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("nextAskInDays"); // 0: key absent
        QTest::addColumn<bool>("asks");

        // An invalid QVariant makes schedule() leave the launch key unwritten.
        const QVariant none;
        QTest::newRow("fresh install") << none << 0.0 << "" << 0.0 << false;
        // The rows sit on both sides of each limit. On day 0, 9 launches are too few and 10 are
        // enough; with 3 launches, 2.99 days are too few and 3.0 are enough; with 2 launches even
        // 30 days do not help.
        QTest::newRow("9 launches") << QVariant(9) << 0.0 << "" << 0.0 << false;
        QTest::newRow("10th launch") << QVariant(10) << 0.0 << "" << 0.0 << true;
        QTest::newRow("3 launches, not yet 3 days") << QVariant(3) << 2.99 << "" << 0.0 << false;
        QTest::newRow("3 launches after 3 days") << QVariant(3) << 3.0 << "" << 0.0 << true;
        QTest::newRow("2 launches after a month") << QVariant(2) << 30.0 << "" << 0.0 << false;
        QTest::newRow("first seen unknown counts as today") << QVariant(9) << -1.0 << "" << 0.0 << false;
        QTest::newRow("unreadable count is none") << QVariant("many") << 30.0 << "" << 0.0 << false;
        QTest::newRow("snoozed, week not over") << QVariant(40) << 30.0 << "snoozed" << 6.9 << false;
        QTest::newRow("snoozed, week over") << QVariant(40) << 30.0 << "snoozed" << -0.01 << true;
        QTest::newRow("snooze date alone holds it back") << QVariant(40) << 30.0 << "" << 1.0 << false;
        // The ask date is a day in the past here, so only the state can hold the prompt back.
        QTest::newRow("never") << QVariant(40) << 30.0 << "never" << -1.0 << false;
        QTest::newRow("done") << QVariant(40) << 30.0 << "done" << 0.0 << false;
    }

    void schedule()
    {
        QFETCH(QVariant, launches);
        QFETCH(double, daysAgo);
        QFETCH(QString, state);
        QFETCH(double, nextAskInDays);
        QFETCH(bool, asks);

        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (launches.isValid())
            store(QStringLiteral("star.launches"), launches);
        // Days become seconds back from now: 3.0 gives 259200. The 2.99 row stays about 14 minutes
        // short of the limit, so a slow run cannot push it over.
        if (daysAgo >= 0)
            storeDate(QStringLiteral("star.firstSeen"), now.addSecs(qint64(-daysAgo * 86400)));
        if (!state.isEmpty())
            store(QStringLiteral("star.state"), state);
        // A negative value gives a date already past: -0.01 days is 864 seconds ago, so that
        // snooze is over.
        if (nextAskInDays != 0)
            storeDate(QStringLiteral("star.nextAsk"), now.addSecs(qint64(nextAskInDays * 86400)));

        StarPrompt prompt({}, repository, daysAgo >= 0);
        QCOMPARE(prompt.shouldAsk(), asks);
        // start must agree with shouldAsk: a check runs exactly when the schedule is due. No login
        // is told to gh, so due rows reach the card as signed out, and the others must not call gh
        // at all.
        prompt.start();
        QCOMPARE(prompt.checking(), asks);
        if (asks)
            QTRY_COMPARE_WITH_TIMEOUT(prompt.phase(), Phase::asking, 10000);
        else
            QVERIFY(ghCalls().isEmpty());
    }

    void firstSeenIsWrittenOnce()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        StarPrompt first({}, repository);
        const QDateTime seen = storedDate(QStringLiteral("star.firstSeen"));
        // The lower bound leaves one millisecond for rounding in the stored text.
        QVERIFY(seen >= before.addMSecs(-1) && seen <= QDateTime::currentDateTimeUtc());
        // Moving the date back five days makes an overwrite visible: a second prompt that wrote
        // its own date would store today again.
        storeDate(QStringLiteral("star.firstSeen"), seen.addDays(-5));
        StarPrompt second({}, repository);
        QCOMPARE(storedDate(QStringLiteral("star.firstSeen")), seen.addDays(-5));
    }

    void launchesLeadToTheCard()
    {
        // One below the limit, so the single noteLaunch below makes it 10 and the card becomes
        // due.
        store(QStringLiteral("star.launches"), 9);
        tellGh(QStringLiteral("login"), "octo\n");
        StarPrompt prompt({}, repository);
        QVERIFY(!prompt.shouldAsk());

        prompt.noteLaunch();
        QCOMPARE(stored(QStringLiteral("star.launches")).toInt(), 10);
        QVERIFY(!prompt.checking()); // the look at the schedule waits a moment after the launch
        QTRY_COMPARE_WITH_TIMEOUT(prompt.phase(), Phase::asking, 10000);

        QCOMPARE(prompt.account(), QStringLiteral("octo"));
        QCOMPARE(prompt.buttonLabel(), QStringLiteral("Star as @octo"));
        QVERIFY(prompt.buttonTooltip().contains(QStringLiteral("example-owner/tandrel with your GitHub account @octo")));
        QVERIFY(prompt.buttonTooltip().contains(QStringLiteral("gh")));
        // The order counts: the login is asked first, and the starred check follows only once
        // there is an account.
        QCOMPARE(ghCalls(), (QStringList{loginCall, starredCall}));
        // The first variable keeps gh from waiting for input that nobody can give, the second from
        // looking for updates. They end each logged line, so endsWith checks them for every call.
        for (const QString &line : ghCallLines())
            QVERIFY2(line.endsWith(QStringLiteral("GH_PROMPT_DISABLED=1 GH_NO_UPDATE_NOTIFIER=1")), qPrintable(line));
        QCOMPARE(counted(QStringLiteral("star_shown")), 1);

        // Once asking, a start neither checks again nor counts the card twice.
        prompt.start();
        QVERIFY(!prompt.checking());
        QCOMPARE(counted(QStringLiteral("star_shown")), 1);
    }

    void check_data()
    {
        QTest::addColumn<bool>("haveGh");
        QTest::addColumn<QByteArray>("login"); // empty: signed out
        QTest::addColumn<bool>("starred");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("label");

        QTest::newRow("signed in") << true << QByteArray("octo\n") << false << false << Phase::asking << "octo" << "Star as @octo";
        QTest::newRow("login trimmed") << true << QByteArray(" octo\r\n\n") << false << false << Phase::asking << "octo" << "Star as @octo";
        QTest::newRow("blank login is no account") << true << QByteArray(" \n") << false << false << Phase::asking << "" << "Star on GitHub";
        QTest::newRow("signed out") << true << QByteArray() << false << false << Phase::asking << "" << "Star on GitHub";
        QTest::newRow("no gh") << false << QByteArray("octo\n") << false << false << Phase::asking << "" << "Star on GitHub";
        // gh did give a login here, yet account() stays empty when the prompt hides, so the label
        // is the one without a name.
        QTest::newRow("already starred") << true << QByteArray("octo\n") << true << false << Phase::hidden << "" << "Star on GitHub";
        QTest::newRow("already starred, testing") << true << QByteArray("octo\n") << true << true << Phase::asking << "octo" << "Star as @octo";
    }

    void check()
    {
        QFETCH(bool, haveGh);
        QFETCH(QByteArray, login);
        QFETCH(bool, starred);
        QFETCH(bool, testing);
        QFETCH(Phase, phase);
        QFETCH(QString, account);
        QFETCH(QString, label);

        // An empty path stands for no gh. The login file is still written in that row, so an
        // account showing up would mean that gh was called after all.
        if (!haveGh)
            GhCommand::overrideForTesting(QString(), watchdogMs);
        if (!login.isEmpty())
            tellGh(QStringLiteral("login"), login);
        if (starred)
            tellGh(QStringLiteral("starred"));
        if (!testing)
            dueForAsking(); // testing asks whatever the schedule says

        StarPrompt prompt(starTest(testing), repository);
        startAndWait(prompt);
        QCOMPARE(prompt.phase(), phase);
        QCOMPARE(prompt.account(), account);
        QCOMPARE(prompt.buttonLabel(), label);
        QCOMPARE(counted(QStringLiteral("star_shown")), phase == Phase::asking ? 1 : 0);
        // Someone who starred already is never asked again, silently.
        QCOMPARE(stored(QStringLiteral("star.state")).toString(), phase == Phase::hidden ? QStringLiteral("done") : QString());
        if (account.isEmpty())
            QCOMPARE(prompt.buttonTooltip(), QStringLiteral("Opens example-owner/tandrel on GitHub"));
        if (!haveGh)
            QVERIFY(ghCalls().isEmpty());
        // Trimming puts the blank login " \n" together with the signed-out row: both stop after
        // one call. The row without gh has the login "octo" and so does not come here.
        if (login.trimmed().isEmpty())
            QCOMPARE(ghCalls(), QStringList{loginCall}); // no starred check without an account
    }

    void star_data()
    {
        QTest::addColumn<QString>("login"); // empty: signed out
        QTest::addColumn<QString>("putAnswer"); // "ok", "fails" or "hangs"
        QTest::addColumn<bool>("thanked");

        QTest::newRow("starred through gh") << "octo" << "ok" << true;
        QTest::newRow("gh fails: page instead") << "octo" << "fails" << false;
        QTest::newRow("gh hangs: page instead") << "octo" << "hangs" << false;
        // The "ok" answer is never used in this row, since without an account no PUT is sent.
        QTest::newRow("signed out: page") << "" << "ok" << false;
    }

    void star()
    {
        QFETCH(QString, login);
        QFETCH(QString, putAnswer);
        QFETCH(bool, thanked);

        if (!login.isEmpty())
            tellGh(QStringLiteral("login"), login.toUtf8());
        if (putAnswer == QLatin1String("fails"))
            tellGh(QStringLiteral("put-fails"));
        // Only the PUT hangs. The login and starred calls before it answer as usual, so the card
        // still comes up with an account.
        if (putAnswer == QLatin1String("hangs"))
            tellGh(QStringLiteral("hang"), putCall.toUtf8());
        dueForAsking();
        StarPrompt prompt({}, repository);
        startAndWait(prompt);
        QCOMPARE(prompt.phase(), Phase::asking);

        prompt.star();
        // Without an account star() goes straight to the page, so there is no starring phase to
        // see.
        if (!login.isEmpty()) {
            QCOMPARE(prompt.phase(), Phase::starring);
            QCOMPARE(prompt.buttonLabel(), QStringLiteral("Starring…"));
            prompt.star(); // a second click while starring does nothing
        }
        if (thanked) {
            QTRY_COMPARE_WITH_TIMEOUT(prompt.phase(), Phase::thanked, 10000);
            // The test never creates this file itself, so its presence shows that the PUT reached
            // the fake gh.
            QVERIFY(QFile::exists(ghFile(QStringLiteral("starred"))));
            QTRY_COMPARE(prompt.phase(), Phase::hidden); // the thanks go away by themselves
            QVERIFY(browser.pages.isEmpty());
        } else {
            // In the hanging row the watchdog has to end gh first; only then does the page open
            // and the card hide.
            QTRY_COMPARE_WITH_TIMEOUT(prompt.phase(), Phase::hidden, 10000);
            QCOMPARE(browser.pages, QList<QUrl>{repository.page});
        }
        QCOMPARE(counted(QStringLiteral("star_starred")), thanked ? 1 : 0);
        QCOMPARE(counted(QStringLiteral("star_opened_github")), thanked ? 0 : 1);
        // Opening the page is final too: the state is "done" even when gh failed or hung, so the
        // user is not asked again.
        QCOMPARE(stored(QStringLiteral("star.state")).toString(), QStringLiteral("done"));
        // star() was called twice for a signed-in user, so a count of 1 shows that the second
        // click sent nothing and that a failed PUT was not tried again.
        QCOMPARE(ghCalls().count(putCall), login.isEmpty() ? 0 : 1);

        // Done for good: later launches change nothing.
        store(QStringLiteral("star.launches"), 500);
        prompt.start();
        QVERIFY(!prompt.checking());
        QCOMPARE(prompt.phase(), Phase::hidden);
    }

    void hungGhIsEnded()
    {
        tellGh(QStringLiteral("login"), "octo\n");
        tellGh(QStringLiteral("hang"), loginCall.toUtf8());
        dueForAsking();
        StarPrompt prompt({}, repository);
        startAndWait(prompt);
        // Counts as signed out: the card asks with the page button.
        QCOMPARE(prompt.phase(), Phase::asking);
        QCOMPARE(prompt.account(), QString());
        const QStringList lines = ghCallLines();
        // With no login there is no account, so the starred check is left out and the hung call is
        // the only one.
        QCOMPARE(lines.size(), 1);
        // Takes the text between "pid=" and the next space, so "pid=412 GH_..." gives 412. A line
        // without a pid gives 0, which must be caught before kill, where 0 means the test's own
        // process group.
        const pid_t pid = lines.first().section(QStringLiteral("pid="), 1).section(QLatin1Char(' '), 0, 0).toInt();
        QVERIFY(pid > 0);
        // Signal 0 sends nothing and only asks whether the process exists. A process that ended
        // but was not waited for would still answer 0, so -1 needs both.
        QCOMPARE(::kill(pid, 0), -1); // ended and reaped
    }

    void notNowSnoozesThenStops()
    {
        dueForAsking();
        StarPrompt prompt({}, repository);
        startAndWait(prompt);
        prompt.notNow();
        QCOMPARE(prompt.phase(), Phase::hidden);
        QCOMPARE(stored(QStringLiteral("star.state")).toString(), QStringLiteral("snoozed"));
        const qint64 snooze = QDateTime::currentDateTimeUtc().secsTo(storedDate(QStringLiteral("star.nextAsk")));
        // A week is 7 x 86400 = 604800 seconds. Time passes between notNow and this reading, so up
        // to a minute less is accepted but never more.
        QVERIFY2(snooze > 604800 - 60 && snooze <= 604800, qPrintable(QString::number(snooze)));
        QVERIFY(!prompt.shouldAsk());

        // A week later it asks once more; the second "Not now" is final.
        storeDate(QStringLiteral("star.nextAsk"), QDateTime::currentDateTimeUtc().addSecs(-1));
        startAndWait(prompt);
        QCOMPARE(prompt.phase(), Phase::asking);
        prompt.notNow();
        QCOMPARE(prompt.phase(), Phase::hidden);
        QCOMPARE(stored(QStringLiteral("star.state")).toString(), QStringLiteral("never"));
        store(QStringLiteral("star.launches"), 500);
        // Plenty of launches and a date long past leave "never" as the only thing that can hold
        // the prompt back.
        storeDate(QStringLiteral("star.nextAsk"), QDateTime::currentDateTimeUtc().addDays(-100));
        QVERIFY(!prompt.shouldAsk());
        QCOMPARE(counted(QStringLiteral("star_dismissed")), 2);
        QVERIFY(browser.pages.isEmpty());
    }

    void noRepositoryNoCardNoGh()
    {
        dueForAsking();
        tellGh(QStringLiteral("login"), "octo\n");
        // Testing mode, a due schedule and a signed-in gh all speak for asking, so the empty
        // repository alone keeps the card away.
        StarPrompt prompt(starTest(true), StarPrompt::Repository{});
        // startAndWait cannot be used here, because it fails when no check begins.
        prompt.start();
        QVERIFY(!prompt.checking());
        QCOMPARE(prompt.phase(), Phase::hidden);
        QVERIFY(ghCalls().isEmpty());
    }

    // The prompt follows the store's launches; starting to follow is the start-up's start.
    void followsTheStoresLaunches()
    {
        ProfileStore store({});
        // Both spies are set up right after the store, before the event loop runs, so that no scan
        // signal is missed. At the end their size is looked at first, because wait() would
        // otherwise sit waiting for another signal.
        QSignalSpy authScan(&store, &ProfileStore::authScanApplied);
        QSignalSpy runningScan(&store, &ProfileStore::runningScanApplied);
        StarPrompt prompt({}, repository);
        QVERIFY(stored(QStringLiteral("star.firstSeen")).isValid());
        // Declared last and so destroyed first, while the store and the prompt it was given still
        // exist.
        StoreUsage usage(store, Telemetry::shared(), &prompt);
        QCOMPARE(prompt.phase(), Phase::hidden);
        store.markLaunched(store.profiles().first());
        // Read right after markLaunched with no event loop in between, so the launch has to be
        // counted within that call.
        QCOMPARE(stored(QStringLiteral("star.launches")).toInt(), 1);
        // the start-up scans land before the home goes away
        QVERIFY((authScan.size() || authScan.wait(10000)) && (runningScan.size() || runningScan.wait(10000)));
    }
};

// QDesktopServices belongs to Qt's GUI module, so this test needs more than the plain core
// application.
QTEST_MAIN(TestStarPrompt)
#include "test_star_prompt.moc"
