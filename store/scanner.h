#pragma once

#include "core/pins_file.h"
#include "core/profile.h"
#include "launch/antigravity_desktop.h"
#include "status/session_scan.h"

#include <QSet>

// Everything the store looks at outside itself: the agy sessions, the programs installed and
// open, the sign-ins and the pins file. Chosen once at start-up, like the launcher; the store
// never asks which one it has. All but looksAtRunning() block and run on worker threads.
class Scanner
{
public:
    virtual ~Scanner() = default;

    // Whether there is anything running to look at: the scans, their cycle and the pins file are
    // read only then, so that what the store was given is not replaced by what the disk says.
    virtual bool looksAtRunning() const = 0;

    virtual bool installed(AntigravityDesktop::Kind kind) const = 0;
    // Whether the program runs on this data folder.
    virtual bool runs(const QString &dataFolder, AntigravityDesktop::Kind kind) const = 0;
    virtual SessionScan::Scan sessions() const = 0;
    // Main's sign-in cannot be read until the user unlocks the desktop keyring.
    virtual bool mainSignInLocked() const = 0;
    virtual AgyAuth signIn(const QString &home, bool isMain) const = 0;
    virtual QList<PinsFile::Pin> pins() const = 0;
    // The pinned folders that are no longer there.
    virtual QSet<QString> goneFolders(const QList<PinsFile::Pin> &pins) const = 0;
};
