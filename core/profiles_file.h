#pragma once

#include "core/profile.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The profiles file: the only place the list of profiles is kept.
namespace ProfilesFile {

// Sorted keys, two-space indentation, " : " separators, "\/" for every solidus,
// optional fields omitted, upper-case ids, whole-second UTC dates.
QByteArray encodeProfiles(const QList<Profile> &profiles);

// All or nothing: any bad record makes the whole file unreadable.
std::optional<QList<Profile>> decodeProfiles(const QByteArray &bytes);

enum class ReadStatus { ok, missing, unreadable };
struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    QList<Profile> profiles;
};
ReadResult read(const QString &filePath);

// The records of a file read as unreadable that still make sense one by one (a file whose one
// record an older or newer version wrote differently); none when it is no JSON list at all.
QList<Profile> salvage(const QString &filePath);

// Atomic: readers see either the old file or the whole new one.
bool write(const QString &filePath, const QList<Profile> &profiles);

// Keeps an unreadable file as "<file>.unreadable-<yyyyMMdd-HHmmss>" beside it, so that the
// rewrite that follows loses nothing. Returns the new path, or empty when it could not move.
QString moveAside(const QString &filePath);

// Removes the temporary copies ("<file>.XXXXXX") that writes killed before they finished
// left beside the file. Only for a caller that holds the profiles-file lock, which every
// writer holds while its copy exists. Returns how many were removed.
int removeStaleCopies(const QString &filePath);

QString formatDate(const QDateTime &date);
std::optional<QDateTime> parseDate(const QString &text);
}
