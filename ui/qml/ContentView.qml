import QtQuick
import QtQuick.Layouts
import Tandrel

// Stand-in until the real content view arrives: the shared components on the window's paper.
Item {
    id: root

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 22

        Text {
            text: "Tandrel"
            font: Theme.font(Theme.titleFace, 40)
            color: Theme.ink
        }
        Eyebrow {
            text: "Profiles · " + Store.profiles.length
        }
        RowLayout {
            spacing: 14
            PillButton { text: "New profile"; symbol: "plus"; kind: "ink"; size: 14 }
            PillButton { text: "Delete profile"; kind: "ghost"; size: 12 }
            PillButton { text: "Open"; kind: "color"; fill: Theme.swatch("coral"); fg: Theme.paper; size: 16; symbol: "arrow.up.right" }
            PillButton { text: "Disabled"; enabled: false; size: 14 }
        }
        RowLayout {
            spacing: 14
            Repeater {
                model: ["sky", "coral", "violet", "teal", "leaf", "sun", "pink", "ink"]
                delegate: ProfileBadge {
                    required property string modelData
                    letter: modelData.charAt(0).toUpperCase()
                    color: modelData
                    size: 34
                }
            }
            LiveDot { size: 9 }
        }
        RowLayout {
            spacing: 4
            Chip { text: "Pro"; fill: Theme.mist }
            Chip { text: "Not signed in" }
            Chip { text: "GEMINI.md"; fill: Theme.paper; icon: "star.fill" }
        }
        InkCard {
            Layout.preferredWidth: 420
            fill: Theme.mist
            radius: 16
            shadow: 3
            padding: 12
            InkToggle {
                text: "Floating bar"
                checked: true
            }
        }
        InkCard {
            Layout.preferredWidth: 420
            radius: 22
            shadow: 4
            padding: 22
            PathRow {
                label: "Home"
                path: "/home/ada/.tandrel/acme"
                displayPath: "~/.tandrel/acme"
            }
        }
    }
}
