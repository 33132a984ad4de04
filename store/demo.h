#pragma once

#include "core/profile.h"
#include "core/start_options.h"

#include <QList>

// The demo run's sample profiles, in their order (the second is the main one).
QList<Profile> demoProfiles(const StartOptions::Demo &scene);
