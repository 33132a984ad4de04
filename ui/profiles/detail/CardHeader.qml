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
    // In a narrow card the title gives way (elides) before the status does.
    Text {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: cardHeader.title
        font: Theme.font(Theme.titleFace, 24, -0.6)
        color: Theme.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.Heading
        Accessible.name: cardHeader.title
    }
    Text {
        visible: cardHeader.status !== ""
        text: cardHeader.status
        font: Theme.font(Theme.monoFace, 10.5)
        color: cardHeader.statusColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
