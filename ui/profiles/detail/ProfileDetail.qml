import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// Everything about one profile: header, the two ways to open it, its account, its colour.
// Built anew for each selected profile, so the start folder, the copied flag and the
// delete confirmation start over.
Item {
    id: detail
    objectName: "profileDetail"

    // The list model's row for the profile; its roles update live.
    required property ProfileEntry entry

    property string folder: ""
    property bool copied: false
    property bool confirmDelete: false

    function openMain() {
        ProfileActions.openDefault(entry.profileId, folder)
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: detail.openMain()
    }

    // Whatever takes the keyboard focus in the detail scrolls into view, its focus ring and a
    // little room around it included.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: reveal(focusedItem)
    function reveal(item) {
        const flick = scroll.contentItem as Flickable
        if (!item || !flick)
            return
        let inside = item.parent
        while (inside && inside !== flick.contentItem)
            inside = inside.parent
        if (!inside)
            return
        const margin = 16
        const shown = item.mapToItem(flick.contentItem, 0, 0, item.width, item.height)
        if (shown.y - margin < flick.contentY)
            flick.contentY = Math.max(0, shown.y - margin)
        else if (shown.y + shown.height + margin > flick.contentY + flick.height)
            flick.contentY = Math.min(Math.max(0, flick.contentHeight - flick.height),
                                      shown.y + shown.height + margin - flick.height)
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth - 64
            x: 32
            spacing: 26

            Item { Layout.preferredHeight: 44 - 26 }
            DetailHeader {
                objectName: "detailHeader"
                Layout.fillWidth: true
                entry: detail.entry
                onOpenMain: detail.openMain()
                onOpenAgy: ProfileActions.openAgy(detail.entry.profileId, detail.folder)
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 20
                AppCard {
                    objectName: "appCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    // Side by side at one height, whichever needs more.
                    Layout.fillHeight: true
                    entry: detail.entry
                }
                AgyCard {
                    objectName: "agyCard"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    entry: detail.entry
                    folder: detail.folder
                    copied: detail.copied
                    onFolderChosen: path => detail.folder = path
                    onCopyRequested: {
                        ProfileActions.copyCommand(detail.entry.profileId, detail.folder)
                        detail.copied = true
                        // The first copy's timer clears the flag; a second copy does not extend it.
                        if (!copyReset.running)
                            copyReset.start()
                    }
                }
            }
            AccountCard {
                objectName: "accountCard"
                Layout.fillWidth: true
                entry: detail.entry
            }
            ColorRow {
                Layout.fillWidth: true
                entry: detail.entry
                onDeleteRequested: detail.confirmDelete = true
            }
            Item { Layout.preferredHeight: 36 - 26 }
        }
    }

    // Clears "Copied" 1.5 s after the last copy.
    Timer {
        id: copyReset
        interval: 1500
        onTriggered: detail.copied = false
    }

    // Made the first time it is asked for, then kept until the detail goes: closing must not
    // destroy the dialog from inside its own signal.
    Loader {
        id: confirmation
        readonly property bool asked: detail.confirmDelete
        onAskedChanged: if (asked && status === Loader.Null)
            setSource("DeleteConfirmation.qml", {
                name: Qt.binding(() => detail.entry.name),
                home: Qt.binding(() => detail.entry.home),
                shown: Qt.binding(() => detail.confirmDelete)
            })
    }
    Connections {
        target: confirmation.item as DeleteConfirmation
        function onRemove(trash: bool) { ProfileActions.remove(detail.entry.profileId, trash) }
        function onFinished() { detail.confirmDelete = false }
    }
}
