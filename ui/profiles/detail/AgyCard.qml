pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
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
    // Opens the start folder's chooser when set (the screenshot script uses it).
    property bool folderChooserShown: false
    onFolderChooserShownChanged: if (folderChooserShown) folderDialog.open()
    // Opens "Start in" (the screenshot script uses it).
    property bool startMenuShown: false
    onStartMenuShownChanged: if (startMenuShown) startMenu.made().open()

    // What "Pin a folder…" last had to say, until it is pressed again.
    property string pinNote: ""
    function pinChosen(folder: string) {
        const pins = card.entry.pinnedFolders
        let pinned = false
        for (let i = 0; i < pins.length; ++i)
            pinned = pinned || pins[i].folder === folder
        if (pinned)
            card.pinNote = ViewTexts.displayPath(folder) + " is pinned to " + card.entry.name + " already."
        else
            ProfileActions.pinFolder(card.entry.profileId, folder)
    }

    // The pinned folders that are there: "Start in" offers them first.
    readonly property var startFolders: card.entry.startFolders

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
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.onPressAction: clicked()
                    onClicked: {
                        if (card.startFolders.length > 0)
                            startMenu.made().open()
                        else
                            folderDialog.open()
                    }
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
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.onPressAction: clicked()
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
        // Plain agy in these folders (and below them) runs as this profile.
        ColumnLayout {
            objectName: "pinnedFolders"
            Layout.fillWidth: true
            visible: !card.entry.isMain
            spacing: 4
            Eyebrow {
                text: "Pinned folders"
                color: Theme.muted
            }
            Repeater {
                model: card.entry.pinnedFolders
                delegate: RowLayout {
                    id: pinRow
                    objectName: "pinnedFolder"
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredHeight: 22
                    spacing: 6
                    Symbol {
                        name: "pin"
                        size: 11
                        color: pinRow.modelData.gone ? Theme.muted : Theme.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: pinRow.modelData.shown
                        font: Theme.font(Theme.monoFace, 11.5)
                        color: pinRow.modelData.gone ? Theme.muted : Theme.ink
                        elide: Text.ElideLeft
                        maximumLineCount: 1
                    }
                    AbstractButton {
                        id: openInIde
                        objectName: "openInIdeButton"
                        visible: Store.ideInstalled && !pinRow.modelData.gone
                        implicitWidth: 22
                        implicitHeight: 22
                        Accessible.name: "Open " + pinRow.modelData.shown + " in the IDE"
                        ToolTip.visible: hovered
                        ToolTip.text: "Open in the IDE, as " + card.entry.name
                        onClicked: ProfileActions.openIdeIn(card.entry.profileId, pinRow.modelData.folder)
                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent
                                name: "arrow.up.forward.square"
                                size: 10
                                color: Theme.muted
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: openInIde.hovered || openInIde.pressed ? Theme.mist : "transparent"
                            FocusRing {
                                shown: openInIde.visualFocus
                                parentRadius: 6
                            }
                        }
                    }
                    AbstractButton {
                        id: unpin
                        objectName: "unpinButton"
                        implicitWidth: 22
                        implicitHeight: 22
                        Accessible.name: "Unpin " + pinRow.modelData.shown
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Accessible.onPressAction: clicked()
                        ToolTip.visible: hovered
                        ToolTip.text: "Unpin: agy there no longer runs as " + card.entry.name
                        onClicked: ProfileActions.unpinFolder(pinRow.modelData.folder)
                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent
                                name: "xmark"
                                size: 10
                                color: Theme.muted
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: unpin.hovered || unpin.pressed ? Theme.mist : "transparent"
                            FocusRing {
                                shown: unpin.visualFocus
                                parentRadius: 6
                            }
                        }
                    }
                }
            }
            Text {
                objectName: "pinsExplanation"
                Layout.fillWidth: true
                visible: card.entry.pinnedFolders.length === 0
                text: "Pin a folder and plain agy in it runs as " + card.entry.name + "."
                wrapMode: Text.Wrap
                font: Theme.font(Theme.bodyFace, 12)
                color: Theme.muted
            }
            PillButton {
                objectName: "pinFolderButton"
                kind: "ghost"
                size: 11
                text: "Pin a folder…"
                Accessible.name: "Pin a folder to " + card.entry.name
                onClicked: {
                    card.pinNote = ""
                    pinDialog.open()
                }
            }
            // A folder chosen that is pinned here already: said, rather than pinned again.
            Text {
                objectName: "pinNote"
                Layout.fillWidth: true
                visible: card.pinNote !== ""
                text: card.pinNote
                wrapMode: Text.Wrap
                font: Theme.font(Theme.bodyFace, 12)
                color: Theme.muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // Work on the wrong account: the folder's pins give it another profile.
                    Text {
                        objectName: "pinnedToNote"
                        visible: text !== ""
                        text: sessionRow.modelData.pinnedTo
                        font: Theme.font(Theme.boldFace, 11.5)
                        color: Theme.warning
                        maximumLineCount: 1
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Accessible.description: sessionRow.modelData.pinnedToTooltip
                        HoverHandler { id: pinnedHover }
                        ToolTip.visible: pinnedHover.hovered
                        ToolTip.text: sessionRow.modelData.pinnedToTooltip
                        ToolTip.delay: 300
                    }
                    AbstractButton {
                        id: raise
                        objectName: "bringTerminalForward"
                        visible: sessionRow.modelData.window > 0
                        implicitWidth: 22
                        implicitHeight: 22
                        Accessible.name: "Bring the terminal of " + sessionRow.modelData.folder + " forward"
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        Accessible.onPressAction: clicked()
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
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

    // "Start in", made the first time it opens.
    Loader {
        id: startMenu
        function made(): StartInMenu {
            if (status === Loader.Null)
                setSource("StartInMenu.qml", {
                    objectName: "startInMenu",
                    parent: chooser,
                    folders: Qt.binding(() => card.startFolders)
                })
            return item as StartInMenu
        }
    }
    Connections {
        target: startMenu.item as StartInMenu
        function onFolderChosen(path: string) { card.folderChosen(path) }
        function onChooseFolder() { folderDialog.open() }
    }

    // The choosers are made the first time one opens (see FolderChooser.qml).
    Loader {
        id: pinDialog
        active: false
        source: "FolderChooser.qml"
        // Beside the first pin, where another is likely, rather than inside it; else the home.
        function startFolder(): url {
            return ViewTexts.fileUrl(card.startFolders.length > 0 ? ViewTexts.parentFolder(card.startFolders[0].folder)
                                                                   : ViewTexts.realHome)
        }
        // Made anew for each opening: Qt's chooser goes back to the folder it last showed.
        function open() {
            active = false
            active = true // opens once set up, in onLoaded
        }
        onLoaded: {
            item.objectName = "pinChooser"
            item.title = Qt.binding(() => "Pin a folder to " + card.entry.name)
            item.acceptLabel = "Pin"
            item.currentFolder = startFolder()
            item.accepted.connect(() => card.pinChosen(ViewTexts.localPath(item.selectedFolder)))
            item.visible = true
        }
    }

    Loader {
        id: folderDialog
        active: false
        source: "FolderChooser.qml"
        function open() {
            if (active)
                item.visible = true
            else
                active = true // opens once set up, in onLoaded
        }
        onLoaded: {
            item.objectName = "folderChooser"
            item.title = Qt.binding(() => "Where agy starts for " + card.entry.name)
            item.acceptLabel = "Start here"
            item.currentFolder = Qt.binding(() => ViewTexts.fileUrl(card.folder === "" ? card.entry.home : card.folder))
            // A cancelled dialog leaves the folder as it was.
            item.accepted.connect(() => card.folderChosen(ViewTexts.localPath(item.selectedFolder)))
            item.visible = true
        }
    }
}
