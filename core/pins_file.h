#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The folder pins: one pin a line, "<profile id><tab><folder>", the folder with its links
// resolved; "#" starts a comment. Written by the tandrel command line, read by it and the app.
namespace PinsFile {

// One cap for everyone who reads the file: a hundred thousand pins fit in it.
inline constexpr qint64 sizeCap = 16 << 20;

// The first line of every file written.
inline constexpr const char *header =
    "# Folder pins of Tandrel: a profile id, a tab, a folder (links resolved). Changed by tandrel pin and unpin.";

struct Pin {
    // Null when the line's id cannot be read: the folder is still pinned, to no profile
    // anyone has, so it runs nothing rather than falling back to Main.
    QUuid profile;
    QString folder;    // for views; what is not UTF-8 reads as U+FFFD here
    QByteArray bytes;  // the folder exactly, as matched and written
    QByteArray unreadId; // the id as the line had it, when it could not be read
    friend bool operator==(const Pin &, const Pin &) = default;
};

Pin pin(const QUuid &profile, const QByteArray &folder);
Pin pin(const QUuid &profile, const QString &folder);

// A line that is no pin in force, kept as it is whenever the file is written again.
struct KeptLine {
    int number = 0;
    QByteArray text;
    QString why; // empty for a comment
    friend bool operator==(const KeptLine &, const KeptLine &) = default;
};

enum class Status { ok, missing, unreadable };

struct Contents {
    Status status = Status::missing;
    QString problem; // why the whole file could not be read
    QList<Pin> pins;
    QList<KeptLine> kept;
    // One sentence for each line that could not be read.
    QStringList unreadLines(const QString &shownFile) const;
};

// CRLF line ends, trailing and doubled slashes and a leading "~" are read as meant; a line
// without a tab, with a folder that is not a full path, with "." or ".." in it, or the root
// itself, is kept and said; of two pins of one folder the first counts.
Contents decode(const QByteArray &bytes);
// The whole file, pins first after the header, then the kept lines as they were.
QByteArray encode(const Contents &contents);

// The pins file beside the profiles file.
QString path();

// Whether plain agy follows the pins: on unless tandrel follow off left a file beside them.
bool followed();

// The file on disk, opened only when it is a regular file, without blocking, up to sizeCap.
Contents readContents(const QString &filePath = path());
// Its pins; none when the file is missing or cannot be read.
QList<Pin> read(const QString &filePath = path());

// The folders pinned to one profile, sorted.
QStringList foldersOf(const QList<Pin> &pins, const QUuid &profile);

// The same as they can be shown on one line and read back: what is not UTF-8 as "\xNN".
QStringList shownFoldersOf(const QList<Pin> &pins, const QUuid &profile);

// The pin that serves a folder (links already resolved): its own, or its nearest pinned
// parent's; the longest match wins, wherever it stands in the file.
std::optional<Pin> serving(const QList<Pin> &pins, const QByteArray &folder);
std::optional<Pin> serving(const QList<Pin> &pins, const QString &folder);
}
