#include "usage/gh_command.h"

#include "core/paths.h"
#include "homes/login_shell.h"

#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// After the watchdog's polite SIGTERM, a program that still runs gets SIGKILL this much later,
// so a child that ignores the signal cannot hold a background thread for good.
constexpr int killGraceMs = 2000;

QMutex stateMutex;
std::optional<QString> cachedPath;        // the lookup's result for this run
std::optional<QString> pathOverride;      // tests: the gh to use
int watchdogMs = GhCommand::defaultWatchdogMs;

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

// Starts the program, reads its standard output to the end and waits for its exit; gives
// up on it once the watchdog fires. The output when it exited with status 0.
std::optional<QByteArray> runWatched(const QString &program, const QStringList &arguments,
                                     const QProcessEnvironment &environment, int watchdog)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    if (!process.waitForFinished(watchdog)) {
        process.terminate();
        if (!process.waitForFinished(killGraceMs)) {
            process.kill();
            process.waitForFinished(-1);
        }
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

int currentWatchdog()
{
    QMutexLocker lock(&stateMutex);
    return watchdogMs;
}

}

namespace GhCommand {

QString locate(const QString &loginShell, const QString &home, int watchdog)
{
    if (isExecutableFile(loginShell)) {
        const auto output = runWatched(loginShell, {QStringLiteral("-lc"), QStringLiteral("command -v gh")},
                                       QProcessEnvironment::systemEnvironment(), watchdog);
        if (output) {
            const QString found = QString::fromUtf8(*output).trimmed();
            // An alias or a function also answers `command -v`; only a path will do.
            if (found.startsWith(QLatin1Char('/')) && isExecutableFile(found))
                return found;
        }
    }
    const QStringList usual{QStringLiteral("/usr/bin/gh"), QStringLiteral("/usr/local/bin/gh"),
                            home + QStringLiteral("/.local/bin/gh"),
                            QStringLiteral("/home/linuxbrew/.linuxbrew/bin/gh")};
    for (const QString &candidate : usual)
        if (isExecutableFile(candidate))
            return candidate;
    return {};
}

QString path()
{
    QMutexLocker lock(&stateMutex);
    if (pathOverride)
        return *pathOverride;
    if (!cachedPath)
        cachedPath = locate(LoginShell::path(), Paths::realHome(), watchdogMs);
    return *cachedPath;
}

std::optional<QString> run(const QStringList &arguments)
{
    const QString gh = path();
    if (gh.isEmpty())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GH_NO_UPDATE_NOTIFIER"), QStringLiteral("1"));
    const auto output = runWatched(gh, arguments, environment, currentWatchdog());
    if (!output)
        return std::nullopt;
    return QString::fromUtf8(*output);
}

void overrideForTesting(const std::optional<QString> &gh, int watchdog)
{
    QMutexLocker lock(&stateMutex);
    pathOverride = gh;
    watchdogMs = watchdog;
    cachedPath.reset();
}

}
