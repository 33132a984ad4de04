import QtQuick
import QtQuick.Dialogs
import Tandrel

// Qt's folder chooser. Kept in a file of its own that the agy card loads on first use, so a
// start does not load Qt's dialogs module (three libraries) for a chooser seldom opened.
FolderDialog {
    id: chooser
    // Qt's chooser offers only a folder inside the one it shows, so in a folder without any
    // it has nothing to offer: there the folder shown is the choice.
    function offerShownFolder() {
        if (visible && ViewTexts.localPath(selectedFolder) === "")
            selectedFolder = currentFolder
    }
    onCurrentFolderChanged: offerShownFolder()
    onVisibleChanged: offerShownFolder()
}
