#pragma once

#include "core/profile.h"
#include "launch/antigravity_desktop.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class ProfileStore;

// `--open <name> (--app | --ide | --agy [--in <folder>])`: open a profile as a click would.
// `--open-folder <folder> --agy`: agy in the folder, under the profile its pins give it.
struct OpenRequest {
    enum class Target { app, ide, agy };
    QString name;
    bool byFolder = false; // the profile is the one serving folder, by pin (Main without one)
    Target target = Target::app;
    std::optional<QString> folder;
};

namespace OpenRequests {
bool requested(const QStringList &arguments);
// The request, or the message to print for malformed arguments. Relative folders are made
// absolute against the current folder of the process that parses them.
std::variant<OpenRequest, QString> parse(const QStringList &arguments);
// Carries the request out on the store and waits for the outcome; returns the message to
// print when it cannot, or when the program or terminal could not be opened.
std::optional<QString> perform(ProfileStore &store, const OpenRequest &request);
// The profile a request names, or the message to print when there is none.
std::variant<Profile, QString> profileFor(ProfileStore &store, const OpenRequest &request);
QString usage();
}
