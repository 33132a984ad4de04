pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The form that makes a profile: name, colour, shared setup and shell shortcut.
// Built each time it shows, so it always starts from its first values.
Popup {
    id: sheet
    objectName: "newProfileSheet"

    property string name: ""
    property string colorName: "coral"
    property bool share: true
    property bool shellShortcut: true
    property string error: ""
    property bool creating: false
    property int ticket: 0

    readonly property string validation: ProfileActions.validationMessage(name)
    readonly property bool createDisabled: name === "" || validation !== "" || creating
    readonly property string shownName: name === "" ? "name" : name

    function createProfile() {
        if (validation !== "" || name === "" || creating)
            return
        creating = true
        ticket = ProfileActions.create(name, colorName, share, shellShortcut)
    }

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: 0
    width: 480
    modal: true
    focus: true
    padding: 28
    closePolicy: Popup.CloseOnEscape

    Component.onCompleted: {
        colorName = ProfileActions.nextColor()
        if (Store.demoPrefill !== "") {
            name = Store.demoPrefill
            colorName = "violet"
        }
        open()
    }
    onOpened: nameField.forceActiveFocus()

    Connections {
        target: ProfileActions
        function onCreationFinished(finished, message) {
            if (finished !== sheet.ticket)
                return
            if (message === "") {
                sheet.close()
            } else {
                sheet.error = message
            }
            sheet.creating = false
        }
    }

    background: Rectangle {
        color: Theme.paper
        border.width: 2
        border.color: Theme.ink
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            color: Theme.ink
        }
    }

    // Built with the sheet anyway: its fields are named so the sheet can reach them.
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 22
        Accessible.role: Accessible.Dialog
        Accessible.name: "New profile"

        RowLayout {
            spacing: 18
            ProfileBadge {
                letter: ProfileActions.badgeLetter(sheet.name)
                color: sheet.colorName
                size: 64
            }
            ColumnLayout {
                spacing: 4
                Eyebrow {
                    text: "New profile"
                    color: Theme.muted
                }
                Text {
                    text: "One account,\nits own sign-in."
                    font: Theme.font(Theme.titleFace, 30, -0.8)
                    // Lines 4 closer than the face's own spacing.
                    lineHeightMode: Text.FixedHeight
                    lineHeight: titleMetrics.lineSpacing - 4
                    color: Theme.ink
                    FontMetrics {
                        id: titleMetrics
                        font: Theme.font(Theme.titleFace, 30, -0.8)
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                text: sheet.name
                onTextEdited: sheet.name = text
                placeholderText: "Work, Personal, Client…"
                placeholderTextColor: Theme.muted
                font: Theme.font(Theme.titleFace, 28)
                color: Theme.ink
                selectByMouse: true
                leftPadding: 16
                rightPadding: 16
                topPadding: 12
                bottomPadding: 12
                Accessible.name: "Profile name"
                background: Rectangle {
                    radius: 16
                    color: Theme.card
                    border.width: 2
                    border.color: Theme.ink
                }
                Keys.onReturnPressed: sheet.createProfile()
                Keys.onEnterPressed: sheet.createProfile()
            }
            Text {
                id: messageLine
                objectName: "messageLine"
                Layout.fillWidth: true
                text: sheet.validation !== "" ? sheet.validation : sheet.error !== "" ? sheet.error : " "
                wrapMode: Text.Wrap
                font: Theme.font(Theme.bodyFace, 12)
                color: "#C2410C"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        Row {
            spacing: 10
            Repeater {
                model: ProfileActions.colors
                delegate: Swatch {
                    id: swatch
                    required property string modelData
                    colorName: swatch.modelData
                    current: swatch.modelData === sheet.colorName
                    diameter: 28
                    currentScale: 1.15
                    onChosen: sheet.colorName = swatch.modelData
                }
            }
        }

        InkCard {
            Layout.fillWidth: true
            fill: Theme.card
            radius: 18
            shadow: 3
            padding: 18

            ColumnLayout {
                id: options
                spacing: 12
                SheetOption {
                    id: shareOption
                    Layout.fillWidth: true
                    title: "Same setup as Main"
                    detail: "Shares GEMINI.md, skills, MCP servers, plugins and hooks. Turn off for a client with its own."
                    checked: sheet.share
                    onToggled: sheet.share = shareOption.checked
                }
                SheetOption {
                    id: aliasOption
                    Layout.fillWidth: true
                    title: "Shell alias"
                    detail: "Adds agy-" + sheet.shownName + " to your shell (bash, zsh or fish), for the terminal you already have open."
                    checked: sheet.shellShortcut
                    onToggled: sheet.shellShortcut = aliasOption.checked
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: "Its own home: " + ProfileActions.homeFor(sheet.shownName)
            font: Theme.font(Theme.monoFace, 11)
            color: Theme.muted
            elide: Text.ElideMiddle
        }

        RowLayout {
            Layout.fillWidth: true
            PillButton {
                kind: "ghost"
                size: 14
                text: "Cancel"
                Accessible.name: text
                onClicked: sheet.close()
            }
            Item { Layout.fillWidth: true }
            PillButton {
                id: createButton
                objectName: "createButton"
                kind: "ink"
                size: 14
                symbol: sheet.creating ? "arrow.clockwise" : ""
                text: sheet.creating ? "Creating…" : "Create " + (sheet.name === "" ? "profile" : sheet.name)
                enabled: !sheet.createDisabled
                Accessible.name: text
                onClicked: sheet.createProfile()
            }
        }
    }
}
