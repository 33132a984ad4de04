/*
 * Turns what a script printed into text the app can show: clean() decodes the bytes and strips
 * colours, and failureMessage() then searches that cleaned text for the error line.
 */
#include "homes/script_output.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
const QChar failureMark(0x2718);

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text.at(i) == u' ' || text.at(i) == u'\t'; };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    return text.mid(begin, end - begin);
}
}

namespace ScriptOutput {

QString clean(const QByteArray &bytes)
{
    // Matches only sequences ending in "m", such as ESC[31m or ESC[0m; other terminal escapes stay
    // in the text.
    static const QRegularExpression colour(QStringLiteral("\x1b\\[[0-9;]*m"));
    QString text = QString::fromUtf8(bytes);
    text.remove(colour);
    return text;
}

QString failureMessage(const QString &cleanedOutput)
{
    const QStringList lines = cleanedOutput.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (!line.contains(failureMark))
            continue;
        QString message = line;
        // The mark goes before the trimming, so the space behind it is trimmed too: "  ✘ Disk
        // full" becomes "Disk full".
        message.remove(failureMark);
        return trimSpacesAndTabs(message);
    }
    return {};
}

}
