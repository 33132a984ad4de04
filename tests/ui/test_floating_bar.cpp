#include "windows_fixture.h"

#include "accessible_names.h"
#include "offscreen_screens.h"

#include "core/preference_store.h"
#include "ui/floating_bar/bar_menu.h"
#include "ui/floating_bar/floating_bar_frame.h"
#include "store_test_seam.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

namespace {
using Action = BarMenuEntry::Action;

// The bar's menus are widgets, not QML popups, so they are looked for among the application's
// top-level widgets. Null when none is open.
QMenu *shownMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Walks the visual tree breadth first, since delegates need not be QObject children. Badges on one
// level come out in their parent's order, and tests rely on that: index 0 is Main, index 1 the
// first profile the test named.
QList<QQuickItem *> badges(QQuickWindow *window)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> todo{window->contentItem()};
    while (!todo.isEmpty()) {
        QQuickItem *item = todo.takeFirst();
        if (item->objectName() == QLatin1String("barIcon"))
            found.append(item);
        todo.append(item->childItems());
    }
    return found;
}

// Searches by QObject parent, unlike badges(), so it suits items declared in the QML and not those
// made by a repeater. Null when there is none.
QQuickItem *named(QQuickWindow *window, const QString &name)
{
    return window->contentItem()->findChild<QQuickItem *>(name);
}

// Where an item lies on the screen.
QRect onScreen(QQuickItem *item)
{
    // Rounds outwards to whole pixels: an item 40 wide at x 10.4 covers 10 to 51, so a containment
    // test on the result cannot miss a partly covered pixel.
    return QRectF(item->mapToGlobal(QPointF(0, 0)), item->size()).toAlignedRect();
}

// The badge is wholly inside the strip's shown part, so a click on it reaches it.
bool shownInStrip(QQuickWindow *window, QQuickItem *badge)
{
    QQuickItem *strip = named(window, QStringLiteral("barStrip"));
    return strip && onScreen(strip).contains(onScreen(badge));
}

// One notch is 120 units of angle. Negative notches scroll on towards the last badge, positive
// ones back. The delta is vertical for a bar lying across too, as an ordinary mouse wheel sends
// it.
void wheel(QQuickWindow *window, QQuickItem *over, int notches)
{
    const QPointF local = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(window, &event);
}

// The fixture puts Main in front of the names it is given, so a bar of 25 badges needs 24 names:
// P1 to P24.
QStringList manyNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("P%1").arg(i);
    return names;
}

// A menu as lines: "text" or "text -> action", submenu entries indented, "--" for a divider.
QStringList lines(const QList<BarMenuEntry> &entries, const QString &indent = {})
{
    QStringList out;
    for (const BarMenuEntry &entry : entries) {
        if (entry.divider) {
            out << indent + "--";
            continue;
        }
        out << indent + entry.text;
        // An entry without a submenu adds nothing here. "Show in Bar" holding Hidden becomes two
        // lines, "Show in Bar" and "  Hidden".
        out << lines(entry.submenu, indent + "  ");
    }
    return out;
}
}

