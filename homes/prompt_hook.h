#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The text a shell evaluates once at its start (tandrel prompt --init <shell>) so that every
// prompt knows the profile of its folder without starting a program: before each prompt it sets
// TANDREL_PROMPT to the name the prompt table gives the folder (links resolved) or its nearest
// listed parent, empty for Main. The table's first line is read every time, the rest only when
// that line changed.
namespace PromptHook {

// "bash", "zsh" or "fish"; nothing for a shell without a hook.
std::optional<QByteArray> text(const QString &shell, const QString &tablePath);

}
