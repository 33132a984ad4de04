#include "windows_fixture.h"

#include "accessible_names.h"
#include "offscreen_screens.h"

#include "ui/tray/panel_placement.h"
#include "store_test_seam.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QQuickWindow>
#include <QtTest>

namespace {
// Visible items of that name, in the order they are drawn (delegates are not QObject children).
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    // An invisible item ends the walk for its whole subtree, so a hidden row contributes none of
    // its buttons.
    if (!item->isVisible())
        return;
    // A match does not stop the descent: items of the same name nested below it are collected too.
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

QList<QQuickItem *> named(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> found;
    collect(window->contentItem(), name, found);
    return found;
}

// An empty string becomes an absent value, so signedIn("", "") is a sign-in with neither email nor
// plan, which is different from being signed out.
AgyAuth signedIn(const QString &email, const QString &plan)
{
    AgyAuth auth;
    auth.loggedIn = true;
    auth.email = email.isEmpty() ? std::nullopt : std::optional(email);
    auth.plan = plan.isEmpty() ? std::nullopt : std::optional(plan);
    return auth;
}

void click(QQuickWindow *window, QQuickItem *item)
{
    // The item's centre is mapped to scene coordinates, which are the window's own, so the click
    // lands where the item is now. An item scrolled out of view has to be brought into view first.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}
}

class TrayPanelTest : public QObject {
    Q_OBJECT

private slots:
    void headerCountsProfilesNotSessions()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        const QList<Profile> list = f.profiles({"Work", "Acme"});
        StoreTestSeam(*f.store).setSessions({{list[1].home, 2}});
        f.tray->showPanel();
        QQuickWindow *window = f.tray->window();
        QVERIFY(window);
        QCOMPARE(named(window, "runningCount").value(0)->property("text").toString(), "1 running");
        // A screen reader reads the count too.
        QCOMPARE(QAccessible::queryAccessibleInterface(named(window, "runningCount").value(0))->text(QAccessible::Name), "1 running");
        StoreTestSeam(*f.store).setSessions({});
        QCOMPARE(named(window, "runningCount").value(0)->property("text").toString(), "0 running");
        StoreTestSeam(*f.store).setDesktopOpen({list[1].id, list[2].id});
        QCOMPARE(named(window, "runningCount").value(0)->property("text").toString(), "2 running");
    }

