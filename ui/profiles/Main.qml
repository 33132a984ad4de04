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

    // Show the tray panel, the settings window or an update check, clear the selection or
    // take the smallest size, when set (the screenshot script uses them).
    property bool trayPanelShown: false
    property bool settingsShown: false
    property bool selectionCleared: false
    property bool updateCheckShown: false
    property bool atMinimumSize: false
    onTrayPanelShownChanged: if (trayPanelShown) TrayPanel.showPanel()
    onSettingsShownChanged: if (settingsShown) SettingsWindow.show()
    onSelectionClearedChanged: if (selectionCleared) ProfileActions.select("")
    onUpdateCheckShownChanged: if (updateCheckShown) Updates.checkNow()
    onAtMinimumSizeChanged: if (atMinimumSize) { width = minimumWidth; height = minimumHeight }
    // Moves the keyboard focus this many Tab steps from the start (the screenshot script
    // shows focus rings with it).
    property int tabs: 0
    onTabsChanged: {
        let item = window.contentItem
        for (let i = 0; i < tabs; ++i)
            item = item.nextItemInFocusChain(true)
        item.forceActiveFocus(Qt.TabFocusReason)
    }

    // The notice takes its own strip below the content, so it covers nothing.
    ContentView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: noTrayNotice.visible ? noTrayNotice.top : parent.bottom
    }

    // Said once: without a tray the app lives in this window and the floating bar.
    Rectangle {
        id: noTrayNotice
        objectName: "noTrayNotice"
        visible: TrayPanel.noticeDue
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 44
        color: Theme.mist
        Rectangle {
            width: parent.width
            height: 2
            color: Theme.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "This desktop has no tray: Tandrel stays reachable from this window and the floating bar."
            font: Theme.font(Theme.bodyFace, 12)
            color: Theme.ink
        }
        PillButton {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 12
            text: "OK"
            kind: "ghost"
            size: 11
            onClicked: TrayPanel.noticeRead()
        }
    }

    // Made the first time it is asked for: most runs never show it (the screenshot script
    // sets aboutShown).
    property bool aboutShown: false
    onAboutShownChanged: if (aboutShown) about.made().open()
    Loader {
        id: about
        function made(): AboutDialog {
            if (status === Loader.Null)
                setSource("AboutDialog.qml", { objectName: "about" })
            return item as AboutDialog
        }
    }
    Connections {
        target: AppShell
        function onAboutRequested() {
            window.show()
            about.made().open()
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
    // As the window's close button: hidden while the tray or the bar keeps the app, else quit.
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: window.close()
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
