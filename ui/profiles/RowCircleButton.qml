import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandrel

// A round 28-point button of a tray panel row: a heavy symbol on a card-filled circle
// with a thin ink border.
T.AbstractButton {
    id: button

    property string symbol
    property string tip

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: tip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip

    background: Rectangle {
        radius: 14
        color: Theme.card
        border.width: 1.5
        border.color: Theme.ink
        FocusRing {
            shown: button.visualFocus
        }
    }
    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            size: 11
            color: Theme.ink
        }
    }
}
