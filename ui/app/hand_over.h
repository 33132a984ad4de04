#pragma once

#include "cli/open_request.h"
#include "cli/single_instance.h"
#include "core/start_options.h"

#include <QString>

class AppShell;
class ProfileStore;

// The single-instance hand-over as the app takes part in it: the options a start hands to the
// running app, what the running app does with another start's arguments, and the texts that
// start prints.
namespace HandOver {

// A start's options as the running app must read them: a relative --in or --open-folder is
// this start's current folder, not the running app's. `request` is this start's own reading.
StartOptions withAbsoluteFolder(StartOptions options, const OpenRequest &request);

// What the running app does with another start's arguments: --background changes nothing,
// --remove removes, a plain start shows and raises the main window, --open opens; each is
// answered with what that start prints.
SingleInstance::Handler handler(ProfileStore &store, AppShell &shell);

// "Opening agy for work." / "Opening the IDE in /home/al/src."
QString openingText(const OpenRequest &request);

// Prints what the running app answered, as the start that handed over; its exit status.
int report(const SingleInstance::Reply &reply);

}
