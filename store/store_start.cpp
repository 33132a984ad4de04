// How a store starts: its preferences, then the profiles and the refresh cycle its mode asks for,
// then for a demo run the sample scene's look.
#include "store/demo.h"
#include "store/profile_store.h"

ProfileStore::ProfileStore(const StartOptions &options, Mode mode, QObject *parent)
    : ProfileStore(options, StoreParts::pick(options), mode, parent)
{
}

ProfileStore::ProfileStore(const StartOptions &options, StoreParts parts, Mode mode, QObject *parent)
    : QObject(parent)
    , m_launcher(std::move(parts.launcher))
    , m_scanner(std::move(parts.scanner))
    , m_repository(std::move(parts.profiles))
    , m_timing(parts.timing)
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
    if (m_mode == Mode::headless || !m_scanner->looksAtRunning())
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

// The sample scene: its live state, selection and windows.
void ProfileStore::applyDemo()
{
    const std::optional<DemoState> scene = demoState(m_profiles, m_demoScene);
    if (!scene)
        return;
    setAuth(scene->auth);
    setRunning(scene->sessions, scene->desktopOpen, {});
    setPins(scene->pins, {});
    setDesktopInstalled(true);
    setSelection(scene->selection);
    if (m_demoScene.newProfile) {
        m_demoPrefill = QStringLiteral("Client");
        emit demoPrefillChanged();
        setShowNewProfile(true);
    }
    // The scene's bar is a look, not the user's choice: shown, never stored.
    m_floatingBarHorizontal = m_demoScene.barHorizontal;
    m_floatingBar = m_demoScene.bar || m_floatingBarHorizontal;
}
