#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <array>

// The roles of a profile's row, with their QML names: one table for the list model and the
// selected profile's entry.
//
// Roles (QML names):
//   profileId       string   the profile's id, without braces
//   profile         Profile  the stored record (for calls that take a Profile)
//   name            string
//   color           string   raw colour: "sky", "coral", "violet", "teal", "leaf", "sun", "pink", "ink"
//   home            string   absolute profile home
//   displayHome     string   the home as shown, "~/…" below the real home
//   origin          string   "system", "tandrel" or "found"
//   isMain          bool     origin is "system"
//   barHidden       bool     hidden from the floating bar (absent reads false)
//   badgeLetter     string   upper-cased first grapheme, "?" for an empty name
//   signIn          string   "unread", "signedIn" or "signedOut"
//   email           string   empty when unknown
//   plan            string   empty when unknown
//   sessions        int      running agy sessions
//   desktopOpen     bool     the profile's Antigravity app is open
//   ideOpen         bool     the profile's Antigravity IDE is open
//   active          bool     anything runs under the profile
//   selected        bool     the profile is the store's selection
//   chipText        string   sidebar chip; empty means no chip
//   accountLine     string   detail header line under the name
//   accountStatus   string   account card status
//   runningSummary  string   detail header pill ("App open · IDE open · 2 in terminal")
//   sessionTooltip  string   tooltip of the sidebar's session number; empty below 2 sessions
//   agyStatus       string   agy card status; empty for none
//   barTooltip      string   floating bar badge tooltip
//   panelStatus     string   tray panel status line; empty means no line
//   appDataFolder   string   the Antigravity app's data folder for the profile
//   accessibleName  string   what a screen reader says for the profile's row or badge
//   sessionRows     list     the agy card's running sessions, oldest first, at most three:
//                            { folder: shown folder, pid: int, window: X11 window of its
//                            terminal, 0 where none was found, pinnedTo: "pinned to work" where
//                            the folder is pinned to another profile, else empty,
//                            pinnedToTooltip: what to do about it }
//   sessionsMore    string   "+N more" below them; empty when all are listed
//   sessionFolders  string   running pill tooltip: every session's folder, one per line
//   pinnedFolders   list     the agy card's pinned folders, sorted: { folder: the path,
//                            shown: as the card shows it, gone: no longer there }
//   startFolders    list     "Start in" offers these first: the pinned folders still there,
//                            as pinnedFolders has them
//   sameAccountNote string   under the e-mail: the other profiles signed in as this same
//                            account; empty when none is
//   wrongAccount    string   the row's mark (sidebar, tray panel) of sessions running in a
//                            folder pinned to another profile, as its tooltip; empty when none
struct ProfileRoles {
    enum Role {
        ProfileIdRole = Qt::UserRole + 1,
        ProfileRole,
        NameRole,
        ColorRole,
        HomeRole,
        DisplayHomeRole,
        OriginRole,
        IsMainRole,
        BarHiddenRole,
        BadgeLetterRole,
        SignInRole,
        EmailRole,
        PlanRole,
        SessionsRole,
        DesktopOpenRole,
        IdeOpenRole,
        ActiveRole,
        SelectedRole,
        ChipTextRole,
        AccountLineRole,
        AccountStatusRole,
        RunningSummaryRole,
        SessionTooltipRole,
        AgyStatusRole,
        BarTooltipRole,
        PanelStatusRole,
        AppDataFolderRole,
        AccessibleNameRole,
        SessionRowsRole,
        SessionsMoreRole,
        SessionFoldersRole,
        PinnedFoldersRole,
        StartFoldersRole,
        SameAccountNoteRole,
        WrongAccountRole,
        EndRole
    };

    static constexpr int firstRole = ProfileIdRole;
    static constexpr int roleCount = EndRole - ProfileIdRole;
    using Row = std::array<QVariant, roleCount>;
    static const QHash<int, QByteArray> &roleTable();
    static QByteArray roleName(Role role) { return roleTable().value(role); }
};
