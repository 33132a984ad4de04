#pragma once

#include <QString>

// The agy-<name> shortcuts in the user's own zsh and fish set-up. Nothing here reports failures:
// a shortcut is a convenience and never stops the profile operation that asked for it.
namespace ShellShortcut {
enum class Shell { zsh, fish };

// The login shell is this shell, or its configuration exists under realHome.
bool inUse(Shell shell);

// Appends the alias block to ~/.zshrc unless an alias of that name is already there.
void addZshAlias(const QString &name, const QString &home);
// Writes ~/.config/fish/functions/agy-<name>.fish unless a file is already there.
void addFishFunction(const QString &name, const QString &home);

// Drops the block's comment and alias lines from ~/.zshrc.
void removeZshAlias(const QString &name);
// Deletes the fish function file, only when it is one we wrote.
void removeFishFunction(const QString &name);
}
