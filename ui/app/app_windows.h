#pragma once

#include "ui/floating_bar/floating_bar.h"
#include "ui/settings/settings_window.h"
#include "ui/tray/tray_panel.h"
#include "ui/updates/update_window.h"

#include <QObject>
#include <memory>

class AppShell;
class ProfileStore;
class QQmlApplicationEngine;
class UpdateController;

// The windows beside the main one (floating bar, tray panel, settings, update dialog), made
// once at start-up and handed to QML as singletons, and wired to the shell's commands.
class AppWindows : public QObject
{
    Q_OBJECT
public:
    // Before the engine loads anything: the singletons must exist by then.
    AppWindows(ProfileStore *store, QQmlApplicationEngine *engine, AppShell *shell, UpdateController *updates);
    ~AppWindows() override;

    // After the main window is loaded: the update schedule, the bar following the store's
    // setting, and the shell following the tray icon.
    void start();
    // The tray icon, and the bar when the store wants it. Each is a window of its own, so they
    // come after the main window's first frame (about 4 ms for the icon, 6 ms for the bar).
    void showTrayAndBar();

    FloatingBar &bar() { return m_bar; }
    TrayPanel &tray() { return m_tray; }
    SettingsWindow &settings() { return m_settings; }

private:
    ProfileStore *m_store;
    QQmlApplicationEngine *m_engine;
    AppShell *m_shell;
    UpdateController *m_updates;
    FloatingBar m_bar;
    TrayPanel m_tray;
    SettingsWindow m_settings;
    std::unique_ptr<UpdateWindow> m_updateWindow;
};
