#pragma once

#include <QString>

namespace Paths {
// The account's own home folder from the account database, computed once per process and
// kept in standardized form. HOME is never consulted, so a profile's HOME cannot move the
// application's own files.
QString realHome();
// realHome joined with a relative path, in standardized form (also when realHome is "/").
QString inRealHome(const QString &relative);

// Test-only seam: in-process tests point the whole application at a temporary home.
void overrideRealHomeForTesting(const QString &home);
// The tandrel command takes the user's home from HOME, as the user's shell gives it (see
// CommandHome); the app keeps the account's.
void useRealHome(const QString &home);

// Where the profiles file lives; created on each call, failures ignored.
QString supportFolder();
QString profilesFilePath();

// The one canonical form in which paths are compared and stored.
QString standardizedPath(const QString &path);
}

namespace ProfileHome {
// Folder that holds every profile home made by the application or the setup script.
QString profilesRoot();
// realHome/.tandrel/<name>; does not touch the disk.
QString path(const QString &name);
// The file whose presence marks a folder as a profile home.
inline constexpr const char *markerFileName = ".tandrel-profile-name";
}
