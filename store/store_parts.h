#pragma once

#include "core/start_options.h"
#include "store/launcher.h"
#include "store/profile_repository.h"
#include "store/scanner.h"
#include "store/store_timing.h"

#include <memory>

// What a store works with: a launcher, a scanner and a profile repository, and its delays.
// Shared, because work on other threads uses them after the call that started it has returned.
struct StoreParts {
    std::shared_ptr<const Launcher> launcher;
    std::shared_ptr<const Scanner> scanner;
    std::shared_ptr<ProfileRepository> profiles;
    StoreTiming timing;

    // The real ones, or for a demo run the ones that start nothing, look at nothing and keep the
    // sample profiles in memory.
    static StoreParts pick(const StartOptions &options);
};
