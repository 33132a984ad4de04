#include "cli/open_request.h"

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
    return QStringLiteral("Usage: tandrel-app --open <name> (--app | --ide | --agy [--in <folder>])");
}

bool requested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--open"));
}

std::variant<OpenRequest, QString> parse(const QStringList &arguments)
{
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

void perform(ProfileStore &store, const OpenRequest &request, Reply reply)
{
    const std::variant<Profile, QString> found = find(store, request.name);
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
