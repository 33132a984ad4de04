#include "ui/app/run_setup.h"

#include "core/preference_store.h"
#include "ui/desktop/launcher_entries.h"
#include "ui/desktop/wrong_account_notifier.h"
#include "usage/star_prompt.h"
#include "usage/store_usage.h"
#include "usage/telemetry.h"

RunSetup::RunSetup(const StartOptions &options)
    : m_options(options)
    , m_demo(options.demo.on)
{
    if (m_demo)
        PreferenceStore::keepChangesInMemory();
}

RunSetup::~RunSetup() = default;

UpdateController::Options RunSetup::updateOptions() const
{
    UpdateController::Options options = UpdateController::defaultOptions();
    options.scheduled = !m_demo;
    return options;
}

StarPrompt *RunSetup::follow(ProfileStore &store)
{
    Telemetry::shared().setActive(!m_demo);
    m_star = std::make_unique<StarPrompt>(m_options, /*recordFirstSeen=*/!m_demo);
    if (!m_demo) {
        m_usage = std::make_unique<StoreUsage>(store, Telemetry::shared(), m_star.get());
        m_launcherEntries = std::make_unique<LauncherEntries>(store, LauncherEntries::Options::forThisApp());
        m_wrongAccount = std::make_unique<WrongAccountNotifier>(store, QDBusConnection::sessionBus());
    }
    return m_star.get();
}
