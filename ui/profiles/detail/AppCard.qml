import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The Antigravity app and IDE for this profile.
InkCard {
    id: card

    required property ProfileEntry entry

    fill: Theme.card
    radius: 22
    shadow: 4
    padding: 22
    implicitHeight: Math.max(300, column.implicitHeight + 44)

    ColumnLayout {
        id: column
        spacing: 16

        CardHeader {
            Layout.fillWidth: true
            symbol: "macwindow"
            title: "Antigravity app"
            status: !Store.desktopInstalled ? "Not installed" : card.entry.desktopOpen ? "Open" : "Ready"
            statusColor: Store.desktopInstalled && card.entry.desktopOpen ? Theme.live : Theme.muted
        }
        PathRow {
            visible: Store.desktopInstalled
            Layout.fillWidth: true
            label: "App data folder"
            path: card.entry.appDataFolder
            displayPath: ViewTexts.displayPath(card.entry.appDataFolder)
        }
        Text {
            Layout.fillWidth: true
            text: !Store.desktopInstalled
                ? "Install the Antigravity app from Google and every profile opens in its own window, signed in to its own account."
                : card.entry.isMain ? "Antigravity's own window, as you know it."
                : "Its own Antigravity window with this account, next to your other profiles' windows."
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 12.5)
            color: Theme.muted
        }
        Item { Layout.fillHeight: true }
        // Wraps onto a second line where the card is too narrow for one.
        Flow {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 8
            visible: Store.desktopInstalled
            PillButton {
                kind: "ink"
                size: 13
                text: card.entry.desktopOpen ? "Bring to front" : "Open"
                Accessible.name: card.entry.desktopOpen ? "Bring Antigravity to front" : "Open Antigravity"
                onClicked: ProfileActions.openApp(card.entry.profileId)
            }
            PillButton {
                visible: card.entry.desktopOpen
                kind: "ghost"
                size: 13
                text: "Quit"
                Accessible.name: "Quit Antigravity"
                onClicked: ProfileActions.quitApp(card.entry.profileId)
            }
            PillButton {
                visible: Store.ideInstalled
                kind: "ghost"
                size: 13
                text: card.entry.ideOpen ? "IDE to front" : "Open IDE"
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: "The older Antigravity IDE, on this profile"
                onClicked: ProfileActions.openIde(card.entry.profileId)
            }
        }
        PillButton {
            visible: !Store.desktopInstalled
            kind: "ghost"
            size: 13
            text: "Get Antigravity"
            Accessible.name: text
            onClicked: ProfileActions.getAntigravity()
        }
    }
}
