import QtQuick
import QtQuick.Controls
import Tandrel

// A small mark in the warning colour for what needs the user's attention; its text shows as the
// tooltip and is what a screen reader says. Nothing shows while the text is empty.
Item {
    id: mark

    property string text
    property real size: 13

    visible: text !== ""
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Symbol {
        anchors.centerIn: parent
        name: "exclamationmark.triangle.fill"
        size: mark.size
        color: Theme.warning
    }
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: mark.text
}
