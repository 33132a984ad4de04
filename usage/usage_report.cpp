/*
 * Builds the JSON object that Telemetry::send() posts, from the passed facts and counters plus
 * build constants and the system version. The two helpers reduce free-form input to a narrow set
 * of values before it enters the body.
 */
#include "usage/usage_report.h"

#include "build_settings.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace UsageReport {

QJsonObject body(const QString &installID, const UsageFacts &facts, int activeDays,
                 const std::array<qint64, Telemetry::eventCount> &counters)
{
    QJsonObject body{
        {QStringLiteral("install_id"), installID},
        {QStringLiteral("app"), QStringLiteral("tandrel")},
        {QStringLiteral("version"), QString::fromUtf8(BuildSettings::version)},
        {QStringLiteral("build"), QString::fromUtf8(BuildSettings::buildNumber)},
        {QStringLiteral("macos"), osVersion()},
        {QStringLiteral("channel"), QStringLiteral("direct")},
        {QStringLiteral("profiles"), facts.profiles},
        {QStringLiteral("floating_bar"), facts.floatingBar},
        {QStringLiteral("terminal"), terminalValue(facts.terminal)},
        {QStringLiteral("active_days"), activeDays},
    };
    // Counters are looked up by enum value, so the array must be filled by the same index, as
    // send() does. Zero counts are included too.
    for (Telemetry::Event event : Telemetry::allEvents())
        body.insert(Telemetry::eventName(event), counters[size_t(event)]);
    return body;
}

QString osVersion()
{
    // "15.4.1" -> "15.4"; Debian's "12" -> "12.0", as macOS reports "15.0" for a first release.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+)(?:\.(\d+))?)"));
    // The pattern is anchored at the start only, so "15.4.1" matches and its tail is ignored. A
    // version without leading digits, such as "rolling", gives an empty string.
    const QRegularExpressionMatch match = pattern.match(QSysInfo::productVersion());
    if (!match.hasMatch())
        return {};
    const QString minor = match.captured(2);
    return match.captured(1) + QLatin1Char('.') + (minor.isEmpty() ? QStringLiteral("0") : minor);
}

QString terminalValue(const QString &raw)
{
    // The body promises a terminal kind, never a program path or anything else a caller might pass.
    static const QStringList known{QStringLiteral("terminal"), QStringLiteral("iterm"), QStringLiteral("ghostty"),
                                   QStringLiteral("warp")};
    // The comparison is case-sensitive: "iterm" passes, "iTerm" becomes empty.
    return known.contains(raw) ? raw : QString();
}

}
