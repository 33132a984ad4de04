#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Starting a program that outlives us: a new session, standard streams on the null device,
// not our child (so it is never left as a zombie and never gets our terminal's signals).
namespace DetachedStart {

struct Result {
    bool started = false;
    pid_t pid = 0;
    QString error; // why it could not start
};

Result start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);

}
