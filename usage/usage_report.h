#pragma once

#include "usage/telemetry.h"

#include <QJsonObject>
#include <array>

// The body of the daily usage report. It is built only from the values passed in,
// so nothing read from disk (names, paths, e-mails) can find its way into it.
namespace UsageReport {
inline constexpr const char *path = "/api/app-usage";

QJsonObject body(const QString &installID, const UsageFacts &facts, int activeDays,
                 const std::array<qint64, Telemetry::eventCount> &counters);

// The operating system's version as "major.minor"; "" when it has no numeric version.
QString osVersion();

// One of the four terminal raw values, else "".
QString terminalValue(const QString &raw);
}
