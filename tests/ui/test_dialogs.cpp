#include "demo_options.h"
#include "xvfb_display.h"

#include "core/paths.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/desktop/scene_graph.h"
#include "ui/theme/fonts.h"
#include "ui/updates/update_controller.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {

// Every object below root: QObject children and visual children (popups and delegates
// have no QObject parent there).
void collect(QObject *object, QList<QObject *> &found, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    found.append(object);
    for (QObject *child : object->children())
        collect(child, found, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collect(child, found, seen);
}

QList<QObject *> everything(QQuickWindow *window)
{
    QList<QObject *> found;
    QSet<QObject *> seen;
    collect(window, found, seen);
    collect(window->contentItem()->parentItem(), found, seen);
    return found;
}

QObject *named(QQuickWindow *window, const QString &name)
{
    for (QObject *object : everything(window))
        if (object->objectName() == name)
            return object;
    return nullptr;
}

// The texts a shown item draws, its own and its visible children's.
QStringList shownTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts.append(text.toString());
    for (QQuickItem *child : item->childItems())
        texts += shownTexts(child);
    return texts;
}

}

// Every dialog of the app, opened in the app's own windows on a real X server (Xvfb) the way
// the app opens it, and seen on screen: an open popup of some size inside the window, drawn
// into the window's pixels, with its own words. The folder chooser is Qt's FolderDialog, whose
// window-less form is made of QML loaded only when it opens.
namespace {
StartOptions acmeSelected()
{
    StartOptions options = demoOptions();
    options.demo.select = QStringLiteral("Acme");
    return options;
}
}

class TestDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<ProfileStore> m_store;
    std::unique_ptr<SharedProfileList> m_profiles;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<AppWindows> m_windows;
    QQuickWindow *m_main = nullptr;

    // The open popup (a Popup, Dialog or a dialog's window-less form) that shows the text.
    QObject *openPopupShowing(const QString &text) const
    {
        for (QObject *object : everything(m_main))
            if (object->inherits("QQuickPopup") && object->property("opened").toBool()) {
                auto *content = object->property("contentItem").value<QQuickItem *>();
                QQuickItem *frame = content ? content->parentItem() : nullptr;
                if (shownTexts(frame).contains(text))
                    return object;
            }
        return nullptr;
    }

    void click(QQuickItem *item) const
    {
        QTest::mouseClick(m_main, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // A click on "Start in", where a user clicks. The demo's Acme has a pinned folder, so
    // "Start in" offers it in a menu first; "Choose a folder…" there opens the chooser.
    void openFolderChooser() const
    {
        auto *button = qobject_cast<QQuickItem *>(named(m_main, QStringLiteral("startInButton")));
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible() && button->width() > 0);
        click(button);
        QObject *menu = named(m_main, QStringLiteral("startInMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QQuickItem *choose = nullptr;
        QTRY_VERIFY([&] {
            for (QObject *object : everything(m_main))
                if (auto *item = qobject_cast<QQuickItem *>(object); item && item->inherits("QQuickAbstractButton")
                    && item->isVisible() && item->property("text").toString() == QStringLiteral("Choose a folder…"))
                    choose = item;
            return choose != nullptr;
        }());
        click(choose);
    }

    // Opens Acme's chooser in `folder` and waits until it shows itself; its popup in *popup.
    void openChooserIn(const QString &folder, QObject **popup) const
    {
        QObject *detail = named(m_main, QStringLiteral("profileDetail"));
        QVERIFY(detail);
        detail->setProperty("folder", folder);
        openFolderChooser();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT((*popup = openPopupShowing(QStringLiteral("Start here"))), 10000);
        auto *content = (*popup)->property("contentItem").value<QQuickItem *>();
        QVERIFY(shownTexts(content->parentItem()).contains(QStringLiteral("Where agy starts for Acme")));
    }

    void clickStartHere() const
    {
        QQuickItem *startHere = nullptr;
        for (QObject *object : everything(m_main))
            if (object->inherits("QQuickAbstractButton") && object->property("text").toString() == QLatin1String("Start here"))
                startHere = qobject_cast<QQuickItem *>(object);
        QVERIFY(startHere);
        QTRY_VERIFY(startHere->isEnabled());
        QTest::mouseClick(m_main, Qt::LeftButton, {}, startHere->mapToScene(QPointF(startHere->width() / 2, startHere->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        Paths::overrideRealHomeForTesting(m_home.path());
        registerFonts();
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    // As the app starts in demo mode with a profile selected.
    void init()
    {
        m_store = std::make_unique<ProfileStore>(acmeSelected());
        UpdateController::Options updateOptions = UpdateController::defaultOptions();
        updateOptions.scheduled = false; // as in a demo run
        m_updates = std::make_unique<UpdateController>(updateOptions);
        UpdateController::setInstance(m_updates.get());
        m_shell = std::make_unique<AppShell>(*m_store);
        AppShell::setInstance(m_shell.get());
        StoreSingleton::setInstance(m_store.get());
        m_profiles = std::make_unique<SharedProfileList>(m_store.get());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_windows = std::make_unique<AppWindows>(m_store.get(), m_engine.get(), m_shell.get(), m_updates.get());
        m_engine->load(tandrelViewUrl(QStringLiteral("Main")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_main = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_main);
        m_shell->setMainWindow(m_main);
        m_windows->start();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void cleanup()
    {
        m_main = nullptr;
        m_windows.reset();
        m_engine.reset();
        AppShell::setInstance(nullptr);
        m_shell.reset();
        UpdateController::setInstance(nullptr);
        m_updates.reset();
        m_profiles.reset();
        StoreSingleton::setInstance(nullptr);
        m_store.reset();
    }

    void dialogIsShown_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("shows"); // a text only that dialog draws
        QTest::newRow("folder chooser") << "folder chooser" << "Start here";
        QTest::newRow("new profile sheet") << "new profile sheet" << "One account,\nits own sign-in.";
        QTest::newRow("delete confirmation") << "delete confirmation" << "Remove and move its folder to the Trash";
        QTest::newRow("error alert") << "error alert" << "Something went wrong";
        QTest::newRow("about") << "about" << "Fonts: Bricolage Grotesque, Figtree and IBM Plex Mono, under the SIL Open Font License. Icons: Phosphor, under the MIT License.";
    }
    void dialogIsShown()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, shows);
        QVERIFY(!openPopupShowing(shows));
        const QImage before = m_main->grabWindow();

        if (dialog == QLatin1String("folder chooser")) {
            openFolderChooser();
            if (QTest::currentTestFailed())
                return;
        } else if (dialog == QLatin1String("new profile sheet")) {
            m_shell->newProfile();
        } else if (dialog == QLatin1String("delete confirmation")) {
            QObject *detail = named(m_main, QStringLiteral("profileDetail"));
            QVERIFY(detail);
            detail->setProperty("confirmDelete", true);
        } else if (dialog == QLatin1String("error alert")) {
            m_store->setError(QStringLiteral("The profile could not be made."));
        } else {
            m_shell->showAbout();
        }

        QObject *popup = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((popup = openPopupShowing(shows)), 10000);
        const QRectF frame(popup->property("x").toReal(), popup->property("y").toReal(), popup->property("width").toReal(),
                           popup->property("height").toReal());
        QVERIFY2(frame.width() >= 100 && frame.height() >= 100, qPrintable(QDebug::toString(frame)));
        // Opened means placed in the window's overlay, over the window's own area.
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && content->window() == m_main);
        const QRectF onScreen = content->parentItem()->mapRectToScene(QRectF(0, 0, content->parentItem()->width(), content->parentItem()->height()));
        QVERIFY2(QRectF(0, 0, m_main->width(), m_main->height()).contains(onScreen.center()), qPrintable(QDebug::toString(onScreen)));
        // And drawn: its middle no longer looks as before.
        QTRY_VERIFY_WITH_TIMEOUT(m_main->grabWindow().copy(onScreen.toRect()) != before.copy(onScreen.toRect()), 10000);
    }

    // Qt's chooser offers a folder inside the one it shows; in a folder without any, the folder
    // shown is the one "Start here" picks. The chooser says what it is for.
    void folderChooserPicksTheFolderShown()
    {
        QTemporaryDir projects;
        const QString leaf = projects.path() + QStringLiteral("/leaf");
        QVERIFY(QDir().mkpath(leaf));
        // The chooser opens in the folder agy starts in: one that holds only the leaf.
        QObject *popup = nullptr;
        openChooserIn(projects.path(), &popup);
        if (QTest::currentTestFailed())
            return;

        // A double click on the leaf goes into it, as a user goes.
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = qobject_cast<QQuickItem *>(named(m_main, QStringLiteral("folderDialogDelegate0"))))
                    && shownTexts(entry).contains(QStringLiteral("leaf")));
        QTest::mouseDClick(m_main, Qt::LeftButton, {}, entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        QObject *chooser = named(m_main, QStringLiteral("folderChooser"));
        QVERIFY(chooser);
        QTRY_COMPARE(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(leaf));
        clickStartHere();
        QTRY_COMPARE(named(m_main, QStringLiteral("profileDetail"))->property("folder").toString(), leaf);
    }

    // Where the folder shown holds folders of its own, Qt's chooser highlights the first of them;
    // "Start here" still takes the folder shown, unless the user highlights one with a click.
    void folderChooserTakesTheShownFolderUnlessOneIsHighlighted_data()
    {
        QTest::addColumn<int>("clickedRow"); // -1: no click
        QTest::addColumn<QString>("chosen"); // below the folder shown, "" for itself
        QTest::newRow("nothing highlighted") << -1 << "";
        QTest::newRow("first folder highlighted") << 0 << "/alpha";
        QTest::newRow("second folder highlighted") << 1 << "/beta";
    }
    void folderChooserTakesTheShownFolderUnlessOneIsHighlighted()
    {
        QFETCH(int, clickedRow);
        QFETCH(QString, chosen);
        QTemporaryDir projects;
        for (const char *name : {"alpha", "beta"})
            QVERIFY(QDir(projects.path()).mkdir(QLatin1String(name)));
        QObject *popup = nullptr;
        openChooserIn(projects.path(), &popup);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *second = nullptr;
        QTRY_VERIFY((second = qobject_cast<QQuickItem *>(named(m_main, QStringLiteral("folderDialogDelegate1"))))
                    && shownTexts(second).contains(QStringLiteral("beta")));
        // What the list shows highlighted is what "Start here" takes.
        auto *first = qobject_cast<QQuickItem *>(named(m_main, QStringLiteral("folderDialogDelegate0")));
        QVERIFY(first);
        QVERIFY(!first->property("highlighted").toBool());
        if (clickedRow >= 0) {
            auto *row = qobject_cast<QQuickItem *>(named(m_main, QStringLiteral("folderDialogDelegate%1").arg(clickedRow)));
            QVERIFY(row);
            QTest::mouseClick(m_main, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
            QTRY_VERIFY(row->property("highlighted").toBool());
        }
        clickStartHere();
        QTRY_VERIFY(!popup->property("opened").toBool());
        QCOMPARE(named(m_main, QStringLiteral("profileDetail"))->property("folder").toString(), projects.path() + chosen);
    }

    // The update check's answer comes in a window of its own.
    void updateDialogIsShown()
    {
        m_updates->checkNow();
        QQuickWindow *window = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (QWindow *w : QGuiApplication::topLevelWindows())
                if (w->objectName() == QLatin1String("updates") && w->isExposed())
                    window = qobject_cast<QQuickWindow *>(w);
            return window != nullptr;
        }(), 10000);
        QVERIFY(window->width() >= 300 && window->height() >= 100);
        QTRY_VERIFY(shownTexts(window->contentItem()).contains(QStringLiteral("Updates are not set up"))
                    || shownTexts(window->contentItem()).contains(QStringLiteral("You're up to date")));
    }
};

int main(int argc, char *argv[])
{
    XvfbDisplay xvfb;
    if (xvfb.display().isEmpty()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    chooseSceneGraph();
    QApplication app(argc, argv);
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs.moc"
