/*
 * Builds the settings window on first use, keeps it for later openings and works out where it
 * goes. show() creates the view, places it while it is hidden, and then raises it; place() may run
 * a second time once the real frame is known. The other methods read and write settings that live
 * elsewhere, so no copy of them is kept here.
 */
#include "ui/settings/settings_window.h"

#include "build_settings.h"
#include "core/paths.h"
#include "core/preference_store.h"
#include "store/profile_store.h"
#include "launch/terminal_app.h"
#include "ui/common/side_window.h"
#include "ui/floating_bar/floating_bar.h"
#include "usage/telemetry.h"

#include <QQmlEngine>
#include <QDesktopServices>
#include <QJSEngine>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace {
}

SettingsWindow::SettingsWindow(ProfileStore *store, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
{
}

SettingsWindow::~SettingsWindow()
{
    // Null when show() never built a window, which delete accepts.
    delete m_view;
}

QQuickWindow *SettingsWindow::window() const
{
    return m_view;
}

void SettingsWindow::show()
{
    if (!m_view) {
        QQuickView *view = makeSideWindow(m_engine, QStringLiteral("SettingsView"),
            {.objectName = QStringLiteral("settings"),
             .title = QStringLiteral("Settings"),
             .resizeMode = QQuickView::SizeRootObjectToView});
        // m_view stays null here, so the next show() tries to build the window again.
        if (!view)
            return;
        // As tall as 680 where the screen allows it, shorter (its content scrolls) where not.
        view->setMinimumSize(QSize(440, 240));
        view->setMaximumSize(QSize(440, 680));
        view->resize(440, 680);
        m_view = view;
        // The window manager's frame is known only once the window is on screen: placed
        // again with it, so the frame too lies on the screen.
        connect(view, &QWindow::visibleChanged, this, [this](bool visible) {
            // The zero timer lets pending events run first, then the frame is compared with the
            // one place() used; an unchanged frame causes no second move.
            if (visible)
                QTimer::singleShot(0, this, [this] {
                    if (m_view && m_view->frameMargins() != m_placedWithFrame)
                        place();
                });
        });
    } else {
        // Installed terminals may have changed since the window was built.
        emit terminalEntriesChanged();
    }
    // A window already on screen stays where the user put it; a hidden one is placed afresh,
    // perhaps on another screen.
    if (!m_view->isVisible())
        place();
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}

void SettingsWindow::place()
{
    // The pointer may lie on no screen, so the primary one stands in. With no screen at all the
    // window keeps its position.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = m_view->frameMargins();
    m_placedWithFrame = frame;
    // The frame counts towards the available height: an area 600 high with a 30 pixel title bar
    // leaves 570 for the content. Below the minimum height the minimum wins, and the window is
    // then taller than the area.
    const int height = std::clamp(area.height() - frame.top() - frame.bottom(), m_view->minimumHeight(), 680);
    m_view->resize(440, height);
    QRect centred(QPoint(0, 0), QSize(440 + frame.left() + frame.right(), height + frame.top() + frame.bottom()));
    centred.moveCenter(area.center());
    // Shifts a rectangle into the area without resizing it. QRect's right() is left + width - 1,
    // hence the + 1. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow; a rectangle too large for the area is aligned to its left or top
    // edge.
    const auto inArea = [&area](QRect rect) {
        rect.moveLeft(std::clamp(rect.left(), area.left(), std::max(area.left(), area.right() + 1 - rect.width())));
        rect.moveTop(std::clamp(rect.top(), area.top(), std::max(area.top(), area.bottom() + 1 - rect.height())));
        return rect;
    };
    QRect outer = inArea(centred);
    const QQuickWindow *bar = m_bar ? m_bar->window() : nullptr;
    if (bar && bar->isVisible() && bar->geometry().intersects(outer)) {
        // Beside, above or below the bar, whichever stays nearest the middle.
        const QRect barFrame = bar->geometry();
        constexpr int gap = 12;
        // Each candidate starts from the centred rectangle and moves along one axis only. With the
        // bar's left edge at 500, the first one gets its right edge at 488.
        QList<QRect> sides(4, centred);
        sides[0].moveRight(barFrame.left() - gap);
        sides[1].moveLeft(barFrame.right() + gap);
        sides[2].moveBottom(barFrame.top() - gap);
        sides[3].moveTop(barFrame.bottom() + gap);
        int nearest = std::numeric_limits<int>::max();
        for (const QRect &side : sides) {
            const QRect placed = inArea(side);
            const int distance = (placed.center() - centred.center()).manhattanLength();
            // Moving a candidate back into the area can push it over the bar again, so the test
            // comes after inArea(). On equal distances the earlier side wins. If none is clear of
            // the bar, outer keeps the centred place and overlaps it.
            if (!placed.intersects(barFrame) && distance < nearest) {
                nearest = distance;
                outer = placed;
            }
        }
    }
    // outer includes the frame, so the frame's corner is set here, not the content's.
    m_view->setFramePosition(outer.topLeft());
}

QVariantList SettingsWindow::terminalEntries() const
{
    QVariantList entries;
    for (TerminalApp terminal : Terminal::allTerminals()) {
        QString label = Terminal::displayName(terminal);
        if (!Terminal::isInstalled(terminal))
            label += QStringLiteral("  (not installed)");
        entries.append(QVariantMap{{QStringLiteral("raw"), Terminal::rawValue(terminal)}, {QStringLiteral("label"), label}});
    }
    return entries;
}

bool SettingsWindow::shareUsage() const
{
    return Telemetry::enabled();
}

void SettingsWindow::setShareUsage(bool on)
{
    if (on == shareUsage())
        return;
    PreferenceStore::current().setValue(PreferenceKeys::telemetryEnabled, on);
    if (!on)
        Telemetry::shared().reset();
    emit shareUsageChanged();
}

QUrl SettingsWindow::privacyPage() const
{
    // An empty setting gives an empty URL, on which openPrivacyPage() does nothing.
    const QString site = QString::fromUtf8(BuildSettings::privacyPage);
    if (site.isEmpty())
        return {};
    QUrl page(site);
    page.setFragment(QStringLiteral("usage-statistics"));
    // The setting names the project's website, or already the page itself.
    if (page.path().endsWith(QLatin1String(".html")))
        return page;
    // Trailing slashes go first so that none is doubled: "/docs/" becomes "/docs/privacy.html",
    // and a bare "/" becomes "/privacy.html".
    QString path = page.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    page.setPath(path + QStringLiteral("/privacy.html"));
    return page;
}

QString SettingsWindow::profilesFile() const
{
    return Paths::profilesFilePath();
}

void SettingsWindow::openPrivacyPage() const
{
    const QUrl page = privacyPage();
    if (!page.isEmpty())
        QDesktopServices::openUrl(page);
}
