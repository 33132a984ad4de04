#pragma once

#include "core/pins_file.h"
#include "core/profile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a shell prompt shows for a folder, made here so that the prompt itself starts no
// program: every pinned folder with the name its pin gives it (empty for Main and for a pin
// whose profile is gone, which still hides the pins above it). The first line is new with every
// write, so a shell reads that line before each prompt and the rest only when it changed.
// Rewritten whenever the pins or the profiles change.
namespace PromptTable {

// Beside the pins.
QString path();

// "#<stamp>", then "<name><tab><folder>" a line.
QByteArray encode(const QList<PinsFile::Pin> &pins, const QList<Profile> &profiles);

// From the pins and profiles on disk, replacing the table in one rename; false when it could
// not be written. Nothing is written while there are no pins and no table.
bool write();
}
