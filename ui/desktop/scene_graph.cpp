#include "ui/desktop/scene_graph.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

void chooseSceneGraph()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    // The software scene graph: it needs no GPU driver and redraws only what changed.
    // bench/app_figures.sh under Xvfb (Mesa's llvmpipe for OpenGL), 60 s idle:
    //                       first frame   memory    idle CPU
    //   10 profiles, soft       215 ms    64 MB     0.13 %
    //   10 profiles, OpenGL     258 ms   166 MB     0.18 %
    //   demo (dots), soft       128 ms    62 MB     0.95 %
    //   demo (dots), OpenGL     245 ms   160 MB    19.6 %
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
