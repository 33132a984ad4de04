#include "ui/scene_graph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

void chooseSceneGraph()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    // Software until the app benchmark has measured both; it needs no GPU driver and renders
    // only the changed parts of a window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
