import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandrel

// One command of an InkMenu: its title, and at the right the shortcut that also runs it.
T.MenuItem {
    id: item

    property string shortcutText
    // Where a title too long for the menu is cut short, and a tooltip that says it whole.
    property int elide: Text.ElideNone
    property string tip

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 12
    rightPadding: 12
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    Accessible.name: text

    contentItem: RowLayout {
        spacing: 28
        opacity: item.enabled ? 1 : 0.4

        Text {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: item.text
            font: Theme.font(Theme.bodyFace, 13)
            color: Theme.ink
            elide: item.elide
            maximumLineCount: 1
        }
        Text {
            visible: text !== ""
            text: item.shortcutText
            font: Theme.font(Theme.monoFace, 11)
            color: Theme.muted
        }
    }
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500

    background: Rectangle {
        radius: 8
        color: item.highlighted ? Theme.mist : "transparent"
    }
}
