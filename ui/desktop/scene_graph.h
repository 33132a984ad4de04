#pragma once

// Picks the scene graph the app draws with, before the first window exists. QT_QUICK_BACKEND
// (and QSG_RHI_BACKEND) set by the user still win.
void chooseSceneGraph();
