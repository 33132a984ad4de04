#include "homes/shell_shortcut.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "homes/login_shell.h"
#include "homes/profile_command.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString markerPrefix = QStringLiteral("# Antigravity profile: ");
const QString managedMark = QStringLiteral("managed by Tandrel");

QString startupFilePath(ShellShortcut::Shell shell)
{
    return Paths::realHome() + (shell == ShellShortcut::Shell::bash ? QStringLiteral("/.bashrc") : QStringLiteral("/.zshrc"));
}

QString fishFunctionPath(const QString &name)
{
    return Paths::realHome() + QStringLiteral("/.config/fish/functions/agy-") + name + QStringLiteral(".fish");
}

// The file's bytes when it is a regular file that can be read and is UTF-8 throughout. The text
// is then worked on as bytes, so whatever we do not change comes back byte for byte.
std::optional<QByteArray> readUtf8(const QString &path)
{
    const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::largeFileCap);
    if (!file.ok())
        return std::nullopt;
    const QByteArray &bytes = file.bytes;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict.decode(bytes);
    Q_UNUSED(decoded)
    if (strict.hasError())
        return std::nullopt;
    return bytes;
}

// The new text replaces the file in one rename, keeping its mode; a link (a dotfiles folder)
// stays a link and the file it leads to is replaced; a file that is not a regular one, or that
// cannot be read and written, is left alone. Not QSaveFile: its draft, when the file exists, is
// <file>.XXXXXX, which a user's own ".bashrc.backup" also looks like, so a draft a killed run
// left could not be told apart and cleared. Ours is .<file>.XXXXXX (a fish function's without .fish), and hangup, interrupt and
// terminate wait while it exists, so only a kill -9 leaves one (the next create clears it).
bool writeAtomically(const QString &path, const QByteArray &bytes, bool replace)
{
    const QFileInfo given(path);
    QString target = given.absoluteFilePath();
    if (given.isSymLink())
        target = given.exists() ? given.canonicalFilePath() : given.symLinkTarget();
    const QByteArray targetName = QFile::encodeName(target);
    mode_t mode = 0;
    struct stat info {};
    if (::stat(targetName.constData(), &info) == 0) {
        if (!replace || !S_ISREG(info.st_mode) || ::access(targetName.constData(), R_OK | W_OK) != 0)
            return false;
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const QFileInfo targetInfo(target);
    QString draftName = targetInfo.fileName();
    if (draftName.endsWith(QLatin1String(".fish")))
        draftName.chop(5);
    QByteArray draft = QFile::encodeName(targetInfo.path() + QStringLiteral("/.") + draftName + QStringLiteral(".XXXXXX"));

    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    bool written = false;
    const int fd = ::mkstemp(draft.data());
    if (fd >= 0) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        written = done == bytes.size() && ::fchmod(fd, mode) == 0;
        written = ::close(fd) == 0 && written;
        // A file that appeared meanwhile where there was none is never replaced.
        written = written
                  && (replace ? ::rename(draft.constData(), targetName.constData())
                              : ::renameat2(AT_FDCWD, draft.constData(), AT_FDCWD, targetName.constData(), RENAME_NOREPLACE))
                         == 0;
        if (!written)
            ::unlink(draft.constData());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written;
}

QByteArray aliasPrefix(const QString &name)
{
    return QByteArrayLiteral("alias agy-") + name.toUtf8() + '=';
}

// What an agy-<name> shortcut runs, as shell text: agy with HOME set to the profile home, which
// sits in double quotes, so what would end them is escaped.
QString inDoubleQuotes(const QString &text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"' || c == u'$' || c == u'`')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// What a shortcut says once the tandrel script is gone (the package removed) instead of the
// shell's "No such file or directory": what happened, and where the shortcut is to delete it.
QString scriptGoneMessage(const QString &name, const QString &script, const QString &whereShown)
{
    return QStringLiteral("agy-") + name + QStringLiteral(": Tandrel is not installed any more (") + script
           + QStringLiteral(" is gone); remove this shortcut from ") + whereShown;
}

// What an agy-<name> shortcut runs, as shell text: the tandrel script's "agy" for the profile,
// which sets HOME and keeps the desktop keyring, shared by every HOME, out of agy's sight, once a
// check has found the script still there. Without the script, agy gets HOME and no session bus
// at all. There is no keychain to unlock. The shortcut's own arguments follow the text.
QString shortcutCommand(const QString &name, const QString &home, const QString &startupFileShown)
{
    if (const std::optional<QStringList> words = ProfileCommand::agyWords(home); words && words->size() == 3) {
        const QString script = inDoubleQuotes(words->at(0));
        return QStringLiteral("[ -x ") + script + QStringLiteral(" ] || { printf \"%s\\n\" ")
               + inDoubleQuotes(scriptGoneMessage(name, words->at(0), startupFileShown)) + QStringLiteral(" >&2; false; } && ")
               + script + QStringLiteral(" agy ") + inDoubleQuotes(words->at(2));
    }
    return ProfileCommand::withoutAmbientAccount() + QStringLiteral("HOME=") + inDoubleQuotes(home)
           + QStringLiteral(" DBUS_SESSION_BUS_ADDRESS=")
           + inDoubleQuotes(QString::fromLatin1(ProfileCommand::noSessionBus)) + QStringLiteral(" agy");
}

// The shortcut's command inside a single-quoted alias value.
QString aliasValue(const QString &name, const QString &home, const QString &startupFileShown)
{
    QString value = shortcutCommand(name, home, startupFileShown);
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

void addAliasBlock(ShellShortcut::Shell shell, const QString &name, const QString &home)
{
    const QString path = startupFilePath(shell);
    const bool exists = QFileInfo::exists(path);
    QByteArray text;
    if (exists) {
        const std::optional<QByteArray> existing = readUtf8(path);
        if (!existing)
            return;
        text = *existing;
    }
    if (text.contains(aliasPrefix(name)))
        return;
    const QString shown = QStringLiteral("~/") + QFileInfo(path).fileName();
    const QString block = QLatin1Char('\n') + markerPrefix + name + QLatin1Char('\n') + QString::fromUtf8(aliasPrefix(name))
                          + QLatin1Char('\'') + aliasValue(name, home, shown) + QStringLiteral("'\n");
    writeAtomically(path, text + block.toUtf8(), true);
}

// Removes what addAliasBlock added: the marker line, the alias line right after it, and the
// empty line before the marker (the block's own leading line break). A block appended to a file
// whose last line had no line break takes that line break with it.
void removeAliasBlock(ShellShortcut::Shell shell, const QString &name)
{
    const QString path = startupFilePath(shell);
    const std::optional<QByteArray> text = readUtf8(path);
    if (!text)
        return;
    const QByteArray marker = (markerPrefix + name).toUtf8();
    const QByteArray alias = aliasPrefix(name);

    const QByteArrayList lines = text->split('\n');
    QList<bool> drop(lines.size(), false);
    bool removedLastBlockAfterText = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i) != marker)
            continue;
        drop[i] = true;
        qsizetype last = i;
        if (i + 1 < lines.size() && lines.at(i + 1).startsWith(alias))
            drop[last = i + 1] = true;
        const bool emptyBefore = i > 0 && !drop.at(i - 1) && lines.at(i - 1).isEmpty();
        if (emptyBefore)
            drop[i - 1] = true;
        // The block ended the file: "...text\n<marker>\n<alias>\n" came from "...text".
        removedLastBlockAfterText = !emptyBefore && i > 0 && last + 2 == lines.size() && lines.last().isEmpty();
    }
    QByteArrayList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!drop.at(i))
            kept << lines.at(i);
    }
    if (kept.size() == lines.size())
        return;
    if (removedLastBlockAfterText && kept.size() >= 2 && kept.last().isEmpty() && !kept.at(kept.size() - 2).isEmpty())
        kept.removeLast();
    writeAtomically(path, kept.join('\n'), true);
}
}

