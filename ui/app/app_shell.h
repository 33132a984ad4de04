#pragma once

#include "ui/common/qml_instance.h"
#include "usage/star_prompt.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqml.h>

class ProfileStore;


// The application's own commands and its windows' life: what the primary menu, the
// shortcuts, the tray and the floating bar ask of the app. Window controllers built
// elsewhere (settings, tray) connect to its signals and report into it.
class AppShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "Show Floating Bar" or "Hide Floating Bar", following the store wherever it changed.
    Q_PROPERTY(QString floatingBarTitle READ floatingBarTitle NOTIFY floatingBarTitleChanged)
    // Set by the tray controller while its icon is shown.
    Q_PROPERTY(bool trayShown READ trayShown WRITE setTrayShown NOTIFY trayShownChanged)
    // The app stays reachable without its main window (tray icon or floating bar shown).
    Q_PROPERTY(bool livesOn READ livesOn NOTIFY livesOnChanged)
    Q_PROPERTY(QString version READ version CONSTANT)
    // The request for a star the sidebar shows; none where the run has no prompt.
    Q_PROPERTY(StarPrompt *starPrompt READ starPrompt CONSTANT)

public:
    explicit AppShell(ProfileStore &store, QObject *parent = nullptr);
    ~AppShell() override;

    static void setInstance(AppShell *shell) { QmlInstance<AppShell>::set(shell); }
    static AppShell *create(QQmlEngine *, QJSEngine *) { return QmlInstance<AppShell>::lend(); }

    void setMainWindow(QQuickWindow *window);
    // Before QML first reads it.
    void setStarPrompt(StarPrompt *prompt) { m_starPrompt = prompt; }
    StarPrompt *starPrompt() const { return m_starPrompt; }
    QQuickWindow *mainWindow() const { return m_mainWindow; }

    QString floatingBarTitle() const;
    bool trayShown() const { return m_trayShown; }
    void setTrayShown(bool shown);
    bool livesOn() const;
    static QString version();

    Q_INVOKABLE void newProfile();
    Q_INVOKABLE void toggleFloatingBar();
    Q_INVOKABLE void showSettings() { emit settingsRequested(); }
    Q_INVOKABLE void showAbout() { emit aboutRequested(); }
    Q_INVOKABLE void quit() { emit quitRequested(); }
    Q_INVOKABLE void showMainWindow();
    // Selects the profile and opens it as a double click on its sidebar row does: the
    // Antigravity app when it is installed, otherwise agy in the terminal.
    Q_INVOKABLE void openProfile(const QString &id);
    // The same for the Nth profile of the list (0-based); nothing when there is none.
    Q_INVOKABLE void openProfileAt(int index);
    // The main window was closed: quit unless the app lives on in the tray or the bar.
    Q_INVOKABLE void mainWindowClosed();

signals:
    void floatingBarTitleChanged();
    void trayShownChanged();
    void livesOnChanged();
    void settingsRequested();
    void aboutRequested();
    void quitRequested();

private:
    void reachabilityChanged();

    ProfileStore &m_store;
    QPointer<QQuickWindow> m_mainWindow;
    QPointer<StarPrompt> m_starPrompt;
    bool m_trayShown = false;
    bool m_livedOn = false;
};
