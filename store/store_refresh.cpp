// The refresh cycle: two polling timers, a watch on the profiles root, and the scans they
// start. Scans work on copies taken on the main thread and hand plain values back; results
// are applied only when they differ, so views re-render only on change.
#include "core/paths.h"
#include "homes/profile_home.h"
#include "store/background_task.h"
#include "store/profile_store.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

struct RunningInput {
    QUuid id;
    QString desktopFolder;
    QString ideFolder;
};

struct RunningResult {
    SessionScan::Scan sessions;
    QSet<QUuid> desktopOpen;
    QSet<QUuid> ideOpen;
    bool desktopInstalled = false;
    bool ideInstalled = false;
    QList<PinsFile::Pin> pins;
    QSet<QString> goneFolders;
};

struct AuthInput {
    QUuid id;
    QString home;
    bool isMain = false;
};

QList<RunningInput> runningInputs(const QList<Profile> &profiles)
{
    using AntigravityDesktop::Kind;
    QList<RunningInput> inputs;
    for (Profile p : profiles) {
        p.home = Paths::standardizedPath(p.home);
        inputs.append({p.id, AntigravityDesktop::dataFolder(p, Kind::app), AntigravityDesktop::dataFolder(p, Kind::ide)});
    }
    return inputs;
}

RunningResult scanRunning(const Scanner &scanner, const QList<RunningInput> &inputs)
{
    using AntigravityDesktop::Kind;
    RunningResult result;
    result.sessions = scanner.sessions();
    result.desktopInstalled = scanner.installed(Kind::app);
    result.ideInstalled = scanner.installed(Kind::ide);
    // A program that is not installed is never recognised as open: its profiles' data folders
    // need no look, which for many profiles is most of a cycle's file checks.
    if (result.desktopInstalled)
        for (const RunningInput &input : inputs)
            if (scanner.runs(input.desktopFolder, Kind::app))
                result.desktopOpen.insert(input.id);
    if (result.ideInstalled)
        for (const RunningInput &input : inputs)
            if (scanner.runs(input.ideFolder, Kind::ide))
                result.ideOpen.insert(input.id);
    result.pins = scanner.pins();
    result.goneFolders = scanner.goneFolders(result.pins);
    return result;
}

QList<AuthInput> authInputs(const QList<Profile> &profiles)
{
    QList<AuthInput> inputs;
    for (const Profile &p : profiles)
        inputs.append({p.id, p.home, p.isMain()});
    return inputs;
}

struct AuthResult {
    QHash<QUuid, AgyAuth> auth;
    bool mainKeyringLocked = false;
};

AuthResult scanAuth(const Scanner &scanner, const QList<AuthInput> &inputs)
{
    AuthResult result;
    for (const AuthInput &input : inputs) {
        // Not read yet, rather than a guess from elsewhere, until the user unlocks the keyring.
        if (input.isMain && scanner.mainSignInLocked()) {
            result.mainKeyringLocked = true;
            continue;
        }
        result.auth.insert(input.id, scanner.signIn(input.home, input.isMain));
    }
    return result;
}

}

void ProfileStore::refreshInstalledFlags()
{
    m_desktopInstalled = m_scanner->installed(AntigravityDesktop::Kind::app);
    m_ideInstalled = m_scanner->installed(AntigravityDesktop::Kind::ide);
}

void ProfileStore::refreshRunning()
{
    if (!m_scanner->looksAtRunning())
        return;
    const QList<RunningInput> inputs = runningInputs(m_profiles);
    const quint64 scan = m_runningScans.start();
    runInBackground(this, [scanner = m_scanner, inputs] { return scanRunning(*scanner, inputs); },
                    [this, scan](const RunningResult &result) {
                        if (!m_runningScans.takes(scan))
                            return;
                        setPins(result.pins, result.goneFolders);
                        setRunning(result.sessions, result.desktopOpen, result.ideOpen);
                        setDesktopInstalled(result.desktopInstalled);
                        setIdeInstalled(result.ideInstalled);
                        emit runningScanApplied();
                    });
}

