#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A HOME for the login shell a terminal window starts: its start-up files announce the
// shell on the screen and put extraPath first on PATH, whatever the shell is.
inline bool makeShellHome(const QString &home, const QString &extraPath)
{
    if (!QDir().mkpath(home + QStringLiteral("/.config/fish")))
        return false;
    const QByteArray posix = "echo login-shell-ready\nPATH='" + extraPath.toUtf8() + "':\"$PATH\"; export PATH\n";
    const QByteArray fish = "echo login-shell-ready\nset -gx PATH '" + extraPath.toUtf8() + "' $PATH\n";
    for (const auto &[name, text] : {std::pair{".profile", posix}, std::pair{".bash_profile", posix},
                                     std::pair{".zprofile", posix}, std::pair{".config/fish/config.fish", fish}}) {
        QFile file(home + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            return false;
    }
    return true;
}
