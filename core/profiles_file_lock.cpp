#include "core/profiles_file_lock.h"

#include "core/paths.h"

namespace {
// Holders keep it for one read and one write; a wait this long means a holder that hangs.
constexpr int waitMs = 10000;
}

QString ProfilesFileLock::path()
{
    return Paths::profilesFilePath() + QStringLiteral(".lock");
}

ProfilesFileLock::ProfilesFileLock() : m_file(path())
{
    // A holder that died leaves its lock behind; QLockFile sees its process gone and takes
    // it over. A live holder is never timed out by age.
    m_file.setStaleLockTime(0);
    m_held = m_file.tryLock(waitMs);
}

ProfilesFileLock::~ProfilesFileLock() = default;
