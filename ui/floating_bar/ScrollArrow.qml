import QtQuick
import Tandrel

// One end of the floating bar's badges when they do not all fit: a chevron that moves them
// one badge on, dimmed where they can go no further.
Item {
    id: arrow

    property bool horizontal: false
    property bool forward: false
    signal stepped()

    implicitWidth: horizontal ? 20 : 40
    implicitHeight: horizontal ? 40 : 20
    opacity: enabled ? 1 : 0.3

    Accessible.role: Accessible.Button
    Accessible.name: forward ? "Later profiles" : "Earlier profiles"
    Accessible.onPressAction: arrow.stepped()

    Symbol {
        anchors.centerIn: parent
        name: arrow.horizontal ? (arrow.forward ? "chevron.right" : "chevron.left")
                               : (arrow.forward ? "chevron.down" : "chevron.up")
        size: 14
        color: Theme.ink
    }
    MouseArea {
        anchors.fill: parent
        onClicked: arrow.stepped()
        // Held down, it keeps going.
        onPressAndHold: repeat.start()
        onReleased: repeat.stop()
        onCanceled: repeat.stop()
    }
    Timer {
        id: repeat
        interval: 120
        repeat: true
        onTriggered: arrow.enabled ? arrow.stepped() : stop()
    }
}
