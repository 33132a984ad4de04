/*
 * Decides when to show a card asking for a GitHub star and carries out the answer. noteLaunch()
 * counts the launch and later calls start(), which looks at the schedule, asks gh in the
 * background for the account and an existing star, and then moves the phase from hidden to asking.
 * star() goes on through starring to thanked, or opens the repository page when gh cannot do it,
 * and both ways end at hidden. The stored state remembers the answer: done and never end the
 * asking, snoozed delays it.
 */
#include "usage/star_prompt.h"

#include "build_settings.h"
#include "store/background_task.h"
#include "core/preference_store.h"
#include "usage/gh_command.h"
#include "usage/telemetry.h"

#include <QDesktopServices>
#include <QMetaEnum>
#include <QTimer>

namespace {

// These words are stored in the preferences and compared on later runs, so a changed spelling
// would make earlier answers unknown and the card could come back.
const QString snoozed = QStringLiteral("snoozed");
const QString never = QStringLiteral("never");
const QString done = QStringLiteral("done");

constexpr qint64 snoozeSeconds = 7 * 24 * 60 * 60;
constexpr double secondsPerDay = 86400.0;

StarTiming currentTiming;

// Dates are kept as ISO 8601 text in UTC, readable in the INI file. Anything that does
// not read back as a date counts as absent.
std::optional<QDateTime> readDate(const PreferenceStore &settings, const PreferenceKey<QDateTime> &key)
{
    const QVariant value = settings.value(key);
    QDateTime date;
    if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime();
    else if (value.isValid())
        date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void writeDate(PreferenceStore &settings, const PreferenceKey<QDateTime> &key, const QDateTime &date)
{
    settings.setValue(key, date.toUTC().toString(Qt::ISODateWithMs));
}

int readLaunches(const PreferenceStore &settings)
{
    bool ok = false;
    const int launches = settings.value(PreferenceKeys::starLaunches).toInt(&ok);
    return ok ? launches : 0;
}

void setState(const QString &state)
{
    PreferenceStore::current().setValue(PreferenceKeys::starState, state);
}

void count(Telemetry::Event event)
{
    Telemetry::shared().count(event);
}

struct CheckResult {
    QString account;
    bool starred = false;
};

CheckResult checkAccount(const QString &slug)
{
    CheckResult result;
    if (const auto login = GhCommand::run({QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--jq"),
                                           QStringLiteral(".login")}))
        result.account = login->trimmed();
    // GitHub answers this request with 204 for a starred repository and 404 otherwise, and gh
    // exits with an error on 404. So a result, even an empty one, means starred. Any other
    // failure, such as a timeout, also reads as not starred.
    if (!result.account.isEmpty())
        result.starred = GhCommand::run({QStringLiteral("api"), QStringLiteral("user/starred/") + slug}).has_value();
    return result;
}

}

StarPrompt::Repository StarPrompt::builtRepository()
{
    return {QString::fromUtf8(BuildSettings::repositorySlug).trimmed(),
            QUrl(QString::fromUtf8(BuildSettings::repositoryPage).trimmed())};
}

StarPrompt::StarPrompt(const StartOptions &options, bool recordFirstSeen, QObject *parent)
    : StarPrompt(options, builtRepository(), recordFirstSeen, parent)
{
}

StarPrompt::StarPrompt(const StartOptions &options, const Repository &repository, bool recordFirstSeen,
                       QObject *parent)
    : QObject(parent), m_testing(options.starTest), m_repository(repository)
{
    if (recordFirstSeen) {
        PreferenceStore &settings = PreferenceStore::current();
        // A stored date that cannot be read is replaced too, which starts the count of days
        // afresh.
        if (!readDate(settings, PreferenceKeys::starFirstSeen))
            writeDate(settings, PreferenceKeys::starFirstSeen, QDateTime::currentDateTimeUtc());
    }
}

QUrl StarPrompt::repositoryPage() const
{
    if (!m_repository.page.isEmpty() || m_repository.slug.isEmpty())
        return m_repository.page;
    return QUrl(QStringLiteral("https://github.com/") + m_repository.slug);
}

QString StarPrompt::phaseName() const
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(int(m_phase)));
}

QString StarPrompt::buttonLabel() const
{
    if (m_phase == Phase::starring)
        return QStringLiteral("Starring…");
    if (!m_account.isEmpty())
        return QStringLiteral("Star as @") + m_account;
    return QStringLiteral("Star on GitHub");
}

QString StarPrompt::buttonTooltip() const
{
    if (!m_account.isEmpty())
        return QStringLiteral("Stars ") + m_repository.slug + QStringLiteral(" with your GitHub account @") + m_account
               + QStringLiteral(", through the gh command-line tool");
    return QStringLiteral("Opens ") + m_repository.slug + QStringLiteral(" on GitHub");
}

