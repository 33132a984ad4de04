import QtQuick
import QtQuick.Controls
import Tandrel

// A sidebar row's context menu; its items follow what is installed and open.
InkMenu {
    id: menu

    required property string profileId
    required property bool desktopOpen
    required property bool ideOpen
    required property bool barHidden

    InkMenuItem {
        text: menu.desktopOpen ? "Bring Antigravity to Front" : "Open Antigravity App"
        visible: Store.desktopInstalled
        height: visible ? implicitHeight : 0
        onTriggered: ProfileActions.openApp(menu.profileId)
    }
    InkMenuItem {
        text: "Open agy in " + ViewTexts.terminalName
        onTriggered: ProfileActions.openAgy(menu.profileId)
    }
    InkMenuItem {
        text: menu.ideOpen ? "Bring Antigravity IDE to Front" : "Open Antigravity IDE"
        visible: Store.ideInstalled
        height: visible ? implicitHeight : 0
        onTriggered: ProfileActions.openIde(menu.profileId)
    }
    InkMenuSeparator {}
    InkMenuItem {
        text: menu.barHidden ? "Show in Floating Bar" : "Hide from Floating Bar"
        onTriggered: ProfileActions.toggleBarHidden(menu.profileId)
    }
}
