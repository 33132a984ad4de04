#include "build_settings.h"
#include "cli/command_line.h"
#include "cli/display_choice.h"
#include "cli/open_request.h"
#include "cli/single_instance.h"
#include "cli/remove_request.h"
#include "cli/status_command.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/app/first_frame.h"
#include "ui/app/run_setup.h"
#include "ui/app/screenshot_hook.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/desktop/scene_graph.h"
#include "ui/theme/fonts.h"
#include "ui/theme/theme.h"
#include "ui/updates/update_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <csignal>
#include <cstdio>
#include <memory>
#include <variant>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

void printLine(FILE *stream, const QString &text)
{
    if (!text.isEmpty())
        fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// Relative folders mean the caller's current folder, not the running instance's.
StartOptions withAbsoluteFolder(StartOptions options, const OpenRequest &request)
{
    if (request.folder && options.in)
        options.in = request.folder;
    if (request.folder && options.openFolder)
        options.openFolder = request.folder;
    return options;
}

}

int main(int argc, char *argv[])
{
    // Output nobody reads any more (a closed pipe, a log reader gone) must not end the app:
    // a write then fails with EPIPE instead. QProcess gives the programs it starts the
    // default back.
    std::signal(SIGPIPE, SIG_IGN);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Answered before anything starts, so they need no display.
    const CommandLine line = readCommandLine(arguments);
    StartOptions options = line.options;
    switch (line.action) {
    case CommandLine::Action::help:
    case CommandLine::Action::version:
        fprintf(stdout, "%s\n", line.text.trimmed().toLocal8Bit().constData());
        return 0;
    case CommandLine::Action::mistake:
        printLine(stderr, line.text);
        printLine(stderr, usageHint(QStringLiteral("tandrel-app")));
        return 2;
    case CommandLine::Action::run:
        break;
    }

    if (options.status) {
        QCoreApplication app(argc, argv);
        return StatusCommand::run(options);
    }
    if (options.remove) {
        QCoreApplication app(argc, argv);
        return RemoveRequests::run(options);
    }

    std::optional<OpenRequest> openRequest;
    if (options.opens()) {
        auto parsed = OpenRequests::parse(options);
        if (auto *message = std::get_if<QString>(&parsed)) {
            printLine(stderr, *message);
            return 2;
        }
        openRequest = std::get<OpenRequest>(parsed);
        options = withAbsoluteFolder(options, *openRequest);
    }

    RunSetup run(options);
    if (!displayAvailable()) {
        // A running instance can still take the request. The bare application object ends
        // with this start: one made and ended before the QApplication leaves Qt's
        // accessibility bridge with no windows to show a screen reader.
        if (run.handsOver()) {
            QCoreApplication probe(argc, argv);
            if (const auto reply = SingleInstance::forward(handOverArguments(options))) {
                printLine(reply->ok ? stdout : stderr, reply->message);
                return reply->ok ? 0 : 1;
            }
        }
        printLine(stderr, QStringLiteral("tandrel-app: no display to show Tandrel on (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
        printLine(stderr, QStringLiteral("Use tandrel-app --status to list the profiles without one."));
        return 1;
    }
    preferXWaylandOnWayland();
    chooseSceneGraph();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    QApplication::setOrganizationName(QStringLiteral("Tandrel"));
    QApplication::setDesktopFileName(QString::fromLatin1(BuildSettings::appId));
    // The main window may close while the tray icon or the bar keeps the app alive.
    QApplication::setQuitOnLastWindowClosed(false);
    // The app draws its own light look; the plain style keeps the desktop's theme out.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // Claimed before the store reads anything: a running instance, or one started at the same
    // moment, takes the request over and this start only reports what it said.
    SingleInstance instance;
    if (run.handsOver()) {
        if (const auto reply = instance.claim(handOverArguments(options))) {
            printLine(reply->ok ? stdout : stderr, reply->message);
            return reply->ok ? 0 : 1;
        }
    }

    // 1. Fonts, before any text is laid out; anything unstyled uses the body face.
    registerFonts();
    QApplication::setFont(themeFont(Theme::bodyFace(), 13));

    // 2. The one store.
    ProfileStore store(options, run.storeParts(), ProfileStore::Mode::firstScansHeld);
    StarPrompt *star = run.follow(store);
    if (openRequest) {
        // An unknown name ends this start before any window; a failed opening, once known.
        const std::variant<Profile, QString> target = OpenRequests::profileFor(store, *openRequest);
        if (const auto *unknown = std::get_if<QString>(&target)) {
            printLine(stderr, *unknown);
            return 1;
        }
        OpenRequests::perform(store, *openRequest, [](const std::optional<QString> &failure) {
            if (!failure)
                return;
            printLine(stderr, *failure);
            QCoreApplication::exit(1);
        });
    }

    // 3. The update controller, once.
    UpdateController updates(run.updateOptions());
    UpdateController::setInstance(&updates);

    // 4. The windows.
    AppShell shell(store);
    shell.setStarPrompt(star);
    AppShell::setInstance(&shell);
    QObject::connect(&shell, &AppShell::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    StoreSingleton::setInstance(&store);
    SharedProfileList profiles(&store);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Started at login, or by a launcher entry's --open: the tray icon and the bar, the window
    // only when asked for, so it never comes up in front of what was opened.
    const bool background = options.background || openRequest.has_value();
    if (background)
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
    AppWindows windows(&store, &engine, &shell, &updates);
    engine.load(tandrelViewUrl(QStringLiteral("Main")));
    if (engine.rootObjects().isEmpty())
        return 1;
    shell.setMainWindow(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    // The scans, the tray icon and the bar wait for the first frame: they would share the two
    // busiest moments of a start (the QML load and the first draw) with the /proc walk, the
    // keyring's start-up and windows of their own.
    afterFirstFrame(shell.mainWindow(), &store, [&store, &windows] {
        store.startScans();
        windows.showTrayAndBar();
    });
    // Nothing else to reach the app by, once the tray has had its time to appear: show the
    // window after all.
    if (background)
        QObject::connect(&windows.tray(), &TrayPanel::noTrayFound, &shell, [&shell] {
            if (!shell.livesOn())
                shell.showMainWindow();
        });
    windows.start();
    armScreenshotHook();

    if (run.handsOver())
        instance.setHandler([&](const QStringList &received, const SingleInstance::Answer &answer) {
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
        auto parsed = OpenRequests::parse(asked);
        if (auto *message = std::get_if<QString>(&parsed)) {
            answer({false, *message});
            return;
        }
        const OpenRequest request = std::get<OpenRequest>(parsed);
        const QString what = request.target == OpenRequest::Target::agy   ? QStringLiteral("agy")
                             : request.target == OpenRequest::Target::ide ? QStringLiteral("the IDE")
                                                                          : QStringLiteral("the app");
        const QString opening = request.byFolder ? QStringLiteral("Opening %1 in %2.").arg(what, *request.folder)
                                                 : QStringLiteral("Opening %1 for %2.").arg(what, request.name);
        OpenRequests::perform(store, request, [answer, opening](const std::optional<QString> &failure) {
            answer(failure ? SingleInstance::Reply{false, *failure} : SingleInstance::Reply{true, opening});
        });
    });

    return app.exec();
}
