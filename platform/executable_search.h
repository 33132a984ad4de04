#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a program named on a command line is found: the directories of PATH, then the
// usual install folders (an app started from a desktop menu may have a short PATH).
namespace ExecutableSearch {

QStringList directories();

// Absolute path of the first executable file called name; empty when there is none.
QString find(const QString &name);

// Test-only: search these folders alone, so a program the system has cannot shadow a test's
// own; std::nullopt restores PATH and the usual folders.
void overrideDirectoriesForTesting(const std::optional<QStringList> &directories);

}
