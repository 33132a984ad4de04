import QtQuick
import QtQuick.Controls
import Tandrel

ApplicationWindow {
    id: window
    objectName: "main"
    title: "Tandrel"
    width: 1100
    height: 720
    minimumWidth: 940
    minimumHeight: 640
    visible: true
    color: Theme.paper

    ContentView {
        anchors.fill: parent
    }

    AboutDialog {
        id: about
        objectName: "about"
    }
    Connections {
        target: AppShell
        function onAboutRequested() {
            window.show()
            about.open()
        }
    }

    onClosing: AppShell.mainWindowClosed()

    // The primary menu's commands, available whether the menu is open or not.
    Shortcut {
        sequence: "Ctrl+N"
        onActivated: AppShell.newProfile()
    }
    Shortcut {
        sequence: "Ctrl+Shift+B"
        onActivated: AppShell.toggleFloatingBar()
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: AppShell.showSettings()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: AppShell.quit()
    }
    // Ctrl+1 … Ctrl+9 open the profile in that place of the list.
    Instantiator {
        model: 9
        delegate: Shortcut {
            required property int index
            sequence: "Ctrl+" + (index + 1)
            onActivated: AppShell.openProfileAt(index)
        }
    }
}
