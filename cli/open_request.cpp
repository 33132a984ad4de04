#include "cli/open_request.h"

#include "core/pins_file.h"
#include "core/shown_path.h"
#include "store/profile_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace OpenRequests {

namespace {
// Preparing a home runs the setup script; past this the request is taken as under way.
constexpr int outcomeWaitMs = 60000;
}

QString usage()
{
    return QStringLiteral("Usage: tandrel-app --open <name> (--app | --ide | --agy [--in <folder>])\n"
                          "       tandrel-app --open-folder <folder> (--app | --ide | --agy)");
}

namespace {
// A folder option's bytes made absolute against this process's current folder, and clean.
QByteArray absoluteFolder(const QString &shown)
{
    QByteArray bytes = pathFromShown(shown);
    if (!bytes.startsWith('/')) {
        char buffer[PATH_MAX];
        bytes = QByteArray(::getcwd(buffer, sizeof buffer) ? buffer : "/") + '/' + bytes;
    }
    // No escape in the shown form holds a "/" or a ".", so cleaning it cleans the bytes.
    return pathFromShown(QDir::cleanPath(shownPath(bytes)));
}

bool isFolder(const QByteArray &path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder as the pins hold folders: every link resolved.
QByteArray canonical(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    const QByteArray result(real);
    ::free(real);
    return result;
}

// A value that is missing, or is the next option taken for one.
bool missing(const std::optional<QString> &value)
{
    return !value || value->isEmpty() || value->startsWith(QLatin1String("--"));
}

std::variant<OpenRequest, QString> parseByFolder(const StartOptions &options)
{
    if (options.open)
        return QStringLiteral("--open and --open-folder don't go together.\n") + usage();
    if (missing(options.openFolder))
        return QStringLiteral("--open-folder needs a folder.\n") + usage();
    if (int(options.app) + int(options.ide) + int(options.agy) != 1 || options.in)
        return QStringLiteral("--open-folder opens one program in the folder: add one of --app, --ide or --agy, "
                              "and nothing else.\n")
               + usage();
    const QByteArray folder = absoluteFolder(*options.openFolder);
    if (!isFolder(folder))
        return QStringLiteral("There is no folder at %1.").arg(shownPath(folder));
    OpenRequest request;
    request.byFolder = true;
    request.target = options.app ? OpenRequest::Target::app : options.ide ? OpenRequest::Target::ide : OpenRequest::Target::agy;
    request.folder = shownPath(folder);
    return request;
}
}

std::variant<OpenRequest, QString> parse(const StartOptions &options)
{
    if (options.openFolder)
        return parseByFolder(options);
    if (missing(options.open))
        return QStringLiteral("--open needs a profile name.\n") + usage();
    OpenRequest request;
    request.name = *options.open;

    if (int(options.app) + int(options.ide) + int(options.agy) != 1)
        return QStringLiteral("Say what to open: exactly one of --app, --ide or --agy.\n") + usage();
    request.target = options.app ? OpenRequest::Target::app : options.ide ? OpenRequest::Target::ide : OpenRequest::Target::agy;

    if (options.in) {
        if (!options.agy)
            return QStringLiteral("--in only goes with --agy.\n") + usage();
        if (options.in->isEmpty())
            return QStringLiteral("--in needs a folder.\n") + usage();
        const QByteArray folder = absoluteFolder(*options.in);
        if (!isFolder(folder))
            return QStringLiteral("There is no folder at %1.").arg(shownPath(folder));
        request.folder = shownPath(folder);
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
    const QByteArray folder = canonical(pathFromShown(request.folder.value_or(QString())));
    const PinsFile::Contents pins = PinsFile::readContents();
    // Pins that cannot be read say nothing about the folder: Main could be the wrong account.
    if (pins.status == PinsFile::Status::unreadable)
        return QStringLiteral("The pins in %1 can't be read (%2), so agy doesn't start by folder. Open it by profile: "
                              "tandrel-app --open <name> --agy --in <folder>")
            .arg(PinsFile::path(), pins.problem);
    const std::optional<PinsFile::Pin> pin = PinsFile::serving(pins.pins, folder);
    for (int pass = 0; pass < 2; ++pass) {
        for (const Profile &p : store.profiles())
            if (pin ? p.id == pin->profile : p.isMain())
                return p;
        store.load();
    }
    // Never the user's own account in a folder meant for another.
    const QString what = request.target == OpenRequest::Target::agy ? QStringLiteral("agy doesn't start")
                         : request.target == OpenRequest::Target::app ? QStringLiteral("the Antigravity app doesn't open")
                                                                       : QStringLiteral("the Antigravity IDE doesn't open");
    return QStringLiteral("%1 is pinned to a profile that was removed, so %2 there. Unpin it: tandrel unpin %1")
        .arg(shownPath(pin ? pin->bytes : folder), what);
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
    case OpenRequest::Target::ide: {
        const auto kind = request.target == OpenRequest::Target::app ? AntigravityDesktop::Kind::app : AntigravityDesktop::Kind::ide;
        // The programs' own arguments are text: a folder whose name is not UTF-8 can't reach them.
        if (request.byFolder && request.folder)
            store.openFolder(profile, kind, QFile::decodeName(pathFromShown(*request.folder)), answer);
        else
            store.open(profile, kind, answer);
        break;
    }
    case OpenRequest::Target::agy:
        store.openAgy(profile, request.folder ? std::optional(pathFromShown(*request.folder)) : std::nullopt, answer);
        break;
    }
}

}
