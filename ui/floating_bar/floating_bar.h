#pragma once

#include "ui/common/qml_instance.h"
#include "ui/floating_bar/bar_menu.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <optional>

class ProfileStore;
class QJSEngine;
class QWidget;
class QQmlEngine;
#include <QQuickItem>
class QQuickView;
class QQuickWindow;

// The bar of profile badges above every app: one frameless tool window that never takes
// focus (so the first click on a badge acts), stays on top, is dragged by its background
// and always has the size of its content with its top-left corner kept. Built the first
// time it is shown, then only hidden and shown again. Its frame is remembered in the
// preferences.
class FloatingBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    FloatingBar(ProfileStore *store, QQmlEngine *engine, QObject *parent = nullptr);
    ~FloatingBar() override;

    static void setInstance(FloatingBar *bar) { QmlInstance<FloatingBar>::set(bar); }
    static FloatingBar *create(QQmlEngine *, QJSEngine *) { return QmlInstance<FloatingBar>::lend(); }

    // Shows the bar when the store's floatingBar is on, else hides it.
    void update();
    QQuickWindow *window() const;
    // The badge tooltip's window, once one was shown.
    QWidget *toolTip() const;
    // Stands in for the screens' available areas (the first as the primary screen's) and
    // re-fits as a change of screens does: a virtual display cannot change its screens.
    void useAreasForTesting(const QList<QRect> &areas);

    // A badge's click: counted, then the profile's app (or agy when the app is missing) opens.
    Q_INVOKABLE void click(const QString &profileId);
    // The badge's menu for a profile id, the bar's own menu for an empty one, at the pointer
    // or below `at`.
    Q_INVOKABLE void showMenu(const QString &profileId, QQuickItem *at = nullptr);
    // Drag by the background, from the pointer's place on the screen: true when the window
    // system moves the bar, false when the bar is to follow moveWith() instead.
    Q_INVOKABLE bool startMove(QPointF pointer);
    // Follows the pointer, keeping the grip on a screen.
    Q_INVOKABLE void moveWith(QPointF pointer);
    Q_INVOKABLE void showToolTip(const QString &text, QQuickItem *item);
    Q_INVOKABLE void hideToolTip();

    void perform(const BarMenuEntry &entry);

signals:
    void openMainRequested();
    void quitRequested();

private:
    void show();
    void build();
    void fit();
    void place();
    void keepOnScreen();
    // Tells the view the room on the bar's screen, which bounds its length.
    void setRoom();
    QRect gripRect() const;
    QList<QRect> availableAreas() const;
    std::optional<QRect> primaryArea() const;

    QPointer<ProfileStore> m_store;
    QPointer<QQmlEngine> m_engine;
    QQuickView *m_view = nullptr;
    QPointer<QLabel> m_tip;
    QTimer m_saveFrame;
    bool m_placing = false;
    // Where the user put the bar's top-left corner (dragged, or where it was restored): a size
    // that does not fit there moves the bar in only for as long as it does not fit.
    std::optional<QPoint> m_anchor;
    // Where this bar last put itself: found elsewhere, the user (or the window system) moved it.
    std::optional<QPoint> m_placedAt;
    QPointF m_dragPointer;
    QPoint m_dragFrom;
    std::optional<QList<QRect>> m_areasForTesting;
};
