import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Tandrel

// agy in the terminal for this profile, with an optional start folder and the command to copy.
InkCard {
    id: card

    required property ProfileEntry entry
    required property string folder
    required property bool copied
    signal folderChosen(string path)
    signal copyRequested()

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
            symbol: "terminal"
            title: "agy CLI"
            status: card.entry.agyStatus
            statusColor: card.entry.sessions > 0 ? Theme.live : Theme.muted
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Eyebrow {
                text: "Start in"
                color: Theme.muted
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                AbstractButton {
                    id: chooser
                    objectName: "startInButton"
                    // What the chooser shows: the folder agy starts in.
                    readonly property string shownFolder: card.folder === "" ? "Home folder" : ViewTexts.displayPath(card.folder)
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    Layout.minimumWidth: 0
                    leftPadding: 10
                    rightPadding: 10
                    topPadding: 6
                    bottomPadding: 6
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    Accessible.name: "Start in: " + shownFolder
                    onClicked: folderDialog.open()
                    background: Rectangle {
                        radius: 10
                        color: Theme.paper
                        border.width: 1.5
                        border.color: Theme.ink
                        FocusRing {
                            shown: chooser.visualFocus
                            parentRadius: 10
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Symbol {
                            name: "folder"
                            size: 11
                            color: Theme.ink
                        }
                        Text {
                            objectName: "folderText"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            text: chooser.shownFolder
                            font: Theme.font(Theme.monoFace, 11.5)
                            color: Theme.ink
                            elide: Text.ElideLeft
                            maximumLineCount: 1
                        }
                    }
                }
                AbstractButton {
                    id: homeFolder
                    visible: card.folder !== ""
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    Accessible.name: "Start in the home folder"
                    onClicked: card.folderChosen("")
                    contentItem: Symbol {
                        name: "xmark"
                        size: 10
                        color: Theme.muted
                    }
                    background: FocusRing {
                        shown: homeFolder.visualFocus
                        parentRadius: 3
                    }
                }
            }
        }
        Text {
            objectName: "agyDescription"
            Layout.fillWidth: true
            text: "Every agy session of this profile runs with its own sign-in and conversations, next to any other profile. Your git, gh and shell setup come along."
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 12.5)
            color: Theme.muted
        }
        // While sessions run, where they run, under the description; the card grows for them.
        ColumnLayout {
            objectName: "runningSessions"
            Layout.fillWidth: true
            visible: card.entry.sessionRows.length > 0
            spacing: 2
            Eyebrow {
                text: "Running in"
                color: Theme.muted
            }
            Repeater {
                model: card.entry.sessionRows
                delegate: RowLayout {
                    id: sessionRow
                    required property var modelData
                    Layout.fillWidth: true
                    // One height whether or not the row has a button.
                    Layout.preferredHeight: 22
                    spacing: 6
                    Symbol {
                        name: "terminal"
                        size: 11
                        color: Theme.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: sessionRow.modelData.folder
                        font: Theme.font(Theme.monoFace, 11.5)
                        color: Theme.ink
                        elide: Text.ElideLeft
                        maximumLineCount: 1
                    }
                    AbstractButton {
                        id: raise
                        objectName: "bringTerminalForward"
                        visible: sessionRow.modelData.window > 0
                        implicitWidth: 22
                        implicitHeight: 22
                        Accessible.name: "Bring the terminal of " + sessionRow.modelData.folder + " forward"
                        ToolTip.visible: hovered
                        ToolTip.text: "Bring its terminal forward"
                        onClicked: SessionWindows.bringForward(sessionRow.modelData.window)
                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent
                                name: "macwindow"
                                size: 13
                                color: Theme.ink
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: raise.hovered || raise.pressed ? Theme.mist : "transparent"
                            FocusRing {
                                shown: raise.visualFocus
                                parentRadius: 6
                            }
                        }
                    }
                }
            }
            Text {
                visible: card.entry.sessionsMore !== ""
                text: card.entry.sessionsMore
                font: Theme.font(Theme.monoFace, 10.5)
                color: Theme.muted
            }
        }
        Item { Layout.fillHeight: true }
        // Wraps onto a second line where the card is too narrow for one.
        Flow {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 8
            PillButton {
                kind: "ink"
                size: 13
                text: "Open in " + ViewTexts.terminalName
                Accessible.name: text
                onClicked: ProfileActions.openAgy(card.entry.profileId, card.folder)
            }
            PillButton {
                objectName: "copyButton"
                kind: "ghost"
                size: 13
                text: card.copied ? "Copied" : "Copy command"
                Accessible.name: "Copy command"
                onClicked: card.copyRequested()
            }
        }
    }

    FolderDialog {
        id: folderDialog
        objectName: "folderChooser"
        title: "Where agy starts for " + card.entry.name
        acceptLabel: "Start here"
        currentFolder: ViewTexts.fileUrl(card.folder === "" ? card.entry.home : card.folder)
        // Qt's chooser offers only a folder inside the one it shows, so in a folder without
        // any it has nothing to offer: there the folder shown is the choice.
        function offerShownFolder() {
            if (visible && ViewTexts.localPath(selectedFolder) === "")
                selectedFolder = currentFolder
        }
        onCurrentFolderChanged: offerShownFolder()
        onVisibleChanged: offerShownFolder()
        // A cancelled dialog leaves the folder as it was.
        onAccepted: card.folderChosen(ViewTexts.localPath(selectedFolder))
    }
}
