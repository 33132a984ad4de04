#pragma once

#include <QString>
#include <QStringList>

// Where a program named on a command line is found: the directories of PATH, then the
// usual install folders (an app started from a desktop menu may have a short PATH).
namespace ExecutableSearch {

QStringList directories();

// Absolute path of the first executable file called name; empty when there is none.
QString find(const QString &name);

}
