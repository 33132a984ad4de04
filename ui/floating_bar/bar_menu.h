#pragma once

#include "core/profile.h"

#include <QList>
#include <QString>
#include <QUuid>

class ProfileStore;

// The floating bar's menus as plain entries, so what they offer can be read and tested
// apart from how they are drawn.
struct BarMenuEntry {
    enum class Action {
        none,            // a divider, or a submenu's title
        openApp,
        openAgy,
        quitApp,
        hideFromBar,
        showInBar,
        flipOrientation,
        openMain,
        hideBar,
        quit
    };
    QString text;
    Action action = Action::none;
    QUuid profile;                 // the profile the action is for
    QList<BarMenuEntry> submenu;   // "Show in Bar"
    bool divider = false;

    bool operator==(const BarMenuEntry &) const = default;
};

namespace BarMenu {

// The menu of the bar's background: orientation, hidden profiles, the main window, off, quit.
QList<BarMenuEntry> entries(const ProfileStore &store);

// A badge's menu: what opens or quits the profile's programs, hiding it, then the bar's menu.
QList<BarMenuEntry> badgeEntries(const ProfileStore &store, const Profile &profile);

}
