#include "core/profiles_file_lock.h"

#include "core/paths.h"

#include <QtGlobal>
#include <atomic>

QString ProfilesFileLock::path()
{
    return Paths::profilesFilePath() + QStringLiteral(".lock");
}

ProfilesFileLock::ProfilesFileLock() : m_lock(path())
{
    // Holders keep it for one read and one write: a holder that keeps it past the wait hangs.
    // Saying so on every save would flood the log; once per run is enough to find it.
    if (m_lock.lock(waitMs) == FileLock::Result::busy) {
        static std::atomic_bool said = false;
        if (!said.exchange(true))
            qWarning("The profiles file is locked by another Tandrel that does not let go; "
                     "changes are saved without waiting for it.");
    }
}
