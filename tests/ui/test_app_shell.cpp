// The app's own commands and the main window's life, against a demo-mode store.
#include "core/profile_store.h"
#include "ui/app/app_shell.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

class TestAppShell : public QObject
{
    Q_OBJECT

    static QStringList demo() { return {QStringLiteral("tandrel-app"), QStringLiteral("-demo")}; }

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
