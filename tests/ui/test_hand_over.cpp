// What the running app does with another start's arguments, and what that start is told,
// over a demo store and the real main window.
#include "demo_options.h"
#include "cli/command_line.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/app/hand_over.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/updates/update_controller.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

class TestHandOver : public QObject
{
    Q_OBJECT

    // Hands `arguments` (as another start sends them) to the handler; its reply once given.
    static std::optional<SingleInstance::Reply> handOver(const SingleInstance::Handler &handler, const QStringList &arguments)
    {
        std::optional<SingleInstance::Reply> reply;
        handler(arguments, [&reply](const SingleInstance::Reply &given) { reply = given; });
        if (!QTest::qWaitFor([&reply] { return reply.has_value(); }, 10000))
            qWarning("no reply");
        return reply;
    }

private slots:
    // A plain second start brings the hidden window forward; --background leaves it hidden.
    void plainStartShowsTheWindow_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("said");
        QTest::newRow("plain") << QStringList{} << true << "Tandrel is already running; its window was brought forward.";
        QTest::newRow("background") << QStringList{"--background"} << false << "Tandrel is already running.";
    }
    void plainStartShowsTheWindow()
    {
        QFETCH(QStringList, sent);
        QFETCH(bool, shown);
        QFETCH(QString, said);
        ProfileStore store(demoOptions());
        StoreSingleton::setInstance(&store);
        SharedProfileList profiles(&store);
        AppShell shell(store);
        AppShell::setInstance(&shell);
        UpdateController::Options options;
        options.currentVersion = "1.0";
        options.scheduled = false;
        UpdateController updates(options);
        UpdateController::setInstance(&updates);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("visible"), false}});
        AppWindows windows(&store, &engine, &shell, &updates);
        engine.load(tandrelViewUrl(QStringLiteral("Main")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        shell.setMainWindow(window);
        QVERIFY(!window->isVisible());

        const auto reply = handOver(HandOver::handler(store, shell), QStringList{QStringLiteral("tandrel-app")} + sent);
        QVERIFY(reply && reply->ok);
        QCOMPARE(reply->message, said);
        QCOMPARE(window->isVisible(), shown);
        AppShell::setInstance(nullptr);
        UpdateController::setInstance(nullptr);
        StoreSingleton::setInstance(nullptr);
    }

    // A relative folder is read where the start was made: the arguments it hands over name the
    // folder itself, whatever folder the running app reads them in.
    void relativeFolderMeansTheStartsFolder_data()
    {
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("--in") << QStringList{"--open", "Work", "--agy", "--in", "sub"};
        QTest::newRow("--open-folder") << QStringList{"--open-folder", "sub", "--agy"};
    }
    void relativeFolderMeansTheStartsFolder()
    {
        QFETCH(QStringList, sent);
        QTemporaryDir started;
        QTemporaryDir running;
        QVERIFY(QDir(started.path()).mkdir(QStringLiteral("sub")));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(started.path()));
        const StartOptions options = readCommandLine(QStringList{QStringLiteral("tandrel-app")} + sent).options;
        const auto request = OpenRequests::parse(options);
        QVERIFY(std::holds_alternative<OpenRequest>(request));
        const QStringList handed = handOverArguments(HandOver::withAbsoluteFolder(options, std::get<OpenRequest>(request)));

        QVERIFY(QDir::setCurrent(running.path()));
        const auto received = OpenRequests::parse(readCommandLine(handed).options);
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(std::holds_alternative<OpenRequest>(received), qPrintable(handed.join(' ')));
        QCOMPARE(std::get<OpenRequest>(received).folder, std::optional<QString>(started.path() + QStringLiteral("/sub")));
    }

    void openingTexts_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("byFolder");
        QTest::addColumn<QString>("said");
        QTest::newRow("agy") << int(OpenRequest::Target::agy) << false << "Opening agy for work.";
        QTest::newRow("IDE") << int(OpenRequest::Target::ide) << false << "Opening the IDE for work.";
        QTest::newRow("app") << int(OpenRequest::Target::app) << false << "Opening the app for work.";
        QTest::newRow("by folder") << int(OpenRequest::Target::agy) << true << "Opening agy in /src/shop.";
        QTest::newRow("the IDE by folder") << int(OpenRequest::Target::ide) << true << "Opening the IDE in /src/shop.";
    }
    void openingTexts()
    {
        QFETCH(int, target);
        QFETCH(bool, byFolder);
        const OpenRequest request{QStringLiteral("work"), OpenRequest::Target(target), QStringLiteral("/src/shop"), byFolder};
        QTEST(HandOver::openingText(request), "said");
    }
};

QTEST_MAIN(TestHandOver)
#include "test_hand_over.moc"
