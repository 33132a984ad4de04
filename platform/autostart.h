#pragma once

#include <QString>
#include <QStringList>

// Starting the app when the user logs in: an XDG autostart entry on Linux. The entry starts
// the app in the background (tray and floating bar, no main window).
namespace Autostart {

// The argument the entry passes, and the app shell honours, to start without the main window.
inline constexpr const char *backgroundArgument = "--background";

// $XDG_CONFIG_HOME/autostart/<id>.desktop; realHome/.config when XDG_CONFIG_HOME is unset or relative.
QString entryPath();

// An entry is there and the desktop has not switched it off (Hidden, X-GNOME-Autostart-enabled).
bool isEnabled();

// Writes the entry, starting program in the background, or removes it. Returns false when that
// failed; the entry is then as it was (written whole or not at all).
bool setEnabled(bool enabled, const QString &program);

// Exec value for a program and its arguments, quoted as desktop entries require.
QString execLine(const QStringList &command);

}