class FloatingBarTest : public QObject {
    Q_OBJECT

private slots:
    void badgeMenu_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QStringList>("expected");
        // The tail that both upright rows share. The last row spells it out, because a bar lying
        // across offers "Show Vertically" instead.
        const QStringList barPart{"Show Horizontally", "Show in Bar", "  Hidden", "Open Tandrel", "Hide Floating Bar", "--",
                                  "Quit"};
        QTest::newRow("app installed, closed")
            << true << false << false
            << QStringList{"Open Antigravity App", "Open agy in iTerm", "Hide Work from Bar", "--"} + barPart;
        QTest::newRow("app open: front and quit")
            << true << true << false
            << QStringList{"Bring Antigravity to Front", "Open agy in iTerm", "Quit Work's Antigravity",
                           "Hide Work from Bar", "--"} + barPart;
        QTest::newRow("no app installed")
            << false << false << true
            << QStringList{"Open agy in iTerm", "Hide Work from Bar", "--", "Show Vertically", "Show in Bar",
                           "  Hidden", "Open Tandrel", "Hide Floating Bar", "--", "Quit"};
    }
    void badgeMenu()
    {
        QFETCH(bool, installed);
        QFETCH(bool, open);
        QFETCH(bool, horizontal);
        QFETCH(QStringList, expected);
        WindowsFixture f(WindowsFixture::Mode::demo);
        QList<Profile> list = f.profiles({"Work", "Hidden"});
        // Main is list[0], so Hidden is list[2]. This changes the local copy; the store learns of
        // it from setProfiles().
        list[2].barHidden = true;
        f.store->setProfiles(list);
        StoreTestSeam(*f.store).setDesktopInstalled(installed);
        // Only Work can count as open, so the entries to bring its app to the front and to quit it
        // depend on the id of the badge clicked.
        StoreTestSeam(*f.store).setDesktopOpen(open ? QSet<QUuid>{list[1].id} : QSet<QUuid>{});
        f.store->setFloatingBarHorizontal(horizontal);
        QCOMPARE(lines(BarMenu::badgeEntries(*f.store, list[1])), expected);
    }

    // "Show in Bar" is left out while no profile is hidden. With all of them hidden it lists each
    // in profile order, Main included, which is the way back from a bar that has no badges left.
    void barMenuOffersHiddenProfilesInOrder()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        QList<Profile> list = f.profiles({"Work", "Acme"});
        QCOMPARE(lines(BarMenu::entries(*f.store)),
                 (QStringList{"Show Horizontally", "Open Tandrel", "Hide Floating Bar", "--", "Quit"}));
        for (Profile &profile : list)
            profile.barHidden = true;
        f.store->setProfiles(list);
        QCOMPARE(lines(BarMenu::entries(*f.store)),
                 (QStringList{"Show Horizontally", "Show in Bar", "  Main", "  Work", "  Acme", "Open Tandrel",
                              "Hide Floating Bar", "--", "Quit"}));
    }

    void hidingAndShowingInBar()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        const QList<Profile> list = f.profiles({"Work"});
        // An entry made by hand: perform() goes by the action and the profile's id, so the text
        // can stay empty.
        f.bar->perform({"", Action::hideFromBar, list[1].id});
        QCOMPARE(f.store->profiles()[1].barHidden, std::optional<bool>(true));
        // Index 1 is "Show in Bar", right after the orientation entry. It is there only because
        // Work has just been hidden.
        const BarMenuEntry show = BarMenu::entries(*f.store)[1].submenu.first();
        QCOMPARE(show.action, Action::showInBar);
        f.bar->perform(show);
        // Cleared, not stored as false.
        QCOMPARE(f.store->profiles()[1].barHidden, std::optional<bool>());
    }

    void barMenuActions()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        // Switched on first, so that hiding the bar further down has something to change.
        f.store->setFloatingBar(true);
        // The bar does not open the main window or quit by itself: it emits a request and leaves
        // the rest to whoever is connected.
        QSignalSpy openMain(f.bar.get(), &FloatingBar::openMainRequested);
        f.bar->perform({"", Action::flipOrientation});
        QVERIFY(f.store->floatingBarHorizontal());
        f.bar->perform({"", Action::openMain});
        QCOMPARE(openMain.size(), 1);
        f.bar->perform({"", Action::hideBar});
        QVERIFY(!f.store->floatingBar());
        QSignalSpy quit(f.bar.get(), &FloatingBar::quitRequested);
        // Takes the real last entry of the menu, which also proves that "Quit" carries the quit
        // action.
        f.bar->perform(BarMenu::entries(*f.store).constLast());
        QCOMPARE(quit.size(), 1);
    }

    // The window: sized to its content, which changes with orientation and hidden badges,
    // while its top-left corner stays where it is.
    void windowFitsItsContentKeepingTopLeft()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        QList<Profile> list = f.profiles({"Work", "Acme"});
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Without this flag a click on a badge would take the keyboard from the application the
        // user is typing in.
        QVERIFY(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(window->flags().testFlag(Qt::WindowStaysOnTopHint));
        // Grip 40 × 10 and three 40-point badges, 10 apart, 10 around, 4 for the shadow.
        QTRY_COMPARE(window->size(), QSize(60, 10 + 3 * 40 + 3 * 10 + 20 + 4));
        window->setPosition(120, 80);

        // No update() after this: a window that exists follows orientation and hidden badges by
        // itself. The on/off switch further down is followed by an update().
        f.store->setFloatingBarHorizontal(true);
        // The lengths now add up along the width: 180 × 64, against 60 × 184 upright. The 4 for
        // the shadow stays in the height either way.
        QTRY_COMPARE(window->size(), QSize(10 + 3 * 40 + 3 * 10 + 20, 40 + 20 + 4));
        QCOMPARE(window->position(), QPoint(120, 80));

        for (Profile &profile : list)
            profile.barHidden = true;
        f.store->setProfiles(list);
        // The grip alone.
        QTRY_COMPARE(window->size(), QSize(10 + 20, 40 + 20 + 4));
        QCOMPARE(window->position(), QPoint(120, 80));

        // Off hides the same window; on shows it again where it was.
        f.store->setFloatingBar(false);
        f.bar->update();
        QVERIFY(!window->isVisible());
        f.store->setFloatingBar(true);
        f.bar->update();
        // Hiding must not destroy the window, or the pointer held here would dangle and the
        // position would be lost.
        QCOMPARE(f.bar->window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->position(), QPoint(120, 80));
    }

    // A badge with keyboard focus opens its menu on the Menu key and Shift+F10, below itself.
    void keyboardOpensBadgeMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
    }
    void keyboardOpensBadgeMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work", "Acme"});
        // Without the app its opening entry is missing, which makes "Hide Work from Bar" the
        // second entry, as checked below.
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Away from the screen's edges, so the menu need not move to fit.
        window->setPosition(100, 100);
        // The menu is placed from the badge's position on the screen, so the move has to be
        // finished before the key is pressed.
        QTRY_COMPARE(window->position(), QPoint(100, 100));
        const QList<QQuickItem *> shown = badges(window);
        QCOMPARE(shown.size(), 3);
        QQuickItem *work = shown[1];
        work->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(work->hasActiveFocus());
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (!opens) {
            // Gives a menu that was merely queued the chance to appear before its absence is
            // checked.
            QCoreApplication::processEvents();
            QVERIFY(!shownMenu());
            return;
        }
        QTRY_VERIFY(shownMenu());
        QMenu *menu = shownMenu();
        QCOMPARE(menu->actions().value(1)->text(), QStringLiteral("Hide Work from Bar"));
        const QPoint below = work->mapToGlobal(QPointF(0, work->height())).toPoint();
        // The distances across and down are added: 3 to the right and 4 down make 7 and pass, 8 in
        // all fails. That leaves room for the menu's frame.
        QVERIFY2((menu->pos() - below).manhattanLength() < 8, "the menu opened away from the badge");
        // A menu left open would be found by shownMenu() in the next row, and the plain F10 row
        // expects none.
        menu->close();
    }

    // Looks for controls without an accessible name, which a screen reader could not announce. The
    // failure message lists them.
    void everyControlIsNamed()
    {
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work", "Acme"});
        f.store->setFloatingBar(true);
        f.bar->update();
        QVERIFY(QTest::qWaitForWindowExposed(f.bar->window()));
        const QStringList unnamed = AccessibleNames::unnamedItems(f.bar->window());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
    }

    void frameIsRestoredOnlyWhenOnAScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<bool>("kept");
        QTest::newRow("on the screen") << QRect(100, 150, 60, 254) << true;
        // The only screen ends at x 1919, so a frame saved at 5000 lies on none and the default
        // place is used instead.
        QTest::newRow("screen gone") << QRect(5000, 150, 60, 254) << false;
    }
    void frameIsRestoredOnlyWhenOnAScreen()
    {
        QFETCH(QRect, saved);
        QFETCH(bool, kept);
        WindowsFixture f(WindowsFixture::Mode::normal);
        f.profiles({"Work"});
        // Saved before update(), because the frame is looked up when the window is first placed.
        FloatingBarFrame::save(PreferenceStore::current(), saved);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(window);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint expected = kept ? saved.topLeft() : FloatingBarFrame::defaultTopLeft(area, window->size());
        QCOMPARE(window->position(), expected);

        // A move is remembered for the next start.
        window->setPosition(200, 210);
        // The frame is saved some time after the move, hence the polling. Until then value_or()
        // gives an empty rectangle at 0, 0, which cannot pass for 200, 210.
        QTRY_COMPARE(FloatingBarFrame::load(PreferenceStore::current()).value_or(QRect()).topLeft(), QPoint(200, 210));
    }

    // Turned horizontal at its default place near the right edge, the bar keeps its top but
    // moves in just enough to stay on the screen, and the next start finds it there; turned
    // upright again it goes back to its corner.
    void turningHorizontalKeepsTheBarOnTheScreen()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        f.profiles({"Work", "Acme", "Team", "Home"});
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(window);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint start = window->position();
        const int upright = window->width();
        QCOMPARE(start.x(), area.x() + area.width() - 96);

        f.store->setFloatingBarHorizontal(true);
        QTRY_VERIFY(window->width() > upright);
        QVERIFY2(area.contains(window->geometry()), qPrintable(QDebug::toString(window->geometry())));
        QCOMPARE(window->geometry().right(), area.right());
        QCOMPARE(window->y(), start.y());
        QTRY_COMPARE(FloatingBarFrame::load(PreferenceStore::current()).value_or(QRect()), window->geometry());

        // Upright again, it is back where it was: round after round, never further in.
        for (int round = 0; round < 2; ++round) {
            f.store->setFloatingBarHorizontal(false);
            QTRY_COMPARE(window->width(), upright);
            QTRY_COMPARE(window->position(), start);
            f.store->setFloatingBarHorizontal(true);
            QTRY_VERIFY(window->width() > upright);
            QTRY_COMPARE(window->geometry().right(), area.right());
        }
        f.store->setFloatingBarHorizontal(false);
        QTRY_COMPARE(window->position(), start);
        QTRY_COMPARE(FloatingBarFrame::load(PreferenceStore::current()).value_or(QRect()).topLeft(), start);
    }

    // Saved upright against the right edge, started lying across: the saved top is used and
    // the wider bar moves in just enough to stay on the screen.
    void savedFrameOfAnotherSizeStaysOnTheScreen()
    {
        WindowsFixture f(WindowsFixture::Mode::normal);
        f.profiles({"Work", "Acme", "Team"});
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::right() is the last column inside, 1919 here, so a frame 60 wide that touches the
        // edge starts at 1919 - 59 = 1860.
        FloatingBarFrame::save(PreferenceStore::current(), QRect(area.right() - 59, area.top() + 100, 60, 254));
        f.store->setFloatingBarHorizontal(true);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(window);
        // Lying across, four badges take 230, so the saved x of 1860 cannot be kept and becomes
        // 1690, while the top stays at 100.
        QVERIFY(window->width() > 60);
        QCOMPARE(window->geometry().right(), area.right());
        QCOMPARE(window->y(), area.top() + 100);
    }

    // The tooltip sits beside the bar, not over the next badge.
    void badgeToolTipBesideTheBar_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("vertical: left of it") << false;
        QTest::newRow("horizontal: above it") << true;
    }
    void badgeToolTipBesideTheBar()
    {
        QFETCH(bool, horizontal);
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles({"Work", "Acme"});
        f.store->setFloatingBarHorizontal(horizontal);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(window);
        // Far enough from the left and top edges for the tip to fit on the side it prefers.
        window->setPosition(400, 300);
        QQuickItem *badge = badges(window).value(1);
        QVERIFY(badge);
        f.bar->showToolTip(QStringLiteral("Work · 2 agy sessions running"), badge);
        QWidget *tip = f.bar->toolTip();
        QVERIFY(tip);
        QVERIFY(tip->isVisible());
        const QRect bar = window->geometry();
        const QRect shown = tip->geometry();
        if (horizontal) {
            // QRect::bottom() is the last row inside the tip. With the bar's top at 300 the tip
            // ends at 293, which leaves six free rows, 294 to 299. The upright case below measures
            // the same gap to the left.
            QCOMPARE(shown.bottom(), bar.top() - 7);
        } else {
            QCOMPARE(shown.right(), bar.left() - 7);
            const QRectF onScreen(badge->mapToGlobal(QPointF(0, 0)), badge->size());
            // Centres of even and odd heights round differently, so one pixel of difference is
            // allowed.
            QVERIFY(qAbs(shown.center().y() - onScreen.center().y()) <= 1);
        }
        f.bar->hideToolTip();
        QVERIFY(!tip->isVisible());
    }

    // More profiles than the screen has room for (25 upright, 40 across a 1920 × 1080 screen):
    // the bar stays on the screen's available area and its badges scroll, by the arrows at
    // their ends, by the wheel and to a badge that takes the keyboard focus, so the last one
    // can be clicked. The frame is saved and found again by the next start.
    void manyProfilesScrollInsideTheScreen_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("count");
        QTest::newRow("upright, 25 profiles") << false << 25;
        QTest::newRow("across, 40 profiles") << true << 40;
    }
    void manyProfilesScrollInsideTheScreen()
    {
        QFETCH(bool, horizontal);
        QFETCH(int, count);
        WindowsFixture f(WindowsFixture::Mode::normal);
        const QList<Profile> list = f.profiles(manyNames(count - 1));
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        f.store->setFloatingBarHorizontal(horizontal);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The counts are chosen for this size: 25 badges upright would need 1284 of 1080, and 40
        // across 2030 of 1920. On a larger screen nothing would have to scroll.
        QCOMPARE(area.size(), QSize(1920, 1080));
        QTRY_VERIFY2(area.contains(window->geometry()), qPrintable(QDebug::toString(window->geometry())));
        // Guards against a bar that fits merely because it collapsed: it has to be longer than 540
        // in either orientation.
        QVERIFY((horizontal ? window->width() : window->height()) > area.height() / 2);

        const QList<QQuickItem *> shown = badges(window);
        // Badges scrolled out of sight still exist as items, so the last one can be measured
        // before it is reached.
        QCOMPARE(shown.size(), count);
        QVERIFY(shownInStrip(window, shown.first()));
        QVERIFY(!shownInStrip(window, shown.last()));
        QQuickItem *back = named(window, QStringLiteral("barScrollBack"));
        QQuickItem *forward = named(window, QStringLiteral("barScrollForward"));
        // Both arrows show as soon as the badges overflow; the one that can go no further is
        // disabled, not hidden.
        QVERIFY(back && back->isVisible() && !back->isEnabled());
        QVERIFY(forward && forward->isVisible() && forward->isEnabled());

        // The wheel: one notch, one badge on and back.
        QQuickItem *strip = named(window, QStringLiteral("barStrip"));
        const QPointF firstAt = shown.first()->mapToItem(strip, QPointF(0, 0));
        wheel(window, strip, -1);
        // One step is a badge and its gap, 40 + 10 = 50, along the bar's own direction.
        QTRY_COMPARE(shown.first()->mapToItem(strip, QPointF(0, 0)), firstAt - (horizontal ? QPointF(50, 0) : QPointF(0, 50)));
        QVERIFY(back->isEnabled());
        wheel(window, strip, 1);
        QTRY_COMPARE(shown.first()->mapToItem(strip, QPointF(0, 0)), firstAt);

        // The arrow at the far end, until it can go no further: the last badge is in sight.
        for (int i = 0; i < count && forward->isEnabled(); ++i)
            QTest::mouseClick(window, Qt::LeftButton, {}, forward->mapToScene(QPointF(forward->width() / 2, forward->height() / 2)).toPoint());
        // The loop gives up after as many clicks as there are badges, so an arrow that stays
        // enabled fails here and does not hang the test.
        QVERIFY(!forward->isEnabled());
        QVERIFY(shownInStrip(window, shown.last()));
        QVERIFY(!shownInStrip(window, shown.first()));
        QTest::mouseClick(window, Qt::LeftButton, {}, shown.last()->mapToScene(QPointF(20, 20)).toPoint());
        QTRY_COMPARE(WindowsFixture::counted("floating_bar_clicks"), 1);
        // Together with the line below it shows that the click reached the last badge, and not the
        // one that lay there before scrolling.
        QVERIFY(f.store->profiles().last().lastLaunched.has_value());
        QVERIFY(!f.store->profiles().first().lastLaunched.has_value());

        // The keyboard: the first badge taking the focus scrolls back to it.
        shown.first()->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(shownInStrip(window, shown.first()));

        // The frame, on the screen, is what the next start restores.
        window->setPosition(area.topLeft() + (horizontal ? QPoint(10, 300) : QPoint(300, 0)));
        QTRY_COMPARE(FloatingBarFrame::load(PreferenceStore::current()).value_or(QRect()), window->geometry());
        const QRect saved = window->geometry();
        // Plays the next start: only the bar is built anew, on the same store and engine. The old
        // one goes first, and the singleton has to point to the new one before update() makes its
        // window.
        f.bar.reset();
        f.bar = std::make_unique<FloatingBar>(f.store.get(), f.engine.get());
        FloatingBar::setInstance(f.bar.get());
        f.bar->update();
        QTRY_COMPARE(f.bar->window()->geometry(), saved);
    }

    // Dragged towards any edge, the bar goes only as far as leaves its grip on the screen.
    void draggingKeepsTheGripOnTheScreen_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QPoint>("by");
        // 5000 is more than the screen measures in either direction, so each drag would leave it
        // if nothing held the bar back.
        QTest::newRow("upright, left") << false << QPoint(-5000, 0);
        QTest::newRow("upright, right") << false << QPoint(5000, 0);
        QTest::newRow("upright, down") << false << QPoint(0, 5000);
        QTest::newRow("upright, up") << false << QPoint(0, -5000);
        QTest::newRow("across, right and down") << true << QPoint(5000, 5000);
        QTest::newRow("across, left and up") << true << QPoint(-5000, -5000);
    }
    void draggingKeepsTheGripOnTheScreen()
    {
        QFETCH(bool, horizontal);
        QFETCH(QPoint, by);
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles(manyNames(6));
        f.store->setFloatingBarHorizontal(horizontal);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->setPosition(800, 300);
        QTRY_COMPARE(window->position(), QPoint(800, 300));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QQuickItem *grip = named(window, QStringLiteral("barGrip"));
        QVERIFY(grip);
        const QPoint start = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // In steps, as a hand drags.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start + by * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
        // Tested on the grip and not on the window, since the rest of the bar may hang over the
        // edge.
        QVERIFY2(area.contains(onScreen(grip)), qPrintable(QDebug::toString(onScreen(grip))));
        // And no further in than that: the grip sits at the edge it was dragged to.
        const QRect gripShown = onScreen(grip);
        // Checks only the directions that were dragged: -5000, -5000 has to end at the left and at
        // the top edge.
        if (by.x() < 0)
            QCOMPARE(gripShown.left(), area.left());
        if (by.x() > 0)
            QCOMPARE(gripShown.right(), area.right());
        if (by.y() < 0)
            QCOMPARE(gripShown.top(), area.top());
        if (by.y() > 0)
            QCOMPARE(gripShown.bottom(), area.bottom());
    }

    // When the screens change under it (a screen unplugged, a panel added), the bar comes back
    // into the room that is left, whole, and stays where it was when it still fits.
    void screenChangeBringsTheBarBack_data()
    {
        // "at" is where the bar stands while there are three screens, "areas" the room left
        // afterwards.
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::newRow("right screen unplugged") << false << QPoint(2300, 200)
                                                << QList<QRect>{QRect(0, 0, 1920, 1080)};
        QTest::newRow("screen made smaller") << true << QPoint(1500, 900) << QList<QRect>{QRect(0, 0, 1280, 720)};
        QTest::newRow("panel along the top") << false << QPoint(600, 0) << QList<QRect>{QRect(0, 48, 1920, 1032)};
        QTest::newRow("left screen unplugged") << true << QPoint(-900, 300)
                                               << QList<QRect>{QRect(0, 0, 1920, 1080)};
        // Seven badges upright are 60 × 384, so from 700, 300 the bar ends at 760 across and 684
        // down, inside 1280 × 720.
        QTest::newRow("still fits: stays") << false << QPoint(700, 300) << QList<QRect>{QRect(0, 0, 1280, 720)};
    }
    void screenChangeBringsTheBarBack()
    {
        QFETCH(bool, horizontal);
        QFETCH(QPoint, at);
        QFETCH(QList<QRect>, areas);
        WindowsFixture f(WindowsFixture::Mode::demo);
        f.profiles(manyNames(6));
        f.store->setFloatingBarHorizontal(horizontal);
        f.store->setFloatingBar(true);
        f.bar->update();
        QQuickWindow *window = f.bar->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Where the screens were: the one here and another on each side.
        f.bar->useAreasForTesting({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(-1280, 0, 1280, 1024)});
        // The areas given above let the bar stand at x 2300 or -900, although the platform has one
        // screen only.
        window->setPosition(at);
        QTRY_COMPARE(window->position(), at);
        const QSize size = window->size();

        f.bar->useAreasForTesting(areas);
        const QRect area = areas.constFirst();
        QTRY_VERIFY2(area.contains(window->geometry()), qPrintable(QDebug::toString(window->geometry())));
        // The bar has to be moved, not shortened: its 384 upright or 380 across fit into each area
        // given.
        QCOMPARE(window->size(), size);
        QQuickItem *grip = named(window, QStringLiteral("barGrip"));
        QVERIFY(grip);
        QVERIFY(area.contains(onScreen(grip)));
        // True for the last row alone; in the others the old place lies at least partly outside
        // the room left.
        if (area.contains(QRect(at, size)))
            QCOMPARE(window->position(), at);
    }

    void clicksAreCountedOutsideDemoMode_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("normal") << false;
        QTest::newRow("demo") << true;
    }
    void clicksAreCountedOutsideDemoMode()
    {
        QFETCH(bool, demo);
        WindowsFixture f(demo ? WindowsFixture::Mode::demo : WindowsFixture::Mode::normal);
        const QList<Profile> list = f.profiles({"Work"});
        StoreTestSeam(*f.store).setDesktopInstalled(false);
        // Called directly with the id as text, so neither a window nor a switched-on bar is
        // needed.
        f.bar->click(list[1].id.toString(QUuid::WithoutBraces));
        QCOMPARE(WindowsFixture::counted("floating_bar_clicks"), demo ? 0 : 1);
        // Without the app installed, the click opens agy.
        QCOMPARE(WindowsFixture::counted("agy_opens"), demo ? 0 : 1);
        // Demo mode holds back the counters but not this: the launch is noted on the profile in
        // both modes.
        QCOMPARE(f.store->profiles()[1].lastLaunched.has_value(), true);
    }
};

int main(int argc, char *argv[])
{
    // Comes before the application object, because the platform plugin reads its screens while
    // that is constructed. This is why the file has its own main().
    OffscreenScreens screens({QRect(0, 0, 1920, 1080)});
    // A QApplication and not a QGuiApplication, since the bar's menus and tooltip are widgets.
    QApplication app(argc, argv);
    FloatingBarTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_floating_bar.moc"
