#pragma once

#include "core/profile.h"
#include "status/session_scan.h"
#include "store/profile_state.h"

#include <QString>
#include <QStringList>
#include <optional>

// Texts derived from a profile's live state that more than one view shows. Computed here
// once, so the sidebar, the detail, the floating bar and the tray panel never disagree.
namespace ProfileTexts {

using SignIn = ProfileState::SignIn;
// "unread", "signedIn" or "signedOut": what QML compares against.
QString signInName(SignIn state);

// Upper-cased first grapheme of the name; "?" for an empty name.
QString badgeLetter(const QString &name);

// The path as the user sees it: a leading real home becomes "~".
QString displayPath(const QString &path);

// Sidebar chip: empty (no chip) until read, then the plan, "Signed in" or "Not signed in".
QString chipText(const std::optional<AgyAuth> &auth);

// Header line under the name: " " until read, "email  ·  plan" (or "Signed in"), or the
// signed-out invitation.
QString accountLine(const std::optional<AgyAuth> &auth);

// Account card status: "…", the plan or "Signed in", or "Not signed in".
QString accountStatus(const std::optional<AgyAuth> &auth);

// Header pill: "App open · IDE open · 3 in terminal", the parts that apply.
QString runningSummary(bool desktopOpen, bool ideOpen, int sessions);

// The sidebar's session number tooltip; empty below two sessions, where no number shows.
QString sessionTooltip(int sessions);

// agy card status: "Running", "N running", "Ready" when signed in, else empty.
QString agyStatus(int sessions, SignIn state);

// The agy card lists at most this many running sessions' folders, then "+N more".
constexpr int shownSessionFolders = 3;

// A running session's folder as the agy card shows it: "~/…" below the real home, with
// " (folder removed)" after a removed one; "Folder unknown" when it could not be read.
QString sessionFolder(const SessionScan::Session &session);

// Below the listed folders: "+N more" for the sessions beyond them, else empty.
QString moreSessions(int sessions);

// The detail's running pill tooltip: every session's folder, oldest first, one per line;
// empty when none runs.
QString sessionFoldersTooltip(const QList<SessionScan::Session> &sessions);

// The main profile's sign-in while the desktop keyring is locked, in place of the unread
// texts: short (chip, account status, tray row) and as the header's account line.
QString keyringLockedShort();
QString keyringLockedLine();

// A pinned folder as the agy card lists it: "~/…" below the real home, with " (folder gone)"
// after one that is no longer there.
QString pinnedFolder(const QString &folder, bool gone);

// Under the e-mail, when other profiles are signed in as the same account: "Work is signed in
// as this account too." (two or more joined with ", " and " and "); empty when none is.
QString sameAccountNote(const QStringList &otherProfiles);

// Work on the wrong account. Beside a session's folder on the agy card: "pinned to work"; its
// tooltip, saying what to do; and the mark on the profile's row (sidebar, tray panel): what runs
// where, one session per line; empty when every session runs where it should.
QString pinnedToNote(const QString &pinnedTo);
QString pinnedToTooltip(const QString &profile, const QString &pinnedTo);
QString wrongAccountMark(const QString &profile, const QList<ProfileState::PinMismatch> &mismatches);
// The desktop notification of one such session.
QString wrongAccountSummary(const QString &pinnedTo);
QString wrongAccountBody(const QString &profile, const ProfileState::PinMismatch &mismatch);

// Floating bar badge tooltip: name · e-mail (or "Keyring locked") · Running / N running.
QString barTooltip(const QString &name, const std::optional<AgyAuth> &auth, int sessions, bool keyringLocked = false);

// Tray panel status line: empty (no line) until read; the e-mail, else the plan, else
// "Signed in"; or "Not signed in".
QString panelStatus(const std::optional<AgyAuth> &auth);

// What a screen reader says for a profile's row or badge: "Work, al@x.dev, Gemini Enterprise,
// app open, 2 agy sessions running"; the sign-in part only once read, "Keyring locked" instead
// while the keyring keeps it.
QString accessibleName(const QString &name, const std::optional<AgyAuth> &auth, bool desktopOpen, bool ideOpen,
                       int sessions, bool keyringLocked = false);

// Tray panel header count: "N running".
QString runningCount(int activeProfiles);

// The delete confirmation's text for a profile home.
QString deleteMessage(const QString &home);

}
