#include "ui/floating_bar/floating_bar.h"

#include "core/preference_store.h"
#include "store/profile_store.h"
#include "ui/common/profile_lookup.h"
#include "ui/common/side_window.h"
#include "ui/desktop/every_workspace.h"
#include "ui/floating_bar/floating_bar_frame.h"
#include "usage/telemetry.h"

#include <QQmlEngine>
#include <QCursor>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLabel>
#include <QMenu>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QToolTip>

namespace {

QList<QRect> screensAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

std::optional<QRect> primaryScreenArea()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

// Calls itself for submenus. Each connection copies its entry, because the list is a temporary of
// the caller while the click comes later; with the bar as context, the connection ends when the
// bar goes.
void addEntries(QMenu *menu, const QList<BarMenuEntry> &entries, FloatingBar *bar)
{
    for (const BarMenuEntry &entry : entries) {
        if (entry.divider)
            menu->addSeparator();
        else if (!entry.submenu.isEmpty())
            addEntries(menu->addMenu(entry.text), entry.submenu, bar);
        else
            QObject::connect(menu->addAction(entry.text), &QAction::triggered, bar, [bar, entry] { bar->perform(entry); });
    }
}
}

FloatingBar::FloatingBar(ProfileStore *store, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
{
    // Moves during a drag come in bursts; the frame is written once the bar rests.
    m_saveFrame.setSingleShot(true);
    // Each start() begins the wait anew: moves at 0, 200 and 400 ms lead to one write, at about
    // 900 ms.
    m_saveFrame.setInterval(500);
    connect(&m_saveFrame, &QTimer::timeout, this, [this] {
        if (m_view && m_view->isVisible())
            FloatingBarFrame::save(PreferenceStore::current(), m_view->geometry());
    });
}

FloatingBar::~FloatingBar()
{
    // The tip is created without a parent, so it has to be deleted here; if none was ever shown
    // the pointer is null and this does nothing.
    delete m_tip;
    delete m_view;
}

QList<QRect> FloatingBar::availableAreas() const
{
    return m_areasForTesting ? *m_areasForTesting : screensAreas();
}

std::optional<QRect> FloatingBar::primaryArea() const
{
    // An empty test list stands for having no primary screen, not for falling back to the real
    // one.
    if (m_areasForTesting)
        return m_areasForTesting->isEmpty() ? std::nullopt : std::optional<QRect>(m_areasForTesting->constFirst());
    return primaryScreenArea();
}

void FloatingBar::useAreasForTesting(const QList<QRect> &areas)
{
    m_areasForTesting = areas;
    QTimer::singleShot(0, this, &FloatingBar::fit);
}

QQuickWindow *FloatingBar::window() const
{
    return m_view;
}

void FloatingBar::update()
{
    // m_store is a QPointer, so a store that has been destroyed counts as the bar being off.
    if (m_store && m_store->floatingBar())
        show();
    else if (m_view)
        m_view->hide();
}

void FloatingBar::show()
{
    if (!m_view) {
        // When the view cannot be made, m_view stays null and the next show() tries again.
        build();
        if (!m_view)
            return;
        // The size has to be right before place(), which works out the position from it.
        fit();
        place();
    }
    m_view->show();
    m_view->raise();
    showOnEveryWorkspace(m_view);
}

void FloatingBar::build()
{
    // A tool window above the others that never takes the focus: the first click acts at once.
    QQuickView *view = makeSideWindow(m_engine, QStringLiteral("FloatingBarView"),
        {.objectName = QStringLiteral("floatingBar"),
         .title = QStringLiteral("Tandrel"),
         .flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::NoDropShadowWindowHint,
         .resizeMode = QQuickView::SizeRootObjectToView,
         .transparent = true});
    if (!view)
        return;
    m_view = view;
    // Every change of what the bar shows changes its content's size; re-fit after the
    // bindings have settled, keeping the top-left corner.
    QQuickItem *root = view->rootObject();
    // If width and height change together, two fits are queued; the second normally finds the size
    // already right and skips the resize.
    connect(root, &QQuickItem::implicitWidthChanged, this, [this] { QTimer::singleShot(0, this, &FloatingBar::fit); });
    connect(root, &QQuickItem::implicitHeightChanged, this, [this] { QTimer::singleShot(0, this, &FloatingBar::fit); });
    connect(view, &QWindow::xChanged, this, [this] { if (!m_placing) m_saveFrame.start(); });
    connect(view, &QWindow::yChanged, this, [this] { if (!m_placing) m_saveFrame.start(); });
    // Screens that come, go or change their panels may leave the bar hanging off the edge,
    // or longer than the room there is.
    const auto keep = [this] { QTimer::singleShot(0, this, &FloatingBar::fit); };
    connect(view, &QWindow::screenChanged, this, keep);
    // Screens added later need their own connection; those present now are connected in the loop
    // below.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, keep](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, keep);
        keep();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, keep);
    for (QScreen *screen : QGuiApplication::screens())
        connect(screen, &QScreen::availableGeometryChanged, this, keep);
}

