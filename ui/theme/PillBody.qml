import QtQuick
import Tandrel

// What a pill button draws: the capsule in its kind's colours with a 2-wide ink border and
// the label (optionally with a symbol before it), lifted 2 while hovered, pushed 1 down while
// pressed, at 0.4 opacity while disabled; with `cutShort`, a label too long for the room
// given is cut short. Hover changes spring, presses ease out in 0.08 s.
Item {
    id: body

    property string kind: "ink" // "ink", "ghost" or "color"
    property real size: 14
    property color fill: Theme.card // for kind "color"
    property color fg: Theme.ink // for kind "color"
    property string text
    property string symbol
    property bool hovered: false
    property bool pressed: false
    property bool enabled: true
    // The label is cut short when the pill is given less room than it needs.
    property bool cutShort: false

    readonly property color backgroundColor: kind === "ink" ? Theme.ink
                                             : kind === "color" ? fill
                                             : hovered ? Theme.card : "transparent"
    readonly property color textColor: kind === "ink" ? Theme.paper : kind === "color" ? fg : Theme.ink
    property real offset: 0

    // The symbol and the space after it, when there is one.
    readonly property real symbolWidth: symbol === "" ? 0 : symbolItem.width + (text !== "" ? label.spacing : 0)
    implicitWidth: (cutShort ? naturalLabel.implicitWidth + symbolWidth : label.implicitWidth) + 2.6 * size
    implicitHeight: label.implicitHeight + 1.56 * size
    opacity: enabled ? 1 : 0.4

    states: [
        State {
            name: "pressed"
            when: body.pressed
            PropertyChanges { body.offset: 1 }
        },
        State {
            name: "lifted"
            when: body.hovered && body.enabled
            PropertyChanges { body.offset: -2 }
        }
    ]
    transitions: [
        Transition {
            to: "pressed"
            NumberAnimation { property: "offset"; duration: Theme.pressDuration; easing.type: Easing.Bezier; easing.bezierCurve: [0.58, 1, 1, 1] }
        },
        Transition {
            from: "pressed"
            NumberAnimation { property: "offset"; duration: Theme.pressDuration; easing.type: Easing.Bezier; easing.bezierCurve: [0.58, 1, 1, 1] }
        },
        Transition {
            SpringAnimation { property: "offset"; spring: Theme.hoverSpring; damping: Theme.hoverDamping; epsilon: 0.05 }
        }
    ]

    Rectangle {
        id: capsule
        width: body.width
        height: body.height
        y: body.offset
        radius: height / 2
        color: body.backgroundColor
        border.width: 2
        border.color: Theme.ink

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 0.45 * body.size

            Symbol {
                id: symbolItem
                anchors.verticalCenter: parent.verticalCenter
                visible: body.symbol !== ""
                name: body.symbol
                size: body.size
                color: body.textColor
            }
            Text {
                id: labelText
                objectName: "pillLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: body.cutShort ? Math.max(0, Math.min(naturalLabel.implicitWidth, body.width - 2.6 * body.size - body.symbolWidth))
                                     : implicitWidth
                elide: Text.ElideRight
                text: body.text
                font: Theme.font(Theme.boldFace, body.size)
                color: body.textColor
            }
        }
    }

    // The label's full width, measured apart from the label the pill may cut short; left empty
    // (nothing to lay out or draw) in a pill that does not cut short.
    Text {
        id: naturalLabel
        visible: false
        text: body.cutShort ? body.text : ""
        font: Theme.font(Theme.boldFace, body.size)
    }
}
