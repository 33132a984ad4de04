#pragma once

#include "core/profile.h"
#include "status/session_scan.h"

#include <QList>
#include <QUuid>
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

    // A running session in a folder pinned to another profile: work on the wrong account.
    struct PinMismatch {
        SessionScan::Session session;
        QUuid pinnedTo;
        QString pinnedToName;
        bool operator==(const PinMismatch &) const = default;
    };
    QList<PinMismatch> pinMismatches;           // in the order of sessionDetails
    // The mismatch of the session with this pid; none when it runs where it should.
    const PinMismatch *pinMismatchOf(qint64 pid) const
    {
        for (const PinMismatch &mismatch : pinMismatches)
            if (mismatch.session.pid == pid)
                return &mismatch;
        return nullptr;
    }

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
