import QtQuick
import Tandrel

// A small capsule label: optional symbol, then mono text, with a 1.5-wide ink border.
Rectangle {
    id: chip

    property string text
    property color fill: Theme.card
    property color fg: Theme.ink
    property string icon

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 7
    radius: height / 2
    color: fill
    border.width: 1.5
    border.color: Theme.ink

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.icon !== ""
            name: chip.icon
            size: 9
            color: chip.fg
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            font: Theme.font(Theme.monoFace, 10)
            color: chip.fg
        }
    }
}
