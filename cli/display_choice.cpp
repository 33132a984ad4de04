/*
 * Decides from environment variables alone which Qt platform to use and whether a display exists;
 * an empty DISPLAY or WAYLAND_DISPLAY counts as absent.
 */
#include "cli/display_choice.h"

#include <QByteArray>
#include <QtGlobal>

void preferXWaylandOnWayland()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

bool displayAvailable()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
