#include "homes/shell_shortcut.h"

#include "core/paths.h"
#include "homes/login_shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {
const QString markerPrefix = QStringLiteral("# Antigravity profile: ");
const QString managedMark = QStringLiteral("managed by Tandrel");

QString zshrcPath()
{
    return Paths::realHome() + QStringLiteral("/.zshrc");
}

QString fishFunctionPath(const QString &name)
{
    return Paths::realHome() + QStringLiteral("/.config/fish/functions/agy-") + name + QStringLiteral(".fish");
}

std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool writeAtomically(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString aliasPrefix(const QString &name)
{
    return QStringLiteral("alias agy-") + name + QLatin1Char('=');
}

// The home sits inside double quotes inside a single-quoted alias value; escape what would end
// either quoting, so an odd home still runs the intended command. Ordinary homes are unchanged.
QString zshAliasValue(const QString &home)
{
    QString inDoubleQuotes;
    for (const QChar c : home) {
        if (c == u'\\' || c == u'"' || c == u'$' || c == u'`')
            inDoubleQuotes += u'\\';
        inDoubleQuotes += c;
    }
    // There is no keychain to unlock on Linux; the shortcut only sets HOME.
    QString value = QStringLiteral("HOME=\"") + inDoubleQuotes + QStringLiteral("\" agy");
    value.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return value;
}

QString fishQuoted(const QString &home)
{
    QString quoted = home;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return quoted;
}

// By code point, so a letter outside the Basic Multilingual Plane counts as a letter.
bool fishNameAllowed(const QString &name)
{
    for (const char32_t c : name.toUcs4()) {
        if (!QChar::isLetterOrNumber(c) && c != U'-' && c != U'_')
            return false;
    }
    return true;
}
}

namespace ShellShortcut {

bool inUse(Shell shell)
{
    const QString suffix = shell == Shell::zsh ? QStringLiteral("/zsh") : QStringLiteral("/fish");
    const QString config = Paths::realHome() + (shell == Shell::zsh ? QStringLiteral("/.zshrc") : QStringLiteral("/.config/fish"));
    return LoginShell::path().endsWith(suffix) || QFileInfo::exists(config);
}

void addZshAlias(const QString &name, const QString &home)
{
    const QString path = zshrcPath();
    if (readText(path).value_or(QString()).contains(aliasPrefix(name)))
        return;

    const QString block = QLatin1Char('\n') + markerPrefix + name + QLatin1Char('\n') + aliasPrefix(name) + QLatin1Char('\'')
                          + zshAliasValue(home) + QStringLiteral("'\n");
    QFile file(path);
    if (!file.exists()) {
        writeAtomically(path, block);
        return;
    }
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(block.toUtf8());
}

void addFishFunction(const QString &name, const QString &home)
{
    if (!fishNameAllowed(name))
        return;
    const QString path = fishFunctionPath(name);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return;

    const QString q = fishQuoted(home);
    const QString text = markerPrefix + name + QStringLiteral(" (") + managedMark + QStringLiteral(")\n")
                         + QStringLiteral("function agy-") + name + QStringLiteral(" --wraps agy --description 'Antigravity profile: ")
                         + name + QStringLiteral("'\n") + QStringLiteral("    env HOME='") + q + QStringLiteral("' agy $argv\n")
                         + QStringLiteral("end\n");
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAtomically(path, text);
}

void removeZshAlias(const QString &name)
{
    const QString path = zshrcPath();
    const std::optional<QString> text = readText(path);
    if (!text)
        return;
    const QString marker = markerPrefix + name;
    const QString alias = aliasPrefix(name);
    QStringList kept;
    for (const QString &line : text->split(QLatin1Char('\n'))) {
        if (line != marker && !line.startsWith(alias))
            kept << line;
    }
    writeAtomically(path, kept.join(QLatin1Char('\n')));
}

void removeFishFunction(const QString &name)
{
    const QString path = fishFunctionPath(name);
    const std::optional<QString> text = readText(path);
    if (text && text->contains(managedMark))
        QFile::remove(path);
}

}
