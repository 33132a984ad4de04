#include "cli/open_request.h"

#include "store/profile_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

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

std::optional<QString> perform(ProfileStore &store, const OpenRequest &request)
{
    std::optional<Profile> profile = store.profileNamed(request.name);
    // Made a moment ago by the tandrel script, say: the disk knows more than this run.
    if (!profile) {
        store.load();
        profile = store.profileNamed(request.name);
    }
    if (!profile) {
        QStringList names;
        for (const Profile &p : store.profiles())
            names.append(p.name);
        return QStringLiteral("There is no profile called %1. Profiles: %2.").arg(request.name, names.join(QStringLiteral(", ")));
    }
    // The answer waits for the outcome, so that nothing is reported as opening that did not.
    std::optional<bool> opened;
    QEventLoop outcome;
    const QMetaObject::Connection watch =
        QObject::connect(&store, &ProfileStore::openFinished, &outcome, [&](const QUuid &id, bool success) {
            if (id == profile->id) {
                opened = success;
                outcome.quit();
            }
        });
    switch (request.target) {
    case OpenRequest::Target::app:
        store.open(*profile, AntigravityDesktop::Kind::app);
        break;
    case OpenRequest::Target::ide:
        store.open(*profile, AntigravityDesktop::Kind::ide);
        break;
    case OpenRequest::Target::agy:
        store.openAgy(*profile, request.folder);
        break;
    }
    if (!opened) {
        QTimer::singleShot(outcomeWaitMs, &outcome, &QEventLoop::quit);
        outcome.exec();
    }
    QObject::disconnect(watch);
    if (opened == false)
        return store.error();
    return std::nullopt;
}

}
