#pragma once

#include "core/pins_file.h"
#include "core/profile.h"
#include "launch/antigravity_desktop.h"
#include "launch/terminal_app.h"

#include <QStringList>

// Everything the store starts or changes outside itself: the programs, a terminal with agy, a
// sign-out, the shared links, the folder pins (through the setup script) and the at-login entry.
// What it only looks at is the scanner's.
// Chosen once at start-up; the store never asks which one it has. Methods marked "blocking" run on
// worker threads and throw ProfileError (or any exception) when they fail.
class Launcher
{
public:
    virtual ~Launcher() = default;

    // Blocking.
    virtual void launch(const Profile &profile, AntigravityDesktop::Kind kind,
                        const std::optional<QString> &folder = std::nullopt) const = 0;
    // Blocking: makes the home ready, then asks the terminal to run the command.
    virtual void openAgy(const Profile &profile, const QString &command, TerminalApp terminal,
                         const QString &title) const = 0;
    // Blocking.
    virtual void signOut(const QString &home) const = 0;
    // Blocking: one pin or unpin command of the setup script, which owns the pins file.
    virtual void changePins(const QStringList &arguments) const = 0;
    // Blocking: whether plain agy follows the pins, set through the setup script.
    virtual void followPins(bool on) const = 0;
    virtual bool pinsFollowed() const = 0;

    virtual void quit(const Profile &profile, AntigravityDesktop::Kind kind) const = 0;
    virtual void linkShared(const QString &home) const = 0;
    virtual QStringList sharedItems(const QString &home) const = 0;
    virtual bool opensAtLogin() const = 0;
    // False when the entry could not be written; it is then as it was.
    virtual bool setOpensAtLogin(bool on) const = 0;
};
