/*
 * Turns the store's present state into the floating bar's two menus, as plain values that hold no
 * link back to the store. A badge's menu is the profile's own actions, a divider and then the
 * whole background menu, so a change to the shared part shows in both. Entries carry a profile's
 * id rather than the profile, which has to be looked up again when one is performed.
 */
#include "ui/floating_bar/bar_menu.h"

#include "store/profile_store.h"
#include "launch/terminal_app.h"

namespace BarMenu {

QList<BarMenuEntry> entries(const ProfileStore &store)
{
    using Action = BarMenuEntry::Action;
    QList<BarMenuEntry> menu;
    // The label names the orientation a click leads to: a horizontal bar offers "Show Vertically".
    menu.append({store.floatingBarHorizontal() ? QStringLiteral("Show Vertically") : QStringLiteral("Show Horizontally"),
                 Action::flipOrientation});
    QList<BarMenuEntry> hidden;
    for (const Profile &profile : store.profiles())
        if (profile.barHidden.value_or(false))
            hidden.append({profile.name, Action::showInBar, profile.id});
    // Left out when no profile is hidden, since an entry with an empty submenu would be drawn as a
    // plain action.
    if (!hidden.isEmpty())
        menu.append({QStringLiteral("Show in Bar"), Action::none, {}, hidden});
    menu.append({QStringLiteral("Open Tandrel"), Action::openMain});
    menu.append({QStringLiteral("Hide Floating Bar"), Action::hideBar});
    // Without a tray and with the main window closed, the bar is the only way to the app.
    BarMenuEntry divider;
    divider.divider = true;
    menu.append(divider);
    menu.append({QStringLiteral("Quit"), Action::quit});
    return menu;
}

QList<BarMenuEntry> badgeEntries(const ProfileStore &store, const Profile &profile)
{
    using Action = BarMenuEntry::Action;
    const bool open = store.state(profile.id).appOpen;
    QList<BarMenuEntry> menu;
    if (store.desktopInstalled())
        menu.append({open ? QStringLiteral("Bring Antigravity to Front") : QStringLiteral("Open Antigravity App"),
                     Action::openApp, profile.id});
    // A stored value that fromRaw() does not recognise falls back to TerminalApp::terminal.
    const TerminalApp terminal = Terminal::fromRaw(store.terminal()).value_or(TerminalApp::terminal);
    menu.append({QStringLiteral("Open agy in ") + Terminal::displayName(terminal), Action::openAgy, profile.id});
    if (open)
        menu.append({QStringLiteral("Quit ") + profile.name + QStringLiteral("'s Antigravity"), Action::quitApp, profile.id});
    menu.append({QStringLiteral("Hide ") + profile.name + QStringLiteral(" from Bar"), Action::hideFromBar, profile.id});
    BarMenuEntry divider;
    divider.divider = true;
    menu.append(divider);
    menu.append(entries(store));
    return menu;
}

}
