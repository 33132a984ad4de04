pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Tandrel

// The settings: terminal, floating bar, app launcher, updates, usage statistics and where
// the profiles list lives, one section under another.
Rectangle {
    id: settings

    width: 440
    height: 680
    color: Theme.paper

    // Escape and Ctrl+W close it, as other settings windows on Linux; keys reach here from
    // whichever control has focus, so an open picker takes its Escape first.
    focus: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.matches(StandardKey.Close)) {
            settings.Window.window.close()
            event.accepted = true
        }
    }

    // Space left for a toggle's title and explanation beside its switch.
    readonly property real labelWidth: content.width - 52

    component Explained: Column {
        property string title
        property string explanation
        width: settings.labelWidth
        spacing: 2
        Text {
            width: parent.width
            text: parent.title
            font: Theme.font(Theme.boldFace, 13)
            color: Theme.ink
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: parent.explanation
            font: Theme.font(Theme.bodyFace, 12)
            color: Theme.muted
            wrapMode: Text.Wrap
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        Column {
            id: content
            x: 28
            y: 28
            width: 440 - 56
            spacing: 18
            bottomPadding: 28

            Text {
                text: "Settings"
                font: Theme.font(Theme.titleFace, 30)
                color: Theme.ink
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "Open agy in" }
                ComboBox {
                    id: terminalPicker
                    objectName: "terminalPicker"
                    width: 220
                    model: SettingsWindow.terminalEntries
                    textRole: "label"
                    valueRole: "raw"
                    // Read again once the entries are in, and whenever the store's terminal changes.
                    currentIndex: count > 0 ? indexOfValue(Store.terminal) : -1
                    font: Theme.font(Theme.bodyFace, 13)
                    leftPadding: 10
                    onActivated: index => Store.terminal = valueAt(index)
                    Accessible.name: "Open agy in"
                    background: Rectangle {
                        implicitHeight: 32
                        radius: 10
                        color: Theme.card
                        border.width: 2
                        border.color: Theme.ink
                        FocusRing {
                            shown: terminalPicker.visualFocus
                            parentRadius: 10
                        }
                    }
                }
            }

            Column {
                id: floatingBarSection
                objectName: "floatingBarSection"
                width: parent.width
                spacing: 8
                Eyebrow { text: "Floating bar" }
                InkToggle {
                    objectName: "barToggle"
                    width: parent.width
                    text: "Show profiles above every app"
                    checked: Store.floatingBar
                    onToggled: Store.floatingBar = checked
                    Explained {
                        title: "Show profiles above every app"
                        explanation: "Click an icon to open that Antigravity. Shift+Ctrl+B toggles it."
                    }
                }
                InkToggle {
                    objectName: "horizontalToggle"
                    width: parent.width
                    text: "Horizontal"
                    enabled: Store.floatingBar
                    opacity: enabled ? 1 : 0.4
                    checked: Store.floatingBarHorizontal
                    onToggled: Store.floatingBarHorizontal = checked
                    Explained { title: "Horizontal" }
                }
                InkToggle {
                    objectName: "loginToggle"
                    width: parent.width
                    text: "Open at login"
                    checked: LoginEntry.openAtLogin
                    onToggled: LoginEntry.openAtLogin = checked
                    Explained {
                        title: "Open at login"
                        explanation: "Starts in the tray and the floating bar when you log in, without the window."
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "App launcher" }
                InkToggle {
                    objectName: "launcherToggle"
                    width: parent.width
                    text: "Profiles in the app launcher"
                    checked: Store.launcherEntries
                    onToggled: Store.launcherEntries = checked
                    Explained {
                        title: "Profiles in the app launcher"
                        explanation: Store.desktopInstalled
                                     ? "An Antigravity entry for each profile, with its badge, in your desktop's app launcher."
                                     : "An Antigravity entry for each profile, once the Antigravity app is installed."
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "Folder pins" }
                InkToggle {
                    objectName: "followPinsToggle"
                    width: parent.width
                    text: "Pick the profile by folder"
                    checked: FollowPins.on
                    enabled: !FollowPins.busy
                    onToggled: FollowPins.on = checked
                    Explained {
                        title: "Pick the profile by folder"
                        explanation: "Plain agy in a pinned folder runs as that folder's profile. Off, it runs as you everywhere; the pins stay."
                    }
                }
                InkToggle {
                    objectName: "wrongAccountToggle"
                    width: parent.width
                    text: "Notify when agy runs on the wrong account"
                    checked: Store.wrongAccountNotifications
                    onToggled: Store.wrongAccountNotifications = checked
                    Explained {
                        title: "Notify when agy runs on the wrong account"
                        explanation: "A desktop notification for each agy session in a folder pinned to another profile."
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "Updates" }
                InkToggle {
                    objectName: "automaticToggle"
                    width: parent.width
                    text: "Check for updates automatically"
                    checked: Updates.automatic
                    onToggled: Updates.automatic = checked
                    Explained {
                        title: "Check for updates automatically"
                        explanation: Updates.configured
                                     ? "At every launch and once a day. Asks " + Updates.serverHost + " for the newest version."
                                     : "Updates are not set up in this build."
                    }
                }
                PillButton {
                    text: "Check now"
                    kind: "ghost"
                    size: 14
                    onClicked: Updates.checkNow()
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "Anonymous usage statistics" }
                InkToggle {
                    objectName: "shareUsageToggle"
                    width: parent.width
                    text: "Share anonymous usage counts"
                    checked: SettingsWindow.shareUsage
                    onToggled: SettingsWindow.shareUsage = checked
                    Explained {
                        title: "Share anonymous usage counts"
                        explanation: "Once a day: the app and system version, how many profiles you have, whether the floating bar is on, your terminal app, how often you opened the Antigravity app, the Antigravity IDE, agy in the terminal, the floating bar and the tray, how many profiles you created or deleted, how often opening failed, and what you clicked on the GitHub star card. With a random ID made on this computer. Never names, emails, accounts, folders, file names or anything from Antigravity."
                    }
                }
                Text {
                    // A build without a website has no page to link to.
                    visible: String(SettingsWindow.privacyPage) !== ""
                    text: "What we track and why"
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.onPressAction: SettingsWindow.openPrivacyPage()
                    font: Theme.font(Theme.bodyFace, 12)
                    color: Theme.ink
                    Rectangle {
                        anchors.top: parent.baseline
                        anchors.topMargin: 2
                        width: parent.width
                        height: 1
                        color: Theme.ink
                    }
                    MouseArea {
                        id: link
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: SettingsWindow.openPrivacyPage()
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 8
                Eyebrow { text: "Where things live" }
                PathRow {
                    width: parent.width
                    label: "Profiles list"
                    path: SettingsWindow.profilesFile
                    displayPath: ViewTexts.displayPath(SettingsWindow.profilesFile)
                }
            }
        }
    }
}
