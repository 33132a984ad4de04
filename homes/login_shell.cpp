/*
 * Finds the current user's login shell, from the override when a test has set one and otherwise
 * from the account database; the mutex guards the override, which both functions use.
 */
#include "homes/login_shell.h"

#include <QMutex>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
QMutex overrideMutex;
std::optional<QString> shellOverride;
}

namespace LoginShell {

QString path()
{
    {
        QMutexLocker lock(&overrideMutex);
        if (shellOverride)
            return *shellOverride;
    }
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the 16384 bytes. The strings in entry point
    // into this buffer, so it must live until pw_shell is converted.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_shell)
        return QString::fromLocal8Bit(result->pw_shell);
    return {};
}

void overrideForTesting(const std::optional<QString> &shell)
{
    QMutexLocker lock(&overrideMutex);
    shellOverride = shell;
}

}
