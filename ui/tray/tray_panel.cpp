#include "ui/tray/tray_panel.h"

#include "core/preference_store.h"
#include "store/profile_store.h"
#include "ui/common/profile_lookup.h"
#include "ui/common/side_window.h"
#include "ui/common/profile_texts.h"
#include "ui/tray/panel_placement.h"
#include "ui/tray/tray_icon_image.h"
#include "usage/telemetry.h"

#include <QQmlEngine>
#include <QCursor>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtMath>

namespace {
}

TrayPanel::TrayPanel(ProfileStore *store, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
{
}

TrayPanel::~TrayPanel()
{
    delete m_view;
    // The icon is created without a parent, so it has to be deleted here.
    delete m_icon;
}

bool TrayPanel::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayPanel::iconShown() const
{
    return m_icon && m_icon->isVisible();
}

bool TrayPanel::noticeDue() const
{
    // Only once the tray has been looked for and none came: the main window reads this as it
    // loads, before the look starts, and would otherwise show the notice at once.
    if (!m_waited.isValid() || m_waitForTray.isActive() || available() || !m_store || m_store->demo())
        return false;
    return !PreferenceStore::current().read(PreferenceKeys::trayNoticeShown);
}

void TrayPanel::noticeRead()
{
    // Nothing is stored unless the notice is really due, so a stray call cannot use it up.
    if (!noticeDue())
        return;
    PreferenceStore::current().setValue(PreferenceKeys::trayNoticeShown, true);
    emit noticeDueChanged();
}

void TrayPanel::install()
{
    if (m_icon)
        return;
    if (!available()) {
        // Started with the session, the app may be up before the desktop's panel: look again
        // for a while before settling on a desktop without a tray.
        if (!m_waited.isValid()) {
            m_waited.start();
            m_waitForTray.setInterval(500);
            connect(&m_waitForTray, &QTimer::timeout, this, [this] {
                if (available()) {
                    // Goes through install() again, which now passes the tray check, stops the
                    // timer and creates the icon.
                    install();
                } else if (m_waited.elapsed() >= trayWaitMs) {
                    // Stop before signalling: noticeDue() is false while the timer is active, so a
                    // listener reading it on the signal would miss the notice.
                    m_waitForTray.stop();
                    emit noTrayFound();
                    emit noticeDueChanged(); // there is no tray: say so now
                }
            });
            m_waitForTray.start();
        }
        return;
    }
    m_waitForTray.stop();
    m_icon = new QSystemTrayIcon(trayIconImage());
    m_icon->setToolTip(QStringLiteral("Tandrel"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Left, right and double clicks all toggle the panel, as the icon has no context menu of
        // its own; a middle click does nothing.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context
            || reason == QSystemTrayIcon::DoubleClick)
            toggle();
    });
    m_icon->show();
    emit iconShownChanged();
    emit noticeDueChanged();
}

QQuickWindow *TrayPanel::window() const
{
    return m_view;
}

bool TrayPanel::build()
{
    QQuickView *view = makeSideWindow(m_engine, QStringLiteral("MenuBarPanel"),
        {.objectName = QStringLiteral("trayPanel"),
         .title = QStringLiteral("Tandrel"),
         .flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint});
    // m_view stays null on failure, so the next showPanel() tries to build again.
    if (!view)
        return false;
    // Rows change while the panel is open (a refresh, a new profile): its size follows, so
    // it is placed again, still against the icon and never over it.
    connect(view, &QWindow::heightChanged, this, [this] {
        if (m_view && m_view->isVisible())
            placeAtAnchor();
    });
    // Clicking anywhere else closes the panel, as a menu would.
    connect(view, &QWindow::activeChanged, this, [this] {
        if (m_view && !m_view->isActive() && m_view->isVisible())
            hidePanel();
    });
    m_view = view;
    return true;
}

void TrayPanel::showPanel()
{
    if (!m_view && !build())
        return;
    if (m_store) {
        // If the refreshed rows change the window's height later, the heightChanged handler places
        // the panel again.
        m_store->refreshRunning();
        m_store->refreshAuth();
    }
    place();
    m_view->show();
    m_view->raise();
    // The panel closes when it stops being active, so it has to become active first.
    m_view->requestActivate();
}

void TrayPanel::hidePanel()
{
    if (m_view)
        m_view->hide();
}

void TrayPanel::toggle()
{
    if (m_view && m_view->isVisible())
        hidePanel();
    else
        showPanel();
}

void TrayPanel::place()
{
    const QRect iconRect = m_icon ? m_icon->geometry() : QRect();
    // A tray may report no geometry for its icon. The pointer then stands in as a 1 by 1
    // rectangle, because an empty one is invalid and placeAtAnchor() would return early.
    m_anchor = iconRect.isValid() ? iconRect : QRect(QCursor::pos(), QSize(1, 1));
    placeAtAnchor();
}

void TrayPanel::showPanelAgainst(const QRect &anchor)
{
    showPanel();
    if (!m_view)
        return;
    // Set after showPanel(), whose place() has just overwritten m_anchor with the icon or the
    // pointer.
    m_anchor = anchor;
    placeAtAnchor();
}

void TrayPanel::placeAtAnchor()
{
    if (!m_view || !m_anchor.isValid())
        return;
    const QRect from = m_anchor;
    // The anchor's centre decides the screen; a centre that lies on no screen falls back to the
    // primary one.
    const QScreen *screen = QGuiApplication::screenAt(from.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QQuickItem *root = m_view->rootObject();
    // Uses the content's own height, rounded up to whole pixels, and leaves the limiting to
    // panelPlacement().
    const QSize natural(m_view->width(), qCeil(root->property("naturalHeight").toReal()));
    const PanelPlacement placed = panelPlacement(from, natural, screen->availableGeometry());
    // Taller than the room beside the icon: the rows scroll, header and footer stay.
    root->setProperty("maxHeight", placed.maxHeight);
    m_view->setPosition(placed.topLeft);
}

void TrayPanel::count()
{
    Telemetry::shared().count(Telemetry::Event::menuBarClicks);
}

void TrayPanel::rowClicked(const QString &profileId)
{
    const std::optional<Profile> profile = profileForId(m_store, profileId);
    // An id that matches no profile is neither counted nor opened.
    if (!profile)
        return;
    count();
    m_store->openDefault(*profile);
}

void TrayPanel::openAgy(const QString &profileId)
{
    const std::optional<Profile> profile = profileForId(m_store, profileId);
    if (!profile)
        return;
    count();
    m_store->openAgy(*profile);
}

void TrayPanel::openApp(const QString &profileId)
{
    const std::optional<Profile> profile = profileForId(m_store, profileId);
    if (!profile)
        return;
    count();
    m_store->open(*profile, AntigravityDesktop::Kind::app);
}

// Only passes the request on; no click is counted here.
void TrayPanel::openMain()
{
    emit openMainRequested();
}

void TrayPanel::quit()
{
    emit quitRequested();
}

QString TrayPanel::runningText(int activeProfiles) const
{
    return ProfileTexts::runningCount(activeProfiles);
}
