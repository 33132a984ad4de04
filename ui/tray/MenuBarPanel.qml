import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The tray's panel: how many profiles have something running, every profile with its
// sign-in and buttons to open it, then the main window, the floating bar and Quit. No taller
// than `maxHeight` (the room beside the tray icon, set by the controller): past that the
// rows scroll between the header and the footer.
Rectangle {
    id: panel

    property real maxHeight: Infinity
    readonly property real naturalHeight: header.height + footer.height + 4 + rowsColumn.implicitHeight
    // At least one row stays in sight, however little room there is.
    readonly property real rowsHeight: Math.max(Math.min(rowsColumn.implicitHeight, 60),
                                                Math.min(rowsColumn.implicitHeight,
                                                         maxHeight - header.height - footer.height - 4))

    width: 320
    implicitWidth: 320
    implicitHeight: column.implicitHeight
    height: implicitHeight
    color: Theme.paper
    focus: true
    Keys.onEscapePressed: TrayPanel.hidePanel()

    Column {
        id: column
        width: parent.width

        RowLayout {
            id: header
            x: 16
            width: parent.width - 32
            height: implicitHeight + 14 + 10
            Wordmark {
                size: 20
                Layout.topMargin: 4
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "runningCount"
                Layout.topMargin: 4
                text: TrayPanel.runningText(Store.activeCount)
                font: Theme.font(Theme.monoFace, 10.5)
                color: Theme.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: Theme.ink
        }
        Flickable {
            id: rows
            objectName: "panelRowsView"
            width: parent.width
            height: panel.rowsHeight
            readonly property bool scrolls: contentHeight > height
            contentWidth: width
            contentHeight: rowsColumn.implicitHeight
            clip: scrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "panelScrollBar"
                policy: rows.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Column {
                id: rowsColumn
                x: 8
                // Clear of the scroll bar while there is one.
                width: rows.width - 16 - (rows.scrolls ? 8 : 0)
                topPadding: 8
                bottomPadding: 8
                spacing: 2
                Repeater {
                    objectName: "panelRows"
                    model: ProfileListModel
                    delegate: MenuBarRow {}
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: Theme.ink
        }
        RowLayout {
            id: footer
            x: 12
            width: parent.width - 24
            height: implicitHeight + 24
            spacing: 8
            PillButton {
                text: "Open Tandrel"
                kind: "ink"
                size: 12
                onClicked: TrayPanel.openMain()
            }
            PillButton {
                objectName: "barButton"
                kind: "ghost"
                size: 12
                symbol: Store.floatingBar ? "rectangle.portrait.fill" : "rectangle.portrait"
                Accessible.name: ToolTip.text
                ToolTip.visible: hovered
                ToolTip.text: Store.floatingBar ? "Hide the floating bar" : "Show the floating bar"
                onClicked: Store.floatingBar = !Store.floatingBar
            }
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "quitButton"
                text: "Quit"
                kind: "ghost"
                size: 12
                onClicked: TrayPanel.quit()
            }
        }
    }
}
