#pragma once

#include <QString>
#include <QStringList>

// Making and repairing a profile's home, for `tandrel create` and `tandrel prepare` (which the
// app runs as its setup step). Every step can be run again: whatever a run that stopped half-way
// left undone, the next one completes. Failures throw ProfileError with the line to show.
namespace ProfileSetup {

// The user's own configuration a profile keeps using through links. Nothing here may carry the
// Antigravity sign-in: never ~/.gemini, its token file or a keychain.
QStringList userConfigItems();

// ~/.tandrel/<name>, made in one step with its marker, or repaired; with the shared links unless
// `share` is off, with the agy-<name> shortcuts when `shortcuts`. Returns the home.
QString create(const QString &name, bool share, bool shortcuts);
// The profile's keychain and links to the user's configuration, for a folder directly in the root.
void prepare(const QString &folderName);

}
