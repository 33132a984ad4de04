import QtQuick
import QtQuick.Templates as T
import Tandrel

// A pop-up menu in the theme: a white card with an ink border and a hard shadow.
T.Menu {
    id: menu

    // No wider than this; items that need more elide as they say.
    property real maxWidth: Infinity
    implicitWidth: Math.min(maxWidth, Math.max(220, contentItem.implicitWidth + leftPadding + rightPadding))
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 6
    margins: 8

    delegate: InkMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < count; ++i)
                widest = Math.max(widest, itemAtIndex(i) ? itemAtIndex(i).implicitWidth : 0)
            return widest
        }
        model: menu.contentModel
        interactive: false
        clip: false
        currentIndex: menu.currentIndex
    }

    background: Item {
        implicitWidth: 220
        Rectangle {
            width: parent.width
            height: parent.height
            y: 4
            radius: 14
            color: Theme.ink
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Theme.card
            border.width: 2
            border.color: Theme.ink
        }
    }
}
