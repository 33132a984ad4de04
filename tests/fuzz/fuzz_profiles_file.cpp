// The profiles file is the user's to edit, and other programs (the tandrel script, an older
// or newer app) write it too.
#include "core/profiles_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Whatever reads back is written so that it reads back the same, byte for byte on the
    // second round.
    if (const std::optional<QList<Profile>> profiles = ProfilesFile::decodeProfiles(bytes)) {
        const QByteArray written = ProfilesFile::encodeProfiles(*profiles);
        const std::optional<QList<Profile>> again = ProfilesFile::decodeProfiles(written);
        if (!again || *again != *profiles || ProfilesFile::encodeProfiles(*again) != written)
            std::abort();
    }

    // A date that reads is the very text it was read from.
    const QString text = QString::fromUtf8(bytes);
    if (const std::optional<QDateTime> date = ProfilesFile::parseDate(text)) {
        if (ProfilesFile::formatDate(*date) != text)
            std::abort();
    }
    return 0;
}
