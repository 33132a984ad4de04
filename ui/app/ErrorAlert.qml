import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// "Something went wrong" with the store's last failure; closing it in any way clears it.
Dialog {
    id: alert
    objectName: "errorAlert"

    required property string message
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 380
    modal: true
    // Opened on each new message rather than bound, so closing it never breaks a binding.
    onMessageChanged: if (message !== "") open()
    Component.onCompleted: if (message !== "") open()
    closePolicy: Popup.CloseOnEscape
    padding: 24
    onClosed: dismissed()

    background: InkCard {
        fill: Theme.paper
        radius: 20
        shadow: 4
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "Something went wrong"
        Accessible.description: alert.message
        Text {
            text: "Something went wrong"
            font: Theme.font(Theme.titleFace, 22, -0.4)
            color: Theme.ink
        }
        Text {
            Layout.fillWidth: true
            text: alert.message
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 13)
            color: Theme.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        PillButton {
            objectName: "okButton"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6
            text: "OK"
            kind: "ink"
            size: 13
            focus: true
            ringWhenFocused: true
            Accessible.name: "OK"
            onClicked: alert.close()
        }
    }
}
