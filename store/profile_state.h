#pragma once

#include "core/profile.h"
#include "status/session_scan.h"

#include <QList>
#include <QStringList>
#include <optional>

// One profile's live state as the last scans left it. The store makes it from each scan's
// results; every view, --status and the launcher entries read it.
struct ProfileState {
    // A sign-in not read yet is not a signed-out one: views say nothing until it is read.
    enum class SignIn { unread, signedIn, signedOut };
    static SignIn signInOf(const std::optional<AgyAuth> &auth)
    {
        if (!auth)
            return SignIn::unread;
        return auth->loggedIn ? SignIn::signedIn : SignIn::signedOut;
    }

    std::optional<AgyAuth> auth;                // none until read
    bool keyringLocked = false;                 // unread because the desktop keyring is locked
    int sessions = 0;                           // running agy sessions
    QList<SessionScan::Session> sessionDetails; // the same sessions, oldest first
    bool appOpen = false;
    bool ideOpen = false;
    QStringList variablesKeptOut;               // names its programs start without

    // A folder pinned to the profile; a gone one stays pinned until unpinned.
    struct PinnedFolder {
        QString folder;
        bool gone = false;
        bool operator==(const PinnedFolder &) const = default;
    };
    QList<PinnedFolder> pins;                   // sorted by folder
    QStringList sameAccountAs;                  // other profiles signed in as the same account

    // Two sign-ins are one account when both are signed in with the same e-mail (any case).
    static bool sameAccount(const std::optional<AgyAuth> &a, const std::optional<AgyAuth> &b)
    {
        return a && b && a->loggedIn && b->loggedIn && a->email && b->email && !a->email->isEmpty()
            && a->email->compare(*b->email, Qt::CaseInsensitive) == 0;
    }

    SignIn signIn() const { return signInOf(auth); }
    bool active() const { return sessions > 0 || appOpen || ideOpen; }
    bool operator==(const ProfileState &) const = default;
};
