import QtQuick
import Tandrel

// A round colour choice; the current one is larger with a thicker border. Focus reaches it
// only from the keyboard (SwatchRow), so the ring shows whenever it has it.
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
    Accessible.name: ViewTexts.colorName(colorName)
    Accessible.checkable: true
    Accessible.checked: current
    Accessible.onPressAction: chosen()

    FocusRing {
        shown: swatch.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.chosen()
    }
}
