import QtQuick
import Tandrel

// The "running" light: a live-green dot with a halo that grows to 2.1 times its size and
// fades, once every 1.4 s, for as long as the dot is on screen.
Item {
    id: dot

    property real size: 9

    implicitWidth: size
    implicitHeight: size

    PulseHold {
        active: dot.visible && dot.Window.window !== null && dot.Window.visibility !== Window.Hidden
                && dot.Window.visibility !== Window.Minimized
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.alpha(Theme.live, 0.35)
        scale: 1 + 1.1 * PulseClock.progress
        opacity: 1 - PulseClock.progress
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.live
        border.width: 1.5
        border.color: Theme.ink
    }
}
