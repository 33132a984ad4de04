#include "demo_options.h"
#include "accessible_names.h"
#include "quick_items.h"
#include "core/paths.h"
#include "store/profile_store.h"
#include "core/profiles_file.h"
#include "homes/profile_home.h"
#include "ui/app/app_shell.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/profiles/profile_actions.h"
#include "ui/theme/fonts.h"
#include "store_test_seam.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// A statically linked QML module has to be named in the executable; without this its plugin may be
// left out at link time and the import in the view fails.
Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

using namespace QuickItems;

// Null means that no row item carries the name. In a list longer than its area that can also be a
// row not made yet, so the scrolling tests treat null as out of view.
QQuickItem *rowOf(QObject *root, const QString &profileName)
{
    for (QObject *row : named(root, QStringLiteral("sidebarRow")))
        if (row->property("name").toString() == profileName)
            return qobject_cast<QQuickItem *>(row);
    return nullptr;
}

// The first match counts whether it is visible or not, so a test can ask a hidden chip or dot for
// isVisible(). Null comes back when nothing matches or the match is not a visual item.
QQuickItem *childItem(QObject *parent, const QString &objectName)
{
    const QList<QObject *> found = named(parent, objectName);
    return found.isEmpty() ? nullptr : qobject_cast<QQuickItem *>(found.first());
}

// An entry that the menu holds but does not show counts as absent, so looking up a label also
// checks that the user could pick it.
QObject *menuEntry(QObject *menu, const QString &text)
{
    for (QObject *item : menuItems(menu))
        if (item->property("text").toString() == text && item->property("visible").toBool())
            return item;
    return nullptr;
}

// Where a visible item of a card reaches past the card's inner edge (inside its 2-wide
// border), as "Type 'text' [rect]" lines; a Text counts with its whole laid-out text.
void overflowing(QQuickItem *card, QQuickItem *item, QStringList &out)
{
    // Walks the item tree depth first. A hidden or fully transparent child is skipped with its
    // whole subtree, since nothing below it is drawn.
    for (QQuickItem *child : item->childItems()) {
        if (!child->isVisible() || child->opacity() == 0)
            continue;
        // The card's own shadow, face and border.
        if (item == card && child->inherits("QQuickRectangle"))
            continue;
        // Text can be laid out wider than the item holding it: a Text 100 wide with a contentWidth
        // of 140 is measured as 140, so a spill shows up although the item itself fits.
        qreal width = child->width();
        const QVariant content = child->property("contentWidth");
        if (content.isValid() && (child->inherits("QQuickText") || child->inherits("QQuickTextInput")))
            width = std::max(width, content.toReal());
        // Items without an area draw nothing of their own and are not measured, but the recursion
        // below still looks at their children.
        if (width > 0 && child->height() > 0) {
            const QRectF rect = child->mapRectToItem(card, QRectF(0, 0, width, child->height()));
            // For a card of 300×200 the inner edge runs from (2, 2) to (298, 198). The half pixel
            // of slack added in the check lets fractional layout positions such as 298.4 pass,
            // while 299 is reported.
            const QRectF inner = QRectF(0, 0, card->width(), card->height()).adjusted(2, 2, -2, -2);
            if (!inner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
                out.append(QStringLiteral("%1 '%2' [%3, %4 %5×%6] in %7×%8")
                               .arg(QString::fromLatin1(child->metaObject()->className()), child->property("text").toString())
                               .arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                               .arg(card->width()).arg(card->height()));
        }
        // The card stays the same through the recursion, so an item at any depth is measured
        // against the card's edge and not against its own parent.
        overflowing(card, child, out);
    }
}

}

// The main window's views driven against a demo store: what the sidebar, the detail and the
// sheet show for the store's state, and what their controls do to it.
class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // The members are declared in the order they depend on each other. Destruction runs in
    // reverse, so even without cleanup() the view would go before the shell, the list and the
    // store.
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<SharedProfileList> m_profiles;
    std::unique_ptr<AppShell> m_shell; // the sidebar's primary menu speaks to it
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *root() const { return m_view->rootObject(); }
    // A name the store does not have ends the whole run through qFatal, so a caller cannot go on
    // with a made-up profile.
    const Profile &profile(const QString &name) const
    {
        for (const Profile &p : m_store->profiles())
            if (p.name == name)
                return p;
        qFatal("no profile %s", qPrintable(name));
    }
    // Null while the sheet is closed. Tests call this again after opening or closing instead of
    // keeping the pointer, because the object comes and goes with the sheet.
    QObject *sheet() const { return childObject(m_view->contentItem(), QStringLiteral("newProfileSheet")); }
    // Null while no existing profile is selected. Look it up again after a change of selection
    // rather than holding on to an earlier result.
    QQuickItem *detail() const { return shownItem(root(), QStringLiteral("profileDetail")); }

    QQuickItem *list() const { return childItem(root(), QStringLiteral("profileList")); }

    void clickRow(const QString &name)
    {
        QQuickItem *row = rowOf(root(), name);
        QVERIFY(row);
        // Mouse events take window coordinates, so the point inside the row, 60 from its left edge
        // and halfway down, is mapped to the scene first.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(60, row->height() / 2)).toPoint());
    }

    // The demo's five and `extra` more, the view at the smallest main window size, so the
    // list runs past the sidebar.
    void addProfiles(int extra)
    {
        QList<Profile> all = m_store->profiles();
        for (int i = 1; i <= extra; ++i) {
            Profile added = profile(QStringLiteral("Acme"));
            // The copies need their own id, name and home, because selection goes by id, rowOf()
            // by name and sessions by home path. The third copy is called "Extra 3" and its home
            // is Acme's path with a 3 at the end.
            added.id = QUuid::createUuid();
            added.name = QStringLiteral("Extra %1").arg(i);
            added.home += QString::number(i);
            all.append(added);
        }
        m_store->setProfiles(all);
        m_view->resize(940, 640);
    }

    // The selected row lies wholly inside the list's visible area.
    bool selectedRowInView() const
    {
        const std::optional<Profile> selected = m_store->selectedProfile();
        QQuickItem *row = selected ? rowOf(root(), selected->name) : nullptr;
        if (!row || !row->isVisible())
            return false;
        // In the list's own coordinates the visible area is 0 to its height, however far it is
        // scrolled. With a height of 440 and a scroll of 500, a row 60 high at content position
        // 900 maps to 400–460 and is not in view.
        const QRectF shown = row->mapRectToItem(list(), QRectF(0, 0, row->width(), row->height()));
        return shown.top() >= 0 && shown.bottom() <= list()->height();
    }

    void typeName(const QString &text)
    {
        auto *field = childItem(sheet(), QStringLiteral("nameField"));
        QVERIFY(field);
        // Key events go to the item with active focus, so typing before the field has it would
        // lose characters or send them elsewhere.
        QTRY_VERIFY(field->hasActiveFocus());
        // Selecting everything and deleting it makes the helper replace earlier text, and an empty
        // argument clears the field.
        QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_view.get(), Qt::Key_Backspace);
        // Characters pass through toLatin1(), so names given here must stay within Latin-1.
        // Anything else becomes a zero character, and the comparison at the end fails.
        for (const QChar c : text)
            QTest::keyClick(m_view.get(), c.toLatin1());
        QCOMPARE(field->property("text").toString(), text);
    }

