// How a store starts: its preferences, then the profiles and the refresh cycle its mode asks for,
// then for a demo run the sample scene's look.
#include "store/profile_store.h"

ProfileStore::ProfileStore(const StartOptions &options, Mode mode, QObject *parent)
    : ProfileStore(options, StoreParts::pick(options), mode, parent)
{
}

ProfileStore::ProfileStore(const StartOptions &options, StoreParts parts, Mode mode, QObject *parent)
    : QObject(parent)
    , m_launcher(std::move(parts.launcher))
    , m_repository(std::move(parts.profiles))
    , m_demo(options.demo.on)
    , m_mode(mode)
    , m_demoScene(options.demo)
{
    refreshInstalledFlags();
    readPreferences();
    start();
    if (m_demo)
        applyDemo();
}

void ProfileStore::start()
{
    if (m_mode == Mode::watching) {
        reread();
        return;
    }
    load();
    // With nothing running to look at there is nothing to follow either.
    if (m_mode == Mode::headless || !m_launcher->looksAtRunning())
        return;
    scheduleTimers();
    if (m_mode != Mode::firstScansHeld)
        startScans();
}

void ProfileStore::startScans()
{
    if (m_scansStarted || !m_timer)
        return;
    m_scansStarted = true;
    refreshRunning();
    refreshAuth();
    // After the constructor, so that whoever follows the store has connected by then.
    QTimer::singleShot(0, this, &ProfileStore::slowCycle);
}