void ProfileStore::refreshAuth()
{
    if (!m_scanner->looksAtRunning())
        return;
    const QList<AuthInput> inputs = authInputs(m_profiles);
    const quint64 scan = m_authScans.start();
    runInBackground(this, [scanner = m_scanner, inputs] { return scanAuth(*scanner, inputs); },
                    [this, scan](const AuthResult &result) {
                        if (!m_authScans.takes(scan))
                            return;
                        setAuth(result.auth, result.mainKeyringLocked);
                        emit authScanApplied();
                    });
}

void ProfileStore::refreshRunningSoon()
{
    QTimer::singleShot(m_timing.soon, this, [this] { refreshRunning(); });
}

void ProfileStore::refresh()
{
    if (!m_scanner->looksAtRunning())
        return;
    load();
    refreshRunning();
    refreshAuth();
}

void ProfileStore::scanNow()
{
    if (!m_scanner->looksAtRunning())
        return;
    m_runningScans.takes(m_runningScans.start());
    const RunningResult running = scanRunning(*m_scanner, runningInputs(m_profiles));
    setPins(running.pins, running.goneFolders);
    setRunning(running.sessions, running.desktopOpen, running.ideOpen);
    setDesktopInstalled(running.desktopInstalled);
    setIdeInstalled(running.ideInstalled);
    m_authScans.takes(m_authScans.start());
    const AuthResult result = scanAuth(*m_scanner, authInputs(m_profiles));
    setAuth(result.auth, result.mainKeyringLocked);
}

void ProfileStore::scheduleTimers()
{
    // Children of the store: they stop with it, and their callbacks never outlive it.
    m_timer = new QTimer(this);
    m_timer->setInterval(m_timing.fast);
    connect(m_timer, &QTimer::timeout, this, &ProfileStore::refreshRunning);
    m_timer->start();

    m_slowTimer = new QTimer(this);
    m_slowTimer->setInterval(m_timing.slow);
    connect(m_slowTimer, &QTimer::timeout, this, [this] {
        refreshAuth();
        emit slowCycle();
    });
    m_slowTimer->start();
    followProfilesRoot();
}

void ProfileStore::followProfilesRoot()
{
    const QString root = ProfileHome::profilesRoot();
    const QString parent = QFileInfo(root).absolutePath();
    const bool first = !m_rootWatcher;
    if (first) {
        m_rootWatcher = new QFileSystemWatcher(this);
        m_rootSettle = new QTimer(this);
        m_rootSettle->setSingleShot(true);
        m_rootSettle->setInterval(m_timing.rootSettle);
        // A new home arrives in several steps (staging folder, rename, lock file): read once
        // they settle. While the root is missing its parent is watched, to see it made.
        connect(m_rootWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
            if (path == ProfileHome::profilesRoot())
                m_rootSettle->start();
            else
                followProfilesRoot();
        });
        connect(m_rootSettle, &QTimer::timeout, this, [this] {
            // A creation of our own adds its record when it ends; read before, its folder
            // would show as found for a moment.
            if (m_creations > 0) {
                m_rootSettle->start();
                return;
            }
            refresh();
            followProfilesRoot();
        });
        connect(m_slowTimer, &QTimer::timeout, this, &ProfileStore::followProfilesRoot);
    }
    const QStringList watched = m_rootWatcher->directories();
    if (QFileInfo(root).isDir()) {
        if (!watched.contains(root) && m_rootWatcher->addPath(root)) {
            if (watched.contains(parent))
                m_rootWatcher->removePath(parent);
            // Made while nobody looked: what is in it already.
            if (!first)
                m_rootSettle->start();
        }
    } else if (!watched.contains(parent)) {
        // A watch on a folder that went ends by itself. A missing parent is tried again each slow cycle.
        m_rootWatcher->addPath(parent);
    }
}

