#pragma once

#include "core/start_options.h"
#include "store/launcher.h"
#include "store/profile_repository.h"

#include <memory>

// What a store works with: a launcher and a profile repository. Shared, because work on other
// threads uses them after the call that started it has returned.
struct StoreParts {
    std::shared_ptr<const Launcher> launcher;
    std::shared_ptr<ProfileRepository> profiles;

    // The real ones, or for a demo run the ones that start nothing and keep the sample profiles
    // in memory.
    static StoreParts pick(const StartOptions &options);
};
