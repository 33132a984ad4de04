#include "ui/theme/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

void registerFonts()
{
    // No name filter: it would compile a regular expression at every start.
    QDirIterator it(QStringLiteral(":/Fonts"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1StringView(".ttf")))
            continue;
        // The faces are stored uncompressed, so the font database and FreeType read them where
        // they lie in the program: registering by file name would copy each onto the heap, and
        // again for every font engine made from it (about 1 MB in all).
        const QResource resource(path);
        if (resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
        else
            QFontDatabase::addApplicationFont(path);
    }
}
