/*
 * Checks a proposed profile name rule by rule and returns the message for the first one it breaks.
 * The order decides which message appears: an overlong name with forbidden characters is told
 * about its length.
 */
#include "core/profile_name.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {
int perceivedLength(const QString &text)
{
    // Counts what a reader sees as characters: an "e" followed by a combining accent is two UTF-16
    // units but one here.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}
}

std::optional<QString> validateProfileName(const QString &name, const QStringList &existingNames)
{
    if (name.isEmpty())
        return QStringLiteral("Give it a name.");
    const QString lower = name.toLower();
    if (lower == QLatin1String("default") || lower == QLatin1String("main"))
        return QStringLiteral("\u201C") + name + QStringLiteral("\u201D is your main account.");
    if (perceivedLength(name) > 32)
        return QStringLiteral("32 characters max.");
    // Anchored to the whole text: a bare "$" would also accept a name ending in a newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_-]*")));
    if (!pattern.match(name).hasMatch())
        return QStringLiteral("Letters, numbers, - and _. Start with a letter.");
    // "Work" collides with "work". A list that still holds a profile's own name makes that name
    // refused too.
    for (const QString &existing : existingNames)
        if (existing.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("You already have a profile called ") + name + QLatin1Char('.');
    return std::nullopt;
}
