import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// An update check's progress and its result, with the answers each result allows.
Rectangle {
    id: dialog

    readonly property int status: Updates.status

    implicitWidth: 420
    implicitHeight: column.implicitHeight + 48
    width: implicitWidth
    height: implicitHeight
    color: Theme.paper
    focus: true
    Keys.onEscapePressed: Updates.dismiss()

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: dialog.status === Updates.Checking ? "Checking for updates…"
                  : dialog.status === Updates.UpToDate ? "You're up to date"
                  : dialog.status === Updates.Available ? "A new version of Tandrel is available"
                  : dialog.status === Updates.NotSetUp ? "Updates are not set up"
                  : "Update check failed"
            font: Theme.font(Theme.titleFace, 20)
            color: Theme.ink
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.status === Updates.Available
                  ? "Tandrel " + Updates.availableVersion + " is available; you have " + Updates.currentVersion + "."
                  : Updates.message
            font: Theme.font(Theme.bodyFace, 13)
            color: Theme.muted
            wrapMode: Text.Wrap
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(notes.implicitHeight, 220)
            visible: dialog.status === Updates.Available && Updates.notes !== ""
            Text {
                id: notes
                width: column.width
                text: Updates.notes
                textFormat: Text.PlainText
                font: Theme.font(Theme.bodyFace, 12)
                color: Theme.ink
                wrapMode: Text.Wrap
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            PillButton {
                visible: dialog.status === Updates.Available
                text: "Skip This Version"
                kind: "ghost"
                size: 12
                onClicked: Updates.skipThisVersion()
            }
            Item { Layout.fillWidth: true }
            PillButton {
                visible: dialog.status === Updates.Available
                text: "Later"
                kind: "ghost"
                size: 12
                onClicked: Updates.dismiss()
            }
            PillButton {
                visible: dialog.status === Updates.Available
                text: "Download"
                kind: "ink"
                size: 12
                onClicked: Updates.download()
            }
            PillButton {
                visible: dialog.status !== Updates.Available
                text: dialog.status === Updates.Checking ? "Cancel" : "OK"
                kind: dialog.status === Updates.Checking ? "ghost" : "ink"
                size: 12
                onClicked: Updates.dismiss()
            }
        }
    }
}
