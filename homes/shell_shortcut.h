#pragma once

#include <QString>

// The agy-<name> shortcuts in the user's own bash, zsh and fish set-up. Nothing here reports
// failures: a shortcut is a convenience and never stops the profile operation that asked for it.
// A start-up file that is not UTF-8, or cannot be read, is never rewritten.
namespace ShellShortcut {
enum class Shell { bash, zsh, fish };

// The login shell is this shell, or its configuration exists under realHome.
bool inUse(Shell shell);

// Writes the shortcuts for the shells in use: bash and fish when in use, zsh when in use or when
// no shell is.
void addForShellsInUse(const QString &name, const QString &home);

// Appends the alias block to ~/.zshrc (~/.bashrc) unless an alias of that name is already there.
void addZshAlias(const QString &name, const QString &home);
void addBashAlias(const QString &name, const QString &home);
// Writes ~/.config/fish/functions/agy-<name>.fish unless a file is already there.
void addFishFunction(const QString &name, const QString &home);

// Takes the alias block we added out of ~/.zshrc (~/.bashrc); any other line stays.
void removeZshAlias(const QString &name);
void removeBashAlias(const QString &name);
// Deletes the fish function file, only when it is one we wrote.
void removeFishFunction(const QString &name);
}
