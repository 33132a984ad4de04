// The app's own commands and the main window's life, against a demo-mode store.
#include "demo_options.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/floating_bar/bar_menu.h"
#include "ui/updates/update_controller.h"

#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class TestAppShell : public QObject
{
    Q_OBJECT

    static StartOptions demo() { return demoOptions(); }

private slots:
    void newProfileOnlyEverShowsTheSheet()
    {
        ProfileStore store(demo());
        AppShell shell(store);
        shell.newProfile();
        QVERIFY(store.showNewProfile());
        shell.newProfile(); // pressed again while shown
        QVERIFY(store.showNewProfile());
    }

    void floatingBarCommandAndItsTitle()
    {
        ProfileStore store(demo());
        AppShell shell(store);
        const bool first = store.floatingBar();
        QSignalSpy titles(&shell, &AppShell::floatingBarTitleChanged);
        shell.toggleFloatingBar();
        QCOMPARE(store.floatingBar(), !first);
        shell.toggleFloatingBar();
        QCOMPARE(store.floatingBar(), first);
        QCOMPARE(titles.count(), 2);
        // Switched on elsewhere (settings, tray panel): the title follows.
        store.setFloatingBar(true);
        QCOMPARE(shell.floatingBarTitle(), QStringLiteral("Hide Floating Bar"));
        store.setFloatingBar(false);
        QCOMPARE(shell.floatingBarTitle(), QStringLiteral("Show Floating Bar"));
    }

    // Closing the main window quits only when neither the tray icon nor the bar is shown.
    void closingQuitsOnlyWhenNothingElseIsShown_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("quits");
        QTest::newRow("nothing else") << false << false << true;
        QTest::newRow("tray") << true << false << false;
        QTest::newRow("bar") << false << true << false;
        QTest::newRow("both") << true << true << false;
    }
    void closingQuitsOnlyWhenNothingElseIsShown()
    {
        QFETCH(bool, tray);
        QFETCH(bool, bar);
        QFETCH(bool, quits);
        ProfileStore store(demo());
        store.setFloatingBar(bar);
        AppShell shell(store);
        shell.setTrayShown(tray);
        QSignalSpy quit(&shell, &AppShell::quitRequested);
        shell.mainWindowClosed();
        QCOMPARE(quit.count(), quits ? 1 : 0);
    }

    // The window was closed while the bar kept the app alive; hiding the bar as well must
    // not leave a running app with nothing on screen.
    void lastWayInGoneBringsTheWindowBack()
    {
        ProfileStore store(demo());
        store.setFloatingBar(true);
        AppShell shell(store);
        QQuickWindow window;
        shell.setMainWindow(&window);
        window.show();
        window.close();
        shell.mainWindowClosed();
        QVERIFY(!window.isVisible());
        shell.setTrayShown(true);
        store.setFloatingBar(false);
        QVERIFY(!window.isVisible()); // the tray icon still leads back
        shell.setTrayShown(false);
        QVERIFY(window.isVisible());
    }

    // Quit is offered by the tray panel and by the bar's menu, which on a desktop without a
    // tray is all that is left once the main window is closed; either ends the app.
    void quitFromTheSideWindows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("floating bar menu") << "bar";
        QTest::newRow("tray panel") << "tray";
    }
    void quitFromTheSideWindows()
    {
        QFETCH(QString, from);
        ProfileStore store(demo());
        StoreSingleton::setInstance(&store);
        SharedProfileList profiles(&store);
        AppShell shell(store);
        UpdateController::Options options;
        options.currentVersion = "1.0";
        options.scheduled = false;
        UpdateController updates(options);
        QQmlApplicationEngine engine;
        AppWindows windows(&store, &engine, &shell, &updates);
        QSignalSpy quit(&shell, &AppShell::quitRequested);
        if (from == QLatin1String("bar")) {
            const QList<BarMenuEntry> menu = BarMenu::entries(store);
            QCOMPARE(menu.constLast().text, QStringLiteral("Quit"));
            windows.bar().perform(menu.constLast());
        } else {
            windows.tray().quit();
        }
        QCOMPARE(quit.count(), 1);
        StoreSingleton::setInstance(nullptr);
    }

    // Ctrl+W in the main window does what its close button does: the window goes, and the
    // app with it unless the tray or the bar still leads back.
    void ctrlWClosesTheMainWindow_data()
    {
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("quits");
        QTest::newRow("bar shown: lives on") << true << false;
        QTest::newRow("nothing else: quits") << false << true;
    }
    void ctrlWClosesTheMainWindow()
    {
        QFETCH(bool, bar);
        QFETCH(bool, quits);
        ProfileStore store(demo());
        store.setFloatingBar(bar);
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
        AppWindows windows(&store, &engine, &shell, &updates);
        engine.load(tandrelViewUrl(QStringLiteral("Main")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        shell.setMainWindow(window);
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QSignalSpy quit(&shell, &AppShell::quitRequested);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(quit.count(), quits ? 1 : 0);
        AppShell::setInstance(nullptr);
        UpdateController::setInstance(nullptr);
        StoreSingleton::setInstance(nullptr);
    }

    void openProfileAtSelectsThatProfile_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("exists");
        QTest::newRow("first") << 0 << true;
        QTest::newRow("second") << 1 << true;
        QTest::newRow("past the end") << 9 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void openProfileAtSelectsThatProfile()
    {
        QFETCH(int, index);
        QFETCH(bool, exists);
        ProfileStore store(demo());
        AppShell shell(store);
        QVERIFY(store.profiles().size() >= 2 && store.profiles().size() < 9);
        store.setSelection(store.profiles().last().id);
        const auto before = store.selection();
        shell.openProfileAt(index);
        QCOMPARE(store.selection(), exists ? std::optional(store.profiles().at(index).id) : before);
        QVERIFY(store.error().isEmpty());
    }
};

QTEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
