#pragma once

#include "store/scanner.h"

// Looks at nothing: a demo run shows the state it was given, whatever runs on the machine.
class InertScanner : public Scanner
{
public:
    bool looksAtRunning() const override { return false; }
    bool installed(AntigravityDesktop::Kind) const override { return false; }
    bool runs(const QString &, AntigravityDesktop::Kind) const override { return false; }
    SessionScan::Scan sessions() const override { return {}; }
    bool mainSignInLocked() const override { return false; }
    AgyAuth signIn(const QString &, bool) const override { return {}; }
    QList<PinsFile::Pin> pins() const override { return {}; }
    QSet<QString> goneFolders(const QList<PinsFile::Pin> &) const override { return {}; }
};
