import QtQuick
import Tandrel

// A card around its content: fill behind, a 2-wide ink border over it and a hard ink shadow
// `shadow` deep straight below, outside the layout size. The card takes the size of its one
// content item (plus `padding`) and stretches that item when it is stretched itself.
Item {
    id: card

    property color fill: Theme.card
    property real radius: 16
    property real shadow: 3
    property real padding: 0
    property bool clipContent: false
    default property alias content: holder.data

    implicitWidth: (holder.item ? holder.item.implicitWidth : 0) + 2 * padding
    implicitHeight: (holder.item ? holder.item.implicitHeight : 0) + 2 * padding

    Rectangle {
        width: card.width
        height: card.height
        y: card.shadow
        radius: card.radius
        color: Theme.ink
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: card.radius
        color: card.fill
        clip: card.clipContent
    }
    Item {
        id: holder
        readonly property Item item: children.length > 0 ? children[0] : null
        anchors.fill: parent
        anchors.margins: card.padding
    }
    Binding {
        target: holder.item
        property: "width"
        value: holder.width
        when: holder.item !== null
    }
    Binding {
        target: holder.item
        property: "height"
        value: holder.height
        when: holder.item !== null
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 2
        border.color: Theme.ink
    }
}
