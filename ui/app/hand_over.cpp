#include "ui/app/hand_over.h"

#include "cli/command_line.h"
#include "cli/remove_request.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"

#include <cstdio>
#include <variant>

namespace HandOver {

StartOptions withAbsoluteFolder(StartOptions options, const OpenRequest &request)
{
    if (request.folder && options.in)
        options.in = request.folder;
    if (request.folder && options.openFolder)
        options.openFolder = request.folder;
    return options;
}

QString openingText(const OpenRequest &request)
{
    const QString what = request.target == OpenRequest::Target::agy   ? QStringLiteral("agy")
                         : request.target == OpenRequest::Target::ide ? QStringLiteral("the IDE")
                                                                      : QStringLiteral("the app");
    if (request.byFolder)
        return QStringLiteral("Opening %1 in %2.").arg(what, request.folder.value_or(QString()));
    return QStringLiteral("Opening %1 for %2.").arg(what, request.name);
}

SingleInstance::Handler handler(ProfileStore &store, AppShell &shell)
{
    return [&store, &shell](const QStringList &received, const SingleInstance::Answer &answer) {
        const StartOptions asked = readCommandLine(received).options;
        if (asked.background) {
            answer({true, QStringLiteral("Tandrel is already running.")});
            return;
        }
        if (asked.remove) {
            RemoveRequests::perform(store, *asked.remove, [answer](bool removed, const QString &message) {
                answer({removed, message});
            });
            return;
        }
        if (!asked.opens()) {
            shell.showMainWindow();
            answer({true, QStringLiteral("Tandrel is already running; its window was brought forward.")});
            return;
        }
        const auto parsed = OpenRequests::parse(asked);
        if (const auto *message = std::get_if<QString>(&parsed)) {
            answer({false, *message});
            return;
        }
        const OpenRequest request = std::get<OpenRequest>(parsed);
        OpenRequests::perform(store, request, [answer, opening = openingText(request)](const std::optional<QString> &failure) {
            answer(failure ? SingleInstance::Reply{false, *failure} : SingleInstance::Reply{true, opening});
        });
    };
}

int report(const SingleInstance::Reply &reply)
{
    if (!reply.message.isEmpty())
        fprintf(reply.ok ? stdout : stderr, "%s\n", reply.message.toLocal8Bit().constData());
    return reply.ok ? 0 : 1;
}

}
