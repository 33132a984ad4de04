#pragma once

#include <QString>
#include <optional>

// The user's home as the tandrel command sees it: HOME, except inside a profile's own shell,
// where HOME is a profile home and the user's is two folders up.
namespace CommandHome {
// Empty when HOME is not set.
std::optional<QString> fromEnvironment();
// A path as messages show it: "~/…" inside the user's home.
QString shown(const QString &path);
}
