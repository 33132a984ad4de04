#pragma once

#include "core/shown_path.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// How many `agy` sessions run under each HOME. A process is listed as one line: its short
// name, its command line, then its environment, all joined by spaces (the form of
// `ps -axwwE -o comm=,command=`); the rules below read such lines.
namespace SessionScan {

// Standardized HOME path -> number of agy sessions running with it. Only processes of the
// current user count. Empty when nothing runs or the process table cannot be read.
QHash<QString, int> agySessions();

// Where one counted session works and since when.
struct Session {
    qint64 pid = 0;
    QString folder;        // its working folder as shownPath gives it; empty when it could not be read
    QDateTime since;       // UTC, whole seconds; invalid when unknown
    quint64 startTicks = 0; // the kernel's start time: with pid, tells a reused pid apart
    bool folderRemoved = false; // the folder was removed while the session worked in it
    bool operator==(const Session &) const = default;
};

struct Scan {
    QHash<QString, int> counts;               // as agySessions()
    QHash<QString, QList<Session>> sessions;  // the same HOMEs, oldest session first
};

// agySessions() with each counted session's folder and start, read only for those.
Scan agySessionsWithDetail();

using ::shownPath;

// Oldest first; a tie (same clock tick) goes by pid; an unknown start goes last.
void sortOldestFirst(QList<Session> &sessions);

// The rules, one line at a time.
// The line's first space-separated word, reduced to its last path component, is "agy".
bool isAgyLine(QStringView line);
// The same on the raw bytes of a line, before any decoding.
bool isAgyLine(QByteArrayView line);
// The line holds one of the sub-commands that are not sessions: remote-control, mic-serve, acp.
bool isExcludedLine(QStringView line);
// The value of the first " HOME=<non-space…>" in the line; nothing when there is none.
std::optional<QString> homeInLine(QStringView line);
// The HOME a line counts for, standardized (realHome when it names none); nothing when the
// line is not a session.
std::optional<QString> sessionHome(QStringView line);

// A whole listing: decoded as UTF-8, split into lines, every line through the rules.
QHash<QString, int> countListing(QByteArrayView listing);

// One process as a listing line.
QString listingLine(QByteArrayView name, const QStringList &arguments, const QStringList &environment);

}
