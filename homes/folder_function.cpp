#include "homes/folder_function.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "homes/shell_shortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace FolderFunction {

namespace {

using Shell = ShellShortcut::Shell;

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

QString fishQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return text;
}

// Once Tandrel is gone the pins can't be read, and a pinned folder's account is not the user's
// own: plain agy starts nothing, and says how to have the user's own agy back.
QString goneMessage(const QString &program, const QString &shownFile)
{
    return QStringLiteral("agy: Tandrel is not installed any more (") + program
           + QStringLiteral(" is gone), so agy doesn't start: a folder may be pinned to a profile, and there your own account "
                            "would be the wrong one. To use your own agy, remove Tandrel's agy function from ")
           + shownFile;
}

QString rcPath(Shell shell)
{
    return Paths::realHome() + (shell == Shell::bash ? QStringLiteral("/.bashrc") : QStringLiteral("/.zshrc"));
}

QString shownRc(Shell shell)
{
    return shell == Shell::bash ? QStringLiteral("~/.bashrc") : QStringLiteral("~/.zshrc");
}

QString fishPath()
{
    return Paths::realHome() + QStringLiteral("/.config/fish/functions/agy.fish");
}

const QString shownFish = QStringLiteral("~/.config/fish/functions/agy.fish");

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict.decode(bytes);
    Q_UNUSED(decoded)
    return !strict.hasError();
}

// An rc file's bytes, or why it is left alone.
struct RcRead {
    std::optional<QByteArray> bytes; // empty text for a file that is not there
    QString problem;
};

RcRead readRc(const QString &path, const QString &shown)
{
    const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::largeFileCap);
    if (file.status == OutsideFile::Status::missing && !QFileInfo(path).isSymLink())
        return {QByteArray(), {}};
    if (!file.ok())
        return {std::nullopt, shown + QStringLiteral(" ") + OutsideFile::problem(file.status) + QStringLiteral(", so it was left as it is")};
    if (!isUtf8(file.bytes))
        return {std::nullopt, shown + QStringLiteral(" isn't UTF-8 text, so it was left as it is")};
    return {file.bytes, {}};
}

// One rename; a linked file (a dotfiles folder) stays a link and the file it leads to is
// replaced, keeping its mode.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool hasMarkerLine(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n'))
        if (line == marker)
            return true;
    return false;
}

// The marker, the function line after it and the empty line before it go; every other line
// stays as it was.
QByteArray withoutBlock(const QByteArray &text)
{
    QByteArrayList lines = text.split('\n');
    const bool endsWithBreak = text.endsWith('\n');
    if (endsWithBreak)
        lines.removeLast();
    QByteArray out;
    bool held = false;
    bool skip = false;
    for (const QByteArray &line : lines) {
        if (line == marker) {
            held = false;
            skip = true;
            continue;
        }
        if (skip && line.startsWith("function agy {")) {
            skip = false;
            continue;
        }
        skip = false;
        if (held) {
            out += '\n';
            held = false;
        }
        if (line.isEmpty()) {
            held = true;
            continue;
        }
        out += line + '\n';
    }
    if (held)
        out += '\n';
    return out;
}

struct InUse {
    bool bash, zsh, fish;
};

InUse shellsInUse()
{
    const bool bash = ShellShortcut::inUse(Shell::bash);
    const bool zsh = ShellShortcut::inUse(Shell::zsh);
    const bool fish = ShellShortcut::inUse(Shell::fish);
    return {bash, zsh || (!bash && !fish), fish};
}

void addToRc(Shell shell, const QString &program, bool write, Report &report)
{
    const QString path = rcPath(shell);
    const RcRead rc = readRc(path, shownRc(shell));
    if (!rc.bytes) {
        report.problems.append(rc.problem);
        return;
    }
    if (hasMarkerLine(*rc.bytes)) {
        report.present.append(shownRc(shell));
        return;
    }
    if (!write) {
        report.problems.append(shownRc(shell) + QStringLiteral(" has no folder function"));
        return;
    }
    if (writeAtomically(path, *rc.bytes + bashOrZshBlock(program, shownRc(shell))))
        report.present.append(shownRc(shell));
    else
        report.problems.append(shownRc(shell) + QStringLiteral(" can't be written"));
}

