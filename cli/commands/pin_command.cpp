#include "cli/commands/pin_command.h"

#include "cli/commands/pin_verbs.h"
#include "core/raw_arguments.h"
#include "cli/commands/program_invocation.h"
#include "core/paths.h"
#include "homes/folder_function.h"

#include <QFileInfo>
#include <QProcess>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString mainNeedsNoPin = QStringLiteral(
    "Main needs no pin: a folder without one uses Main. To take a folder back to Main, unpin it (tandrel unpin <folder>).");

// The app hands out ids: it lists every profile folder it finds in the profiles file. Asked only
// when it would look at this same home.
void adoptProfiles()
{
    const QString app = QFileInfo(programPath()).path() + QStringLiteral("/tandrel-app");
    if (!QFileInfo(app).isExecutable())
        return;
    const passwd *entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir || Paths::standardizedPath(QFile::decodeName(entry->pw_dir)) != Paths::realHome())
        return;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(app, {QStringLiteral("--status"), QStringLiteral("--json")});
    if (!process.waitForFinished(60000))
        process.kill();
}

// The profile a pin may name, or why not.
std::variant<Profile, QString> pinnableProfile(const QString &wanted)
{
    if (wanted.isEmpty())
        return QStringLiteral("Which profile? See: tandrel help");
    if (wanted.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 || wanted.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
        return mainNeedsNoPin;
    PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    const Profile *found = profiles.named(wanted);
    if (!found) {
        const QString unknown = QStringLiteral("There is no profile called %1. See: tandrel list").arg(wanted);
        if (wanted == QLatin1String(".") || wanted == QLatin1String("..") || wanted.contains(QLatin1Char('/')))
            return unknown;
        if (!QFileInfo::exists(ProfileHome::path(wanted) + QLatin1Char('/') + QLatin1String(ProfileHome::markerFileName)))
            return unknown;
        adoptProfiles();
        profiles = PinVerbs::readProfiles();
        found = profiles.named(wanted);
        if (!found)
            return QStringLiteral("Tandrel doesn't know the profile %1 yet. Open the Tandrel app once, then try again.").arg(wanted);
    }
    if (found->isMain())
        return mainNeedsNoPin;
    return *found;
}

}

QString PinCommand::help() const
{
    return QStringLiteral("Pin the folder (the current one when left out) and everything in it to the profile: plain agy "
                          "there runs as the profile.");
}

QString PinCommand::usage() const
{
    return QStringLiteral("tandrel pin <name> [folder]");
}

int PinCommand::run(const QStringList &arguments, CommandOutput &output)
{
    const QByteArrayList words = RawArguments::afterVerb();
    if (arguments.size() > 2)
        return output.fail(QStringLiteral("One profile and one folder at a time. See: tandrel help"));
    const std::variant<Profile, QString> chosen = pinnableProfile(arguments.value(0));
    if (const QString *refusal = std::get_if<QString>(&chosen))
        return output.fail(*refusal);
    const Profile profile = std::get<Profile>(chosen);

    const QByteArray folder = PinVerbs::resolved(words.value(1, "."));
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0)
        return output.fail(QStringLiteral("There is no folder %1.").arg(PinVerbs::shown(folder)));
    if (!S_ISDIR(info.st_mode))
        return output.fail(QStringLiteral("%1 isn't a folder.").arg(PinVerbs::shown(folder)));
    if (folder.contains('\n'))
        return output.fail(QStringLiteral("A folder whose name holds a line break can't be pinned."));
    if (folder == "/")
        return output.fail(QStringLiteral("/ can't be pinned: every folder on this computer would run as %1. Pin the folders you mean.")
                               .arg(profile.name));

    auto lock = PinVerbs::PinsLock::take();
    if (const QString *refusal = std::get_if<QString>(&lock))
        return output.fail(*refusal);
    auto read = PinVerbs::readForChange();
    if (const QString *refusal = std::get_if<QString>(&read))
        return output.fail(*refusal);
    PinsFile::Contents pins = std::get<PinsFile::Contents>(read);
    PinVerbs::sayUnreadLines(pins, output);
    const PinVerbs::Profiles profiles = PinVerbs::readProfiles();
    for (const QString &line : PinVerbs::dropPinsOfRemovedProfiles(pins, profiles))
        output.out(line + QLatin1Char('\n'));
    const bool first = pins.pins.isEmpty();
    const bool followed = PinsFile::followed();
    const QString shown = PinVerbs::shown(folder);
    const QString name = output.bold(profile.name);

    QString before;
    bool already = false;
    for (qsizetype i = 0; i < pins.pins.size(); ++i) {
        if (pins.pins.at(i).bytes != folder)
            continue;
        if (pins.pins.at(i).profile == profile.id) {
            already = true;
        } else {
            const Profile *old = profiles.withId(pins.pins.at(i).profile);
            before = old ? old->name : QStringLiteral("a profile that was removed");
            pins.pins.removeAt(i);
        }
        break;
    }
    if (!already) {
        pins.pins.append(PinsFile::pin(profile.id, folder));
        if (const std::optional<QString> failure = PinVerbs::write(pins))
            return output.fail(*failure);
    }
    // Wherever pins exist and follow is on, every shell in use has the function after a pin,
    // whatever a killed run or a later shell left.
    FolderFunction::Report report;
    if (followed)
        report = FolderFunction::addForShellsInUse(programPath());
    PinVerbs::spreadShortcuts(profiles);
    if (already)
        output.done(QStringLiteral("%1 is pinned to %2 already.").arg(shown, name));
    else if (!before.isEmpty())
        output.done(QStringLiteral("%1 is pinned to %2 now, no longer to %3.").arg(shown, name, before));
    else if (followed && !report.present.isEmpty())
        output.done(QStringLiteral("%1 is pinned to %2: plain agy there runs as %3.").arg(shown, name, profile.name));
    else
        output.done(QStringLiteral("%1 is pinned to %2: tandrel here agy there runs as %3.").arg(shown, name, profile.name));
    for (const QString &problem : report.problems)
        output.out(QStringLiteral("  Plain agy doesn't follow the pins there: ") + problem + QLatin1String(".\n"));
    if (first && !already) {
        if (!followed)
            output.out(QStringLiteral("  Plain agy does not follow pins (tandrel follow off); tandrel here agy does.\n"));
        else if (!report.present.isEmpty())
            output.out(QStringLiteral("  Open a new terminal for plain agy to follow your pins.\n"));
    }
    return 0;
}
