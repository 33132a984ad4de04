#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Finding an installed application by the ids of its desktop entries (the Linux meaning of
// looking an application up by its bundle identifier).
namespace DesktopEntries {

// The keys of an entry's main group that decide whether and what it starts.
struct Entry {
    QString type;
    QString exec;
    QString tryExec;
    bool hidden = false;
};

// None when the text has no "[Desktop Entry]" group.
std::optional<Entry> parseEntry(const QByteArray &text);

// Data directories searched for "applications/<id>.desktop", most important first:
// XDG_DATA_HOME (default realHome/.local/share), then XDG_DATA_DIRS (default /usr/local/share:/usr/share).
QStringList dataDirectories();

// The program of the first usable entry among ids, tried in order; an entry that is hidden,
// not an application, or whose program is missing is skipped. None when nothing fits.
std::optional<QString> findProgram(const QStringList &entryIds);

// Writing entries. A string value with the general escapes (\\ \n \t \r), non-ASCII kept
// as it is (files are UTF-8).
QString escapeValue(const QString &value);
// An Exec value for a program and its arguments: each argument quoted as the Exec key
// requires (and % doubled), then escaped as a string value.
QString execLine(const QStringList &command);

// The program named by an entry's Exec value: its first word, unquoted, found on PATH when
// it has no slash. Empty when that is no executable file.
QString programOfExec(const QString &exec);

}
