#pragma once

#include "launch/antigravity_desktop.h"

#include <QStringList>

// Everything that names the two programs on this system, in one place.
namespace AntigravityDesktop::Programs {

struct Description {
    const char *rawValue;
    const char *bundleID;        // the identity the program has on macOS
    const char *dataFolderName;  // below <home>/.config
    QStringList desktopEntryIds; // tried in order in the XDG data directories
};

const Description &describe(Kind kind);
QList<Kind> allKinds();

// Paths, relative to a data folder, of the files a running program keeps locked; tried in order.
const QStringList &lockFiles();

// Text in a language server's command line: it lives in the program's resources/bin folder.
inline constexpr const char *languageServerMarker = "/resources/bin/language_server";

// The folder a program is installed in, as far as its processes tell: the executable's own
// folder, one up when that is a "bin" folder inside the install. For a program living
// straight in a system bin folder, the executable alone identifies it.
QString installFolder(const QString &executable);

// Whether a process's executable belongs to the program installed at executable.
bool belongsTo(const QString &processExecutable, const QString &executable);

}
