#include "store/store_parts.h"

#include "store/demo.h"
#include "store/file_profile_repository.h"
#include "store/inert_launcher.h"
#include "store/inert_scanner.h"
#include "store/memory_profile_repository.h"
#include "store/system_launcher.h"
#include "store/system_scanner.h"

StoreParts StoreParts::pick(const StartOptions &options)
{
    if (!options.demo.on)
        return {std::make_shared<SystemLauncher>(), std::make_shared<SystemScanner>(),
                std::make_shared<FileProfileRepository>(), {}};
    return {std::make_shared<InertLauncher>(), std::make_shared<InertScanner>(),
            std::make_shared<MemoryProfileRepository>(demoProfiles(options.demo)), {}};
}
