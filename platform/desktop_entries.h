#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Finding an installed application by the ids of its desktop entries (the Linux meaning of
// looking an application up by its bundle identifier).
namespace DesktopEntries {

// Data directories searched for "applications/<id>.desktop", most important first:
// XDG_DATA_HOME (default realHome/.local/share), then XDG_DATA_DIRS (default /usr/local/share:/usr/share).
QStringList dataDirectories();

// The program of the first usable entry among ids, tried in order; an entry that is hidden,
// not an application, or whose program is missing is skipped. None when nothing fits.
std::optional<QString> findProgram(const QStringList &entryIds);

// The program named by an entry's Exec value: its first word, unquoted, found on PATH when
// it has no slash. Empty when that is no executable file.
QString programOfExec(const QString &exec);

}
