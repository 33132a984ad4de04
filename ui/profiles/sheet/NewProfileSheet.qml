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

    // What was typed and chosen, and the creation; starts with the next free colour.
    readonly property NewProfileForm form: NewProfileForm {
        onDone: sheet.close()
    }

    parent: Overlay.overlay
    x: Math.round((parent.width - width) / 2)
    y: 0
    width: 480
    modal: true
    focus: true
    padding: 28
    closePolicy: Popup.CloseOnEscape

    Component.onCompleted: open()
    onOpened: nameField.forceActiveFocus()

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
                letter: sheet.form.badgeLetter
                color: sheet.form.color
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
                text: sheet.form.name
                onTextEdited: sheet.form.name = text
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
                Keys.onReturnPressed: sheet.form.submit()
                Keys.onEnterPressed: sheet.form.submit()
            }
            Text {
                id: messageLine
                objectName: "messageLine"
                Layout.fillWidth: true
                text: sheet.form.validation !== "" ? sheet.form.validation : sheet.form.error !== "" ? sheet.form.error : " "
                wrapMode: Text.Wrap
                font: Theme.font(Theme.bodyFace, 12)
                color: "#C2410C"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        SwatchRow {
            objectName: "colorSwatches"
            spacing: 10
            current: sheet.form.color
            diameter: 28
            currentScale: 1.15
            onChosen: colorName => sheet.form.color = colorName
        }

        InkCard {
            objectName: "optionsCard"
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
                    checked: sheet.form.share
                    onToggled: sheet.form.share = shareOption.checked
                }
                SheetOption {
                    id: aliasOption
                    Layout.fillWidth: true
                    title: "Shell alias"
                    detail: "Adds agy-" + sheet.form.shownName + " to your shell (bash, zsh or fish), for the terminal you already have open."
                    checked: sheet.form.shellShortcut
                    onToggled: sheet.form.shellShortcut = aliasOption.checked
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: "Its own home: " + sheet.form.home
            font: Theme.font(Theme.monoFace, 11)
            color: Theme.muted
            elide: Text.ElideMiddle
        }

        RowLayout {
            Layout.fillWidth: true
            PillButton {
                Layout.minimumWidth: implicitWidth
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
                // All its title while there is room, cut short where a long name leaves none.
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // Whole points: the layout rounds, and a title a fraction too wide is cut short.
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.maximumWidth: Math.ceil(implicitWidth)
                cutShort: true
                kind: "ink"
                size: 14
                symbol: sheet.form.busy ? "arrow.clockwise" : ""
                text: sheet.form.busy ? "Creating…" : "Create " + (sheet.form.name === "" ? "profile" : sheet.form.name)
                enabled: sheet.form.canSubmit
                // Qt Quick reports no disabled state to screen readers, so the name says it.
                Accessible.name: enabled ? text
                    : text + ", unavailable: " + (sheet.form.busy ? "a profile is being created"
                        : sheet.form.validation !== "" ? sheet.form.validation : "type a name first")
                onClicked: sheet.form.submit()
            }
        }
    }
}
