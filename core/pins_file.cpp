#include "core/pins_file.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "core/shown_path.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace PinsFile {

Pin pin(const QUuid &profile, const QByteArray &folder)
{
    return {profile, QFile::decodeName(folder), folder, {}};
}

Pin pin(const QUuid &profile, const QString &folder)
{
    return pin(profile, QFile::encodeName(folder));
}

namespace {

// The folder as the user meant it, or why it cannot be read.
std::optional<QByteArray> meantFolder(QByteArray folder, QString &why)
{
    if (folder == "~" || folder.startsWith("~/"))
        folder = QFile::encodeName(Paths::realHome()) + folder.mid(1);
    if (!folder.startsWith('/')) {
        why = QStringLiteral("the folder is not a full path");
        return std::nullopt;
    }
    QByteArray clean;
    for (const QByteArray &part : folder.split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..") {
            why = QStringLiteral("the folder has . or .. in it");
            return std::nullopt;
        }
        clean += '/' + part;
    }
    if (clean.isEmpty()) {
        why = QStringLiteral("/ can't be pinned");
        return std::nullopt;
    }
    return clean;
}

// A pin made from text alone (views, tests) has its bytes from that text.
QByteArray bytesOf(const Pin &p)
{
    return p.bytes.isEmpty() ? QFile::encodeName(p.folder) : p.bytes;
}

bool under(const QByteArray &folder, const QByteArray &pinned)
{
    return pinned == "/" || (folder.startsWith(pinned) && (folder.size() == pinned.size() || folder.at(pinned.size()) == '/'));
}

}

QStringList Contents::unreadLines(const QString &shownFile) const
{
    QStringList lines;
    for (const KeptLine &line : kept)
        if (!line.why.isEmpty())
            lines.append(QStringLiteral("Line %1 of %2 isn't a pin Tandrel can read (%3); it stays as it is.")
                             .arg(line.number)
                             .arg(shownFile, line.why));
    return lines;
}

Contents decode(const QByteArray &bytes)
{
    Contents contents;
    contents.status = Status::ok;
    QSet<QByteArray> folders;
    int number = 0;
    for (QByteArray line : bytes.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line == header)
            continue;
        if (line.startsWith('#')) {
            contents.kept.append({number, line, {}});
            continue;
        }
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0) {
            contents.kept.append({number, line, QStringLiteral("no tab between the profile and the folder")});
            continue;
        }
        QString why;
        const std::optional<QByteArray> folder = meantFolder(line.mid(tab + 1), why);
        if (!folder) {
            contents.kept.append({number, line, why});
            continue;
        }
        if (folders.contains(*folder)) {
            contents.kept.append({number, line, QStringLiteral("its folder is pinned on an earlier line, which counts")});
            continue;
        }
        folders.insert(*folder);
        const QByteArray id = line.left(tab).trimmed();
        Pin p = pin(QUuid::fromString(QLatin1StringView(id)), *folder);
        if (p.profile.isNull())
            p.unreadId = line.left(tab);
        contents.pins.append(p);
    }
    return contents;
}

QByteArray encode(const Contents &contents)
{
    QByteArray bytes = QByteArray(header) + '\n';
    for (const Pin &p : contents.pins)
        bytes += (p.profile.isNull() ? p.unreadId : p.profile.toString(QUuid::WithoutBraces).toUpper().toLatin1()) + '\t'
                 + p.bytes + '\n';
    for (const KeptLine &line : contents.kept)
        bytes += line.text + '\n';
    return bytes;
}

// Reading makes nothing: only the command line, which writes the pins, makes their folder.
QString path()
{
    return Paths::inRealHome(QStringLiteral(".local/share/Tandrel/pins"));
}

bool followed()
{
    return !QFileInfo::exists(path() + QStringLiteral(".off"));
}

Contents readContents(const QString &filePath)
{
    const OutsideFile::Read file = OutsideFile::read(filePath, sizeCap);
    if (file.status == OutsideFile::Status::ok)
        return decode(file.bytes);
    if (file.status == OutsideFile::Status::missing)
        return {};
    if (file.status == OutsideFile::Status::tooBig)
        return {Status::unreadable, QStringLiteral("it is larger than %1 MB").arg(sizeCap >> 20), {}, {}};
    return {Status::unreadable, QStringLiteral("it ") + OutsideFile::problem(file.status), {}, {}};
}

QList<Pin> read(const QString &filePath)
{
    return readContents(filePath).pins;
}

QStringList foldersOf(const QList<Pin> &pins, const QUuid &profile)
{
    QStringList folders;
    for (const Pin &p : pins)
        if (p.profile == profile)
            folders.append(p.folder);
    folders.sort();
    return folders;
}

QStringList shownFoldersOf(const QList<Pin> &pins, const QUuid &profile)
{
    QList<QByteArray> folders;
    for (const Pin &p : pins)
        if (p.profile == profile)
            folders.append(bytesOf(p));
    std::sort(folders.begin(), folders.end());
    QStringList shown;
    for (const QByteArray &folder : folders)
        shown.append(shownPath(folder));
    return shown;
}

std::optional<Pin> serving(const QList<Pin> &pins, const QByteArray &folder)
{
    std::optional<Pin> best;
    qsizetype length = -1;
    for (const Pin &p : pins) {
        const QByteArray pinned = bytesOf(p);
        if (under(folder, pinned) && pinned.size() > length) {
            best = p;
            length = pinned.size();
        }
    }
    return best;
}

std::optional<Pin> serving(const QList<Pin> &pins, const QString &folder)
{
    return serving(pins, QFile::encodeName(folder));
}
}
