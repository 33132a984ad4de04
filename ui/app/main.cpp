#include "build_settings.h"
#include "cli/command_line.h"
#include "cli/display_choice.h"
#include "cli/open_request.h"
#include "cli/single_instance.h"
#include "cli/remove_request.h"
#include "cli/status_command.h"
#include "core/raw_arguments.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/app/first_frame.h"
#include "ui/app/hand_over.h"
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
#include <optional>
#include <variant>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

void printLine(FILE *stream, const QString &text)
{
    if (!text.isEmpty())
        fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

// What is answered before anything starts, needing no display: help, version, a mistake,
// --status and --remove. Nothing when the app is to run.
std::optional<int> answeredAtOnce(const CommandLine &line, int &argc, char **argv)
{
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
    if (line.options.status) {
        QCoreApplication app(argc, argv);
        return StatusCommand::run(line.options);
    }
    if (line.options.remove) {
        QCoreApplication app(argc, argv);
        return RemoveRequests::run(line.options);
    }
    return std::nullopt;
}

// With no display a running instance can still take the request; else this start ends here.
// The bare application object ends with it: one made and ended before the QApplication leaves
// Qt's accessibility bridge with no windows to show a screen reader.
int withoutDisplay(const RunSetup &run, const StartOptions &options, int &argc, char **argv)
{
    if (run.handsOver()) {
        QCoreApplication probe(argc, argv);
        if (const auto reply = SingleInstance::forward(handOverArguments(options)))
            return HandOver::report(*reply);
    }
    printLine(stderr, QStringLiteral("tandrel-app: no display to show Tandrel on (neither DISPLAY nor WAYLAND_DISPLAY is set)."));
    printLine(stderr, QStringLiteral("Use tandrel-app --status to list the profiles without one."));
    return 1;
}

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    QApplication::setOrganizationName(QStringLiteral("Tandrel"));
    QApplication::setDesktopFileName(QString::fromLatin1(BuildSettings::appId));
    // The main window may close while the tray icon or the bar keeps the app alive.
    QApplication::setQuitOnLastWindowClosed(false);
    // The app draws its own light look; the plain style keeps the desktop's theme out.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Fonts before any text is laid out; anything unstyled uses the body face.
    registerFonts();
    QApplication::setFont(themeFont(Theme::bodyFace(), 13));
}

// This start's own --open, read where it was given (false: a mistake, said), with the options
// to hand over made to mean the same from the running app's folder.
bool readOpenRequest(StartOptions &options, std::optional<OpenRequest> &request)
{
    auto parsed = OpenRequests::parse(options);
    if (auto *message = std::get_if<QString>(&parsed)) {
        printLine(stderr, *message);
        return false;
    }
    request = std::get<OpenRequest>(parsed);
    options = HandOver::withAbsoluteFolder(options, *request);
    return true;
}

// This start's own --open: an unknown name ends it before any window (false); a failed
// opening, once known.
bool openAtStart(ProfileStore &store, const OpenRequest &request)
{
    const std::variant<Profile, QString> target = OpenRequests::profileFor(store, request);
    if (const auto *unknown = std::get_if<QString>(&target)) {
        printLine(stderr, *unknown);
        return false;
    }
    OpenRequests::perform(store, request, [](const std::optional<QString> &failure) {
        if (!failure)
            return;
        printLine(stderr, *failure);
        QCoreApplication::exit(1);
    });
    return true;
}

// Once the main window is loaded: the scans, the tray icon and the bar wait for its first
// frame, since they would share the two busiest moments of a start (the QML load and the first
// draw) with the /proc walk, the keyring's start-up and windows of their own.
void startTheRest(ProfileStore &store, AppShell &shell, AppWindows &windows, bool background)
{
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
    const CommandLine line = readCommandLine(arguments);
    if (const std::optional<int> status = answeredAtOnce(line, argc, argv))
        return *status;

    StartOptions options = withExactFolders(line.options, RawArguments::all());
    std::optional<OpenRequest> openRequest;
    if (options.opens() && !readOpenRequest(options, openRequest))
        return 2;

    RunSetup run(options);
    if (!displayAvailable())
        return withoutDisplay(run, options, argc, argv);
    preferXWaylandOnWayland();
    chooseSceneGraph();
    QApplication app(argc, argv);
    // Claimed before the store reads anything: a running instance, or one started at the same
    // moment, takes the request over and this start only reports what it said.
    SingleInstance instance;
    if (run.handsOver())
        if (const auto reply = instance.claim(handOverArguments(options)))
            return HandOver::report(*reply);
    setUpApplication();

    // The one store, and the update controller once.
    ProfileStore store(options, run.storeParts(), ProfileStore::Mode::firstScansHeld);
    StarPrompt *star = run.follow(store);
    if (openRequest && !openAtStart(store, *openRequest))
        return 1;
    UpdateController updates(run.updateOptions());
    UpdateController::setInstance(&updates);

    // The windows.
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
    startTheRest(store, shell, windows, background);
    armScreenshotHook();
    if (run.handsOver())
        instance.setHandler(HandOver::handler(store, shell));
    return app.exec();
}