bool StarPrompt::shouldAsk() const
{
    PreferenceStore &settings = PreferenceStore::current();
    const QString state = settings.value(PreferenceKeys::starState).toString();
    if (state == done || state == never)
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const auto nextAsk = readDate(settings, PreferenceKeys::starNextAsk); nextAsk && *nextAsk > now)
        return false;
    const int launches = readLaunches(settings);
    // An absent date counts as now, which gives 0 days and leaves ten launches as the way to be
    // asked.
    const QDateTime firstSeen = readDate(settings, PreferenceKeys::starFirstSeen).value_or(now);
    const double days = double(firstSeen.msecsTo(now)) / 1000.0 / secondsPerDay;
    // Ten launches are enough even on the first day; three also need three days. With 5 launches
    // and 259200000 ms since the first use, days is 3.0 and the card may come; 9 launches after 2
    // days are not enough.
    return launches >= 10 || (launches >= 3 && days >= 3.0);
}

void StarPrompt::start()
{
    // m_checking covers the time when gh runs but the phase is still hidden, so a second call
    // cannot start a second check.
    if (m_phase != Phase::hidden || m_checking)
        return;
    // A build without a repository never asks and never runs gh, not even when testing.
    if (m_repository.slug.isEmpty())
        return;
    if (!m_testing && !shouldAsk())
        return;
    setChecking(true);
    const QString slug = m_repository.slug;
    runInBackground(this, [slug] { return checkAccount(slug); }, [this](const CheckResult &result) {
        setChecking(false);
        // A repository that is already starred ends the asking without a card or a telemetry
        // count; a test run shows the card all the same.
        if (result.starred && !m_testing) {
            markDone();
            return;
        }
        // Set before the phase, so the button already names the account when the card appears.
        setAccount(result.account);
        setPhase(Phase::asking);
        count(Telemetry::Event::starShown);
    });
}

void StarPrompt::noteLaunch()
{
    {
        PreferenceStore &settings = PreferenceStore::current();
        // Counted before the delayed start(), so this launch is part of the total: the third one
        // is seen as 3.
        settings.setValue(PreferenceKeys::starLaunches, readLaunches(settings) + 1);
    }
    QTimer::singleShot(currentTiming.afterLaunch, this, [this] { start(); });
}

void StarPrompt::star()
{
    if (m_phase != Phase::asking)
        return;
    if (m_account.isEmpty()) {
        openRepository();
        return;
    }
    // Leaving asking before gh starts makes a second click do nothing.
    setPhase(Phase::starring);
    const QString slug = m_repository.slug;
    runInBackground(
        this,
        [slug] {
            return GhCommand::run({QStringLiteral("api"), QStringLiteral("-X"), QStringLiteral("PUT"),
                                   QStringLiteral("user/starred/") + slug})
                .has_value();
        },
        [this](bool starred) {
            // When gh fails, the browser opens instead, where the user can still give the star.
            if (starred)
                didStar();
            else
                openRepository();
        });
}

void StarPrompt::didStar()
{
    count(Telemetry::Event::starStarred);
    // Stored before the thanks are shown, so quitting during them does not bring the card back.
    setState(done);
    setPhase(Phase::thanked);
    QTimer::singleShot(currentTiming.thanks, this, [this] {
        if (m_phase == Phase::thanked)
            setPhase(Phase::hidden);
    });
}

void StarPrompt::openRepository()
{
    count(Telemetry::Event::starOpenedGithub);
    QDesktopServices::openUrl(repositoryPage());
    // Opening the page is recorded as done whether or not a star follows.
    markDone();
}

void StarPrompt::markDone()
{
    setState(done);
    setPhase(Phase::hidden);
}

void StarPrompt::notNow()
{
    count(Telemetry::Event::starDismissed);
    PreferenceStore &settings = PreferenceStore::current();
    // The first refusal snoozes for 604800 seconds (7 days) and the next one is final. The stored
    // snoozed state tells them apart, so it has to stay in place after the delay has run out.
    if (settings.value(PreferenceKeys::starState).toString() == snoozed) {
        settings.setValue(PreferenceKeys::starState, never);
    } else {
        settings.setValue(PreferenceKeys::starState, snoozed);
        writeDate(settings, PreferenceKeys::starNextAsk, QDateTime::currentDateTimeUtc().addSecs(snoozeSeconds));
    }
    setPhase(Phase::hidden);
}

StarTiming StarPrompt::timing()
{
    return currentTiming;
}

void StarPrompt::setTimingForTesting(const StarTiming &timing)
{
    currentTiming = timing;
}

void StarPrompt::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    emit buttonChanged();
}

void StarPrompt::setAccount(const QString &account)
{
    if (m_account == account)
        return;
    m_account = account;
    emit accountChanged();
    emit buttonChanged();
}

void StarPrompt::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}
