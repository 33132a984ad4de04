// Folder pins from the app's side. The setup script owns the pins file (it writes it under its
// lock); the app reads it with each running scan and changes it only by running the script.
#include "core/pins_file.h"
#include "core/profile_error.h"
#include "homes/profile_home.h"
#include "store/background_task.h"
#include "store/profile_store.h"

#include <QFileInfo>

namespace {

// The script's answer to one change: empty when it went through, else its message.
QString runPinCommand(const QStringList &arguments)
{
    try {
        ProfileHome::runScript(arguments);
        return {};
    } catch (const ProfileError &failure) {
        return failure.description();
    }
}

}

QSet<QString> ProfileStore::goneFolders(const QList<PinsFile::Pin> &pins)
{
    QSet<QString> gone;
    for (const PinsFile::Pin &pin : pins)
        if (!QFileInfo(pin.folder).isDir())
            gone.insert(pin.folder);
    return gone;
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
    if (m_demo)
        return;
    const QList<PinsFile::Pin> pins = PinsFile::read();
    setPins(pins, goneFolders(pins));
}

void ProfileStore::changePins(const QString &folder, const QStringList &arguments)
{
    runInBackground(this, [arguments] { return runPinCommand(arguments); }, [this, folder](const QString &failure) {
        if (!failure.isEmpty())
            setError(failure);
        readPinsNow();
        emit pinChangeFinished(folder, failure.isEmpty());
    });
}

void ProfileStore::pinFolder(const Profile &profile, const QString &folder)
{
    if (m_demo || profile.isMain() || folder.isEmpty())
        return;
    // By name: the script checks it against the profiles file, which this app keeps.
    changePins(folder, {QStringLiteral("pin"), profile.name, folder});
}

void ProfileStore::unpinFolder(const QString &folder)
{
    if (m_demo || folder.isEmpty())
        return;
    changePins(folder, {QStringLiteral("unpin"), folder});
}

QString ProfileStore::dropPins(const ProfileStore::Removal &removal)
{
    // By id: the removal may be finishing after the profiles file has lost the name.
    const QString id = removal.id.toString(QUuid::WithoutBraces).toUpper();
    const QString failure = runPinCommand({QStringLiteral("unpin"), QStringLiteral("--profile"), id});
    if (!failure.isEmpty())
        return failure;
    if (!removal.moveToTrash)
        return {};
    try {
        ProfileHome::moveToTrash(removal.home);
        return {};
    } catch (const ProfileError &trash) {
        // The profile stays, so its pins come back: the removal did nothing.
        for (const QString &folder : removal.pinnedFolders)
            if (QFileInfo(folder).isDir())
                runPinCommand({QStringLiteral("pin"), removal.name, folder});
        return trash.description();
    }
}
