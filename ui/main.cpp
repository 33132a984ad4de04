/*
 * Starts the program in one of three ways: it answers a status command and ends, hands its
 * arguments to a running instance, or becomes the instance with the window. Open requests are
 * parsed before the handover, so a malformed one ends with code 2 without being forwarded. The
 * instance that stays makes its claim, builds the store, performs its own request, loads the QML
 * and then installs a handler for later starts. Locals are destroyed in reverse order, so the
 * engine goes before the store its views use.
 */
#include "core/profile_store.h"
#include "ui/open_request.h"
#include "ui/screenshot_hook.h"
#include "ui/single_instance.h"
#include "ui/status_command.h"
#include "ui/store_singleton.h"
#include "ui/theme/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QTextStream>
#include <cstdio>

// Pulls in the statically linked QML plugin, which the linker could otherwise leave out.
Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

void printLine(FILE *stream, const QString &text)
{
    if (!text.isEmpty())
        fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Relative folders mean the caller's current folder, not the running instance's.
QStringList withAbsoluteFolder(QStringList arguments, const OpenRequest &request)
{
    // indexOf gives -1 when the option is missing, and an option in last place has no word after
    // it to replace.
    const qsizetype in = arguments.indexOf(QStringLiteral("--in"));
    if (request.folder && in >= 0 && in + 1 < arguments.size())
        arguments[in + 1] = *request.folder;
    return arguments;
}

void bringForward(QQmlApplicationEngine &engine)
{
    for (QObject *root : engine.rootObjects())
        if (auto *window = qobject_cast<QQuickWindow *>(root)) {
            window->show();
            window->raise();
            window->requestActivate();
        }
}

}

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Needs no window, so a QCoreApplication is enough, and it is answered before any handover.
    if (StatusCommand::requested(arguments)) {
        QCoreApplication app(argc, argv);
        return StatusCommand::run(arguments);
    }

    std::optional<OpenRequest> openRequest;
    if (OpenRequests::requested(arguments)) {
        auto parsed = OpenRequests::parse(arguments);
        if (auto *message = std::get_if<QString>(&parsed)) {
            printLine(stderr, *message);
            return 2;
        }
        openRequest = std::get<OpenRequest>(parsed);
        arguments = withAbsoluteFolder(arguments, *openRequest);
    }

    // A running instance takes over; this start only reports what it said. Demo mode
    // touches no files, so it runs beside a real instance.
    const bool demo = arguments.contains(QStringLiteral("-demo"));
    if (!demo) {
        // Qt allows one application object at a time; the end of this block destroys the probe
        // before the QApplication below is created.
        QCoreApplication probe(argc, argv);
        if (const auto reply = SingleInstance::forward(arguments)) {
            printLine(reply->ok ? stdout : stderr, reply->message);
            return reply->ok ? 0 : 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    QApplication::setOrganizationName(QStringLiteral("Tandrel"));

    // Claimed before the store reads anything: a start that loses the race to another one
    // started at the same moment hands over to it, as a later start does.
    SingleInstance instance;
    if (!demo) {
        if (const auto reply = instance.claim(arguments)) {
            printLine(reply->ok ? stdout : stderr, reply->message);
            return reply->ok ? 0 : 1;
        }
    }

    registerFonts();
    ProfileStore store(arguments);

    if (openRequest) {
        if (const auto failure = OpenRequests::perform(store, *openRequest)) {
            printLine(stderr, *failure);
            return 1;
        }
    }

    // Must come before the QML is loaded: ProfileActions::create reads this instance when the
    // engine makes the singleton.
    StoreSingleton::setInstance(&store);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tandrel/qml/Main.qml")));
    // load returns nothing, so a Main.qml that fails to load shows up as an empty root list.
    if (engine.rootObjects().isEmpty())
        return 1;
    armScreenshotHook();

    // The handler borrows the engine and the store by reference, so it is set once both exist. Its
    // reply becomes the other start's printed line and exit code, 0 or 1.
    if (!demo)
        instance.setHandler([&](const QStringList &received) -> SingleInstance::Reply {
        if (!OpenRequests::requested(received)) {
            bringForward(engine);
            return {true, QStringLiteral("Tandrel is already running; its window was brought forward.")};
        }
        auto parsed = OpenRequests::parse(received);
        if (auto *message = std::get_if<QString>(&parsed))
            return {false, *message};
        const OpenRequest request = std::get<OpenRequest>(parsed);
        if (const auto failure = OpenRequests::perform(store, request))
            return {false, *failure};
        return {true, QStringLiteral("Opening %1 for %2.").arg(request.target == OpenRequest::Target::agy ? QStringLiteral("agy")
                                                               : request.target == OpenRequest::Target::ide ? QStringLiteral("the IDE")
                                                                                                            : QStringLiteral("the app"),
                                                               request.name)};
    });

    return app.exec();
}
