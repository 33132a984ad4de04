import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// "Delete <name>?" with its three choices; any choice or closing it ends the confirmation.
Dialog {
    id: confirmation
    objectName: "deleteConfirmation"

    required property string name
    required property string home
    required property bool shown
    signal remove(bool moveToTrash)
    signal finished()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 440
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    onShownChanged: if (shown) open()
    Component.onCompleted: if (shown) open()
    onClosed: finished()

    background: InkCard {
        fill: Theme.paper
        radius: 20
        shadow: 4
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: "Delete " + confirmation.name + "?"
        Text {
            objectName: "deleteTitle"
            Layout.fillWidth: true
            text: "Delete " + confirmation.name + "?"
            font: Theme.font(Theme.titleFace, 22, -0.4)
            color: Theme.ink
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            text: ViewTexts.deleteMessage(confirmation.home)
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 13)
            color: Theme.ink
        }
        ColumnLayout {
            objectName: "deleteChoices"
            Layout.topMargin: 6
            Layout.fillWidth: true
            spacing: 8
            PillButton {
                Layout.fillWidth: true
                fullWidth: true
                kind: "ink"
                size: 13
                text: "Remove from Tandrel"
                Accessible.name: text
                onClicked: {
                    confirmation.remove(false)
                    confirmation.close()
                }
            }
            PillButton {
                Layout.fillWidth: true
                fullWidth: true
                // Destructive: the folder goes to the Trash.
                kind: "color"
                fill: "#C2410C"
                fg: Theme.paper
                size: 13
                text: "Remove and move its folder to the Trash"
                Accessible.name: text
                onClicked: {
                    confirmation.remove(true)
                    confirmation.close()
                }
            }
            PillButton {
                Layout.fillWidth: true
                fullWidth: true
                kind: "ghost"
                size: 13
                objectName: "cancelButton"
                text: "Cancel"
                focus: true
                ringWhenFocused: true
                Accessible.name: text
                onClicked: confirmation.close()
            }
        }
    }
}
