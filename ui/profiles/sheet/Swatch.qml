import QtQuick
import Tandrel

// A round colour choice; the current one is larger with a thicker border.
Rectangle {
    id: swatch

    required property string colorName
    required property bool current
    property real diameter: 22
    property real currentScale: 1.12
    signal chosen()

    implicitWidth: diameter
    implicitHeight: diameter
    radius: diameter / 2
    color: Theme.swatch(colorName)
    border.width: current ? 3 : 1.5
    border.color: Theme.ink
    scale: current ? currentScale : 1

    Accessible.role: Accessible.RadioButton
    Accessible.name: colorName
    Accessible.checked: current
    Accessible.onPressAction: chosen()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.chosen()
    }
}
