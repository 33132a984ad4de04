// Desktop entries are written by any installer, and by the user.
#include "platform/desktop_entries.h"

#include <QFileInfo>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<DesktopEntries::Entry> entry = DesktopEntries::parseEntry(bytes);
    if (!entry)
        return 0;
    // A program found for an entry is always a whole path, never a piece of the command line.
    for (const QString &exec : {entry->exec, entry->tryExec}) {
        const QString program = DesktopEntries::programOfExec(exec);
        if (!program.isEmpty() && !QFileInfo(program).isAbsolute())
            std::abort();
    }
    return 0;
}
