import QtQuick
import Tandrel

// Stand-in until the real content view arrives: shows the faces and a few symbols.
Item {
    id: root

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            text: "Tandrel"
            font: Theme.font(Theme.titleFace, 40)
            color: Theme.ink
        }
        Text {
            text: Store.profiles.length + " profiles"
            font: Theme.font(Theme.bodyFace, 14)
            color: Theme.muted
        }
        Row {
            spacing: 8
            Repeater {
                model: ["plus", "star.fill", "terminal", "macwindow", "rectangle.portrait"]
                delegate: Symbol {
                    required property string modelData
                    name: modelData
                    size: 18
                }
            }
        }
    }
}
