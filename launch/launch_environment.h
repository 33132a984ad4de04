#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

// The environment of every program started for the user: the Antigravity programs and the
// terminal windows. Whatever a launched program is given goes through forProgram.
namespace LaunchEnvironment {

// Whom a launched program runs for.
struct Target {
    enum class Kind {
        terminal, // a terminal window: the user's session as it was when the app started
        account,  // a program of the user's own account (the main profile)
        profile,  // a program run as a profile: its home, and its name when known
    };
    Kind kind = Kind::terminal;
    QString home;
    std::optional<QString> profileName;

    static Target terminal() { return {Kind::terminal, {}, {}}; }
    static Target account() { return {Kind::account, {}, {}}; }
    static Target profile(const QString &home, const std::optional<QString> &name) { return {Kind::profile, home, name}; }
};

// Starts from the environment the app was started with, never the app's own: variables Qt or
// the app set for themselves (QT_QPA_PLATFORM, QT_QUICK_BACKEND and the like) must not reach
// the user's programs.
QProcessEnvironment forProgram(const Target &target);

}
