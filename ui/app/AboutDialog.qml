import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandrel

// "About Tandrel": name, version and the licences of what ships inside.
T.Dialog {
    id: dialog

    anchors.centerIn: T.Overlay.overlay
    modal: true
    padding: 28
    implicitWidth: 380
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    T.Overlay.modal: Rectangle {
        color: Qt.alpha(Theme.ink, 0.25)
    }

    background: InkCard {
        fill: Theme.paper
        radius: 22
        shadow: 6
        Item {}
    }

    contentItem: ColumnLayout {
        spacing: 10

        ProfileBadge {
            letter: "T"
            color: "ink"
            size: 48
        }
        Text {
            text: "Tandrel"
            font: Theme.font(Theme.titleFace, 28)
            color: Theme.ink
        }
        Text {
            text: "Version " + AppShell.version
            font: Theme.font(Theme.monoFace, 11.5)
            color: Theme.muted
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: "Fonts: Bricolage Grotesque, Figtree and IBM Plex Mono, under the SIL Open Font License. Icons: Phosphor, under the MIT License."
            wrapMode: Text.WordWrap
            font: Theme.font(Theme.bodyFace, 12.5)
            color: Theme.muted
        }
        PillButton {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            text: "OK"
            kind: "ink"
            size: 13
            onClicked: dialog.close()
        }
    }
}
