import QtQuick
import Tandrel

// A profile's letter on its colour: a rounded square with a 2-wide ink border and a hard
// shadow 7 % of its edge deep.
Item {
    id: badge

    property string letter
    property var color: "sky" // a ProfileColor, raw value or enum
    property real size: 28

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        width: badge.size
        height: badge.size
        y: 0.07 * badge.size
        radius: 0.28 * badge.size
        color: Theme.ink
    }
    Rectangle {
        width: badge.size
        height: badge.size
        radius: 0.28 * badge.size
        color: Theme.swatch(badge.color)
        border.width: 2
        border.color: Theme.ink

        Text {
            anchors.centerIn: parent
            text: badge.letter
            font: Theme.font(Theme.titleFace, 0.56 * badge.size)
            color: Theme.swatchText(badge.color)
        }
    }
}
