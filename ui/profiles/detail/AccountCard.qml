import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// Who is signed in, where the profile lives and what it shares with the main account.
InkCard {
    id: card

    required property ProfileEntry entry
    readonly property bool signedIn: entry.signIn === "signedIn"
    // Read again after "Share", which links items the list model does not track.
    property var sharedItems: entry.isMain ? [] : ProfileActions.sharedItems(entry.profileId)

    fill: Theme.card
    radius: 22
    shadow: 4
    padding: 22

    ColumnLayout {
        id: column
        spacing: 16

        CardHeader {
            Layout.fillWidth: true
            symbol: "person.crop.circle"
            title: "Account"
            status: card.entry.accountStatus
            statusColor: card.signedIn ? Theme.live : Theme.muted
        }
        PathRow {
            Layout.fillWidth: true
            label: card.entry.isMain ? "Antigravity folder" : "Profile home (HOME)"
            path: card.entry.isMain ? card.entry.home + "/.gemini" : card.entry.home
            displayPath: ViewTexts.displayPath(path)
        }
        ColumnLayout {
            visible: !card.entry.isMain
            Layout.fillWidth: true
            spacing: 6
            Eyebrow {
                text: "Shared with Main"
                color: Theme.muted
            }
            Flow {
                visible: card.sharedItems.length > 0
                Layout.fillWidth: true
                spacing: 4
                Repeater {
                    model: card.sharedItems
                    delegate: Chip {
                        id: sharedChip
                        required property string modelData
                        text: sharedChip.modelData
                        fill: Theme.paper
                        fg: Theme.ink
                    }
                }
            }
            RowLayout {
                visible: card.sharedItems.length === 0
                spacing: 8
                Text {
                    text: "Nothing, this profile has its own setup."
                    font: Theme.font(Theme.bodyFace, 12.5)
                    color: Theme.muted
                }
                PillButton {
                    kind: "ghost"
                    size: 11
                    text: "Share"
                    Accessible.name: "Share the main setup"
                    ToolTip.visible: hovered
                    ToolTip.text: "Link GEMINI.md, skills, MCP servers, plugins and hooks from ~/.gemini"
                    onClicked: {
                        ProfileActions.share(card.entry.profileId)
                        card.sharedItems = ProfileActions.sharedItems(card.entry.profileId)
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: card.entry.isMain
                ? "Your normal Antigravity sign-in. Sign in or out of it in agy or the Antigravity app."
                : "agy and the Antigravity app share this profile's sign-in: sign in once in either and both use it."
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 12.5)
            color: Theme.muted
        }
        RowLayout {
            spacing: 8
            visible: !(card.signedIn && card.entry.isMain)
            PillButton {
                visible: card.signedIn && !card.entry.isMain
                kind: "ghost"
                size: 13
                text: "Sign out"
                Accessible.name: text
                ToolTip.visible: hovered
                ToolTip.text: "Forgets this profile's sign-in on this computer. Other profiles stay signed in."
                onClicked: ProfileActions.signOut(card.entry.profileId)
            }
            PillButton {
                visible: !card.signedIn
                kind: "ink"
                size: 13
                text: "Sign in"
                Accessible.name: text
                onClicked: ProfileActions.openDefault(card.entry.profileId)
            }
        }
    }
}
