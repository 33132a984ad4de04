#include "core/paths.h"
#include "core/pins_file.h"
#include "homes/profile_home.h"
#include "homes/temporary_home.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/common/profile_texts.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/theme/fonts.h"
#include "quick_items.h"
#include "store_test_seam.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <csignal>

// The QML module is linked in statically, so its plugin has to be referenced here, or the linker
// may drop it and the import fails.
Q_IMPORT_QML_PLUGIN(TandrelPlugin)

using namespace QuickItems;

// The detail of a real store in a temporary home, pins changed through the real setup
// script: the agy card's pinned folders, "Start in" offering them first, and the note on
// both profiles signed in as one account.
class TestDetailPins : public QObject
{
    Q_OBJECT

    std::unique_ptr<TemporaryHome> m_home;
    // Declared in order of dependence: list and shell are built on the store, and the view's QML
    // reaches them through singletons.
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<SharedProfileList> m_profiles;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QQuickView> m_view;

    // The name has to exist, since the lookup's result is dereferenced. The Profile is a copy and
    // does not follow later changes in the store.
    Profile named(const QString &name) const { return *m_store->profileNamed(name); }
    // Looked up afresh at each call, so a test that changes the selection does not hold on to an
    // item of the former detail.
    QQuickItem *card() const { return shownItem(m_view->rootObject(), QStringLiteral("agyCard")); }
    QStringList pinRows() const
    {
        QStringList rows;
        for (QQuickItem *row : shownItems(card(), QStringLiteral("pinnedFolder")))
            rows.append(row->property("modelData").toMap().value(QStringLiteral("shown")).toString());
        return rows;
    }
    // A failed QVERIFY here returns from click() alone: the failure is recorded, but the calling
    // test runs on.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // What the card's pin chooser does with the folder picked: Qt's chooser does not open
    // offscreen, so the pin goes straight to the store, through the real script.
    void pinThroughTheChooser(const QString &folder) { m_store->pinFolder(named(QStringLiteral("work")), folder); }
    // No note on screen gives an empty string, so tests for its absence also require card(), or an
    // absent detail would pass.
    QString note() const
    {
        QQuickItem *shown = shownItem(m_view->rootObject(), QStringLiteral("sameAccountNote"));
        return shown ? shown->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        registerFonts();
        // The style must be set before any QML that imports Qt Quick Controls is loaded, hence
        // once here and not beside the view.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void init()
    {
        m_home = std::make_unique<TemporaryHome>();
        QVERIFY(m_home->isValid());
        ProfileHome::create(QStringLiteral("work"), false, false);
        ProfileHome::create(QStringLiteral("play"), false, false);
        for (const char *folder : {"src/client", "src/own"})
            m_home->makeFolder(QLatin1String(folder));
        // Built after the profiles, because named() below asks for "work" at once, with no reload
        // in between.
        m_store = std::make_unique<ProfileStore>(StartOptions{}, ProfileStore::Mode::headless);
        StoreSingleton::setInstance(m_store.get());
        m_profiles = std::make_unique<SharedProfileList>(m_store.get());
        m_shell = std::make_unique<AppShell>(*m_store);
        AppShell::setInstance(m_shell.get());
        // Selected before the QML loads, so the first detail drawn is already that of "work".
        m_store->setSelection(named(QStringLiteral("work")).id);
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(1100, 1000);
        m_view->setSource(tandrelViewUrl(QStringLiteral("ContentView")));
        QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup()
    {
        // The view goes first, while the objects its bindings read still exist; each singleton is
        // cleared before the object behind it is destroyed.
        m_view.reset();
        AppShell::setInstance(nullptr);
        m_shell.reset();
        m_profiles.reset();
        StoreSingleton::setInstance(nullptr);
        m_store.reset();
        m_home.reset();
    }

    void agyCardPinsStartsInAndUnpins()
    {
        const QString client = m_home->at(QStringLiteral("src/client"));
        QVERIFY(card());
        QVERIFY(pinRows().isEmpty());
        QVERIFY(shownItem(card(), QStringLiteral("pinsExplanation")));
        // Without pins, "Start in" offers no menu (it opens the folder chooser, which does not
        // show here: the dialogs' test opens it in the app's window).
        click(shownItem(card(), QStringLiteral("startInButton")));
        QVERIFY(!childObject(card(), QStringLiteral("startInMenu")));
        QMetaObject::invokeMethod(childObject(card(), QStringLiteral("folderChooser")), "reject");

        pinThroughTheChooser(client);
        QTRY_COMPARE_WITH_TIMEOUT(pinRows(), QStringList{QStringLiteral("~/src/client")}, 30000);
        QCOMPARE(m_store->error(), QString());
        QCOMPARE(PinsFile::foldersOf(PinsFile::read(), named(QStringLiteral("work")).id), QStringList{client});
        QVERIFY(!shownItem(card(), QStringLiteral("pinsExplanation")));

        // The pinned folder first, then home and the chooser; picking it sets "Start in".
        click(shownItem(card(), QStringLiteral("startInButton")));
        QObject *menu = childObject(card(), QStringLiteral("startInMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("visible").toBool());
        QCOMPARE(shownEntries(menu),
                 (QStringList{QStringLiteral("~/src/client"), QStringLiteral("-"), QStringLiteral("Home folder"),
                              QStringLiteral("Choose a folder…")}));
        QMetaObject::invokeMethod(menuItems(menu).first(), "triggered");
        QTRY_COMPARE(shownItem(card(), QStringLiteral("folderText"))->property("text").toString(), QStringLiteral("~/src/client"));

        // Another profile's card lists none of them.
        m_store->setSelection(named(QStringLiteral("play")).id);
        QTRY_VERIFY(card() && pinRows().isEmpty());
        m_store->setSelection(named(QStringLiteral("work")).id);
        QTRY_COMPARE(pinRows(), QStringList{QStringLiteral("~/src/client")});

        click(shownItem(card(), QStringLiteral("unpinButton")));
        QTRY_VERIFY_WITH_TIMEOUT(pinRows().isEmpty(), 30000);
        QVERIFY(PinsFile::read().isEmpty());
    }

    // "Pin a folder…" opens beside the first pin, not inside it, and a folder pinned here already
    // is said to be so instead of being pinned again.
    void pinChooserStartsBesideThePinsAndSaysWhatIsPinned()
    {
        const QString client = m_home->at(QStringLiteral("src/client"));
        click(shownItem(card(), QStringLiteral("pinFolderButton")));
        QObject *chooser = childObject(card(), QStringLiteral("pinChooser"));
        QVERIFY(chooser);
        QCOMPARE(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(Paths::realHome()));
        QMetaObject::invokeMethod(chooser, "reject");

        pinThroughTheChooser(client);
        QTRY_COMPARE_WITH_TIMEOUT(pinRows(), QStringList{QStringLiteral("~/src/client")}, 30000);
        click(shownItem(card(), QStringLiteral("pinFolderButton")));
        chooser = childObject(card(), QStringLiteral("pinChooser"));
        QVERIFY(chooser);
        QCOMPARE(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_home->at(QStringLiteral("src"))));
        chooser->setProperty("selectedFolder", QUrl::fromLocalFile(client));
        QMetaObject::invokeMethod(chooser, "accept");
        QTRY_VERIFY(shownItem(card(), QStringLiteral("pinNote")));
        QCOMPARE(shownItem(card(), QStringLiteral("pinNote"))->property("text").toString(),
                 QStringLiteral("~/src/client is pinned to work already."));
        QCOMPARE(pinRows(), QStringList{QStringLiteral("~/src/client")});

        // Pressed again, the word goes; another folder is pinned.
        click(shownItem(card(), QStringLiteral("pinFolderButton")));
        QVERIFY(!shownItem(card(), QStringLiteral("pinNote")));
        chooser = childObject(card(), QStringLiteral("pinChooser"));
        QVERIFY(chooser);
        chooser->setProperty("selectedFolder", QUrl::fromLocalFile(m_home->at(QStringLiteral("src/own"))));
        QMetaObject::invokeMethod(chooser, "accept");
        QTRY_COMPARE_WITH_TIMEOUT(pinRows().size(), 2, 30000);
        QVERIFY(!shownItem(card(), QStringLiteral("pinNote")));
    }

    // Two long pins with the same start: the menu keeps its width and cuts them in the middle,
    // where they differ, with each whole path in its tooltip.
    void longPinsAreCutInTheMiddle()
    {
        const QString deep = QStringLiteral("src/a-very-long-folder-name-that-goes-on/and-on-and-on/still-going/");
        for (const char *leaf : {"billing", "web"}) {
            m_home->makeFolder(deep + QLatin1String(leaf));
            pinThroughTheChooser(m_home->at(deep + QLatin1String(leaf)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(pinRows().size(), 2, 30000);
        click(shownItem(card(), QStringLiteral("startInButton")));
        QObject *menu = childObject(card(), QStringLiteral("startInMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("visible").toBool());
        QVERIFY2(menu->property("width").toReal() <= 360, qPrintable(menu->property("width").toString()));
        const QList<QObject *> items = menuItems(menu);
        for (int i = 0; i < 2; ++i) {
            auto *item = qobject_cast<QQuickItem *>(items.at(i));
            QCOMPARE(item->property("elide").toInt(), int(Qt::ElideMiddle));
            QVERIFY(item->property("tip").toString().startsWith(m_home->at(deep)));
            QVERIFY(item->width() < item->implicitWidth()); // it is cut short
        }
        QVERIFY(items.at(0)->property("tip") != items.at(1)->property("tip"));
    }

    // "Open in the IDE" beside a pinned folder: the profile's IDE (the fake one here) starts with
    // that folder to open and the profile's home as HOME. A gone folder offers nothing.
    void pinnedFolderOpensInTheIde()
    {
        const QString program = m_home->at(QStringLiteral("bin/antigravity-ide"));
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QVERIFY(QFile::copy(qEnvironmentVariable("TANDREL_FIXTURE_DIR") + QStringLiteral("/fake-antigravity/fake-antigravity"), program));
        TemporaryHome::writeFile(m_home->at(QStringLiteral(".local/share/applications/antigravity-ide.desktop")),
                                 "[Desktop Entry]\nType=Application\nName=Antigravity IDE\nExec=\"" + program.toUtf8() + "\" %F\n");
        StoreTestSeam(*m_store).setIdeInstalled(true);
        const QString client = m_home->at(QStringLiteral("src/client"));
        pinThroughTheChooser(client);
        pinThroughTheChooser(m_home->at(QStringLiteral("src/own")));
        QTRY_COMPARE_WITH_TIMEOUT(pinRows().size(), 2, 30000);
        QVERIFY(QDir(m_home->at(QStringLiteral("src/own"))).removeRecursively());
        m_store->refresh();
        QTRY_COMPARE(shownItems(card(), QStringLiteral("openInIdeButton")).size(), 1);

        click(shownItem(card(), QStringLiteral("openInIdeButton")));
        const Profile work = named(QStringLiteral("work"));
        const QString recordPath = AntigravityDesktop::dataFolder(work, AntigravityDesktop::Kind::ide) + QStringLiteral("/fake-antigravity.record");
        const auto readRecord = [&recordPath] {
            QFile file(recordPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(readRecord().contains("\nready\t") || !m_store->error().isEmpty(), 10000);
        QCOMPARE(m_store->error(), QString());
        const QByteArray text = readRecord();
        const auto started = qScopeGuard([&] {
            const qsizetype at = text.indexOf("\nready\t");
            if (at >= 0)
                ::kill(pid_t(text.mid(at + 7, text.indexOf('\n', at + 7) - at - 7).toInt()), SIGTERM);
        });
        QVERIFY2(text.contains("arg\t" + client.toUtf8() + "\n"), text.constData());
        QVERIFY2(text.contains("env\tHOME=" + work.home.toUtf8() + "\n"), text.constData());
    }

    // What the script refuses reaches the window's alert through the store's error.
    void refusedPinShowsTheScriptsMessage()
    {
        // The spy's wait() counts signals that arrive after it starts, so this relies on the
        // refusal coming back from the event loop and not from within pinFolder().
        QSignalSpy errors(m_store.get(), &ProfileStore::errorChanged);
        pinThroughTheChooser(m_home->at(QStringLiteral("src/gone")));
        QVERIFY(errors.wait(30000));
        QCOMPARE(m_store->error(), QStringLiteral("There is no folder ~/src/gone."));
        QVERIFY(pinRows().isEmpty());
    }

    void mainHasNoPins()
    {
        m_store->setSelection(m_store->profiles().first().id);
        QTRY_VERIFY(card());
        QVERIFY(m_store->profiles().first().isMain());
        // Main has the card like the others, but without the section for pins.
        QVERIFY(!shownItem(card(), QStringLiteral("pinnedFolders")));
    }

    // One account on two profiles: the note on both details, naming the other.
    void sameAccountNoteOnBoth()
    {
        const Profile main = m_store->profiles().first();
        StoreTestSeam(*m_store).setAuth({
            {main.id, {true, QStringLiteral("me@example.com"), QStringLiteral("Free")}},
            {named(QStringLiteral("work")).id, {true, QStringLiteral("Dev@Example.com"), QStringLiteral("Pro")}},
            {named(QStringLiteral("play")).id, {true, QStringLiteral("dev@example.com"), std::nullopt}},
        });
        // The e-mails of work and play differ in case, and play lacks the third value, yet they
        // count as one account. Main has another address and is not named.
        QTRY_COMPARE(note(), QStringLiteral("play is signed in as this account too."));
        m_store->setSelection(named(QStringLiteral("play")).id);
        QTRY_COMPARE(note(), QStringLiteral("work is signed in as this account too."));
        m_store->setSelection(main.id);
        QTRY_VERIFY(card());
        QCOMPARE(note(), QString());

        // Signing one out ends it on both.
        StoreTestSeam(*m_store).setAuth({{named(QStringLiteral("work")).id, {false, QStringLiteral("dev@example.com"), std::nullopt}},
                                         {named(QStringLiteral("play")).id, {true, QStringLiteral("dev@example.com"), std::nullopt}}});
        // Seen from play, which is still signed in: work keeps the same e-mail but is signed out,
        // so there is nobody left to name.
        m_store->setSelection(named(QStringLiteral("play")).id);
        QTRY_VERIFY(card());
        QCOMPARE(note(), QString());
    }

    // The rule and its wording, once in C++: which sign-ins are one account, and the note.
    void sameAccountRule_data()
    {
        QTest::addColumn<bool>("aIn");
        QTest::addColumn<QString>("aEmail");
        QTest::addColumn<bool>("bIn");
        QTest::addColumn<QString>("bEmail");
        QTest::addColumn<bool>("same");
        QTest::newRow("one e-mail, any case") << true << "Dev@Example.com" << true << "dev@example.COM" << true;
        QTest::newRow("two e-mails") << true << "a@example.com" << true << "b@example.com" << false;
        QTest::newRow("one signed out") << true << "a@example.com" << false << "a@example.com" << false;
        QTest::newRow("e-mails unknown") << true << "" << true << "" << false;
    }
    void sameAccountRule()
    {
        QFETCH(bool, aIn);
        QFETCH(QString, aEmail);
        QFETCH(bool, bIn);
        QFETCH(QString, bEmail);
        QFETCH(bool, same);
        // Builds a sign-in for the rule, turning an empty e-mail into no e-mail at all.
        const auto auth = [](bool in, const QString &email) {
            return std::optional<AgyAuth>(AgyAuth{in, email.isEmpty() ? std::nullopt : std::optional<QString>(email), std::nullopt});
        };
        QCOMPARE(ProfileState::sameAccount(auth(aIn, aEmail), auth(bIn, bEmail)), same);
        // Checked for each row: a profile with no sign-in data matches nobody.
        QCOMPARE(ProfileState::sameAccount(auth(aIn, aEmail), std::nullopt), false);
    }

    // One name takes "is", more take "are"; commas separate the names except before the last,
    // which follows "and".
    void sameAccountNoteWording_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("note");
        QTest::newRow("none") << QStringList() << "";
        QTest::newRow("one") << QStringList{"Work"} << "Work is signed in as this account too.";
        QTest::newRow("two") << QStringList{"Work", "Play"} << "Work and Play are signed in as this account too.";
        QTest::newRow("three") << QStringList{"Work", "Play", "Acme"} << "Work, Play and Acme are signed in as this account too.";
    }
    void sameAccountNoteWording()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, note);
        QCOMPARE(ProfileTexts::sameAccountNote(others), note);
    }
};

QTEST_MAIN(TestDetailPins)
#include "test_detail_pins.moc"
