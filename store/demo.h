#pragma once

#include "core/pins_file.h"
#include "core/profile.h"
#include "core/start_options.h"
#include "status/session_scan.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

// The demo run's sample profiles, in their order (the second is the main one).
QList<Profile> demoProfiles(const StartOptions::Demo &scene);

// The sample profiles' live state and selection, as scans would have left them.
struct DemoState {
    QHash<QUuid, AgyAuth> auth;
    SessionScan::Scan sessions;
    QList<PinsFile::Pin> pins;
    QSet<QUuid> desktopOpen;
    std::optional<QUuid> selection;
};
// None when the list is not the sample one (too short to dress).
std::optional<DemoState> demoState(const QList<Profile> &profiles, const StartOptions::Demo &scene);
