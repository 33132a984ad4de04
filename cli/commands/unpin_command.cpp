#include "cli/commands/unpin_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/raw_arguments.h"
#include "cli/commands/program_invocation.h"
#include "homes/folder_function.h"

#include <QRegularExpression>

namespace {

// Every pin of one profile, named by its id (the app, once it has removed the profile) or as
// for pin.
int unpinProfile(const QString &wanted, CommandOutput &output)
{
    const PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$"));
    QUuid id;
    if (uuid.match(wanted).hasMatch())
        id = QUuid::fromString(wanted);
    else if (const Profile *p = profiles.named(wanted))
        id = p->id;
    else
        return output.fail(QStringLiteral("There is no profile called %1. See: tandrel list").arg(wanted));
    auto lock = PinVerbs::PinsLock::take();
    if (const QString *refusal = std::get_if<QString>(&lock))
        return output.fail(*refusal);
    auto read = PinVerbs::readForChange();
    if (const QString *refusal = std::get_if<QString>(&read))
        return output.fail(*refusal);
    PinsFile::Contents pins = std::get<PinsFile::Contents>(read);
    int count = 0;
    for (qsizetype i = pins.pins.size() - 1; i >= 0; --i) {
        if (pins.pins.at(i).profile != id)
            continue;
        output.out(QStringLiteral("Unpinned %1.\n").arg(PinVerbs::shown(pins.pins.at(i).bytes)));
        pins.pins.removeAt(i);
        ++count;
    }
    if (count == 0)
        return 0;
    if (const std::optional<QString> failure = PinVerbs::write(pins))
        return output.fail(*failure);
    if (pins.pins.isEmpty())
        for (const QString &problem : FolderFunction::removeEverywhere().problems)
            output.out(QStringLiteral("  The folder function stays: ") + problem + QLatin1String(".\n"));
    return 0;
}

}

QString UnpinCommand::help() const
{
    return QStringLiteral("Take the folder's pin away; with --profile <name>, every pin of the profile.");
}

QString UnpinCommand::usage() const
{
    return QStringLiteral("tandrel unpin [folder]");
}

int UnpinCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.value(0) == QLatin1String("--profile")) {
        if (arguments.size() != 2)
            return output.fail(QStringLiteral("Which profile? See: tandrel help"));
        return unpinProfile(arguments.at(1), output);
    }
    if (arguments.size() > 1)
        return output.fail(QStringLiteral("One folder at a time. See: tandrel help"));
    const QByteArray folder = PinVerbs::resolved(RawArguments::afterVerb().value(0, "."));
    auto lock = PinVerbs::PinsLock::take();
    if (const QString *refusal = std::get_if<QString>(&lock))
        return output.fail(*refusal);
    auto read = PinVerbs::readForChange();
    if (const QString *refusal = std::get_if<QString>(&read))
        return output.fail(*refusal);
    PinsFile::Contents pins = std::get<PinsFile::Contents>(read);
    PinVerbs::sayUnreadLines(pins, output);
    const PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    const auto found = std::find_if(pins.pins.begin(), pins.pins.end(), [&](const PinsFile::Pin &p) { return p.bytes == folder; });
    if (found == pins.pins.end()) {
        if (const std::optional<PinsFile::Pin> parent = PinsFile::serving(pins.pins, folder))
            return output.fail(QStringLiteral("%1 has no pin of its own; it follows %2, pinned to %3. To unpin that: tandrel unpin %2")
                                   .arg(PinVerbs::shown(folder), PinVerbs::shown(parent->bytes),
                                        PinVerbs::servedBy(pins.pins, profiles, parent->bytes)));
        return output.fail(QStringLiteral("%1 isn't pinned. See: tandrel pins").arg(PinVerbs::shown(folder)));
    }
    pins.pins.erase(found);
    const QStringList dropped = PinVerbs::dropPinsOfRemovedProfiles(pins, profiles);
    for (const QString &line : dropped)
        output.out(line + QLatin1Char('\n'));
    if (const std::optional<QString> failure = PinVerbs::write(pins))
        return output.fail(*failure);
    const bool last = pins.pins.isEmpty();
    const FolderFunction::Report report = last                  ? FolderFunction::removeEverywhere()
                                          : PinsFile::followed() ? FolderFunction::addForShellsInUse(programPath())
                                                                 : FolderFunction::Report();
    output.done(QStringLiteral("%1 is unpinned: agy there runs as %2.").arg(PinVerbs::shown(folder), PinVerbs::servedBy(pins.pins, profiles, folder)));
    for (const QString &problem : report.problems)
        output.out((last ? QStringLiteral("  The folder function stays: ") : QStringLiteral("  Plain agy doesn't follow the pins there: "))
                   + problem + QLatin1String(".\n"));
    return 0;
}
