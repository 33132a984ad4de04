#pragma once

#include "core/start_options.h"
#include "store/store_parts.h"
#include "ui/updates/update_controller.h"

#include <memory>

class LauncherEntries;
class ProfileStore;
class StarPrompt;
class StoreUsage;
class WrongAccountNotifier;

// Everything a demo run does differently from a real one, decided here once: its preference
// changes stay in memory, it counts and sends nothing, checks for no update, asks for no
// star, keeps no launcher entries, and keeps out of the single-instance hand-over (it runs
// beside a real instance).
// What it may not start, it cannot: the store it is given launches nothing and keeps its
// profiles in memory.
class RunSetup
{
public:
    // Chooses the preferences at once: make it before anything reads one.
    explicit RunSetup(const StartOptions &options);
    ~RunSetup();

    bool handsOver() const { return !m_demo; }
    // The store's launcher and profile repository.
    StoreParts storeParts() const { return StoreParts::pick(m_options); }
    UpdateController::Options updateOptions() const;
    // Once the application and the store exist: the star prompt for the views, and in a
    // real run the usage statistics, the prompt, the launcher entries and the wrong-account
    // notifications following the store.
    StarPrompt *follow(ProfileStore &store);

private:
    StartOptions m_options;
    bool m_demo = false;
    std::unique_ptr<StarPrompt> m_star;
    std::unique_ptr<StoreUsage> m_usage;
    std::unique_ptr<LauncherEntries> m_launcherEntries;
    std::unique_ptr<WrongAccountNotifier> m_wrongAccount;
};
