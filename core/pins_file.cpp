/*
 * Turns lines of profile id, tab and folder into pins, and finds the pin that covers a folder. The
 * file's bytes pass through the size check in read to decode; foldersOf and serving then work on
 * that list without touching the disk. A missing, unreadable or oversized file gives an empty
 * list, just like one without pins.
 */
#include "core/pins_file.h"

#include "core/paths.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Thousands of pins fit in far less; anything larger is not a pins file.
constexpr qint64 sizeCap = 4 * 1024 * 1024;
}

namespace PinsFile {

QList<Pin> decode(const QByteArray &bytes)
{
    QList<Pin> pins;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QUuid profile = QUuid::fromString(QLatin1String(line.left(tab)));
        const QString folder = QFile::decodeName(line.mid(tab + 1));
        if (profile.isNull() || !folder.startsWith(QLatin1Char('/')))
            continue;
        pins.append({profile, folder});
    }
    return pins;
}

// Reading makes nothing: only the setup script, which writes the pins, makes their folder.
QString path()
{
    return Paths::inRealHome(QStringLiteral(".local/share/Tandrel/pins"));
}

bool followed()
{
    return !QFileInfo::exists(path() + QStringLiteral(".off"));
}

QList<Pin> read(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile() || info.size() > sizeCap)
        return {};
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The cap applies again here, in case the file grew after its size was checked.
    return decode(file.read(sizeCap));
}

QStringList foldersOf(const QList<Pin> &pins, const QUuid &profile)
{
    QStringList folders;
    for (const Pin &pin : pins)
        if (pin.profile == profile)
            folders.append(pin.folder);
    folders.sort();
    return folders;
}

std::optional<Pin> serving(const QList<Pin> &pins, const QString &folder)
{
    std::optional<Pin> best;
    for (const Pin &pin : pins) {
        // The added slash keeps /work/app from covering /work/application; the root is tested
        // apart because it would become "//".
        const bool under = folder == pin.folder || pin.folder == QLatin1String("/")
                           || folder.startsWith(pin.folder + QLatin1Char('/'));
        // The deepest folder wins: with /work and /work/app pinned, /work/app/src gets the second.
        // Between equal folders the earlier pin stays.
        if (under && (!best || pin.folder.size() > best->folder.size()))
            best = pin;
    }
    return best;
}
}
