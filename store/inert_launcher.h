#pragma once

#include "homes/profile_home.h"
#include "store/launcher.h"

#include <atomic>

// Starts nothing and changes nothing, and every request succeeds: a demo run looks and answers
// like the app but leaves the machine as it was.
class InertLauncher : public Launcher
{
public:
    void launch(const Profile &, AntigravityDesktop::Kind, const std::optional<QString> &) const override {}
    void openAgy(const Profile &, const QString &, TerminalApp, const QString &) const override {}
    void signOut(const QString &) const override {}
    void changePins(const QStringList &) const override {}
    // The switch moves, for the look of it; only this run remembers it.
    void followPins(bool on) const override { m_followed = on; }
    bool pinsFollowed() const override { return m_followed; }
    void quit(const Profile &, AntigravityDesktop::Kind) const override {}
    void linkShared(const QString &) const override {}
    // The usual ones, for the look of the profile's details.
    QStringList sharedItems(const QString &) const override { return ProfileHome::sharedConfigItems(); }
    bool opensAtLogin() const override { return false; }
    bool setOpensAtLogin(bool) const override { return true; }

private:
    mutable std::atomic<bool> m_followed = true;
};