namespace ShellShortcut {

bool inUse(Shell shell)
{
    QString suffix;
    QString config;
    switch (shell) {
    case Shell::bash:
        suffix = QStringLiteral("/bash");
        config = QStringLiteral("/.bashrc");
        break;
    case Shell::zsh:
        suffix = QStringLiteral("/zsh");
        config = QStringLiteral("/.zshrc");
        break;
    case Shell::fish:
        suffix = QStringLiteral("/fish");
        config = QStringLiteral("/.config/fish");
        break;
    }
    return LoginShell::path().endsWith(suffix) || QFileInfo::exists(Paths::realHome() + config);
}

void addForShellsInUse(const QString &name, const QString &home)
{
    const bool bash = inUse(Shell::bash);
    const bool zsh = inUse(Shell::zsh);
    const bool fish = inUse(Shell::fish);
    if (bash)
        addBashAlias(name, home);
    if (zsh || (!bash && !fish))
        addZshAlias(name, home);
    if (fish)
        addFishFunction(name, home);
}

void addZshAlias(const QString &name, const QString &home)
{
    addAliasBlock(Shell::zsh, name, home);
}

void addBashAlias(const QString &name, const QString &home)
{
    addAliasBlock(Shell::bash, name, home);
}

void addFishFunction(const QString &name, const QString &home)
{
    if (!fishNameAllowed(name))
        return;
    const QString path = fishFunctionPath(name);
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        return;

    // As in the alias: the tandrel script's "agy" for the profile once it is found still there,
    // else agy without a session bus.
    const std::optional<QStringList> words = ProfileCommand::agyWords(home);
    QString check;
    QString command;
    if (words && words->size() == 3) {
        const QString script = QLatin1Char('\'') + fishQuoted(words->at(0)) + QLatin1Char('\'');
        check = QStringLiteral("    if not test -x ") + script + QStringLiteral("; printf '%s\\n' '")
                + fishQuoted(scriptGoneMessage(name, words->at(0), QStringLiteral("~/.config/fish/functions/agy-") + name
                                                                        + QStringLiteral(".fish")))
                + QStringLiteral("' >&2; return 1; end\n");
        command = script + QStringLiteral(" agy '") + fishQuoted(words->at(2)) + QLatin1Char('\'');
    } else {
        command = ProfileCommand::withoutAmbientAccount() + QStringLiteral("HOME='") + fishQuoted(home)
                  + QStringLiteral("' DBUS_SESSION_BUS_ADDRESS='") + QString::fromLatin1(ProfileCommand::noSessionBus)
                  + QStringLiteral("' agy");
    }
    const QString text = markerPrefix + name + QStringLiteral(" (") + managedMark + QStringLiteral(")\n")
                         + QStringLiteral("function agy-") + name + QStringLiteral(" --wraps agy --description 'Antigravity profile: ")
                         + name + QStringLiteral("'\n") + check + QStringLiteral("    ") + command + QStringLiteral(" $argv\n")
                         + QStringLiteral("end\n");
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAtomically(path, text.toUtf8(), false);
}

void removeZshAlias(const QString &name)
{
    removeAliasBlock(Shell::zsh, name);
}

void removeBashAlias(const QString &name)
{
    removeAliasBlock(Shell::bash, name);
}

void removeFishFunction(const QString &name)
{
    const QString path = fishFunctionPath(name);
    const std::optional<QByteArray> text = readUtf8(path);
    if (text && text->contains(managedMark.toUtf8()))
        QFile::remove(path);
}

}
