#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The folder pins, written by the setup script (tandrel pin and unpin) and read here: one pin a
// line, "<profile id><tab><folder>", the folder with its links resolved; "#" starts a comment.
namespace PinsFile {

struct Pin {
    QUuid profile;
    QString folder;
    friend bool operator==(const Pin &, const Pin &) = default;
};

// Lines that are not pins are passed over, so one bad line costs only itself.
QList<Pin> decode(const QByteArray &bytes);

// The pins file beside the profiles file.
QString path();

// Whether plain agy follows the pins: on unless the script was told otherwise (tandrel follow off
// leaves a file beside the pins).
bool followed();

// The pins on disk; none when the file is missing, not a regular file or too large for pins.
QList<Pin> read(const QString &filePath = path());

// The folders pinned to one profile, sorted.
QStringList foldersOf(const QList<Pin> &pins, const QUuid &profile);

// The pin that serves a folder (links already resolved): its own, or its nearest pinned
// parent's; the longest match wins.
std::optional<Pin> serving(const QList<Pin> &pins, const QString &folder);
}
