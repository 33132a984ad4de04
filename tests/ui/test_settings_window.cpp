/*
 * Works the settings window with real clicks and keys and checks what reaches the store, the
 * preferences and the files on disk. Each test builds its own WindowsFixture, shows the settings
 * before asking for the window, and finds controls by object name. Effects that arrive through the
 * event loop are awaited with the QTRY macros, not read at once. Changes to environment variables
 * and to the script path outlast a fixture, so the tests that make them put the old values back at
 * their end.
 */
#include "windows_fixture.h"

#include "accessible_names.h"
#include "offscreen_screens.h"

#include "core/pins_file.h"
#include "homes/profile_home.h"
#include "launch/terminal_app.h"
#include "platform/autostart.h"
#include "usage/telemetry.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QScreen>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {
// Searches all levels below the window's content and gives null when nothing has that name, so a
// renamed control shows up as a failed check on the result.
QQuickItem *named(QQuickWindow *window, const QString &name)
{
    return window->contentItem()->findChild<QQuickItem *>(name);
}
}

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Changes the store while the window is open: the control has to follow without the window
    // being shown again.
    void horizontalOnlyWhileTheBarIsOn()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.store->setFloatingBar(false);
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(window);
        // The first screen is 900 pixels high, so the window gets its full size here.
        QCOMPARE(window->size(), QSize(440, 680));
        QQuickItem *horizontal = named(window, "horizontalToggle");
        QVERIFY(horizontal);
        QVERIFY(!horizontal->isEnabled());
        f.store->setFloatingBar(true);
        QVERIFY(horizontal->isEnabled());
    }

    // A fake Warp on PATH, iTerm never on Linux; a missing terminal stays selectable. The
    // desktop's own terminal and Ghostty are looked for in the usual folders as well, so they
    // read as this machine has them.
    void terminalPickerMarksMissingTerminals()
    {
        QTemporaryDir bin;
        QFile warp(bin.filePath("warp-terminal"));
        QVERIFY(warp.open(QIODevice::WriteOnly));
        warp.write("#!/bin/sh\n");
        warp.close();
        // A program found on PATH has to be executable, which a newly written file is not.
        warp.setPermissions(warp.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Replaces PATH instead of extending it, so the fake is the only program found that way.
        // This comes before the fixture is built, so the lookup sees it.
        qputenv("PATH", bin.path().toLocal8Bit());

        WindowsFixture f(WindowsFixture::Mode::demo);
        QStringList labels;
        for (const QVariant &entry : f.settings->terminalEntries())
            labels << entry.toMap().value("label").toString();
        // Builds the expected label from Terminal's own answer, for the two entries that depend on
        // the machine.
        const auto label = [](TerminalApp terminal) {
            return Terminal::displayName(terminal) + (Terminal::isInstalled(terminal) ? "" : "  (not installed)");
        };
        QCOMPARE(labels, (QStringList{label(TerminalApp::terminal), "iTerm  (not installed)",
                                      label(TerminalApp::ghostty), "Warp"}));

        f.settings->show();
        QQuickItem *picker = named(f.settings->window(), "terminalPicker");
        QVERIFY(picker);
        // Plays a choice by hand. Setting the index alone does not emit activated, which a combo
        // box sends only when a user picks, so the signal is invoked as well. Index 2 is Ghostty
        // in the order checked above.
        picker->setProperty("currentIndex", 2);
        QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 2));
        QCOMPARE(f.store->terminal(), "ghostty");
        // The other direction: a change in the store has to move the picker to Warp, index 3, even
        // after its index was set from outside.
        f.store->setTerminal("warp");
        QCOMPARE(picker->property("currentIndex").toInt(), 3);
        qputenv("PATH", path);
    }

    // The switch writes the login entry that starts the app in the background, and takes it away.
    void openAtLoginWritesAndRemovesTheEntry()
    {
        QTemporaryDir config;
        // An optional keeps a variable that was unset apart from one that was set but empty, so
        // that each can be restored as it was.
        const std::optional<QByteArray> saved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME")
                                                    ? std::optional(qgetenv("XDG_CONFIG_HOME"))
                                                    : std::nullopt;
        // Sends the login entry to a temporary folder, so the test does not touch the user's own
        // autostart.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        WindowsFixture f(WindowsFixture::Mode::normal);
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        // The clicks below need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *toggle = named(window, "loginToggle");
        QVERIFY(toggle);
        QVERIFY(!toggle->property("checked").toBool());
        // Aims 20 pixels in from the right edge at half height, then maps the point to the scene,
        // whose coordinates mouseClick takes as the window's.
        const QPoint knob = toggle->mapToScene(QPointF(toggle->width() - 20, toggle->height() / 2)).toPoint();

        QTest::mouseClick(window, Qt::LeftButton, {}, knob);
        QTRY_VERIFY(QFile::exists(Autostart::entryPath()));
        QFile entry(Autostart::entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // Without this argument in the entry, login would not start the app in the background.
        QVERIFY(entry.readAll().contains(Autostart::backgroundArgument));
        QVERIFY(toggle->property("checked").toBool());

        // The same point serves again, since the switch changes its state and not its place.
        QTest::mouseClick(window, Qt::LeftButton, {}, knob);
        QTRY_VERIFY(!QFile::exists(Autostart::entryPath()));
        QVERIFY(!toggle->property("checked").toBool());
        saved ? qputenv("XDG_CONFIG_HOME", *saved) : qunsetenv("XDG_CONFIG_HOME");
    }

    // The launcher switch is the store's preference, on until turned off, and kept for the next start.
    void launcherSwitchIsKept()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *toggle = named(window, "launcherToggle");
        QVERIFY(toggle);
        QVERIFY(toggle->property("checked").toBool());
        const QPoint knob = toggle->mapToScene(QPointF(toggle->width() - 20, toggle->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, {}, knob);
        QTRY_VERIFY(!f.store->launcherEntries());
        // A second store, built with no options, reads the saved preference as the next start
        // would. The first store's memory alone could not pass this.
        QVERIFY(!ProfileStore({}, ProfileStore::Mode::headless).launcherEntries());
        // Set through the store this time, so the open switch has to follow a change it did not
        // make.
        f.store->setLauncherEntries(true);
        QVERIFY(toggle->property("checked").toBool());
    }

    // The folder switch is the setup script's: turning it off runs the real script, which takes
    // the shell's folder function out and keeps the choice beside the pins; on undoes both.
    void folderSwitchGoesThroughTheScript()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        // Uses the real script from the folder named in the environment. The override holds for
        // the whole process and is cleared at the end of the test.
        ProfileHome::overrideScriptPathForTesting(qEnvironmentVariable("TANDREL_BIN_DIR") + QStringLiteral("/tandrel"));
        const QString bashrc = Paths::inRealHome(QStringLiteral(".bashrc"));
        // One line of the user's own, then an empty line, the marker comment and the function.
        // Turning the switch off has to leave just the first line, so the empty line before the
        // marker goes too.
        const QByteArray withFunction = "export A=1\n\n# Antigravity folder pins (managed by Tandrel)\nfunction agy { true; }\n";
        QFile rc(bashrc);
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(withFunction);
        rc.close();
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QQuickItem *toggle = named(window, "followPinsToggle");
        QVERIFY(toggle);
        QVERIFY(toggle->property("checked").toBool());
        const QPoint knob = toggle->mapToScene(QPointF(toggle->width() - 20, toggle->height() / 2)).toPoint();

        QTest::mouseClick(window, Qt::LeftButton, {}, knob);
        // Waits for the switch to be enabled again as well as for the saved choice, since a click
        // on a disabled switch would do nothing. A real script runs in between, hence 30 seconds
        // instead of the default 5.
        QTRY_VERIFY_WITH_TIMEOUT(!PinsFile::followed() && toggle->isEnabled(), 30000);
        QVERIFY(!toggle->property("checked").toBool());
        // Opened anew to read what the script left behind; the handle used for writing was closed
        // before.
        QVERIFY(rc.open(QIODevice::ReadOnly));
        QCOMPARE(rc.readAll(), QByteArray("export A=1\n"));
        rc.close();
        QCOMPARE(f.store->error(), QString());

        QTest::mouseClick(window, Qt::LeftButton, {}, knob);
        QTRY_VERIFY_WITH_TIMEOUT(PinsFile::followed() && toggle->isEnabled(), 30000);
        QVERIFY(toggle->property("checked").toBool());
        ProfileHome::overrideScriptPathForTesting(std::nullopt);
    }

    void turningStatisticsOffClearsCounts()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 3);
        // Asks for the id so that there is one to delete; otherwise the later check for its
        // absence would prove nothing.
        Telemetry::shared().installID();
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 3);
        QVERIFY(f.settings->shareUsage());

        f.settings->setShareUsage(false);
        // Opens the preferences again to look at what is stored, not at what Telemetry remembers.
        QVERIFY(!Preferences::open()->contains("telemetry.count.floating_bar_clicks"));
        QVERIFY(!Preferences::open()->contains("telemetry.id"));
        // The choice is stored as an explicit false; only the counts and the id are removed.
        QCOMPARE(Preferences::open()->value("telemetry.enabled").toBool(), false);
        // Counting while statistics are off has to be dropped, not saved up for later.
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 1);
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 0);

        // On again: counting starts from zero.
        f.settings->setShareUsage(true);
        // The result is 1: neither the first 3 nor the click made while off comes back.
        Telemetry::shared().count(Telemetry::Event::floatingBarClicks, 1);
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), 1);
    }

    // Escape and Ctrl+W close the window from wherever the focus is; an open terminal picker
    // takes the first Escape for itself.
    void keysClose_data()
    {
        // Key and modifiers travel as plain integers and are cast back when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromPicker");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier) << false;
        QTest::newRow("Escape with the picker open") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+W from the picker") << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
    }
    void keysClose()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromPicker);
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Key presses go to the item with the focus, so the test waits until there is one.
        QTRY_VERIFY(window->activeFocusItem());
        QQuickItem *picker = named(window, "terminalPicker");
        if (fromPicker) {
            picker->forceActiveFocus(Qt::TabFocusReason);
            // Only the Escape row opens the list. The Ctrl+W row just puts the focus on the closed
            // picker.
            if (key == Qt::Key_Escape) {
                QObject *popup = picker->property("popup").value<QObject *>();
                QMetaObject::invokeMethod(popup, "open");
                QTRY_VERIFY(popup->property("opened").toBool());
                // This Escape may close the list only. The one sent after the block is then the
                // second, and it closes the window.
                QTest::keyClick(window, Qt::Key_Escape);
                QTRY_VERIFY(!popup->property("visible").toBool());
                QVERIFY(window->isVisible());
            }
        }
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!window->isVisible());
        // It opens again as it was.
        f.settings->show();
        QTRY_VERIFY(window->isVisible());
    }

    // The window opens on the screen under the pointer, inside its available area (shorter,
    // its content scrolling, where the screen is lower than the window), and clear of the
    // floating bar wherever the bar is.
    void opensOnTheScreenClearOfTheBar_data()
    {
        QTest::addColumn<QPoint>("pointer");
        // A null point is also (0, 0), so that corner cannot be used as a bar position in this
        // table.
        QTest::addColumn<QPoint>("bar"); // the bar's top-left; none when null
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("low"); // the screen is lower than the window
        // The point (700, 450) lies on the first screen, 1440 by 900.
        QTest::newRow("no bar") << QPoint(700, 450) << QPoint() << false << false;
        QTest::newRow("bar in the middle") << QPoint(700, 450) << QPoint(700, 150) << false << false;
        QTest::newRow("bar at the left") << QPoint(700, 450) << QPoint(10, 10) << false << false;
        QTest::newRow("bar across the middle") << QPoint(700, 450) << QPoint(200, 400) << true << false;
        // x = 1900 lies on the second screen, which starts at 1440. It is 600 pixels high, less
        // than the window's 680.
        QTest::newRow("low screen") << QPoint(1900, 300) << QPoint() << false << true;
        QTest::newRow("low screen, bar in the middle") << QPoint(1900, 300) << QPoint(1900, 100) << false << true;
    }
    void opensOnTheScreenClearOfTheBar()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, bar);
        QFETCH(bool, across);
        QFETCH(bool, low);
        QCursor::setPos(pointer);
        // Some platforms ignore setPos; the window would then open for another position than the
        // row describes.
        if (QCursor::pos() != pointer)
            QSKIP("this platform does not move the pointer");
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work", "Acme", "Team", "Home"});
        // Has to be known before the window is shown, as its place is chosen on opening.
        f.settings->keepClearOf(f.bar.get());
        QQuickWindow *barWindow = nullptr;
        if (!bar.isNull()) {
            // The direction is set before the bar is turned on, so it appears in the right shape.
            f.store->setFloatingBarHorizontal(across);
            f.store->setFloatingBar(true);
            f.bar->update();
            barWindow = f.bar->window();
            QVERIFY(QTest::qWaitForWindowExposed(barWindow));
            // Moved once it is on screen, and the position is awaited, so the settings window is
            // placed against the bar's final spot.
            barWindow->setPosition(bar);
            QTRY_COMPARE(barWindow->position(), bar);
        }
        f.settings->show();
        QQuickWindow *window = f.settings->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QScreen *screen = QGuiApplication::screenAt(pointer);
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        // Uses the frame, so a title bar or border has to fit in as well.
        QTRY_VERIFY2(area.contains(window->frameGeometry()), qPrintable(QDebug::toString(window->frameGeometry())));
        // On the low screen the frame fills the available height exactly, 600 less whatever the
        // desktop reserves. Elsewhere the content keeps its 680.
        if (low)
            QCOMPARE(window->frameGeometry().height(), area.height());
        else
            QCOMPARE(window->height(), 680);
        if (barWindow)
            QVERIFY2(!window->frameGeometry().intersects(barWindow->geometry()),
                     qPrintable(QDebug::toString(window->frameGeometry()) + QDebug::toString(barWindow->geometry())));
    }

    void everyControlIsNamed()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.settings->window()));
        // Collects all controls without a name, so that one failure message lists them together.
        const QStringList unnamed = AccessibleNames::unnamedItems(f.settings->window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    }
};

// Written by hand instead of with a QtTest macro, because the screens have to be described before
// the application exists.
int main(int argc, char *argv[])
{
    // A laptop's screen and, right of it, a low one.
    OffscreenScreens screens({QRect(0, 0, 1440, 900), QRect(1440, 0, 1024, 600)});
    // The platform sets up its screens when the application is constructed, so it has to come
    // after the two above.
    QApplication app(argc, argv);
    SettingsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_settings_window.moc"
