/*
 * Carries out app-level commands on the store and the main window, and lends one registered shell
 * to QML. The shell has to be registered through setInstance before QML calls create. Tray and
 * floating bar changes both lead to reachabilityChanged, which signals only when livesOn really
 * flips.
 */
#include "ui/app_shell.h"

#include "build_settings.h"
#include "core/profile_store.h"

#include <QJSEngine>
#include <QQuickWindow>

namespace {
// Borrowed, not owned: setInstance fills it and the registered shell's destructor clears it.
AppShell *theShell = nullptr;
}

AppShell::AppShell(ProfileStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    m_livedOn = livesOn();
    connect(&m_store, &ProfileStore::floatingBarChanged, this, [this] {
        emit floatingBarTitleChanged();
        reachabilityChanged();
    });
}

AppShell::~AppShell()
{
    // Destroying a shell that is not the registered one leaves the pointer alone.
    if (theShell == this)
        theShell = nullptr;
}

void AppShell::setInstance(AppShell *shell)
{
    theShell = shell;
}

AppShell *AppShell::instance()
{
    return theShell;
}

AppShell *AppShell::create(QQmlEngine *, QJSEngine *engine)
{
    Q_ASSERT_X(theShell, "AppShell", "the shell must exist before QML uses it");
    Q_ASSERT(engine->thread() == theShell->thread());
    // Without this the QML engine would treat the singleton as its own and delete an object that
    // C++ still owns.
    QJSEngine::setObjectOwnership(theShell, QJSEngine::CppOwnership);
    return theShell;
}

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
    const QUuid uuid(id);
    // An id that matches no profile falls out of the loop with no effect. After a match the return
    // ends the loop, so iteration does not go on over a list the store calls may have changed.
    for (const Profile &profile : m_store.profiles())
        if (profile.id == uuid) {
            m_store.setSelection(profile.id);
            if (m_store.desktopInstalled())
                m_store.open(profile, AntigravityDesktop::Kind::app);
            else
                m_store.openAgy(profile);
            return;
        }
}

void AppShell::openProfileAt(int index)
{
    // With three profiles, 0 to 2 open one, while -1 and 3 do nothing.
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
    // Hiding the bar while the tray icon is shown keeps livesOn true, so it stops here.
    if (now == m_livedOn)
        return;
    m_livedOn = now;
    emit livesOnChanged();
    // A main window that is already visible is left as it is, neither raised nor given focus.
    if (!now && m_mainWindow && !m_mainWindow->isVisible())
        showMainWindow();
}
