/*
 * Turns interface commands into store changes and window calls, and tracks whether the app can be
 * reached without its main window. Tray changes and floating bar changes both end in
 * reachabilityChanged, which compares livesOn with the last value it announced. Opening by list
 * position resolves to an id first, so both ways of opening share one path.
 */
#include "ui/app/app_shell.h"

#include "build_settings.h"
#include "store/profile_store.h"

#include <QJSEngine>
#include <QQuickWindow>

AppShell::AppShell(ProfileStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // Seeds the remembered value, so the first tray or bar change is compared with the real
    // starting state.
    m_livedOn = livesOn();
    connect(&m_store, &ProfileStore::floatingBarChanged, this, [this] {
        emit floatingBarTitleChanged();
        reachabilityChanged();
    });
}

AppShell::~AppShell() = default;

void AppShell::setMainWindow(QQuickWindow *window)
{
    m_mainWindow = window;
}

QString AppShell::floatingBarTitle() const
{
    return m_store.floatingBar() ? QStringLiteral("Hide Floating Bar") : QStringLiteral("Show Floating Bar");
}

void AppShell::setTrayShown(bool shown)
{
    if (shown == m_trayShown)
        return;
    m_trayShown = shown;
    emit trayShownChanged();
    reachabilityChanged();
}

bool AppShell::livesOn() const
{
    return m_trayShown || m_store.floatingBar();
}

QString AppShell::version()
{
    return QString::fromLatin1(BuildSettings::version);
}

void AppShell::newProfile()
{
    m_store.setShowNewProfile(true);
}

void AppShell::toggleFloatingBar()
{
    m_store.setFloatingBar(!m_store.floatingBar());
}

void AppShell::showMainWindow()
{
    if (!m_mainWindow)
        return;
    if (m_mainWindow->visibility() == QWindow::Minimized)
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->requestActivate();
}

void AppShell::openProfile(const QString &id)
{
    // The optional holds its own Profile, so openDefault still gets the looked-up one after
    // setSelection has changed the store.
    const std::optional<Profile> profile = m_store.profileWithId(QUuid(id));
    if (!profile)
        return;
    m_store.setSelection(profile->id);
    m_store.openDefault(*profile);
}

void AppShell::openProfileAt(int index)
{
    if (index >= 0 && index < m_store.profiles().size())
        openProfile(m_store.profiles().at(index).id.toString());
}

void AppShell::mainWindowClosed()
{
    if (!livesOn())
        emit quitRequested();
}

// With no tray icon and no bar left, a hidden main window would leave the app running
// with nothing on screen: bring the window back instead.
void AppShell::reachabilityChanged()
{
    const bool now = livesOn();
    // If the tray icon appears while the bar is already shown, livesOn stays true and no signal
    // goes out.
    if (now == m_livedOn)
        return;
    m_livedOn = now;
    emit livesOnChanged();
    if (!now && m_mainWindow && !m_mainWindow->isVisible())
        showMainWindow();
}
