// How a store starts: its preferences, then the demo data, or the profiles on disk and the
// refresh cycle its mode asks for.
#include "store/profile_store.h"

ProfileStore::ProfileStore(const StartOptions &options, Mode mode, QObject *parent)
    : QObject(parent), m_mode(mode), m_demoScene(options.demo)
{
    refreshInstalledFlags();
    m_demo = options.demo.on;
    readPreferences();
    if (m_demo)
        applyDemo();
    else
        start();
}

void ProfileStore::start()
{
    if (m_mode == Mode::watching) {
        reread();
        return;
    }
    load();
    if (m_mode == Mode::headless)
        return;
    refreshRunning();
    refreshAuth();
    scheduleTimers();
    // After the constructor, so that whoever follows the store has connected by then.
    QTimer::singleShot(0, this, &ProfileStore::slowCycle);
}
