#include "ui/scene_graph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

void chooseSceneGraph()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    // Figures: see bench/app_figures.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