    // Every profile is listed, also those hidden from the bar; the status line follows the sign-in.
    void rowsShowSignInState()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        // Five names make six profiles. The last, list[5], is hidden from the bar and gets no
        // sign-in entry below.
        QList<Profile> list = f.profiles({"Mail", "Plan", "Neither", "Out", "Unread"});
        list[5].barHidden = true;
        f.store->setProfiles(list);
        AgyAuth out;
        out.loggedIn = false;
        StoreTestSeam(*f.store).setAuth({{list[0].id, signedIn("me@example.org", "Pro")},
                          {list[1].id, signedIn("mail@example.org", "")},
                          {list[2].id, signedIn("", "Ultra")},
                          {list[3].id, signedIn("", "")},
                          {list[4].id, out}});
        f.tray->showPanel();
        QQuickWindow *window = f.tray->window();
        QVERIFY(window);
        QStringList lines;
        for (QQuickItem *line : named(window, "statusLine"))
            lines << line->property("text").toString();
        // The email wins over the plan: the first profile has both and shows only the address. The
        // plan comes next, then plain "Signed in". The sixth profile, whose sign-in is not known,
        // shows no status line at all, hence five lines for six terminal buttons.
        QCOMPARE(lines, (QStringList{"me@example.org", "mail@example.org", "Ultra", "Signed in", "Not signed in"}));
        QCOMPARE(named(window, "terminalButton").size(), 6);
    }

    void appButtonOnlyWithTheApp()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work"});
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        f.tray->showPanel();
        QCOMPARE(named(f.tray->window(), "appButton").size(), 0);
        StoreTestSeam(*f.store).setDesktopInstalled(true);
        // One button for "Work" and one for the profile the list starts with; they appear in the
        // panel that is already open.
        QCOMPARE(named(f.tray->window(), "appButton").size(), 2);
    }

    // One click on the round terminal button is one tray click and one opening, not also the row's.
    void terminalButtonIsNotAlsoARowClick()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        const QList<Profile> list = f.profiles({"Work"});
        StoreTestSeam(*f.store).setDesktopInstalled(true);
        f.tray->showPanel();
        QQuickWindow *window = f.tray->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Index 1 is the row of "Work", matching profiles()[1] below.
        click(window, named(window, "terminalButton").at(1));
        QCOMPARE(WindowsFixture::counted("menu_bar_clicks"), 1);
        QCOMPARE(WindowsFixture::counted("agy_opens"), 1);
        // With the desktop app installed, a click that also reached the row would show here or as
        // a second tray click.
        QCOMPARE(WindowsFixture::counted("desktop_opens"), 0);
        QCOMPARE(f.store->profiles()[1].lastLaunched.has_value(), true);
    }

    void rowClickOpensAgyWithoutTheApp()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        const QList<Profile> list = f.profiles({"Work"});
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        // Calls the row's handler directly, without showing the panel; the id is passed as text
        // without braces.
        f.tray->rowClicked(list[1].id.toString(QUuid::WithoutBraces));
        QCOMPARE(WindowsFixture::counted("menu_bar_clicks"), 1);
        QCOMPARE(WindowsFixture::counted("agy_opens"), 1);
    }

    void barButtonFollowsTheStore()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({});
        f.tray->showPanel();
        QQuickItem *button = named(f.tray->window(), "barButton").value(0);
        QVERIFY(button);
        f.store->setFloatingBar(false);
        QCOMPARE(button->property("symbol").toString(), "rectangle.portrait");
        f.store->setFloatingBar(true);
        QCOMPARE(button->property("symbol").toString(), "rectangle.portrait.fill");
        // Return and Enter press the focused button, as Space does.
        QVERIFY(QTest::qWaitForWindowExposed(f.tray->window()));
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(f.tray->window(), Qt::Key_Return);
        QVERIFY(!f.store->floatingBar());
        QTest::keyClick(f.tray->window(), Qt::Key_Enter);
        QVERIFY(f.store->floatingBar());
    }

    // Without a place from the tray, the panel opens against the pointer; in the lower half of
    // the screen it opens above it, and stays above it when rows are added while it is open.
    void panelGrowsAwayFromThePointer()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work"});
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // On a 1080-pixel-high screen with nothing reserved, bottom() is 1079 and the pointer sits
        // at y = 1039, well into the lower half.
        const QPoint pointer(area.center().x(), area.bottom() - 40);
        QCursor::setPos(pointer);
        if (QCursor::pos() != pointer)
            QSKIP("this platform does not move the pointer");
        f.tray->showPanel();
        QQuickWindow *window = f.tray->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->geometry().bottom() < pointer.y());
        const int before = window->height();

        // Replaces the profiles while the panel is open, adding two rows. The new height and
        // position may arrive later, so both are polled.
        f.profiles({"Work", "Acme", "Client"});
        QTRY_VERIFY(window->height() > before);
        QTRY_VERIFY(window->geometry().bottom() < pointer.y());
        // Staying above is not enough, the panel must also stay near: with the pointer at 1039,
        // its bottom edge has to lie between 1031 and 1038.
        QVERIFY(window->geometry().bottom() >= pointer.y() - 8);
    }

    // Without a tray, the app keeps looking for one for a while (the desktop's panel may come up
    // after it at login): the no-tray notice waits until it is clear that none came, and is not
    // due before the look has even begun (the main window reads it as it loads).
    void lookingForATrayHoldsTheNoticeBack()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        if (f.tray->available())
            QSKIP("this display has a tray");
        QSignalSpy noTray(f.tray.get(), &TrayPanel::noTrayFound);
        QVERIFY(!f.tray->noticeDue());
        f.tray->install();
        QVERIFY(!f.tray->noticeDue());
        QVERIFY(noTray.wait(TrayPanel::trayWaitMs + 2000));
        QVERIFY(!f.tray->iconShown());
        QVERIFY(f.tray->noticeDue());
    }

    // 25 profiles on a 1920 × 1080 screen, the tray icon at its top or bottom edge: the panel
    // opens beside the icon without covering it, fits the room there, keeps its header and
    // footer in view and scrolls its rows, so the last profile and Quit can be reached.
    void manyProfilesScrollBesideTheIcon_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::newRow("tray at the top") << QRect(1880, 2, 24, 24);
        QTest::newRow("tray at the bottom") << QRect(1880, 1054, 24, 24);
    }
    void manyProfilesScrollBesideTheIcon()
    {
        QFETCH(QRect, icon);
        WindowsFixture f(WindowsFixture::Mode::normal);
        QStringList names;
        // 24 names, plus the profile the list starts with, make the 25.
        for (int i = 1; i <= 24; ++i)
            names << QStringLiteral("P%1").arg(i);
        f.profiles(names);
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        f.tray->showPanelAgainst(icon);
        QQuickWindow *window = f.tray->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The icon rectangles are fixed numbers for this screen size, so any other available area
        // would make the checks below meaningless.
        QCOMPARE(area.size(), QSize(1920, 1080));
        QTRY_VERIFY2(area.contains(window->geometry()), qPrintable(QDebug::toString(window->geometry())));
        // The top icon covers y = 2 to 25, so the panel's top may be at most 33; the bottom icon
        // starts at 1054, so the panel's bottom must reach at least 1046.
        QVERIFY2(!window->geometry().intersects(icon), qPrintable(QDebug::toString(window->geometry())));
        // Against the icon: within a few points of it.
        QVERIFY(icon.top() > area.center().y() ? window->geometry().bottom() >= icon.top() - 8
                                               : window->geometry().top() <= icon.bottom() + 8);
        QVERIFY(window->height() > 600);

        const QRect inside(QPoint(0, 0), window->size());
        QQuickItem *quit = nullptr;
        for (QQuickItem *button : named(window, "quitButton"))
            quit = button;
        QVERIFY(quit);
        // toAlignedRect rounds outwards, so a button that sticks out by a fraction of a pixel
        // fails too.
        QVERIFY(inside.contains(quit->mapRectToScene(QRectF(0, 0, quit->width(), quit->height())).toAlignedRect()));

        QQuickItem *rows = named(window, "panelRowsView").value(0);
        QVERIFY(rows);
        const QRect rowsShown = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height())).toAlignedRect();
        QVERIFY(inside.contains(rowsShown));
        QVERIFY(named(window, "panelScrollBar").value(0));
        // Visibility says nothing about clipping: rows scrolled out of view are still found by
        // name, so whether the last one can be seen has to be judged from its position.
        QQuickItem *last = named(window, "terminalButton").constLast();
        // The frame of the rows is fixed, while the button's position is mapped afresh on every
        // call and so follows the scrolling.
        const auto lastShown = [&] {
            return rowsShown.contains(last->mapRectToScene(QRectF(0, 0, last->width(), last->height())).toAlignedRect());
        };
        // The last row must start out of view, or the scrolling below would prove nothing.
        QVERIFY(!lastShown());
        // Scrolled to the end (the wheel's flick is Flickable's own), the last row is in view.
        rows->setProperty("contentY", rows->property("contentHeight").toReal() - rows->height());
        QTRY_VERIFY(lastShown());
        click(window, last);
        QCOMPARE(WindowsFixture::counted("agy_opens"), 1);
        QVERIFY(f.store->profiles().last().lastLaunched.has_value());
    }

    // The panel beside a tray strip along any edge, never over it.
    void placedBesideTheStrip_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("maxHeight");
        // Centred on the icon, the panel would run past the right edge, so x is held at 1920 - 320
        // = 1600. It starts 2 below the area's top, at 30, which leaves 1080 - 30 = 1050 of
        // height.
        QTest::newRow("strip at the top") << QRect(1880, 2, 24, 24) << QRect(0, 28, 1920, 1052)
                                          << QRect(QPoint(1600, 30), QSize(320, 1050)) << 1050;
        // Mirrored: the panel ends 2 above the area's bottom, at 1050, and with the full height of
        // 1050 it starts at 0.
        QTest::newRow("strip at the bottom") << QRect(1880, 1054, 24, 24) << QRect(0, 0, 1920, 1052)
                                             << QRect(QPoint(1600, 0), QSize(320, 1050)) << 1050;
        // Here the gap of 2 is sideways, x = 28 + 2 = 30, so the whole height of 1080 is
        // available.
        QTest::newRow("strip on the left") << QRect(2, 500, 24, 24) << QRect(28, 0, 1892, 1080)
                                           << QRect(QPoint(30, 0), QSize(320, 1080)) << 1080;
        // With room on both sides the panel is centred: the icon's integer centre is x = 911, and
        // 911 - 160 = 751. The height of 300 is below the limit and stays as it is.
        QTest::newRow("short list, strip at the top") << QRect(900, 2, 24, 24) << QRect(0, 28, 1920, 1052)
                                                      << QRect(QPoint(751, 30), QSize(320, 300)) << 1050;
    }
    void placedBesideTheStrip()
    {
        QFETCH(QRect, icon);
        QFETCH(QRect, area);
        QFETCH(QRect, expected);
        QFETCH(int, maxHeight);
        // 1328 is taller than every area in the table, so those rows test the height limit;
        // expected holds the size after that limit is applied.
        const int natural = expected.height() == 300 ? 300 : 1328;
        const PanelPlacement placed = panelPlacement(icon, QSize(320, natural), area);
        QCOMPARE(placed.maxHeight, maxHeight);
        QCOMPARE(QRect(placed.topLeft, QSize(320, std::min(natural, placed.maxHeight))), expected);
    }

    void escapeClosesThePanel()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.tray->showPanel();
        QQuickWindow *window = f.tray->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    void everyControlIsNamed()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        // With the app installed the rows carry their app buttons as well, so these are checked
        // for names too.
        StoreTestSeam(*f.store).setDesktopInstalled(true);
        f.profiles({"Work", "Acme"});
        f.tray->showPanel();
        QVERIFY(QTest::qWaitForWindowExposed(f.tray->window()));
        const QStringList unnamed = AccessibleNames::unnamedItems(f.tray->window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    }
};

int main(int argc, char *argv[])
{
    // Must come before QApplication, whose constructor loads the platform plugin and with it the
    // screens.
    OffscreenScreens screens({QRect(0, 0, 1920, 1080)});
    QApplication app(argc, argv);
    TrayPanelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_tray_panel.moc"
