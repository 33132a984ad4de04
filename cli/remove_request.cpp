#include "cli/remove_request.h"

#include "cli/command_line.h"
#include "cli/open_request.h"
#include "cli/single_instance.h"
#include "store/profile_store.h"
#include "store/store_parts.h"

#include <QCoreApplication>
#include <cstdio>

#include <QPointer>
#include <memory>

namespace RemoveRequests {

void perform(ProfileStore &store, const QString &name, Reply reply)
{
    const std::variant<Profile, QString> found = OpenRequests::find(store, name);
    if (const auto *unknown = std::get_if<QString>(&found)) {
        reply(false, *unknown);
        return;
    }
    const Profile profile = std::get<Profile>(found);
    if (profile.isMain()) {
        reply(false, QStringLiteral("%1 is your own account, which Tandrel never removes.").arg(profile.name));
        return;
    }
    const ProfileState state = store.state(profile.id);
    if (state.active()) {
        QStringList running;
        if (state.sessions > 0)
            running << QStringLiteral("agy");
        if (state.appOpen)
            running << QStringLiteral("the Antigravity app");
        if (state.ideOpen)
            running << QStringLiteral("the Antigravity IDE");
        reply(false, QStringLiteral("%1 is in use (%2): end its programs, then remove it.")
                         .arg(profile.name, running.join(QStringLiteral(", "))));
        return;
    }

    // The store removes pins in the background when there are any; the answer comes when the
    // profile is gone from the list, or with the store's error.
    auto answered = std::make_shared<bool>(false);
    auto context = std::make_shared<QPointer<QObject>>(new QObject(&store));
    const auto finish = [answered, context, reply](bool removed, const QString &message) {
        if (*answered)
            return;
        *answered = true;
        if (*context)
            (*context)->deleteLater();
        reply(removed, message);
    };
    const QString done = QStringLiteral("%1 is removed; its home is in the Trash.").arg(profile.name);
    QObject::connect(&store, &ProfileStore::profileRemoved, context->data(), [finish, done, id = profile.id](const QUuid &removed) {
        if (removed == id)
            finish(true, done);
    });
    QObject::connect(&store, &ProfileStore::errorChanged, context->data(), [finish, &store] {
        if (!store.error().isEmpty())
            finish(false, store.error());
    });
    store.remove(profile, true);
}

}

namespace RemoveRequests {

int run(const StartOptions &options)
{
    const auto say = [](bool ok, const QString &message) {
        std::fputs(((ok ? QStringLiteral("\u2714 ") : QStringLiteral("\u2718 ")) + message + QLatin1Char('\n')).toUtf8().constData(),
                   ok ? stdout : stderr);
    };
    if (options.remove->isEmpty()) {
        say(false, QStringLiteral("Which profile? See: tandrel help"));
        return 2;
    }
    // The running app keeps the list and its settings: it removes the profile itself.
    if (const auto reply = SingleInstance::forward(handOverArguments(options))) {
        say(reply->ok, reply->message);
        return reply->ok ? 0 : 1;
    }
    ProfileStore store(options, StoreParts::pick(options), ProfileStore::Mode::headless);
    store.scanNow();
    std::optional<int> status;
    perform(store, *options.remove, [&status, say](bool removed, const QString &message) {
        say(removed, message);
        status = removed ? 0 : 1;
        QCoreApplication::exit(*status);
    });
    // quit() before exec() would be lost.
    return status ? *status : QCoreApplication::exec();
}

}
