#pragma once

#include "ui/common/qml_instance.h"
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QRect>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ProfileStore;
class QJSEngine;
class QQmlEngine;
class QQuickView;
class QQuickWindow;
class QSystemTrayIcon;

// The tray icon and the panel it opens: every profile with its sign-in and what runs, and
// one-click openings. The panel is a frameless window against the icon (or at the pointer
// where the tray says nothing of its place); it is refreshed each time it shows and goes
// away on Escape or when another window takes the focus.
class TrayPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
    // The main window says once that there is no tray, until the user has read it.
    Q_PROPERTY(bool noticeDue READ noticeDue NOTIFY noticeDueChanged)

public:
    TrayPanel(ProfileStore *store, QQmlEngine *engine, QObject *parent = nullptr);
    ~TrayPanel() override;

    static void setInstance(TrayPanel *panel) { QmlInstance<TrayPanel>::set(panel); }
    static TrayPanel *create(QQmlEngine *, QJSEngine *) { return QmlInstance<TrayPanel>::lend(); }

    // How long a start without a tray keeps looking for one.
    static constexpr int trayWaitMs = 10000;

    // Puts the icon in the tray when the desktop has one, or once one appears within trayWaitMs.
    void install();
    bool available() const;
    bool iconShown() const;
    bool noticeDue() const;
    Q_INVOKABLE void noticeRead();
    QQuickWindow *window() const;

    Q_INVOKABLE void showPanel();
    Q_INVOKABLE void hidePanel();
    // Shown against a place on the screen other than the icon's (the icon's as the tray
    // reports it, in tests).
    void showPanelAgainst(const QRect &anchor);
    void toggle();

    // Clicks in the panel: each counts as a tray click, then opens.
    Q_INVOKABLE void rowClicked(const QString &profileId);
    Q_INVOKABLE void openAgy(const QString &profileId);
    Q_INVOKABLE void openApp(const QString &profileId);
    Q_INVOKABLE void openMain();
    Q_INVOKABLE void quit();
    Q_INVOKABLE QString runningText(int activeProfiles) const;

signals:
    void openMainRequested();
    void quitRequested();
    void iconShownChanged();
    void noticeDueChanged();
    // install() looked for a tray for trayWaitMs and none turned up.
    void noTrayFound();

private:
    bool build();
    // Against the tray icon, or the pointer where the tray does not say where its icon is.
    void place();
    void placeAtAnchor();
    void count();

    QPointer<ProfileStore> m_store;
    QPointer<QQmlEngine> m_engine;
    QSystemTrayIcon *m_icon = nullptr;
    QQuickView *m_view = nullptr;
    QRect m_anchor; // what the open panel is placed against
    QTimer m_waitForTray;
    QElapsedTimer m_waited;
};