void FloatingBar::fit()
{
    if (!m_view || !m_view->rootObject())
        return;
    // Comes before the implicit size is read, since the room bounds the bar's length and so can
    // change that size.
    setRoom();
    const QQuickItem *root = m_view->rootObject();
    // Rounded up so that a fraction of a pixel is not cut off: 120.2 becomes 121.
    const QSize size(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
    // A width or height of zero means there is no content to fit yet, so the window keeps its
    // size.
    if (size.isEmpty())
        return;
    if (size != m_view->size()) {
        // Read before the resize and set again after it, so the top-left corner stays even if
        // resizing shifts the window.
        const QPoint topLeft = m_view->position();
        m_placing = true;
        m_view->resize(size);
        m_view->setPosition(topLeft);
        m_placing = false;
    }
    keepOnScreen();
}

void FloatingBar::setRoom()
{
    QQuickItem *root = m_view->rootObject();
    // Without any area to go by, the view keeps the room it was last told.
    const std::optional<QRect> area = FloatingBarFrame::areaOf(m_view->geometry(), availableAreas(), primaryArea());
    if (!area)
        return;
    root->setProperty("roomWidth", area->width());
    root->setProperty("roomHeight", area->height());
}

QRect FloatingBar::gripRect() const
{
    // In the window's own coordinates, rounded outwards to whole pixels. If the view has no item
    // named barGrip, the whole bar counts as the grip.
    const QQuickItem *grip = m_view ? m_view->rootObject()->findChild<QQuickItem *>(QStringLiteral("barGrip")) : nullptr;
    if (!grip)
        return QRect(QPoint(0, 0), m_view ? m_view->size() : QSize());
    return grip->mapRectToScene(QRectF(0, 0, grip->width(), grip->height())).toAlignedRect();
}

void FloatingBar::keepOnScreen()
{
    if (!m_view)
        return;
    // From where the user put it: a bar moved in for a longer size goes back once it fits there.
    const QPoint topLeft = m_view->position();
    if (!m_anchor || topLeft != m_placedAt)
        m_anchor = topLeft;
    const QPoint inside = FloatingBarFrame::keptInside(QRect(*m_anchor, m_view->size()), availableAreas(), primaryArea());
    m_placedAt = inside;
    if (inside == topLeft)
        return;
    m_placing = true;
    m_view->setPosition(inside);
    m_placing = false;
    // Remembered, so the next start finds the bar where it is now rather than off the screen.
    m_saveFrame.start();
}

void FloatingBar::place()
{
    const std::optional<QRect> saved = FloatingBarFrame::load(PreferenceStore::current());
    m_placing = true;
    m_view->setPosition(FloatingBarFrame::placement(saved, m_view->size(), availableAreas(), primaryArea()));
    m_placing = false;
    m_anchor.reset();
    // The saved frame may be of another size than the bar has now, or lie on a screen with
    // another room.
    fit();
}

void FloatingBar::click(const QString &profileId)
{
    if (!m_store)
        return;
    // An id that matches no profile ends here, so such a click is not counted either.
    const std::optional<Profile> profile = profileForId(m_store, profileId);
    if (!profile)
        return;
    Telemetry::shared().count(Telemetry::Event::floatingBarClicks);
    m_store->openDefault(*profile);
}

void FloatingBar::showMenu(const QString &profileId, QQuickItem *at)
{
    if (!m_store)
        return;
    hideToolTip();
    const std::optional<Profile> profile = profileForId(m_store, profileId);
    // popup() returns while the menu is still open, so the menu lives on the heap; it has no
    // parent and deletes itself on closing.
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An id that finds no profile, not just an empty one, gets the bar's own menu.
    addEntries(menu, profile ? BarMenu::badgeEntries(*m_store, *profile) : BarMenu::entries(*m_store), this);
    // Opened from the keyboard: below the badge, since the pointer may be anywhere.
    menu->popup(at ? at->mapToGlobal(QPointF(0, at->height())).toPoint() : QCursor::pos());
}

bool FloatingBar::startMove(QPointF pointer)
{
    hideToolTip();
    if (!m_view)
        return true;
    // Both starting points stay fixed for the whole drag, and moveWith() measures from them.
    m_dragPointer = pointer;
    m_dragFrom = m_view->position();
    // A Wayland client cannot place its windows: there only the compositor can move the bar.
    // Elsewhere the bar follows the pointer itself, so it can keep its grip on a screen.
    return QGuiApplication::platformName() == QLatin1String("wayland") && m_view->startSystemMove();
}

void FloatingBar::moveWith(QPointF pointer)
{
    if (!m_view)
        return;
    // Measured from the start of the drag rather than the last step, so a move held back at an
    // edge adds no drift. With the bar at (100, 50), a pointer going from (110, 60) to (150, 65)
    // asks for (140, 55).
    const QPoint wanted = m_dragFrom + (pointer - m_dragPointer).toPoint();
    const QRect frame(wanted, m_view->size());
    // m_placing stays false here, so each actual change of position restarts the save timer and
    // the frame is written after the drag.
    m_view->setPosition(FloatingBarFrame::keptGripOnScreen(frame, gripRect(), availableAreas(), primaryArea()));
}

void FloatingBar::showToolTip(const QString &text, QQuickItem *item)
{
    if (!item || text.isEmpty())
        return;
    if (!m_view)
        return;
    // Our own tip, since QToolTip puts it below-right of the point, over the next badge.
    if (!m_tip) {
        // Made once and reused, so the palette and font are those QToolTip had at the first
        // showing.
        m_tip = new QLabel;
        m_tip->setObjectName(QStringLiteral("barToolTip"));
        m_tip->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        m_tip->setForegroundRole(QPalette::ToolTipText);
        m_tip->setBackgroundRole(QPalette::ToolTipBase);
        m_tip->setPalette(QToolTip::palette());
        m_tip->setFont(QToolTip::font());
        m_tip->setAutoFillBackground(true);
        m_tip->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_tip->setMargin(4);
    }
    m_tip->setText(text);
    m_tip->adjustSize();
    // Taken to global coordinates, to match the view's geometry it is compared with.
    const QPointF corner = item->mapToGlobal(QPointF(0, 0));
    const QRect badge(corner.toPoint(), QSize(qRound(item->width()), qRound(item->height())));
    const QScreen *screen = m_view->screen();
    // The screen's full geometry, panels included; without a screen, the bar's own rectangle
    // bounds the tip.
    const QRect area = screen ? screen->geometry() : m_view->geometry();
    const bool horizontal = m_store && m_store->floatingBarHorizontal();
    m_tip->move(FloatingBarFrame::toolTipPlace(m_view->geometry(), badge, m_tip->size(), horizontal, area));
    m_tip->show();
}

void FloatingBar::hideToolTip()
{
    if (m_tip)
        m_tip->hide();
}

QWidget *FloatingBar::toolTip() const
{
    return m_tip;
}

void FloatingBar::perform(const BarMenuEntry &entry)
{
    if (!m_store)
        return;
    using Action = BarMenuEntry::Action;
    // Looked up at the time of the click, as the profile may have been removed while the menu was
    // open. Entries for the bar itself carry a null id, so a missing profile is rejected only
    // after the first switch has dealt with them.
    const std::optional<Profile> profile = m_store->profileWithId(entry.profile);
    switch (entry.action) {
    case Action::none:
        return;
    case Action::flipOrientation:
        m_store->setFloatingBarHorizontal(!m_store->floatingBarHorizontal());
        return;
    case Action::openMain:
        emit openMainRequested();
        return;
    case Action::hideBar:
        m_store->setFloatingBar(false);
        return;
    case Action::quit:
        emit quitRequested();
        return;
    default:
        break;
    }
    // From here on each action needs a profile.
    if (!profile)
        return;
    switch (entry.action) {
    case Action::openApp:
        m_store->open(*profile, AntigravityDesktop::Kind::app);
        break;
    case Action::openAgy:
        m_store->openAgy(*profile);
        break;
    case Action::quitApp:
        m_store->quitApp(*profile);
        break;
    case Action::hideFromBar:
    case Action::showInBar:
        // One call serves both directions: hideFromBar passes true, showInBar false.
        m_store->setBarHidden(*profile, entry.action == Action::hideFromBar);
        break;
    default:
        break;
    }
}
