#include "ui/app/app_windows.h"

#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/updates/update_controller.h"

#include <QQmlApplicationEngine>

AppWindows::AppWindows(ProfileStore *store, QQmlApplicationEngine *engine, AppShell *shell, UpdateController *updates)
    : m_store(store)
    , m_engine(engine)
    , m_shell(shell)
    , m_updates(updates)
    , m_bar(store, engine)
    , m_tray(store, engine)
    , m_settings(store, engine)
{
    FloatingBar::setInstance(&m_bar);
    TrayPanel::setInstance(&m_tray);
    SettingsWindow::setInstance(&m_settings);
    connect(&m_bar, &FloatingBar::openMainRequested, shell, &AppShell::showMainWindow);
    connect(&m_tray, &TrayPanel::openMainRequested, shell, &AppShell::showMainWindow);
    connect(&m_tray, &TrayPanel::quitRequested, shell, &AppShell::quit);
    connect(&m_bar, &FloatingBar::quitRequested, shell, &AppShell::quit);
    connect(shell, &AppShell::settingsRequested, &m_settings, &SettingsWindow::show);
    m_settings.keepClearOf(&m_bar);
}

AppWindows::~AppWindows() = default;

void AppWindows::start()
{
    m_updateWindow = std::make_unique<UpdateWindow>(m_updates, m_engine);
    connect(m_store, &ProfileStore::floatingBarChanged, &m_bar, &FloatingBar::update);
    // Closing the main window only hides it while the tray icon can bring it back.
    connect(&m_tray, &TrayPanel::iconShownChanged, m_shell, [this] { m_shell->setTrayShown(m_tray.iconShown()); });
    m_updates->start();
}

void AppWindows::showTrayAndBar()
{
    m_tray.install();
    m_bar.update();
}