private slots:
    void initTestCase()
    {
        // Several tests measure text, so the fonts have to be registered before the first view
        // lays anything out.
        registerFonts();
        // One temporary home serves the whole class, not one per test. A test that makes folders
        // in it must therefore use a name of its own or remove them at the end, or a later load()
        // may find them.
        Paths::overrideRealHomeForTesting(m_home.path());
    }

    void init() { load(demoOptions()); }

    // Qt Test runs only slots without parameters as tests, so this one stays a helper although it
    // is declared among them.
    void load(const StartOptions &options)
    {
        // Tearing down first lets a test call load() in its middle: the store and view that init()
        // made are gone before new ones take over the singletons.
        cleanup();
        m_store = std::make_unique<ProfileStore>(options);
        StoreSingleton::setInstance(m_store.get());
        m_profiles = std::make_unique<SharedProfileList>(m_store.get());
        m_shell = std::make_unique<AppShell>(*m_store);
        AppShell::setInstance(m_shell.get());
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The root item follows the window's size, which is what lets the tests reach a layout by
        // resizing the view.
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1100, 720);
        // The singletons are set by now. Loading evaluates the QML at once, so a store or shell
        // published later would be missing from the first evaluation.
        m_view->setSource(tandrelViewUrl(QStringLiteral("ContentView")));
        // A QML error stops the test here with its messages, instead of surfacing later as an item
        // that cannot be found.
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        // The view goes first because its bindings still read the other objects. The two
        // singletons hold plain pointers and are cleared before their objects are destroyed.
        // Resetting an empty pointer does nothing, so this may run before the first load and twice
        // in a row.
        m_view.reset();
        AppShell::setInstance(nullptr);
        m_shell.reset();
        m_profiles.reset();
        StoreSingleton::setInstance(nullptr);
        m_store.reset();
    }

    // Sessions decide between the dot alone and the number with its tooltip; the sign-in
    // decides the chip, which is absent until read.
    void sidebarRowShowsLiveState_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("auth");  // 0 not read, 1 signed in with a plan, 2 signed in without, 3 signed out
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dot");
        QTest::newRow("nothing runs, not read") << 0 << 0 << "" << "" << false;
        QTest::newRow("one session") << 1 << 1 << "Free" << "" << true;
        QTest::newRow("two sessions") << 2 << 2 << "Signed in" << "2" << true;
        QTest::newRow("signed out") << 0 << 3 << "Not signed in" << "" << false;
    }
    void sidebarRowShowsLiveState()
    {
        QFETCH(int, sessions);
        QFETCH(int, auth);
        QFETCH(QString, chip);
        QFETCH(QString, number);
        QFETCH(bool, dot);
        const Profile sidekick = profile(QStringLiteral("Sidekick"));
        auto allAuth = m_store->auth();
        // Having no entry and having a default one differ: no entry means the sign-in was not
        // read, AgyAuth{} means it was read and nobody is signed in. Removing first makes the "not
        // read" row independent of what the demo contains.
        allAuth.remove(sidekick.id);
        if (auth == 1)
            allAuth.insert(sidekick.id, AgyAuth{true, QStringLiteral("l@x.dev"), QStringLiteral("Free")});
        else if (auth == 2)
            allAuth.insert(sidekick.id, AgyAuth{true, std::nullopt, std::nullopt});
        else if (auth == 3)
            allAuth.insert(sidekick.id, AgyAuth{});
        StoreTestSeam(*m_store).setAuth(allAuth);
        auto allSessions = m_store->sessions();
        // Sessions are counted by home path, not by profile id, and the key must be in the
        // standardized form or the row will not find its number.
        allSessions.insert(Paths::standardizedPath(sidekick.home), sessions);
        StoreTestSeam(*m_store).setSessions(allSessions);

        QQuickItem *row = rowOf(root(), QStringLiteral("Sidekick"));
        QVERIFY(row);
        QQuickItem *chipItem = childItem(row, QStringLiteral("chip"));
        QCOMPARE(chipItem->isVisible(), !chip.isEmpty());
        if (!chip.isEmpty())
            QCOMPARE(chipItem->property("text").toString(), chip);
        // The item exists in every row of the table. With one session it is present but hidden,
        // and the number text and tooltip are compared only from two sessions up.
        QQuickItem *numberItem = childItem(row, QStringLiteral("sessionNumber"));
        QCOMPARE(numberItem->isVisible(), !number.isEmpty());
        if (!number.isEmpty()) {
            QCOMPARE(numberItem->property("text").toString(), number);
            QCOMPARE(row->property("sessionTooltip").toString(), number + QStringLiteral(" agy sessions running"));
        }
        QCOMPARE(childItem(row, QStringLiteral("liveDot"))->isVisible(), dot);
    }

    // The expected entries are in menu order with "-" for a separator, and the whole list is
    // compared, so an extra, missing or moved entry fails. The agy entry stands in all four rows
    // because it depends on neither installation.
    void rowMenuFollowsInstalledState_data()
    {
        QTest::addColumn<bool>("app");
        QTest::addColumn<bool>("ide");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("app installed, closed") << true << false << false << false
            << QStringList{"Open Antigravity App", "Open agy in Terminal", "-", "Hide from Floating Bar"};
        QTest::newRow("app open, IDE installed") << true << true << true << false
            << QStringList{"Bring Antigravity to Front", "Open agy in Terminal", "Open Antigravity IDE", "-", "Hide from Floating Bar"};
        QTest::newRow("nothing installed, hidden from the bar") << false << false << false << true
            << QStringList{"Open agy in Terminal", "-", "Show in Floating Bar"};
        QTest::newRow("IDE only") << false << true << false << false
            << QStringList{"Open agy in Terminal", "Open Antigravity IDE", "-", "Hide from Floating Bar"};
    }
    void rowMenuFollowsInstalledState()
    {
        QFETCH(bool, app);
        QFETCH(bool, ide);
        QFETCH(bool, open);
        QFETCH(bool, hidden);
        QFETCH(QStringList, entries);
        Profile team = profile(QStringLiteral("Team"));
        // A profile shown in the bar is written as an absent value, not as false, the same form
        // that hideThenShowClearsBarHidden expects after showing again.
        team.barHidden = hidden ? std::optional<bool>(true) : std::nullopt;
        m_store->update(team);
        StoreTestSeam(*m_store).setDesktopInstalled(app);
        StoreTestSeam(*m_store).setIdeInstalled(ide);
        StoreTestSeam(*m_store).setDesktopOpen(open ? QSet<QUuid>{team.id} : QSet<QUuid>{});
        m_store->setTerminal(QStringLiteral("terminal"));

        QQuickItem *row = rowOf(root(), QStringLiteral("Team"));
        QVERIFY(row);
        // The menu is made on demand, so openMenu has to come before the lookup of profileMenu,
        // which would otherwise find nothing.
        QMetaObject::invokeMethod(row, "openMenu");
        QObject *menu = childObject(row, QStringLiteral("profileMenu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        // A popup reports opened only after its enter transition has ended, so this is polled
        // before the entries are read.
        QTRY_VERIFY(menu->property("opened").toBool());
        QCOMPARE(shownEntries(menu), entries);
    }

    // Hiding and showing from the row menu leaves the field absent, not false.
    void hideThenShowClearsBarHidden()
    {
        QQuickItem *row = rowOf(root(), QStringLiteral("Acme"));
        QVERIFY(row);
        QMetaObject::invokeMethod(row, "openMenu");
        QObject *menu = childObject(row, QStringLiteral("profileMenu"));
        QVERIFY(menu);
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        QObject *hide = menuEntry(menu, QStringLiteral("Hide from Floating Bar"));
        QVERIFY(hide);
        // Emitting the signal runs the entry's handler directly, so the store can be compared on
        // the next line without waiting.
        QMetaObject::invokeMethod(hide, "triggered");
        QCOMPARE(profile(QStringLiteral("Acme")).barHidden, std::optional<bool>(true));
        // The entry is looked up anew after reopening, because which of the two labels is shown
        // depends on the value just written.
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        QObject *show = menuEntry(menu, QStringLiteral("Show in Floating Bar"));
        QVERIFY(show);
        QMetaObject::invokeMethod(show, "triggered");
        QCOMPARE(profile(QStringLiteral("Acme")).barHidden, std::nullopt);
    }

    // A click gives the list the keyboard: the arrows move on from the clicked row, and a
    // click shows no focus ring.
    void clickFocusesTheList()
    {
        clickRow(QStringLiteral("Acme"));
        QTRY_VERIFY(list()->hasActiveFocus());
        QCOMPARE(m_store->selectedProfile()->name, QStringLiteral("Acme"));
        QVERIFY(!rowOf(root(), QStringLiteral("Acme"))->property("focusShown").toBool());
        // The expected names rest on the demo's order Personal, Acme, Sidekick: one step down from
        // Acme, then two steps up.
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QCOMPARE(m_store->selectedProfile()->name, QStringLiteral("Sidekick"));
        QTest::keyClick(m_view.get(), Qt::Key_Up);
        QTest::keyClick(m_view.get(), Qt::Key_Up);
        QCOMPARE(m_store->selectedProfile()->name, QStringLiteral("Personal"));
    }

    // However a profile is selected, its row scrolls into the sidebar.
    void selectedRowStaysInView_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("selected elsewhere (Ctrl+1…9, the bar)") << "store";
        QTest::newRow("arrows, after a selection elsewhere") << "arrows";
        QTest::newRow("created in the sheet") << "create";
        QTest::newRow("back to the first") << "first";
    }
    void selectedRowStaysInView()
    {
        QFETCH(QString, how);
        // With the demo's five this makes 21 rows, far more than a window 640 high can show.
        addProfiles(16);
        const QString last = QStringLiteral("Extra 16");
        QTRY_VERIFY(rowOf(root(), QStringLiteral("Work")));
        // Makes sure the last row starts out of view, or the checks below would pass without any
        // scrolling. Not made, hidden and lying below the list's bottom edge all count.
        QVERIFY(!rowOf(root(), last) || !rowOf(root(), last)->isVisible()
                || rowOf(root(), last)->mapToItem(list(), QPointF(0, 0)).y() > list()->height());
        if (how == "store" || how == "first") {
            m_store->setSelection(profile(last).id);
            QTRY_VERIFY(selectedRowInView());
            // Going to the far end first makes the return to Work a scroll upwards; the other
            // cases scroll down.
            if (how == "first") {
                m_store->setSelection(profile(QStringLiteral("Work")).id);
                QTRY_VERIFY(selectedRowInView());
            }
        } else if (how == "arrows") {
            // Arrows first, so the list's own current index has left its binding.
            clickRow(QStringLiteral("Work"));
            QTRY_VERIFY(list()->hasActiveFocus());
            QTest::keyClick(m_view.get(), Qt::Key_Down);
            m_store->setSelection(profile(QStringLiteral("Extra 10")).id);
            QTRY_VERIFY(selectedRowInView());
            // Six steps from Extra 10 end on Extra 16. This holds only if the arrows go on from
            // the selection made in the store, not from the row the keyboard left earlier.
            for (int i = 0; i < 6; ++i)
                QTest::keyClick(m_view.get(), Qt::Key_Down);
            QCOMPARE(m_store->selectedProfile()->name, last);
            QTRY_VERIFY(selectedRowInView());
        } else {
            m_store->setShowNewProfile(true);
            QTRY_VERIFY(sheet());
            typeName(QStringLiteral("Client"));
            QTest::keyClick(m_view.get(), Qt::Key_Return);
            QTRY_VERIFY(!m_store->showNewProfile());
            // The sheet closes and the selection changes in separate steps, so the new name is
            // polled before the row's position is.
            QTRY_COMPARE(m_store->selectedProfile()->name, QStringLiteral("Client"));
            QTRY_VERIFY(selectedRowInView());
        }
    }

    // The Menu key and Shift+F10 open the selected row's menu; F10 alone does not.
    void keyboardOpensRowMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
    void keyboardOpensRowMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        clickRow(QStringLiteral("Acme"));
        QTRY_VERIFY(list()->hasActiveFocus());
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The menu of the row the arrow moved to, not of the one clicked.
        QObject *sidekick = childObject(rowOf(root(), QStringLiteral("Sidekick")), QStringLiteral("profileMenu"));
        QObject *acme = childObject(rowOf(root(), QStringLiteral("Acme")), QStringLiteral("profileMenu"));
        // A menu never opened is not made at all.
        if (opens) {
            // The lookup is repeated inside the poll because the pointer taken above is null until
            // the key press has made the menu.
            QTRY_VERIFY((sidekick = childObject(rowOf(root(), QStringLiteral("Sidekick")), QStringLiteral("profileMenu"))));
            QTRY_VERIFY(sidekick->property("opened").toBool());
        } else {
            // There is no signal to wait for when nothing should open, so one round of pending
            // events gives a wrongly opened menu its chance to appear.
            QCoreApplication::processEvents();
            QVERIFY(!sidekick || !sidekick->property("visible").toBool());
        }
        QVERIFY(!acme || !acme->property("visible").toBool());
    }

    // What a screen reader meets: every control, row and open menu item has a name and a role.
    void everyControlIsNamed()
    {
        m_store->setSelection(profile(QStringLiteral("Acme")).id);
        QTRY_VERIFY(detail());
        QObject *button = childObject(m_view->contentItem(), QStringLiteral("primaryMenuButton"));
        QVERIFY(button);
        QVERIFY(!childObject(m_view->contentItem(), QStringLiteral("primaryMenu"))); // made when first opened
        button->setProperty("menuShown", true);
        QObject *menu = childObject(m_view->contentItem(), QStringLiteral("primaryMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        const QStringList unnamed = AccessibleNames::unnamedItems(m_view.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rowOf(root(), QStringLiteral("Work")));
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY(row->text(QAccessible::Name).startsWith(QStringLiteral("Work, ")));
    }

    void detailFollowsSelection_data()
    {
        QTest::addColumn<QString>("select");  // a profile name, "" for none, "?" for an id no profile has
        QTest::addColumn<bool>("empty");
        QTest::newRow("a profile") << "Acme" << false;
        QTest::newRow("none") << "" << true;
        QTest::newRow("an id no profile has") << "?" << true;
    }
    void detailFollowsSelection()
    {
        QFETCH(QString, select);
        QFETCH(bool, empty);
        // Three cases in one expression: an empty text clears the selection, "?" selects a fresh
        // random id that matches no profile, and anything else selects the named profile. The
        // second must look the same as the first.
        m_store->setSelection(select.isEmpty() ? std::nullopt : std::optional<QUuid>(select == "?" ? QUuid::createUuid() : profile(select).id));
        QQuickItem *emptyDetail = childItem(root(), QStringLiteral("emptyDetail"));
        QTRY_COMPARE(emptyDetail->isVisible(), empty);
        QCOMPARE(detail() != nullptr, !empty);
        if (!empty)
            QCOMPARE(detail()->property("entry").value<QObject *>()->property("name").toString(), select);
    }

    // Copied and the chosen folder belong to one profile's detail: another selection starts over.
    void detailStateStartsOverOnReselect()
    {
        m_store->setSelection(profile(QStringLiteral("Work")).id);
        QTRY_VERIFY(detail());
        auto *copy = childItem(detail(), QStringLiteral("copyButton"));
        QVERIFY(copy);
        QMetaObject::invokeMethod(copy, "clicked");
        QCOMPARE(copy->property("text").toString(), QStringLiteral("Copied"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(profile(QStringLiteral("Work")).home));
        // Setting the property stands in for the folder dialog, which a test cannot operate.
        detail()->setProperty("folder", m_home.path());

        // Away and back with no event processing in between: the detail gets no time on Acme, yet
        // the copied state and the folder must both be gone when Work returns.
        m_store->setSelection(profile(QStringLiteral("Acme")).id);
        m_store->setSelection(profile(QStringLiteral("Work")).id);
        QTRY_VERIFY(detail());
        QCOMPARE(childItem(detail(), QStringLiteral("copyButton"))->property("text").toString(), QStringLiteral("Copy command"));
        QCOMPARE(childItem(detail(), QStringLiteral("folderText"))->property("text").toString(), QStringLiteral("Home folder"));
    }

    void errorAlertClearsTheError()
    {
        QVERIFY(!childObject(m_view->contentItem(), QStringLiteral("errorAlert"))); // made at the first failure
        m_store->setError(QStringLiteral("The app could not start."));
        QObject *alert = childObject(m_view->contentItem(), QStringLiteral("errorAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        // A screen reader reads why, beside "Something went wrong".
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(alert->property("contentItem").value<QQuickItem *>());
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Something went wrong"));
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("The app could not start."));
        // OK has the focus with its ring from the start, and Return takes it.
        auto *ok = childItem(alert, QStringLiteral("okButton"));
        QTRY_VERIFY(ok->hasActiveFocus());
        QVERIFY(ok->property("ringShown").toBool());
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(m_store->error(), QString());
        QTRY_VERIFY(!alert->property("visible").toBool());
        // A later failure shows again, and Escape closes it too.
        m_store->setError(QStringLiteral("Again."));
        QTRY_VERIFY(alert->property("opened").toBool());
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_COMPARE(m_store->error(), QString());
    }

    void sheetValidatesAsYouType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // " " for the blank line
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<QString>("button");
        QTest::newRow("empty") << "" << " " << false << "Create profile";
        QTest::newRow("fine") << "Client" << " " << true << "Create Client";
        // The demo has "Acme", so typing "acme" shows that names are compared without regard to
        // case, while the message repeats the name as typed.
        QTest::newRow("existing in another case") << "acme" << "You already have a profile called acme." << false << "Create acme";
        // 33 characters is one past the limit. The other side of the boundary, 32, is accepted in
        // sheetKeepsItsWidthWithALongName.
        QTest::newRow("too long") << QString(33, QLatin1Char('x')) << "32 characters max." << false << "Create " + QString(33, QLatin1Char('x'));
    }
    void sheetValidatesAsYouType()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, canCreate);
        QFETCH(QString, button);
        m_store->setShowNewProfile(true);
        QTRY_VERIFY(sheet());
        typeName(name);
        QCOMPARE(childItem(sheet(), QStringLiteral("messageLine"))->property("text").toString(), message);
        auto *create = childItem(sheet(), QStringLiteral("createButton"));
        QCOMPARE(create->isEnabled(), canCreate);
        QCOMPARE(create->property("text").toString(), button);
    }

    void sheetStartsWithNextColorAndCloses()
    {
        m_store->setShowNewProfile(true);
        QTRY_VERIFY(sheet());
        // Demo uses coral, sky, violet, leaf, sun: teal is the first free one.
        QCOMPARE(sheet()->property("form").value<QObject *>()->property("color").toString(), QStringLiteral("teal"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!m_store->showNewProfile());
        // The store's flag falls first and the sheet object disappears afterwards, so the two are
        // polled one after the other.
        QTRY_VERIFY(!sheet());
        QCOMPARE(m_store->profiles().size(), 5);
    }

    // Return twice makes one profile; the sheet closes and the new profile is selected.
    void returnTwiceCreatesOnce()
    {
        m_store->setShowNewProfile(true);
        QTRY_VERIFY(sheet());
        typeName(QStringLiteral("Client"));
        // The spy is attached before the first key press so that no creation can slip by
        // uncounted.
        QSignalSpy created(m_store.get(), &ProfileStore::profileCreated);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_VERIFY(!m_store->showNewProfile());
        // Another round of events lets a second creation show itself before the count is taken;
        // without it an early count of one would prove little.
        QCoreApplication::processEvents();
        QCOMPARE(created.count(), 1);
        QCOMPARE(m_store->profiles().size(), 6);
        QCOMPARE(m_store->selectedProfile()->name, QStringLiteral("Client"));
        QCOMPARE(m_store->selectedProfile()->color, ProfileColor::teal);
    }

    // The sidebar's scroll bar stays shown while the list is taller than its area.
    void sidebarScrollBarShownWhenListOverflows_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("shown");
        QTest::newRow("all rows fit") << 720 << false;
        QTest::newRow("rows below the area") << 420 << true;
    }
    void sidebarScrollBarShownWhenListOverflows()
    {
        QFETCH(int, height);
        QFETCH(bool, shown);
        // Only the height differs between the rows: the demo's five profiles fit at 720 and do not
        // at 420.
        m_view->resize(940, height);
        QQuickItem *bar = childItem(root(), QStringLiteral("sidebarScrollBar"));
        QVERIFY(bar);
        // ScrollBar.AlwaysOn is 2, AlwaysOff 1.
        QTRY_COMPARE(bar->property("policy").toInt(), shown ? 2 : 1);
        // A scroll bar can count as visible while faded out completely, so the opacity is part of
        // the condition.
        QTRY_COMPARE(bar->isVisible() && bar->opacity() > 0, shown);
    }

    // At the smallest window the cards lay out inside their borders whatever they show:
    // titles shrink, paths shorten, descriptions and button rows wrap.
    void cardsFitAtMinimumSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("appInstalled");
        QTest::newRow("open, with the IDE and a long start folder") << "Work" << true << true;
        QTest::newRow("closed, signed out") << "Team" << false << true;
        QTest::newRow("main profile, open") << "Personal" << true << true;
        QTest::newRow("app not installed") << "Acme" << false << false;
    }
    void cardsFitAtMinimumSize()
    {
        QFETCH(QString, name);
        QFETCH(bool, open);
        QFETCH(bool, appInstalled);
        const Profile chosen = profile(name);
        StoreTestSeam(*m_store).setDesktopInstalled(appInstalled);
        StoreTestSeam(*m_store).setIdeInstalled(true);
        StoreTestSeam(*m_store).setDesktopOpen(open ? QSet<QUuid>{chosen.id} : QSet<QUuid>{});
        StoreTestSeam(*m_store).setIdeOpen(open ? QSet<QUuid>{chosen.id} : QSet<QUuid>{});
        StoreTestSeam(*m_store).setSessions(open ? QHash<QString, int>{{Paths::standardizedPath(chosen.home), 12}} : QHash<QString, int>{});
        m_store->setSelection(chosen.id);
        m_view->resize(940, 640);
        QTRY_VERIFY(detail());
        QTRY_COMPARE(detail()->width(), 940.0 - 274);
        if (open)
            detail()->setProperty("folder", m_home.path() + QStringLiteral("/projects/a-rather-long-client-folder/with/deeper/parts"));
        for (const char *cardName : {"appCard", "agyCard", "accountCard"}) {
            QQuickItem *card = shownItem(detail(), QString::fromLatin1(cardName));
            QVERIFY2(card, cardName);
            // Let the layouts settle (a wrapped row changes the card's height once).
            QStringList out;
            QTRY_VERIFY2((out.clear(), overflowing(card, card, out), out.isEmpty()),
                         qPrintable(QString::fromLatin1(cardName) + QStringLiteral(":\n") + out.join(QLatin1Char('\n'))));
            // The title beside the status is whole: it gives way by shrinking.
            QQuickItem *title = shownItem(card, QStringLiteral("cardTitle"));
            QVERIFY2(title && !title->property("truncated").toBool(),
                     qPrintable(QString::fromLatin1(cardName) + QStringLiteral(": ") + (title ? title->property("text").toString() : QString())));
        }
    }

    // The name in the header: full size while it fits, then smaller down to 40 %, with the
    // tracking scaled alike, then cut short.
    void nameShrinksThenElides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "Acme" << 940 << false << false;
        QTest::newRow("longer, wide window") << "Acme Robotics" << 1600 << false << false;
        QTest::newRow("longer, smallest window") << "Acme Robotics" << 940 << true << false;
        // The name goes straight into the store, so it can be longer than the 32 characters the
        // sheet accepts, and long enough that shrinking alone is not sufficient.
        QTest::newRow("42 characters") << "Acme Robotics Firmware and Platform Team 2" << 940 << true << true;
    }
    void nameShrinksThenElides()
    {
        QFETCH(QString, name);
        QFETCH(int, windowWidth);
        QFETCH(bool, shrunk);
        QFETCH(bool, elided);
        Profile acme = profile(QStringLiteral("Acme"));
        acme.name = name;
        m_store->update(acme);
        m_store->setSelection(acme.id);
        m_view->resize(windowWidth, 720);
        QTRY_VERIFY(detail());
        QTRY_COMPARE(detail()->width(), windowWidth - 274.0);
        QQuickItem *header = shownItem(detail(), QStringLiteral("detailHeader"));
        QQuickItem *text = shownItem(header, QStringLiteral("profileName"));
        QVERIFY(text);
        QTRY_COMPARE(text->property("text").toString(), name);
        const QFont font = text->property("font").value<QFont>();
        // The font is sized in points, and pixels are points × dpi / 72: at 96 dpi, 57 points are
        // 76 pixels, the full size. A font sized in pixels would report −1 points and break this
        // conversion.
        const qreal pixels = font.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72;
        if (shrunk) {
            QVERIFY2(pixels < 76 - 0.5, qPrintable(QString::number(pixels)));
            // The lower bound is 40 % of 76, which is 30.4 pixels, with a small allowance for
            // rounding.
            QVERIFY2(pixels >= 76 * 0.4 - 0.01, qPrintable(QString::number(pixels)));
        } else {
            QVERIFY2(qAbs(pixels - 76) < 0.5, qPrintable(QString::number(pixels)));
        }
        // Tracking is −2.4 at 76 pixels and shrinks in proportion: at 38 pixels it has to be −1.2.
        // Left unscaled, it would squeeze small letters together.
        QVERIFY(qAbs(font.letterSpacing() - (-2.4 * pixels / 76)) < 0.01);
        QCOMPARE(text->property("truncated").toBool(), elided);
        // Whether shrunk or cut short, the name stays inside the header's face.
        const QRectF shown = text->mapRectToItem(header, QRectF(0, 0, text->property("contentWidth").toReal(), text->height()));
        QVERIFY2(shown.right() <= header->width() - 2, qPrintable(QDebug::toString(shown)));
    }

    // The delete confirmation over a real home: its texts, and which choice keeps the folder.
    void deleteConfirmation_data()
    {
        QTest::addColumn<QString>("choice");  // a button's text, or "Escape"
        QTest::addColumn<bool>("removed");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("remove from Tandrel") << "Remove from Tandrel" << true << false;
        QTest::newRow("remove to the Trash") << "Remove and move its folder to the Trash" << true << true;
        QTest::newRow("cancel") << "Cancel" << false << false;
        QTest::newRow("escape") << "Escape" << false << false;
    }
    void deleteConfirmation()
    {
        QFETCH(QString, choice);
        QFETCH(bool, removed);
        QFETCH(bool, trashed);
        load({});
        const QString folder = QStringLiteral("scratch-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QList<Profile> list{m_store->profiles().value(0)};
        Profile scratch = list.first();
        scratch.id = QUuid::createUuid();
        scratch.name = QStringLiteral("Scratch");
        scratch.origin = ProfileOrigin::tandrel;
        scratch.home = m_home.path() + QStringLiteral("/.tandrel/") + folder;
        QVERIFY(QDir().mkpath(scratch.home));
        QFile marker(scratch.home + QLatin1Char('/') + ProfileHome::markerFileName);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        list.append(scratch);
        ProfilesFile::write(Paths::profilesFilePath(), list);
        m_store->setProfiles(list);
        m_store->setSelection(scratch.id);
        QTRY_VERIFY(detail());
        QTRY_COMPARE(detail()->property("entry").value<QObject *>()->property("name").toString(), QStringLiteral("Scratch"));

        detail()->setProperty("confirmDelete", true);
        QObject *dialog = childObject(detail(), QStringLiteral("deleteConfirmation"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(childItem(dialog, QStringLiteral("deleteTitle"))->property("text").toString(), QStringLiteral("Delete Scratch?"));
        QStringList buttons;
        QQuickItem *chosen = nullptr;
        for (QQuickItem *button : childItem(dialog, QStringLiteral("deleteChoices"))->childItems()) {
            buttons.append(button->property("text").toString());
            if (buttons.last() == choice)
                chosen = button;
        }
        QCOMPARE(buttons, (QStringList{"Remove from Tandrel", "Remove and move its folder to the Trash", "Cancel"}));
        const QPointer<QObject> shown = dialog;
        // Cancel has the focus, with its ring, from the start.
        QQuickItem *cancel = childItem(dialog, QStringLiteral("cancelButton"));
        QTRY_VERIFY(cancel->hasActiveFocus());
        QVERIFY(cancel->property("ringShown").toBool());

        // Chosen with the keyboard: Shift+Tab back to the choice, Return takes it.
        if (chosen) {
            for (int tabs = 0; tabs < 3 && !chosen->hasActiveFocus(); ++tabs)
                QTest::keyClick(m_view.get(), Qt::Key_Backtab);
            QVERIFY(chosen->hasActiveFocus());
            QTest::keyClick(m_view.get(), Qt::Key_Return);
        } else {
            QTest::keyClick(m_view.get(), Qt::Key_Escape);
        }
        // The detail, and the dialog with it, may go with the profile.
        QTRY_VERIFY(!shown || !shown->property("visible").toBool());
        QCOMPARE(detail() ? detail()->property("confirmDelete").toBool() : false, false);
        QCOMPARE(m_store->profileWithId(scratch.id).has_value(), !removed);
        QCOMPARE(QFile::exists(scratch.home + QLatin1Char('/') + ProfileHome::markerFileName), !trashed);
        QCOMPARE(QFile::exists(m_home.path() + QStringLiteral("/.local/share/Trash/files/") + folder), trashed);
        QVERIFY(m_store->error().isEmpty());
    }

    // The colours are one stop of the Tab order, in the detail and in the sheet: Tab lands on
    // the current colour with its ring, the arrows move along, Space or Return sets; each
    // swatch says which colour it is and whether it is the one set.
    void swatchesAreOneTabStop_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("setKey");
        QTest::newRow("detail, Space") << "detail" << int(Qt::Key_Space);
        QTest::newRow("sheet, Return") << "sheet" << int(Qt::Key_Return);
    }
    void swatchesAreOneTabStop()
    {
        QFETCH(QString, where);
        QFETCH(int, setKey);
        const bool inSheet = where == QLatin1String("sheet");
        // The two places keep the colour differently: the sheet in its form until the profile is
        // created, the detail directly in the stored profile.
        const auto currentColor = [&] {
            return inSheet ? sheet()->property("form").value<QObject *>()->property("color").toString()
                           : rawValue(profile(QStringLiteral("Acme")).color);
        };
        QQuickItem *start = nullptr;
        if (inSheet) {
            m_store->setShowNewProfile(true);
            QTRY_VERIFY(sheet());
            start = childItem(sheet(), QStringLiteral("nameField"));
        } else {
            m_store->setSelection(profile(QStringLiteral("Acme")).id);
            QTRY_VERIFY(detail());
            start = childItem(detail(), QStringLiteral("detailHeader"));
        }
        QVERIFY(start);
        // Starts just ahead of the swatches, with the reason a Tab press would give, so the focus
        // travels as it does for a keyboard user.
        start->forceActiveFocus(Qt::TabFocusReason);
        // A swatch sits two levels below the item named colorSwatches, so the check looks at the
        // grandparent. Another layer between them would make it fail.
        const auto onSwatch = [&] {
            QQuickItem *focus = m_view->activeFocusItem();
            return focus && focus->parentItem() && focus->parentItem()->parentItem()
                   && focus->parentItem()->parentItem()->objectName() == QLatin1String("colorSwatches");
        };
        // The limit turns an unreachable row of swatches into a failed check below instead of an
        // endless loop.
        for (int i = 0; i < 40 && !onSwatch(); ++i)
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(onSwatch());
        const QString before = currentColor();
        // This must match the order on screen, because the expected neighbour is computed from it.
        const QStringList colors{"sky", "coral", "violet", "teal", "leaf", "sun", "pink", "ink"};
        const auto spoken = [&](QQuickItem *item) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
            return face ? face->text(QAccessible::Name) : QString();
        };
        QQuickItem *swatch = m_view->activeFocusItem();
        QString name = before;
        name[0] = name[0].toUpper();
        QCOMPARE(spoken(swatch), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(swatch)->role(), QAccessible::RadioButton);
        QVERIFY(QAccessible::queryAccessibleInterface(swatch)->state().checked);
        QQuickItem *ring = nullptr;
        // The ring has no name to look for; it is recognised as the child that has a "shown"
        // property.
        for (QQuickItem *child : swatch->childItems())
            if (child->property("shown").isValid())
                ring = child;
        QVERIFY(ring && ring->isVisible());

        // Right twice, left once: one colour on from the current one, not set yet.
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QTest::keyClick(m_view.get(), Qt::Key_Left);
        QVERIFY(onSwatch());
        // Two steps right and one left add up to one. In the sheet the start is teal, so the focus
        // goes to leaf, sun and back to leaf, which is next to teal in the list.
        const QString next = colors.value((colors.indexOf(before) + 1) % colors.size());
        name = next;
        name[0] = name[0].toUpper();
        QCOMPARE(spoken(m_view->activeFocusItem()), name);
        QVERIFY(!QAccessible::queryAccessibleInterface(m_view->activeFocusItem())->state().checked);
        // Moving the focus must not set anything yet. In the detail a change on each arrow press
        // would rewrite the stored profile along the way.
        QCOMPARE(currentColor(), before);
        QTest::keyClick(m_view.get(), Qt::Key(setKey));
        QTRY_COMPARE(currentColor(), next);
        // In the sheet, Return on a swatch sets the colour and must not also submit the form, so
        // the sheet has to be open still. In the detail the flag was false from the start.
        QVERIFY(m_store->showNewProfile() == inSheet);
        // One stop: the next Tab leaves the row.
        QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(!onSwatch());
        QTest::keyClick(m_view.get(), Qt::Key_Backtab);
        QVERIFY(onSwatch());
    }

    // Tab through the detail of a signed-in profile at the smallest window: every stop, down
    // to Sign out, the floating-bar button and Delete profile below the fold, scrolls into view.
    void detailKeepsTheFocusedControlInView()
    {
        const Profile acme = profile(QStringLiteral("Acme"));
        AgyAuth auth;
        auth.loggedIn = true;
        auth.email = QStringLiteral("me@acme.example");
        QHash<QUuid, AgyAuth> all = m_store->auth();
        all.insert(acme.id, auth);
        // Only Acme's entry is replaced in the copied table. A signed-in account is what brings up
        // the Sign out button, one of the stops looked for at the end.
        StoreTestSeam(*m_store).setAuth(all);
        m_store->setSelection(acme.id);
        m_view->resize(940, 640);
        QTRY_VERIFY(detail());
        QTRY_COMPARE(detail()->height(), 640.0);
        childItem(detail(), QStringLiteral("detailHeader"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList reached;
        // Ends at the last control of interest or after 60 presses. If the limit is reached first,
        // the check after the loop lists the stops that were found.
        for (int i = 0; i < 60 && !reached.contains(QStringLiteral("Delete profile")); ++i) {
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
            QQuickItem *focus = m_view->activeFocusItem();
            QVERIFY(focus);
            // Tab also passes through the sidebar, whose items do not scroll with the detail and
            // are therefore not measured.
            if (!detail()->isAncestorOf(focus))
                continue;
            const QString text = focus->property("text").toString();
            reached << text;
            const QRectF shown = focus->mapRectToItem(detail(), QRectF(0, 0, focus->width(), focus->height()));
            // The position is measured anew on each attempt because scrolling may finish after the
            // focus has moved. The rectangle taken above is the first position and serves only the
            // failure message.
            QTRY_VERIFY2(focus->mapRectToItem(detail(), QRectF(0, 0, focus->width(), focus->height())).top() >= 0
                             && focus->mapRectToItem(detail(), QRectF(0, 0, focus->width(), focus->height())).bottom() <= detail()->height(),
                         qPrintable(text + QStringLiteral(" at ") + QDebug::toString(shown)));
        }
        for (const char *below : {"Sign out", "Hide from floating bar", "Delete profile"})
            QVERIFY2(reached.contains(QString::fromLatin1(below)), qPrintable(reached.join(QStringLiteral(", "))));
    }

    // A long valid name (32 × "W") keeps the sheet 480 wide: the field scrolls its text, the
    // options wrap anywhere and the Create button cuts its title short, all inside the sheet.
    void sheetKeepsItsWidthWithALongName()
    {
        m_store->setShowNewProfile(true);
        QTRY_VERIFY(sheet());
        // 32 is the longest name allowed and W among the widest letters, so this is close to the
        // widest text a valid name can produce.
        typeName(QString(32, QLatin1Char('W')));
        QVERIFY(childItem(sheet(), QStringLiteral("createButton"))->isEnabled());
        // The parent of the content item is the popup's own visual item, whose width includes the
        // padding; the content item alone would be narrower than 480.
        auto *popup = qobject_cast<QQuickItem *>(sheet()->property("contentItem").value<QQuickItem *>()->parentItem());
        QVERIFY(popup);
        QTRY_COMPARE(popup->width(), 480.0);
        // With a padding of 28 and half a pixel of slack, items may reach from 27.5 to 452.5. Only
        // the left and right edges are compared further down, so the vertical extent is left as it
        // is.
        const QRectF inside = QRectF(0, 0, popup->width(), popup->height()).adjusted(28 - 0.5, 0, -28 + 0.5, 0);
        for (const char *name : {"nameField", "optionsCard", "createButton"}) {
            QQuickItem *item = childItem(sheet(), QString::fromLatin1(name));
            QVERIFY2(item, name);
            // Being a lambda, this gives the current position on each attempt and once more for
            // the message.
            const auto shown = [&] { return item->mapRectToItem(popup, QRectF(0, 0, item->width(), item->height())); };
            QTRY_VERIFY2(shown().left() >= inside.left() && shown().right() <= inside.right(),
                         qPrintable(QString::fromLatin1(name) + QStringLiteral(" at ") + QDebug::toString(shown())));
        }
        QStringList out;
        QQuickItem *card = childItem(sheet(), QStringLiteral("optionsCard"));
        QTRY_VERIFY2((out.clear(), overflowing(card, card, out), out.isEmpty()), qPrintable(out.join(QLatin1Char('\n'))));
        // The title as drawn stays inside the button, cut short.
        QQuickItem *create = childItem(sheet(), QStringLiteral("createButton"));
        // The button's label has no name of its own, so its item tree is searched level by level
        // for a text beginning with "Create".
        QList<QQuickItem *> todo{create};
        QQuickItem *label = nullptr;
        while (!todo.isEmpty()) {
            QQuickItem *item = todo.takeFirst();
            if (item->inherits("QQuickText") && item->property("text").toString().startsWith(QStringLiteral("Create")))
                label = item;
            todo.append(item->childItems());
        }
        QVERIFY(label);
        const QRectF drawn = label->mapRectToItem(create, QRectF(0, 0, label->property("contentWidth").toReal(), label->height()));
        QVERIFY2(QRectF(0, 0, create->width(), create->height()).contains(drawn), qPrintable(QDebug::toString(drawn)));
        // Fitting is not enough: the label has to report that it was cut, which tells a shortened
        // title from one that merely happened to fit.
        QVERIFY(label->property("truncated").toBool());
    }

    // While agy sessions run, the card keeps its description and lists where they run under it.
    void agyCardKeepsItsDescriptionWhileSessionsRun()
    {
        m_store->setSelection(profile(QStringLiteral("Work")).id);
        QTRY_VERIFY(detail());
        QQuickItem *card = shownItem(detail(), QStringLiteral("agyCard"));
        QVERIFY(card);
        QQuickItem *sessions = childItem(card, QStringLiteral("runningSessions"));
        QQuickItem *description = childItem(card, QStringLiteral("agyDescription"));
        // Both items are looked up regardless of visibility, so this shows only that they exist;
        // whether they are shown is checked next.
        QVERIFY(sessions && description);
        QTRY_VERIFY(sessions->isVisible());
        QVERIFY(description->isVisible());
        QVERIFY(description->property("text").toString().startsWith(QStringLiteral("Every agy session")));
        // The description's bottom and the sessions' top are both taken in the card's coordinates,
        // since the two may have different parents.
        const qreal descriptionBottom = description->mapToItem(card, QPointF(0, description->height())).y();
        QVERIFY(sessions->mapToItem(card, QPointF(0, 0)).y() >= descriptionBottom);
        QStringList out;
        QTRY_VERIFY2((out.clear(), overflowing(card, card, out), out.isEmpty()), qPrintable(out.join(QLatin1Char('\n'))));
    }

    // A creation the store refuses (a folder of that name that is no profile) keeps the sheet
    // open with the reason; clearing the name keeps the reason shown.
    void failedCreationKeepsTheSheet()
    {
        // The refusal comes from a folder on disk, so the test needs a store that works on real
        // folders rather than the demo.
        load({});
        // The folder gets no marker file, so it occupies the name without being a profile.
        QVERIFY(QDir().mkpath(ProfileHome::path(QStringLiteral("taken"))));
        m_store->setShowNewProfile(true);
        QTRY_VERIFY(sheet());
        typeName(QStringLiteral("taken"));
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        auto *message = childItem(sheet(), QStringLiteral("messageLine"));
        // Creation finishes in the background. The line holds a single space until then, so any
        // other text is the reason given for the refusal.
        QTRY_VERIFY_WITH_TIMEOUT(message->property("text").toString() != QStringLiteral(" "), 30000);
        const QString reason = message->property("text").toString();
        QVERIFY(sheet());
        QVERIFY(m_store->showNewProfile());
        // The button has to become usable again once the attempt is over, or the user could not
        // retry after a failure.
        QTRY_VERIFY(childItem(sheet(), QStringLiteral("createButton"))->isEnabled());
        QVERIFY(!m_store->profileNamed(QStringLiteral("taken")));
        // An empty text makes the helper select and delete what is there. The empty field alone
        // would show a blank line, so the text compared next can only be the kept reason.
        typeName(QString());
        QCOMPARE(message->property("text").toString(), reason);
        // The home is shared by the class, so the folder is removed to keep it from later tests.
        QDir(ProfileHome::path(QStringLiteral("taken"))).removeRecursively();
    }
};

// The views, the clipboard and the accessibility interfaces need a GUI application, so the variant
// without one would not do here.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
