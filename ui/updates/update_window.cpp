/*
 * Shows the update dialog for as long as the controller is presenting and treats closing it as a
 * dismissal, with follow() bringing the window in line each time presenting changes.
 */
#include "ui/updates/update_window.h"

#include "ui/common/side_window.h"
#include "ui/updates/update_controller.h"

#include <QQmlEngine>
#include <QQuickView>

UpdateWindow::UpdateWindow(UpdateController *updates, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_updates(updates)
    , m_engine(engine)
{
    connect(updates, &UpdateController::presentingChanged, this, &UpdateWindow::follow);
    // The controller may already be presenting, and no signal would come for that.
    follow();
}

UpdateWindow::~UpdateWindow()
{
    delete m_view;
}

QQuickWindow *UpdateWindow::window() const
{
    return m_view;
}

void UpdateWindow::follow()
{
    if (!m_updates || !m_updates->presenting()) {
        if (m_view)
            m_view->hide();
        return;
    }
    if (!m_view) {
        QQuickView *view = makeSideWindow(m_engine, QStringLiteral("UpdateDialog"),
            {.objectName = QStringLiteral("updates"), .title = QStringLiteral("Software Update")});
        if (!view)
            return;
        // Closing the window is "Later".
        connect(view, &QWindow::visibleChanged, this, [this](bool visible) {
            // The hide() in follow() lands here too, but presenting is already off by then, so
            // dismiss() is not called again.
            if (!visible && m_updates && m_updates->presenting())
                m_updates->dismiss();
        });
        m_view = view;
    }
    m_view->show();
    m_view->raise();
    m_view->requestActivate();
}
