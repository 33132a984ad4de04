#pragma once

#include "store/scanner.h"

// The process table, the desktop entries, the keyring and token files, and the pins file.
class SystemScanner : public Scanner
{
public:
    bool looksAtRunning() const override { return true; }
    bool installed(AntigravityDesktop::Kind kind) const override;
    bool runs(const QString &dataFolder, AntigravityDesktop::Kind kind) const override;
    SessionScan::Scan sessions() const override;
    bool mainSignInLocked() const override;
    AgyAuth signIn(const QString &home, bool isMain) const override;
    QList<PinsFile::Pin> pins() const override;
    QSet<QString> goneFolders(const QList<PinsFile::Pin> &pins) const override;
};
