#pragma once

#include "core/paths.h"
#include "core/profile.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// Profile homes on disk: making, preparing, finding, linking and trashing them.
// path(), profilesRoot() and markerFileName live in core/paths.h.
namespace ProfileHome {

// Runs the setup script's "prepare" for the profile's folder name; blocks until the script
// ends. Does nothing for the main profile. Throws ProfileError.
void prepare(const Profile &profile);

// The user's ~/.gemini configuration items a profile home can share, in display order.
QStringList sharedConfigItems();

// The shipped "tandrel" script: next to the application, else in the install location.
std::optional<QString> scriptPath();
// Test-only: use this script instead; std::nullopt restores the normal lookup.
void overrideScriptPathForTesting(const std::optional<QString> &path);

// Runs the script under /bin/bash with HOME = realHome and a fixed PATH; blocks until it ends.
// Returns the output without colour escapes; on a non-zero exit throws ProfileError with the
// first "✘" line, or "Couldn't set up the profile.".
QString runScript(const QStringList &arguments);

// Makes (or repairs) the home for a new profile and, when asked, writes the shell shortcuts.
// Blocks; throws ProfileError. Returns the home path.
QString create(const QString &name, bool share, bool shellShortcut);

// Folders under the profiles root that carry the marker file: (folder name, home path),
// sorted by name, locale-aware and case-insensitive. Never fails.
QList<QPair<QString, QString>> discover();

// Links every shared item the user has into the home; existing files and links stay.
void linkShared(const QString &home);
// The shared items the home links to, in sharedConfigItems() order (broken links count).
QStringList sharedItems(const QString &home);
// One symbolic link to source at link, unless source is missing or something is at link.
void linkIfMissing(const QString &source, const QString &link);

// Moves the home to the Trash of its file system, then removes its top-level links there; a home
// that is a link goes as the link. When the move fails nothing has changed. Homes outside the
// profiles root, also through a link, and realHome itself are left alone without error.
// Throws ProfileError.
void moveToTrash(const QString &home);

}
