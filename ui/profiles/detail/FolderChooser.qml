import QtQuick
import QtQuick.Dialogs
import Tandrel

// Qt's folder chooser. Kept in a file of its own that the agy card loads on first use, so a
// start does not load Qt's dialogs module (three libraries) for a chooser seldom opened.
FolderDialog {
    id: chooser

    // Qt's chooser highlights the first folder inside the one it shows and offers that one.
    // The folder shown is the choice here, until the user highlights a folder in the list.
    property Item rows: null

    function findRows(item) {
        if (item.objectName === "folderDialogListView")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findRows(item.children[i])
            if (found)
                return found
        }
        return null
    }

    function offerShownFolder() {
        if (!visible)
            return
        // The chooser is a popup in the window's overlay, beside its content.
        const shownIn = (parentWindow as Window)?.contentItem
        if (!rows && shownIn)
            rows = findRows(shownIn.parent ?? shownIn)
        if (rows)
            rows.currentIndex = -1
        selectedFolder = currentFolder
    }
    onCurrentFolderChanged: offerShownFolder()
    // Qt builds the chooser's list after it says it is visible.
    onVisibleChanged: afterShown.restart()
    property Timer afterShown: Timer {
        interval: 0
        onTriggered: chooser.offerShownFolder()
    }

    // The list fills after the folder is shown, and Qt highlights its first row as it does: a
    // list that (re)fills is not the user's pick.
    Connections {
        target: chooser.rows
        function onCountChanged() { chooser.offerShownFolder() }
    }
}
