#include "homes/profile_home.h"
#include "homes/script_output.h"

#include "build_settings.h"
#include "core/profile_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
QMutex overrideMutex;
std::optional<QString> scriptOverride;

bool isScript(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString missingPartMessage()
{
    const QString site = QString::fromUtf8(BuildSettings::downloadSite);
    if (site.isEmpty())
        return QStringLiteral("The app is missing a part. Download it again.");
    return QStringLiteral("The app is missing a part. Download it again from %1.").arg(site);
}

// The app's own environment with two values replaced: HOME, which may differ from the real home,
// and PATH, so that the tools the script finds don't depend on how the app was started.
QProcessEnvironment scriptEnvironment()
{
    const QString home = Paths::realHome();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PATH"),
                       home + QStringLiteral("/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"));
    return environment;
}
}

namespace ProfileHome {

void overrideScriptPathForTesting(const std::optional<QString> &path)
{
    QMutexLocker lock(&overrideMutex);
    scriptOverride = path;
}

std::optional<QString> scriptPath()
{
    {
        QMutexLocker lock(&overrideMutex);
        // An override that isn't a readable file gives nothing rather than falling back to the
        // shipped script, so a test can act out a missing script.
        if (scriptOverride)
            return isScript(*scriptOverride) ? scriptOverride : std::nullopt;
    }
    QStringList candidates;
    // applicationDirPath() needs an application object; without one only the install location is
    // tried.
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/tandrel");
    candidates << QStringLiteral(TANDREL_INSTALL_BINDIR "/tandrel");
    for (const QString &candidate : std::as_const(candidates)) {
        if (isScript(candidate))
            return candidate;
    }
    return std::nullopt;
}

QString runScript(const QStringList &arguments)
{
    const std::optional<QString> script = scriptPath();
    if (!script)
        throw ProfileError(missingPartMessage());

    QProcess process;
    process.setProgram(*script);
    process.setArguments(arguments);
    process.setProcessEnvironment(scriptEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        throw ProfileError(process.errorString());

    // QProcess keeps reading the merged pipe while it waits, so a chatty script never stalls.
    process.waitForFinished(-1);
    const QByteArray output = process.readAll();

    const QString cleaned = ScriptOutput::clean(output);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return cleaned;
    const QString message = ScriptOutput::failureMessage(cleaned);
    throw ProfileError(message.isEmpty() ? QStringLiteral("Couldn't set up the profile.") : message);
}

void prepare(const Profile &profile)
{
    if (profile.isMain())
        return;
    // The script takes the folder name, not the path: a home ending in "/work" runs "prepare
    // work".
    runScript({QStringLiteral("prepare"), QFileInfo(Paths::standardizedPath(profile.home)).fileName()});
}

}
