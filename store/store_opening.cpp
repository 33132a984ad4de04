// Opening a profile's programs: stamping, counting, preparing, launching, and watching
// afterwards until the profile shows up as running and signed in.
#include "core/profile_error.h"
#include "store/profile_store.h"
#include "launch/terminal_app.h"

#include "store/background_task.h"

#include <QFile>

namespace {

// Failures of any kind end up as the text the user sees.
QString describe(const std::exception_ptr &failure)
{
    // Rethrowing brings the type back; ProfileError is tried first so that its own description is
    // used rather than what().
    try {
        std::rethrow_exception(failure);
    } catch (const ProfileError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

}

void ProfileStore::markLaunched(Profile profile)
{
    // A profile removed in the meantime gets no stamp and no signal, but the callers go on opening
    // it.
    if (!profileWithId(profile.id))
        return;
    const QDateTime now = wholeSecondsNow();
    change([&](QList<Profile> &list) {
        // Only the time is set on the stored record, so a stale copy from the caller cannot
        // overwrite its other fields.
        for (Profile &p : list)
            if (p.id == profile.id)
                p.lastLaunched = now;
    });
    emit launched(profile.id);
}

void ProfileStore::reportOpenFailure(const QUuid &id, const QString &description, const OpenOutcome &outcome)
{
    // The error is set before the callback and the signal, so whoever they reach can already read
    // it.
    setError(description);
    if (outcome)
        outcome(description);
    emit openFinished(id, false);
}

void ProfileStore::afterOpened(const Profile &profile, const OpenOutcome &outcome)
{
    if (outcome)
        outcome(std::nullopt);
    emit openFinished(profile.id, true);
    QTimer::singleShot(m_timing.afterLaunch, this, [this, profile] {
        refreshRunning();
        waitForSignIn(profile);
    });
}

void ProfileStore::open(Profile profile, AntigravityDesktop::Kind kind, OpenOutcome outcome)
{
    launchProgram(std::move(profile), kind, std::nullopt, std::move(outcome));
}

void ProfileStore::openFolder(Profile profile, AntigravityDesktop::Kind kind, const QString &folder, OpenOutcome outcome)
{
    launchProgram(std::move(profile), kind, folder, std::move(outcome));
}

void ProfileStore::launchProgram(Profile profile, AntigravityDesktop::Kind kind, const std::optional<QString> &folder,
                                 OpenOutcome outcome)
{
    markLaunched(profile);
    emit programRequested(kind == AntigravityDesktop::Kind::app ? Program::app : Program::ide);
    runInBackground(
        this, [launcher = m_launcher, profile, kind, folder] { launcher->launch(profile, kind, folder); },
        [this, profile, outcome] { afterOpened(profile, outcome); },
        [this, profile, outcome](std::exception_ptr failure) { reportOpenFailure(profile.id, describe(failure), outcome); });
}

void ProfileStore::openAgy(Profile profile, const std::optional<QByteArray> &folder, OpenOutcome outcome)
{
    markLaunched(profile);
    emit programRequested(Program::agy);
    const std::optional<TerminalApp> terminal = Terminal::fromRaw(m_terminal);
    const TerminalApp chosen = terminal.value_or(TerminalApp::terminal);
    const QString command = Terminal::agyCommand(profile.home, folder);
    const QString title = QStringLiteral("Antigravity \u00B7 ") + profile.name;
    runInBackground(
        this, [launcher = m_launcher, profile, command, chosen, title] { launcher->openAgy(profile, command, chosen, title); },
        [this, profile, outcome] { afterOpened(profile, outcome); },
        [this, profile, outcome](std::exception_ptr failure) { reportOpenFailure(profile.id, describe(failure), outcome); });
}

void ProfileStore::openDefault(Profile profile, const std::optional<QString> &folder)
{
    if (m_desktopInstalled)
        open(std::move(profile), AntigravityDesktop::Kind::app);
    else
        openAgy(std::move(profile), folder ? std::optional(QFile::encodeName(*folder)) : std::nullopt);
}

void ProfileStore::quitApp(const Profile &profile)
{
    m_launcher->quit(profile, AntigravityDesktop::Kind::app);
    refreshRunningSoon();
}

void ProfileStore::waitForSignIn(Profile profile)
{
    if (!m_scanner->looksAtRunning())
        return;
    const QUuid id = profile.id;
    if (m_auth.contains(id) && m_auth.value(id).loggedIn)
        return;
    auto *watch = new QTimer(this);
    // Polls land on the 4-second mark: a coarse timer may drift by up to 5 %.
    watch->setTimerType(Qt::PreciseTimer);
    watch->setInterval(m_timing.signInPoll);
    auto polls = std::make_shared<int>(0);
    connect(watch, &QTimer::timeout, this, [this, watch, polls, id] {
        refreshAuth();
        ++*polls;
        const bool signedIn = m_auth.contains(id) && m_auth.value(id).loggedIn;
        if (signedIn || *polls >= m_timing.signInPolls) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}
