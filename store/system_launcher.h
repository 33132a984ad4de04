#pragma once

#include "store/launcher.h"

// Starts and changes the real things on this machine.
class SystemLauncher : public Launcher
{
public:
    void launch(const Profile &profile, AntigravityDesktop::Kind kind,
                const std::optional<QString> &folder = std::nullopt) const override;
    void openAgy(const Profile &profile, const QString &command, TerminalApp terminal,
                 const QString &title) const override;
    void signOut(const QString &home) const override;
    void changePins(const QStringList &arguments) const override;
    void followPins(bool on) const override;
    bool pinsFollowed() const override;
    void quit(const Profile &profile, AntigravityDesktop::Kind kind) const override;
    void linkShared(const QString &home) const override;
    QStringList sharedItems(const QString &home) const override;
    bool opensAtLogin() const override;
    bool setOpensAtLogin(bool on) const override;
};
