#pragma once

#include <QObject>
#include <QPointer>

class QQmlEngine;
class QQuickView;
class QQuickWindow;
class UpdateController;

// The window that shows an update check's progress and result while the controller
// presents one.
class UpdateWindow : public QObject
{
    Q_OBJECT
public:
    UpdateWindow(UpdateController *updates, QQmlEngine *engine, QObject *parent = nullptr);
    ~UpdateWindow() override;
    QQuickWindow *window() const;

private:
    void follow();

    QPointer<UpdateController> m_updates;
    QPointer<QQmlEngine> m_engine;
    QQuickView *m_view = nullptr;
};
