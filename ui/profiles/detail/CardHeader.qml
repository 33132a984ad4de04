import QtQuick
import QtQuick.Layouts
import Tandrel

// The first row of every detail card: symbol in a circle, title, and an optional status.
RowLayout {
    id: cardHeader

    required property string symbol
    required property string title
    property string status: ""
    property color statusColor: Theme.muted

    spacing: 10

    Rectangle {
        implicitWidth: 34
        implicitHeight: 34
        radius: 17
        color: Theme.mist
        border.width: 1.5
        border.color: Theme.ink
        Symbol {
            anchors.centerIn: parent
            name: cardHeader.symbol
            size: 15
            color: Theme.ink
        }
    }
    // In a narrow card the title gives way before the status does: it shrinks down to 55 % of
    // its size (the tracking with it), and only past that is it cut short.
    Text {
        id: titleText
        objectName: "cardTitle"
        // From the room the row leaves it, not its own width, which follows its size; a little to
        // spare, since hinted glyphs do not shrink quite in proportion.
        readonly property real room: cardHeader.width - 34 - cardHeader.spacing
            - (statusText.visible ? statusText.implicitWidth + cardHeader.spacing : 0)
        readonly property real fit: naturalWidth.advanceWidth > 0
            ? Math.max(0.55, Math.min(1, room * 0.97 / naturalWidth.advanceWidth)) : 1
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        // What the layout asks for stays the full-size width, so the shrinking feeds no loop.
        Layout.preferredWidth: Math.ceil(naturalWidth.advanceWidth) + 1
        Layout.preferredHeight: 24 * 1.25
        text: cardHeader.title
        font: Theme.font(Theme.titleFace, 24 * titleText.fit, -0.6 * titleText.fit)
        verticalAlignment: Text.AlignVCenter
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.Heading
        Accessible.name: cardHeader.title

        TextMetrics {
            id: naturalWidth
            font: Theme.font(Theme.titleFace, 24, -0.6)
            text: cardHeader.title
        }
    }
    Text {
        id: statusText
        visible: cardHeader.status !== ""
        text: cardHeader.status
        font: Theme.font(Theme.monoFace, 10.5)
        color: cardHeader.statusColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
