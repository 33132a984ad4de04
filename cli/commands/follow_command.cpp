#include "cli/commands/follow_command.h"

#include "cli/commands/pin_verbs.h"
#include "cli/commands/program_invocation.h"
#include "homes/folder_function.h"

#include <QFile>

QString FollowCommand::help() const
{
    return QStringLiteral("Whether plain agy follows the pins (on at first); off keeps the pins for tandrel here and which.");
}

QString FollowCommand::usage() const
{
    return QStringLiteral("tandrel follow [on|off]");
}

// The switch the app's settings show, too. Off takes the folder function out and keeps the
// pins; on puts it back where there are pins.
int FollowCommand::run(const QStringList &arguments, CommandOutput &output)
{
    if (arguments.size() > 1)
        return output.fail(QStringLiteral("follow takes on or off. See: tandrel help"));
    const QString off = PinsFile::path() + QStringLiteral(".off");
    if (arguments.isEmpty()) {
        output.out(PinsFile::followed() ? QStringLiteral("on\n") : QStringLiteral("off\n"));
        return 0;
    }
    if (arguments.first() != QLatin1String("on") && arguments.first() != QLatin1String("off"))
        return output.fail(QStringLiteral("follow takes on or off, not %1. See: tandrel help").arg(arguments.first()));
    auto lock = PinVerbs::PinsLock::take();
    if (const QString *refusal = std::get_if<QString>(&lock))
        return output.fail(*refusal);
    if (arguments.first() == QLatin1String("off")) {
        QFile mark(off);
        if (PinsFile::followed() && !mark.open(QIODevice::WriteOnly))
            return output.fail(QStringLiteral("Couldn't turn it off: %1 can't be written.").arg(PinVerbs::shownFile(off)));
        const FolderFunction::Report left = FolderFunction::removeEverywhere();
        if (!left.present.isEmpty()) {
            for (const QString &problem : left.problems)
                output.err(QStringLiteral("  ") + problem + QLatin1String(".\n"));
            return output.fail(QStringLiteral("Plain agy still follows your pins in %1: take the lines under \"%2\" out by hand.")
                                   .arg(left.present.join(QStringLiteral(", ")), QString::fromLatin1(FolderFunction::marker)));
        }
        output.done(QStringLiteral("Plain agy runs as you everywhere now; your pins stay (tandrel here agy follows them). Open a new "
                                   "terminal for it to take effect."));
        return 0;
    }
    if (!PinsFile::followed() && !QFile::remove(off))
        return output.fail(QStringLiteral("Couldn't turn it on: %1 can't be removed.").arg(PinVerbs::shownFile(off)));
    const PinsFile::Contents pins = PinsFile::readContents();
    if (pins.pins.isEmpty()) {
        output.done(QStringLiteral("Plain agy will follow your pins once you pin a folder."));
        return 0;
    }
    const FolderFunction::Report report = FolderFunction::addForShellsInUse(programPath());
    PinVerbs::spreadShortcuts(PinVerbs::readProfiles());
    if (report.present.isEmpty()) {
        for (const QString &problem : report.problems)
            output.err(QStringLiteral("  ") + problem + QLatin1String(".\n"));
        return output.fail(QStringLiteral("Plain agy can't follow your pins: no shell's start-up file could take the folder function."));
    }
    output.done(QStringLiteral("Plain agy follows your pins again. Open a new terminal for it to take effect."));
    for (const QString &problem : report.problems)
        output.out(QStringLiteral("  Not in every shell: ") + problem + QLatin1String(".\n"));
    return 0;
}
