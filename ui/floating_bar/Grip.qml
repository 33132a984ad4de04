import QtQuick
import Tandrel

// The bar's handle: three muted dots across the bar. It only shows where to grab; the
// bar's background does the dragging.
Item {
    id: grip

    property bool horizontal: false

    implicitWidth: horizontal ? 10 : 40
    implicitHeight: horizontal ? 40 : 10

    Grid {
        anchors.centerIn: parent
        columns: grip.horizontal ? 1 : 3
        spacing: 3
        Repeater {
            model: 3
            Rectangle {
                width: 4
                height: 4
                radius: 2
                color: Theme.muted
            }
        }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? tip.restart() : (tip.stop(), FloatingBar.hideToolTip())
    }
    Timer {
        id: tip
        interval: 700
        onTriggered: FloatingBar.showToolTip("Drag to move", grip)
    }
}
