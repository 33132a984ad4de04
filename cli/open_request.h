#pragma once

#include "core/profile.h"
#include "core/start_options.h"
#include "launch/antigravity_desktop.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

class ProfileStore;

// `--open <name> (--app | --ide | --agy [--in <folder>])`: open a profile as a click would.
// `--open-folder <folder> (--app | --ide | --agy)`: that program in the folder, under the profile
// its pins give it (Main without one; nothing where the pin's profile is gone). The app and the
// IDE get the folder to open; one already running for that profile is handed it.
struct OpenRequest {
    enum class Target { app, ide, agy };
    QString name;
    Target target = Target::app;
    std::optional<QString> folder; // absolute, as shownPath shows its bytes
    bool byFolder = false; // the profile is the one serving folder, by pin (Main without one)
};

namespace OpenRequests {
// The request, or the message to print for options that don't go together. Relative folders
// are made absolute against the current folder of the process that reads them.
std::variant<OpenRequest, QString> parse(const StartOptions &options);
// The profile called `name`, re-reading the disk when this run does not know it yet; or the
// message to print.
std::variant<Profile, QString> find(ProfileStore &store, const QString &name);
// What became of one request: nothing once it is under way, else the message to print.
using Reply = std::function<void(const std::optional<QString> &failure)>;
// Carries the request out on the store without waiting. `reply` is called once: at once
// when the profile is unknown, else when this request's own opening finishes, or at its
// deadline, after which the request is taken as under way.
void perform(ProfileStore &store, const OpenRequest &request, Reply reply);
// The profile a request is for: the one it names, or for --open-folder the one the folder's
// pins give it (Main without one); or the message to print.
std::variant<Profile, QString> profileFor(ProfileStore &store, const OpenRequest &request);
QString usage();
}