void addFish(const QString &program, bool write, Report &report)
{
    const QString path = fishPath();
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink()) {
        // A user's own agy function is theirs; it counts as the function only when it is ours.
        const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::smallFileCap);
        if (file.ok() && file.bytes.startsWith(QByteArray(marker) + '\n'))
            report.present.append(shownFish);
        else
            report.problems.append(shownFish + QStringLiteral(" is your own agy function, so it was left as it is"));
        return;
    }
    if (!write) {
        report.problems.append(shownFish + QStringLiteral(" is missing"));
        return;
    }
    if (QDir().mkpath(info.absolutePath()) && writeAtomically(path, fishFile(program, shownFish)))
        report.present.append(shownFish);
    else
        report.problems.append(shownFish + QStringLiteral(" can't be written"));
}

Report look(const QString &program, bool write)
{
    Report report;
    const InUse use = shellsInUse();
    if (use.bash)
        addToRc(Shell::bash, program, write, report);
    if (use.zsh)
        addToRc(Shell::zsh, program, write, report);
    if (use.fish)
        addFish(program, write, report);
    return report;
}

}

// "function agy" rather than "agy()": a name after "function" is no alias, so a user's alias agy
// cannot break the definition.
QByteArray bashOrZshBlock(const QString &program, const QString &shownFile)
{
    const QString quoted = inDoubleQuotes(program);
    return QByteArray("\n") + marker + '\n'
           + (QStringLiteral("function agy { if [ -x ") + quoted + QStringLiteral(" ]; then ") + quoted
              + QStringLiteral(" here agy \"$@\"; else printf \"%s\\n\" ") + inDoubleQuotes(goneMessage(program, shownFile))
              + QStringLiteral(" >&2; return 1; fi; }\n"))
                 .toUtf8();
}

QByteArray fishFile(const QString &program, const QString &shownFile)
{
    const QString quoted = fishQuoted(program);
    return (QString::fromLatin1(marker) + QLatin1Char('\n')
            + QStringLiteral("function agy --description 'agy as the profile pinned to this folder (tandrel which)'\n")
            + QStringLiteral("    if not test -x '") + quoted + QStringLiteral("'\n")
            + QStringLiteral("        printf '%s\\n' '") + fishQuoted(goneMessage(program, shownFile)) + QStringLiteral("' >&2\n")
            + QStringLiteral("        return 1\n") + QStringLiteral("    end\n")
            + QStringLiteral("    '") + quoted + QStringLiteral("' here agy $argv\n") + QStringLiteral("end\n"))
        .toUtf8();
}

Report addForShellsInUse(const QString &program)
{
    return look(program, true);
}

Report check()
{
    return look({}, false);
}

Report removeEverywhere()
{
    Report left;
    for (const Shell shell : {Shell::bash, Shell::zsh}) {
        const QString path = rcPath(shell);
        const RcRead rc = readRc(path, shownRc(shell));
        if (rc.bytes) {
            if (hasMarkerLine(*rc.bytes) && !writeAtomically(path, withoutBlock(*rc.bytes))) {
                left.present.append(shownRc(shell));
                left.problems.append(shownRc(shell) + QStringLiteral(" couldn't be written"));
            }
            continue;
        }
        // Left alone (not UTF-8, say): it still counts when its bytes hold the function.
        const OutsideFile::Read raw = OutsideFile::read(path, OutsideFile::largeFileCap);
        if (raw.ok() ? hasMarkerLine(raw.bytes) : raw.status != OutsideFile::Status::missing) {
            left.present.append(shownRc(shell));
            left.problems.append(rc.problem);
        }
    }
    const OutsideFile::Read fish = OutsideFile::read(fishPath(), OutsideFile::smallFileCap);
    if (fish.ok() && !QFileInfo(fishPath()).isSymLink() && hasMarkerLine(fish.bytes) && !QFile::remove(fishPath())) {
        left.present.append(shownFish);
        left.problems.append(shownFish + QStringLiteral(" couldn't be removed"));
    }
    return left;
}

}
