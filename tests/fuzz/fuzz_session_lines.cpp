// Process listings hold whatever any program put in its name, arguments and environment.
#include "core/paths.h"
#include "status/session_scan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView listing(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<QString, int> counts = SessionScan::countListing(listing);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Keys are in standard form. (A relative value such as "./~/w" is not: "~" is expanded
        // before cleaning. Real HOME values are absolute.)
        const bool absolute = it.key().startsWith(QLatin1Char('/'));
        if (it.value() <= 0 || (absolute && Paths::standardizedPath(it.key()) != it.key()))
            std::abort();
    }
    // The name test on raw bytes agrees with the test on the decoded line.
    for (const QByteArrayView line : QByteArray(listing.data(), listing.size()).split('\n')) {
        if (SessionScan::isAgyLine(line) != SessionScan::isAgyLine(QStringView(SessionScan::listingLine(line, {}, {}))))
            std::abort();
    }
    return 0;
}
