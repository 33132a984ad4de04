/*
 * Starts a program that keeps running after this one ends, and reports its process id or the
 * reason it could not start.
 */
#include "platform/detached_start.h"

#include <QProcess>

namespace DetachedStart {

Result start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    // QProcess starts detached programs through a double fork in a new session.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // The streams are set before the start, because startDetached takes them from this object.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    Result result;
    qint64 pid = 0;
    result.started = process.startDetached(&pid);
    result.pid = pid_t(pid);
    if (!result.started)
        result.error = process.errorString();
    return result;
}

}
