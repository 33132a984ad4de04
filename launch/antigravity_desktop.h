#pragma once

#include "core/profile.h"
#include "core/profile_error.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>

// Starting, finding, bringing forward and quitting the Antigravity app and IDE per profile.
// Every call looks at the disk and the process table afresh; nothing is kept.
namespace AntigravityDesktop {
Q_NAMESPACE

enum class Kind { app, ide };
Q_ENUM_NS(Kind)

QString rawValue(Kind kind);
std::optional<Kind> kindFromRaw(const QString &raw);

// The program of that kind is not installed.
class LaunchError : public ProfileError
{
public:
    explicit LaunchError(Kind kind);
    Kind kind;

    QString description() const override;
    void raise() const override { throw *this; }
    LaunchError *clone() const override { return new LaunchError(*this); }
};

// The executable of the installed program, found through its desktop entries.
std::optional<QString> appURL(Kind kind);
bool isInstalled(Kind kind);

// Where the program keeps a profile's data: <home>/.config/<Antigravity | Antigravity IDE>.
QString dataFolder(const Profile &profile, Kind kind);

struct RunningApp {
    pid_t pid = 0;          // the program's main process: its topmost process traced from the lock
    Kind kind = Kind::app;
    QString program;        // executable to start again to bring it forward
    QString dataFolder;     // standardized
    friend bool operator==(const RunningApp &, const RunningApp &) = default;
};

// The program running with that data folder, found through the locks it holds there.
// Opens at most five files and reads at most four process entries to reach the program,
// then only its own parents; never lists processes.
std::optional<RunningApp> runningApp(const QString &dataFolder, Kind kind);

// Brings the running program forward, or starts it for the profile; with a folder, the
// program opens that folder (the running one is handed it). Blocks until the program has
// been started; throws LaunchError when it is not installed, ProfileError when it cannot be
// started.
void launch(const Profile &profile, Kind kind, const std::optional<QString> &folder = std::nullopt);

// Starts the program once more with the same data folder (and the folder to open, if any):
// the running one takes the request and brings its window forward. Failures are ignored.
void activate(const RunningApp &app, const std::optional<QString> &folder = std::nullopt);

// Asks the profile's running program to quit (SIGTERM). For any profile but the main one,
// its orphaned language servers are terminated 6 seconds later off the calling thread
// (needs a running QCoreApplication). Returns at once.
void quit(const Profile &profile, Kind kind);

// Language servers of the program, run by this user, whose parent has gone and whose HOME
// entry is, in standardized form, the given (standardized) home; in process-table order.
QList<pid_t> orphanLanguageServers(const QString &standardizedHome);

}
