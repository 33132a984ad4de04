#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

// An update feed in the appcast form (RSS 2.0 with the sparkle namespace): what it offers.
namespace Appcast {

struct Release {
    QString version;   // dotted numbers, as compared
    QString title;
    QString notes;     // plain text, at most maxNotes characters and an ellipsis
    QUrl page;         // where a person downloads it (http or https only)
};

inline constexpr qsizetype maxNotes = 8000;

// A version as its dotted numbers; none when any part is not a plain number.
std::optional<QList<quint64>> versionParts(const QString &version);

// Part by part as numbers, missing parts as 0: "1.10" is newer than "1.9", "1.2" equals "1.2.0".
// Negative when a is older, 0 when equal, positive when newer. Both must be valid versions.
int compareVersions(const QString &a, const QString &b);

// The newest release the feed offers, or a message saying why there is none.
std::variant<Release, QString> newestRelease(const QByteArray &feed);

}
