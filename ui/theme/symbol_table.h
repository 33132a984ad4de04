#pragma once

#include <QString>
#include <optional>

// Where a symbol name ("plus", "star.fill", ...) is drawn from: a shipped SVG file and the
// quarter turn some need (Phosphor has no portrait rectangle). The table is Symbols/symbols.txt,
// which the build also reads to ship exactly these files.
struct SymbolFile {
    QString path; // resource path of the SVG
    int rotation = 0;
};

std::optional<SymbolFile> symbolFile(const QString &name);
// Every name the table knows, for checks that each one draws.
QStringList symbolNames();
