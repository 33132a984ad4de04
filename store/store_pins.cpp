// Folder pins from the app's side. The setup script owns the pins file (it writes it under its
// lock); the app reads it with each running scan and changes it only by running the script.
#include "core/pins_file.h"
#include "core/profile_error.h"
#include "store/background_task.h"
#include "store/profile_store.h"

#include <QFileInfo>

namespace {

// The script's answer to one change: empty when it went through, else its message.
QString runPinCommand(const Launcher &launcher, const QStringList &arguments)
{
    try {
        launcher.changePins(arguments);
        return {};
    } catch (const ProfileError &failure) {
        return failure.description();
    }
}

}

void ProfileStore::setPins(const QList<PinsFile::Pin> &pins, const QSet<QString> &goneFolders)
{
    if (m_pins == pins && m_goneFolders == goneFolders)
        return;
    m_pins = pins;
    m_goneFolders = goneFolders;
    const QList<QUuid> changed = remakeStates();
    if (!changed.isEmpty())
        emit statesChanged(changed);
}

void ProfileStore::readPinsNow()
{
    if (!m_scanner->looksAtRunning())
        return;
    const QList<PinsFile::Pin> pins = m_scanner->pins();
    setPins(pins, m_scanner->goneFolders(pins));
}

void ProfileStore::changePins(const QString &folder, const QStringList &arguments)
{
    runInBackground(this, [launcher = m_launcher, arguments] { return runPinCommand(*launcher, arguments); }, [this, folder](const QString &failure) {
        if (!failure.isEmpty())
            setError(failure);
        readPinsNow();
        emit pinChangeFinished(folder, failure.isEmpty());
    });
}

bool ProfileStore::pinsFollowed() const
{
    return m_launcher->pinsFollowed();
}

void ProfileStore::followPins(bool on, std::function<void(const QString &failure)> done)
{
    runInBackground(
        this,
        [launcher = m_launcher, on] {
            try {
                launcher->followPins(on);
                return QString();
            } catch (const ProfileError &failure) {
                return failure.description();
            }
        },
        [done](const QString &failure) { done(failure); });
}

void ProfileStore::pinFolder(const Profile &profile, const QString &folder)
{
    if (profile.isMain() || folder.isEmpty())
        return;
    // By name: the script checks it against the profiles file, which this app keeps.
    changePins(folder, {QStringLiteral("pin"), profile.name, folder});
}

void ProfileStore::unpinFolder(const QString &folder)
{
    if (folder.isEmpty())
        return;
    changePins(folder, {QStringLiteral("unpin"), folder});
}

QString ProfileStore::dropPins(const ProfileStore::Removal &removal, const Launcher &launcher,
                               ProfileRepository &repository)
{
    // By id: the removal may be finishing after the profiles file has lost the name.
    const QString id = removal.id.toString(QUuid::WithoutBraces).toUpper();
    const QString failure = runPinCommand(launcher, {QStringLiteral("unpin"), QStringLiteral("--profile"), id});
    if (!failure.isEmpty())
        return failure;
    if (!removal.moveToTrash)
        return {};
    try {
        repository.moveToTrash(removal.home);
        return {};
    } catch (const ProfileError &trash) {
        // The profile stays, so its pins come back: the removal did nothing.
        for (const QString &folder : removal.pinnedFolders)
            if (QFileInfo(folder).isDir())
                runPinCommand(launcher, {QStringLiteral("pin"), removal.name, folder});
        return trash.description();
    }
}
