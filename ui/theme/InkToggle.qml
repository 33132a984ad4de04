import QtQuick
import QtQuick.Templates as T
import Tandrel

// A flag with its label: the label, a flexible space, then the switch, a 40 × 24 capsule
// (live when on, paper when off) with a 16-wide knob. Only a click on the switch flips it;
// the knob and the fill follow with a spring.
Item {
    id: toggle

    property alias checked: control.checked
    property string text // shown when no label item is given, and the accessible name
    default property alias label: labelArea.data
    signal toggled

    implicitWidth: labelArea.implicitWidth + 12 + control.implicitWidth
    implicitHeight: Math.max(labelArea.implicitHeight, control.implicitHeight)

    Item {
        id: labelArea
        // The given label item, or the plain text when none is given.
        readonly property Item item: children.length > 1 ? children[1] : fallback
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: item.implicitWidth
        implicitHeight: item.implicitHeight
        width: Math.min(implicitWidth, toggle.width - 12 - control.width)
        height: implicitHeight

        Text {
            id: fallback
            visible: labelArea.item === fallback
            anchors.verticalCenter: parent.verticalCenter
            text: toggle.text
            font: Theme.font(Theme.bodyFace, 13)
            color: Theme.ink
        }
    }

    T.Switch {
        id: control
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 40
        implicitHeight: 24
        focusPolicy: Qt.StrongFocus
        Accessible.name: toggle.text
        // Qt Quick's own controls do nothing on a screen reader's press or toggle here.
        Accessible.onPressAction: flip()
        Accessible.onToggleAction: flip()
        onToggled: toggle.toggled()
        function flip() {
            control.toggle()
            control.toggled()
        }

        // 0 off, 1 on, springing between them.
        property real travel: checked ? 1 : 0
        Behavior on travel {
            SpringAnimation { spring: Theme.toggleSpring; damping: Theme.toggleDamping; epsilon: 0.005 }
        }

        indicator: Rectangle {
            width: 40
            height: 24
            radius: 12
            color: Qt.tint(Theme.paper, Qt.alpha(Theme.live, Math.max(0, Math.min(1, control.travel))))
            border.width: 2
            border.color: Theme.ink

            Rectangle {
                width: 16
                height: 16
                radius: 8
                x: 4 + control.travel * (40 - 8 - 16)
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.card
                border.width: 2
                border.color: Theme.ink
            }
        }
        contentItem: Item {}
        background: FocusRing {
            shown: control.visualFocus
        }
    }
}
