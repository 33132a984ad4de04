pragma ComponentBehavior: Bound

import QtQuick
import Tandrel

// "Start in": the pinned folders first, then home and the chooser; it opens under its parent,
// the "Start in" button.
InkMenu {
    id: startMenu

    // The pinned folders that are there, each { shown, folder }.
    required property var folders
    signal folderChosen(string path)
    signal chooseFolder()

    y: parent ? parent.height + 4 : 0
    // A long pinned folder is cut short in its middle, where two long paths with the same start
    // still differ; the tooltip has it whole.
    maxWidth: 360
    Instantiator {
        model: startMenu.folders
        delegate: InkMenuItem {
            id: startFolder
            required property var modelData
            text: startFolder.modelData.shown
            elide: Text.ElideMiddle
            tip: startFolder.modelData.folder
            onTriggered: startMenu.folderChosen(startFolder.modelData.folder)
        }
        onObjectAdded: (index, object) => startMenu.insertItem(index, object as InkMenuItem)
        onObjectRemoved: (index, object) => startMenu.removeItem(object as InkMenuItem)
    }
    InkMenuSeparator {}
    InkMenuItem {
        text: "Home folder"
        onTriggered: startMenu.folderChosen("")
    }
    InkMenuItem {
        text: "Choose a folder…"
        onTriggered: startMenu.chooseFolder()
    }
}
