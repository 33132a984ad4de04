#include "cli/commands/which_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/raw_arguments.h"
#include "core/shown_path.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

QString WhichCommand::help() const
{
    return QStringLiteral("Show the profile that serves the folder: its pin, or its nearest pinned parent's, else Main.");
}

QString WhichCommand::usage() const
{
    return QStringLiteral("tandrel which [folder] [--json]");
}

int WhichCommand::run(const QStringList &arguments, CommandOutput &output)
{
    QByteArrayList words = RawArguments::afterVerb();
    const bool json = words.removeAll("--json") > 0;
    Q_UNUSED(arguments)
    if (words.size() > 1)
        return output.fail(QStringLiteral("One folder at a time. See: tandrel help"));
    const QByteArray folder = PinVerbs::resolved(words.value(0, "."));
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0)
        return output.fail(QStringLiteral("There is no folder %1.").arg(PinVerbs::shown(folder)));
    if (!S_ISDIR(info.st_mode))
        return output.fail(QStringLiteral("%1 isn't a folder.").arg(PinVerbs::shown(folder)));

    const PinsFile::Contents pins = PinsFile::readContents();
    if (pins.status == PinsFile::Status::unreadable)
        return output.fail(QStringLiteral("The pins in %1 can't be read (%2), so which profile serves %3 isn't known.")
                               .arg(PinVerbs::shownFile(PinsFile::path()), pins.problem, PinVerbs::shown(folder)));
    const std::optional<PinsFile::Pin> pin = PinsFile::serving(pins.pins, folder);
    const PinVerbs::Profiles profiles = pin ? PinVerbs::readProfiles() : PinVerbs::Profiles{};
    const Profile *profile = pin ? profiles.withId(pin->profile) : nullptr;
    if (pin && !profile)
        return output.fail(QStringLiteral("%1 is pinned to a profile that was removed. Unpin it: tandrel unpin %1").arg(PinVerbs::shown(pin->bytes)));
    const QString name = profile ? profile->name : QStringLiteral("Main");
    if (!json) {
        output.out(name + QLatin1Char('\n'));
        return 0;
    }
    QJsonObject object;
    object.insert(QStringLiteral("folder"), shownPath(folder));
    object.insert(QStringLiteral("profile"), name);
    object.insert(QStringLiteral("id"), profile ? profile->id.toString(QUuid::WithoutBraces).toUpper() : QJsonValue());
    object.insert(QStringLiteral("pinnedFolder"), pin ? QJsonValue(shownPath(pin->bytes)) : QJsonValue());
    output.out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
    return 0;
}
