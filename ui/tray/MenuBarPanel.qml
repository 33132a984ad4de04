import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The tray's panel: how many profiles have something running, every profile with its
// sign-in and buttons to open it, then the main window, the floating bar and Quit.
Rectangle {
    id: panel

    width: 320
    implicitWidth: 320
    implicitHeight: column.implicitHeight
    height: implicitHeight
    color: Theme.paper
    focus: true
    Keys.onEscapePressed: TrayPanel.hidePanel()

    ProfileListModel {
        id: profiles
        store: Store
    }

    Column {
        id: column
        width: parent.width

        RowLayout {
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
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: Theme.ink
        }
        Column {
            x: 8
            width: parent.width - 16
            topPadding: 8
            bottomPadding: 8
            spacing: 2
            Repeater {
                objectName: "panelRows"
                model: profiles
                delegate: MenuBarRow {}
            }
        }
        Rectangle {
            width: parent.width
            height: 2
            color: Theme.ink
        }
        RowLayout {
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
                text: "Quit"
                kind: "ghost"
                size: 12
                onClicked: TrayPanel.quit()
            }
        }
    }
}
