#include "cli/open_request.h"

#include "core/pins_file.h"
#include "store/profile_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <utility>

namespace OpenRequests {

namespace {
// Preparing a home runs the setup script; past this the request is taken as under way.
constexpr int outcomeWaitMs = 60000;
}

QString usage()
{
    return QStringLiteral("Usage: tandrel-app --open <name> (--app | --ide | --agy [--in <folder>])\n"
                          "       tandrel-app --open-folder <folder> --agy");
}

bool requested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--open")) || arguments.contains(QStringLiteral("--open-folder"));
}

namespace {
std::variant<OpenRequest, QString> parseByFolder(const QStringList &arguments, qsizetype at)
{
    if (arguments.contains(QStringLiteral("--open")))
        return QStringLiteral("--open and --open-folder don't go together.\n") + usage();
    if (at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1String("--")))
        return QStringLiteral("--open-folder needs a folder.\n") + usage();
    if (!arguments.contains(QStringLiteral("--agy")) || arguments.contains(QStringLiteral("--app"))
        || arguments.contains(QStringLiteral("--ide")) || arguments.contains(QStringLiteral("--in")))
        return QStringLiteral("--open-folder opens agy in the folder: add --agy, and nothing else.\n") + usage();
    const QFileInfo folder(QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(at + 1))));
    if (!folder.isDir())
        return QStringLiteral("There is no folder at %1.").arg(folder.absoluteFilePath());
    OpenRequest request;
    request.byFolder = true;
    request.target = OpenRequest::Target::agy;
    request.folder = folder.absoluteFilePath();
    return request;
}
}

std::variant<OpenRequest, QString> parse(const QStringList &arguments)
{
    if (const qsizetype byFolder = arguments.indexOf(QStringLiteral("--open-folder")); byFolder >= 0)
        return parseByFolder(arguments, byFolder);
    const qsizetype at = arguments.indexOf(QStringLiteral("--open"));
    if (at < 0 || at + 1 >= arguments.size() || arguments.at(at + 1).startsWith(QLatin1String("--")))
        return QStringLiteral("--open needs a profile name.\n") + usage();
    OpenRequest request;
    request.name = arguments.at(at + 1);

    const bool app = arguments.contains(QStringLiteral("--app"));
    const bool ide = arguments.contains(QStringLiteral("--ide"));
    const bool agy = arguments.contains(QStringLiteral("--agy"));
    if (int(app) + int(ide) + int(agy) != 1)
        return QStringLiteral("Say what to open: exactly one of --app, --ide or --agy.\n") + usage();
    request.target = app ? OpenRequest::Target::app : ide ? OpenRequest::Target::ide : OpenRequest::Target::agy;

    const qsizetype in = arguments.indexOf(QStringLiteral("--in"));
    if (in >= 0) {
        if (!agy)
            return QStringLiteral("--in only goes with --agy.\n") + usage();
        if (in + 1 >= arguments.size())
            return QStringLiteral("--in needs a folder.\n") + usage();
        const QFileInfo folder(QDir::current().absoluteFilePath(arguments.at(in + 1)));
        if (!folder.isDir())
            return QStringLiteral("There is no folder at %1.").arg(folder.absoluteFilePath());
        request.folder = folder.absoluteFilePath();
    }
    return request;
}

std::variant<Profile, QString> find(ProfileStore &store, const QString &name)
{
    std::optional<Profile> profile = store.profileNamed(name);
    // Made a moment ago by the tandrel script, say: the disk knows more than this run.
    if (!profile) {
        store.load();
        profile = store.profileNamed(name);
    }
    if (profile)
        return *profile;
    QStringList names;
    for (const Profile &p : store.profiles())
        names.append(p.name);
    return QStringLiteral("There is no profile called %1. Profiles: %2.").arg(name, names.join(QStringLiteral(", ")));
}

std::variant<Profile, QString> profileFor(ProfileStore &store, const OpenRequest &request)
{
    if (!request.byFolder)
        return find(store, request.name);
    // Links resolved, as the pins hold their folders.
    const QString folder = QFileInfo(request.folder.value_or(QString())).canonicalFilePath();
    const std::optional<PinsFile::Pin> pin = PinsFile::serving(PinsFile::read(), folder);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Profile &p : store.profiles())
            if (pin ? p.id == pin->profile : p.isMain())
                return p;
        store.load();
    }
    // Never the user's own account in a folder meant for another.
    return QStringLiteral("%1 is pinned to a profile that was removed, so agy doesn't start there. Unpin it: tandrel unpin %1")
        .arg(pin ? pin->folder : folder);
}

void perform(ProfileStore &store, const OpenRequest &request, Reply reply)
{
    const std::variant<Profile, QString> found = profileFor(store, request);
    if (const auto *message = std::get_if<QString>(&found)) {
        reply(*message);
        return;
    }
    const Profile &profile = std::get<Profile>(found);
    // The answer waits for the outcome, so that nothing is reported as opening that did not;
    // whichever of the outcome and the deadline comes first answers.
    auto pending = std::make_shared<Reply>(std::move(reply));
    const ProfileStore::OpenOutcome answer = [pending](const std::optional<QString> &failure) {
        if (const Reply once = std::exchange(*pending, nullptr))
            once(failure);
    };
    QTimer::singleShot(outcomeWaitMs, &store, [answer] { answer(std::nullopt); });
    switch (request.target) {
    case OpenRequest::Target::app:
        store.open(profile, AntigravityDesktop::Kind::app, answer);
        break;
    case OpenRequest::Target::ide:
        store.open(profile, AntigravityDesktop::Kind::ide, answer);
        break;
    case OpenRequest::Target::agy:
        store.openAgy(profile, request.folder, answer);
        break;
    }
}

}
