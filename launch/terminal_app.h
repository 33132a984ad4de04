#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// The terminal program the user opens agy in; the raw values are stored in the preferences.
namespace TerminalApps {
Q_NAMESPACE
enum class TerminalApp { terminal, iterm, ghostty, warp };
Q_ENUM_NS(TerminalApp)
}
using TerminalApps::TerminalApp;

namespace Terminal {

QList<TerminalApp> allTerminals();
QString rawValue(TerminalApp terminal);
std::optional<TerminalApp> fromRaw(const QString &raw);
QString displayName(TerminalApp terminal);
QString bundleID(TerminalApp terminal);

// The terminal's executable. "terminal" is the desktop's own terminal: the first found of
// x-terminal-emulator, gnome-terminal, konsole, xfce4-terminal, kitty, alacritty, wezterm,
// xterm. iTerm never exists here; Ghostty is "ghostty", Warp "warp-terminal".
std::optional<QString> appURL(TerminalApp terminal);
bool isInstalled(TerminalApp terminal);
QList<TerminalApp> installed();

// The shell command line that runs agy as the profile whose home this is, optionally in a folder.
QString agyCommand(const QString &home, const std::optional<QString> &folder);
// The same with the folder's bytes, which need not be UTF-8.
QString agyCommand(const QString &home, const std::optional<QByteArray> &folder);

// A single-quoted shell word.
QString shellQuoted(const QString &value);
// A word for bash that stands for these bytes exactly, on one line of plain ASCII where the
// bytes are not printable UTF-8 ($'...' with octal escapes).
QString bashWord(const QByteArray &bytes);

// Opens a new window of the terminal running command in the user's login shell, titled title.
// Blocks until the terminal has been asked to open it; throws ProfileError, also when the
// launcher could not ask it.
void open(const QString &command, TerminalApp terminal, const QString &title);

}
