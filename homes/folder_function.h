#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Plain agy that follows the pins: a small agy function in each shell in use that runs
// `tandrel here agy …`, written with the same care as the shortcuts: bash and zsh under the
// marker line in their rc file, fish a function file of its own.
namespace FolderFunction {

inline constexpr const char *marker = "# Antigravity folder pins (managed by Tandrel)";

// What each shell gets, for the program at `program`; `shownFile` is where the text sits, as the
// message for a removed program names it.
QByteArray bashOrZshBlock(const QString &program, const QString &shownFile);
QByteArray fishFile(const QString &program, const QString &shownFile);

// What writing or checking found, shell by shell.
struct Report {
    QStringList present;  // "~/.bashrc", … that hold the function now
    QStringList problems; // one sentence each for a file that could not get it
};

// Every shell in use gets the function, whenever it is missing (zsh when no shell is in use).
Report addForShellsInUse(const QString &program);
// The same look without writing: where it is and where it is missing.
Report check();
// Out of every file it was written to; whatever else the files hold stays byte for byte.
// `present` names the files that still hold it (left alone or not writable), `problems` why.
Report removeEverywhere();

}
