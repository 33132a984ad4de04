// The rules that turn process-listing lines into agy sessions per HOME. Pure text work.
#include "status/session_scan.h"

#include "core/paths.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The same rule on decoded text and on raw bytes: only ' ' and '/' matter, both ASCII, and
// no invalid UTF-8 can decode into "agy", so bytes give the answer the decoded line would.
template<typename View>
View firstWord(View line)
{
    qsizetype start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    qsizetype end = start;
    while (end < line.size() && line[end] != ' ')
        ++end;
    return line.sliced(start, end - start);
}

// Like a file name's last component: trailing separators do not count, "/" stays "/".
template<typename View>
View lastPathComponent(View path)
{
    while (path.size() > 1 && path[path.size() - 1] == '/')
        path.chop(1);
    if (path.size() <= 1)
        return path;
    return path.sliced(path.lastIndexOf('/') + 1);
}

// Invalid and unfinished sequences become U+FFFD; a leading byte order mark stays a character,
// as it would anywhere else in the line (QString::fromUtf8 drops it: "\uFEFFagy" would be agy).
QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

template<typename View>
bool firstWordIsAgy(View line)
{
    const View name = lastPathComponent(firstWord(line));
    return name.size() == 3 && name[0] == 'a' && name[1] == 'g' && name[2] == 'y';
}

}

namespace SessionScan {

bool isAgyLine(QStringView line)
{
    return firstWordIsAgy(line);
}

bool isAgyLine(QByteArrayView line)
{
    return firstWordIsAgy(line);
}

bool isExcludedLine(QStringView line)
{
    return line.contains(QLatin1String(" remote-control")) || line.contains(QLatin1String(" mic-serve"))
        || line.contains(QLatin1String(" acp"));
}

std::optional<QString> homeInLine(QStringView line)
{
    static const QRegularExpression pattern(QStringLiteral(" HOME=\\S+"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(0).mid(6);
}

std::optional<QString> sessionHome(QStringView line)
{
    if (!isAgyLine(line) || isExcludedLine(line))
        return std::nullopt;
    return Paths::standardizedPath(homeInLine(line).value_or(Paths::realHome()));
}

QHash<QString, int> countListing(QByteArrayView listing)
{
    QHash<QString, int> counts;
    const QString text = decodeUtf8(listing);
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const std::optional<QString> home = sessionHome(line))
            ++counts[*home];
    }
    return counts;
}

QString listingLine(QByteArrayView name, const QStringList &arguments, const QStringList &environment)
{
    QString line = decodeUtf8(name);
    for (const QStringList *words : {&arguments, &environment}) {
        for (const QString &word : *words)
            line += QLatin1Char(' ') + word;
    }
    return line;
}

}
