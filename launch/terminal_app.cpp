#include "launch/terminal_app.h"

#include "core/paths.h"
#include "core/profile_error.h"
#include "homes/profile_command.h"
#include "launch/launch_environment.h"
#include "launch/terminal_launcher_script.h"
#include "platform/executable_search.h"

#include <QFile>
#include <QProcess>
#include <QUtf8StringView>
#include <algorithm>
#include <QStringList>

namespace Terminal {

namespace {
struct Description {
    const char *rawValue;
    const char *displayName;
    const char *bundleID;
    QStringList executables; // tried in order
};

const Description &describe(TerminalApp terminal)
{
    // Rows stay in the order of the enumerators, because the enum's number is the index: ghostty
    // is 2 and picks the third row. A new enumerator needs its row at the same position and an
    // entry in allTerminals.
    static const Description descriptions[] = {
        {"terminal", "Terminal", "com.apple.Terminal",
         {QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
          QStringLiteral("xfce4-terminal"), QStringLiteral("kitty"), QStringLiteral("alacritty"),
          QStringLiteral("wezterm"), QStringLiteral("xterm")}},
        {"iterm", "iTerm", "com.googlecode.iterm2", {}},
        {"ghostty", "Ghostty", "com.mitchellh.ghostty", {QStringLiteral("ghostty")}},
        {"warp", "Warp", "dev.warp.Warp-Stable", {QStringLiteral("warp-terminal")}},
    };
    return descriptions[int(terminal)];
}
}

QList<TerminalApp> allTerminals()
{
    return {TerminalApp::terminal, TerminalApp::iterm, TerminalApp::ghostty, TerminalApp::warp};
}

QString rawValue(TerminalApp terminal)
{
    return QString::fromLatin1(describe(terminal).rawValue);
}

std::optional<TerminalApp> fromRaw(const QString &raw)
{
    // The match is exact, case included: "iterm" gives a terminal, "iTerm" gives none.
    for (TerminalApp terminal : allTerminals())
        if (rawValue(terminal) == raw)
            return terminal;
    return std::nullopt;
}

QString displayName(TerminalApp terminal)
{
    return QString::fromLatin1(describe(terminal).displayName);
}

QString bundleID(TerminalApp terminal)
{
    return QString::fromLatin1(describe(terminal).bundleID);
}

std::optional<QString> appURL(TerminalApp terminal)
{
    // iTerm's list is empty, so the loop never runs and it counts as not installed.
    for (const QString &name : describe(terminal).executables) {
        const QString path = ExecutableSearch::find(name);
        if (!path.isEmpty())
            return path;
    }
    return std::nullopt;
}

bool isInstalled(TerminalApp terminal)
{
    return appURL(terminal).has_value();
}

QList<TerminalApp> installed()
{
    QList<TerminalApp> found;
    for (TerminalApp terminal : allTerminals())
        if (isInstalled(terminal))
            found.append(terminal);
    return found;
}

QString shellQuoted(const QString &value)
{
    QString quoted = value;
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString bashWord(const QByteArray &bytes)
{
    const bool printable = QUtf8StringView(bytes).isValidUtf8()
                           && std::none_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) == 0x7f; });
    if (printable)
        return shellQuoted(QString::fromUtf8(bytes));
    QString word = QStringLiteral("$'");
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (byte == '\\' || byte == '\'')
            word += QLatin1String("\\") + QLatin1Char(c);
        else if (byte < 0x20 || byte >= 0x7f)
            word += QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
        else
            word += QLatin1Char(c);
    }
    return word + QLatin1Char('\'');
}

QString agyCommand(const QString &home, const std::optional<QString> &folder)
{
    return agyCommand(home, folder ? std::optional(QFile::encodeName(*folder)) : std::nullopt);
}

QString agyCommand(const QString &home, const std::optional<QByteArray> &folder)
{
    // No keychain to unlock here: the Secret Service opens with the session. A profile's agy
    // runs through the tandrel script, which keeps that shared keyring out of its sight.
    QStringList parts;
    if (folder)
        parts.append(QStringLiteral("cd ") + bashWord(*folder));
    if (Paths::standardizedPath(home) == Paths::standardizedPath(Paths::realHome())) {
        parts.append(QStringLiteral("agy"));
    } else if (const std::optional<QStringList> words = ProfileCommand::agyWords(home)) {
        parts.append(shellQuoted(words->at(0)) + QLatin1Char(' ') + words->at(1) + QLatin1Char(' ') + shellQuoted(words->at(2)));
    } else {
        parts.append(ProfileCommand::withoutAmbientAccount() + QStringLiteral("HOME=") + shellQuoted(home)
                     + QStringLiteral(" DBUS_SESSION_BUS_ADDRESS=")
                     + shellQuoted(QString::fromLatin1(ProfileCommand::noSessionBus)) + QStringLiteral(" agy"));
    }
    return parts.join(QStringLiteral(" && "));
}

void open(const QString &command, TerminalApp terminal, const QString &title)
{
    const std::optional<QString> app = appURL(terminal);
    if (!app)
        throw ProfileError(displayName(terminal) + QStringLiteral(" isn't installed. Pick another terminal in Settings."));
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    // Title and command travel as separate arguments, so this sh never parses them as part of the
    // script.
    shell.setArguments({QStringLiteral("-c"), launcherScript(), QStringLiteral("open-agy"), *app, title, command});
    // The terminal needs the session's display and bus addresses: the session it gets is the
    // one the app was started in.
    shell.setProcessEnvironment(LaunchEnvironment::forProgram(LaunchEnvironment::Target::terminal()));
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    // Standard error is kept: the script says there why it could not open the window.
    shell.start();
    if (!shell.waitForStarted(-1))
        throw ProfileError(QStringLiteral("Couldn't start /bin/sh: ") + shell.errorString());
    // The script ends in setsid -f, which forks and returns, so this wait ends once the terminal
    // is launched, not when its window closes.
    shell.waitForFinished(-1);
    if (shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0)
        return;
    // Only the last non-empty line becomes the reason; with no output the message simply ends
    // after "window".
    const QStringList said = QString::fromUtf8(shell.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString reason = said.isEmpty() ? QString() : QStringLiteral(": ") + said.last().trimmed();
    throw ProfileError(QStringLiteral("Couldn't open a %1 window%2.").arg(displayName(terminal), reason));
}

}
