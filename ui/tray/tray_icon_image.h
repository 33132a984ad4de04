#pragma once

#include <QIcon>

// The tray's icon: the app's symbol as light arrows on an ink disc with a light rim, so it
// reads on light and dark panels alike, drawn for each size a tray asks for (16 to 32 px).
QIcon trayIconImage();
