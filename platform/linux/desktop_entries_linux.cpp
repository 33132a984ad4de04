#include "platform/desktop_entries.h"

#include "core/outside_file.h"
#include "core/paths.h"
#include "platform/executable_search.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

std::optional<DesktopEntries::Entry> readEntry(const QString &path)
{
    const OutsideFile::Read file = OutsideFile::read(path, OutsideFile::smallFileCap);
    if (!file.ok())
        return std::nullopt;
    return DesktopEntries::parseEntry(file.bytes);
}

// The general escapes of a string value (\s \n \t \r \\), undone before the Exec quoting.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        default: out.append(next); break;
        }
    }
    return out;
}

// First word of an Exec command line: plain up to white space, or a double-quoted word in
// which a backslash takes the next character literally.
QString firstWord(const QString &commandLine)
{
    const QString text = commandLine.trimmed();
    if (text.isEmpty())
        return {};
    if (text.front() != QLatin1Char('"')) {
        // Scanned, not split on a pattern: this runs on every refresh once the app is installed.
        const auto blank = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() == u' ' || (c.unicode() >= u'\t' && c.unicode() <= u'\r');
        });
        return text.first(blank - text.cbegin());
    }
    QString word;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return word;
        if (c == QLatin1Char('\\') && i + 1 < text.size())
            word.append(text.at(++i));
        else
            word.append(c);
    }
    return {}; // unterminated quote
}

// Characters that make an Exec argument need quotes, and those that must then be escaped.
const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
const QString escapedInQuotes = QStringLiteral("\"`$\\");

QString quoteArgument(QString argument)
{
    argument.replace(QLatin1Char('%'), QStringLiteral("%%")); // a lone % starts a field code
    if (!argument.isEmpty() && std::none_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); }))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (escapedInQuotes.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

}

namespace DesktopEntries {

// Desktop entries are not quite INI: QSettings would split values at commas and cannot
// read locale-suffixed keys, so the few keys we need are read here line by line.
std::optional<Entry> parseEntry(const QByteArray &text)
{
    Entry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Type"))
            entry.type = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    if (!sawMainGroup)
        return std::nullopt;
    return entry;
}

QStringList dataDirectories()
{
    QStringList directories;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    directories.append(QFileInfo(dataHome).isAbsolute() ? dataHome
                                                         : Paths::realHome() + QStringLiteral("/.local/share"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QFileInfo(dir).isAbsolute() && !directories.contains(dir))
            directories.append(dir);
    return directories;
}

QString escapeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

QString execLine(const QStringList &command)
{
    QStringList quoted;
    for (const QString &argument : command)
        quoted.append(quoteArgument(argument));
    return escapeValue(quoted.join(QLatin1Char(' ')));
}

QString programOfExec(const QString &exec)
{
    const QString word = firstWord(unescapeValue(exec));
    if (word.isEmpty())
        return {};
    if (word.contains(QLatin1Char('/')))
        return QFileInfo(word).isAbsolute() && isExecutableFile(word) ? word : QString();
    return ExecutableSearch::find(word);
}

std::optional<QString> findProgram(const QStringList &entryIds)
{
    const QStringList directories = dataDirectories();
    for (const QString &id : entryIds) {
        // The first file for an id wins, even when it hides the entry (that is how a user
        // removes a system entry), so lower directories are not consulted after it.
        for (const QString &dir : directories) {
            const std::optional<Entry> entry =
                readEntry(dir + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
            if (!entry)
                continue;
            if (entry->hidden || entry->type != QLatin1String("Application"))
                break;
            if (!entry->tryExec.isEmpty() && programOfExec(entry->tryExec).isEmpty())
                break;
            const QString program = programOfExec(entry->exec);
            if (!program.isEmpty())
                return program;
            break;
        }
    }
    return std::nullopt;
}

}
