#include "ui/settings/settings_window.h"

#include "build_settings.h"
#include "core/paths.h"
#include "core/preference_store.h"
#include "core/profile_store.h"
#include "launch/terminal_app.h"
#include "ui/app/side_window.h"
#include "usage/telemetry.h"

#include <QQmlEngine>
#include <QDesktopServices>
#include <QJSEngine>
#include <QQuickView>

namespace {
const QString shareUsageKey = QStringLiteral("telemetry.enabled");
}

SettingsWindow::SettingsWindow(ProfileStore *store, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_engine(engine)
{
}

SettingsWindow::~SettingsWindow()
{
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
        if (!view)
            return;
        view->setMinimumSize(QSize(440, 680));
        view->setMaximumSize(QSize(440, 680));
        view->resize(440, 680);
        m_view = view;
    } else {
        // Installed terminals may have changed since the window was built.
        emit terminalEntriesChanged();
    }
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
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
    PreferenceStore::current().setValue(shareUsageKey, on);
    if (!on)
        Telemetry::shared().reset();
    emit shareUsageChanged();
}

QUrl SettingsWindow::privacyPage() const
{
    const QString site = QString::fromUtf8(BuildSettings::privacyPage);
    if (site.isEmpty())
        return {};
    QUrl page(site);
    page.setFragment(QStringLiteral("usage-statistics"));
    // The setting names the project's website, or already the page itself.
    if (page.path().endsWith(QLatin1String(".html")))
        return page;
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
