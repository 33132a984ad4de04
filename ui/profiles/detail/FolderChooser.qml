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
        if (!rows && parentWindow)
            rows = findRows(parentWindow.contentItem)
        if (rows)
            rows.currentIndex = -1
        selectedFolder = currentFolder
    }
    onCurrentFolderChanged: offerShownFolder()
    onVisibleChanged: offerShownFolder()
}
