import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandrel

// The app's own commands behind one round button, as apps without a menu bar do. Its
// shortcuts are the main window's, so they work while the menu is closed.
T.AbstractButton {
    id: button

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: "Main menu"
    Accessible.role: Accessible.ButtonMenu
    ToolTip.visible: hovered && !menu.visible
    ToolTip.text: "Main menu"
    onClicked: menu.visible ? menu.close() : menu.open()

    contentItem: Item {}
    background: Rectangle {
        radius: width / 2
        color: button.hovered || menu.visible ? Theme.card : "transparent"
        border.width: 1.5
        border.color: Theme.ink

        Symbol {
            anchors.centerIn: parent
            name: "line.3.horizontal"
            size: 13
            color: Theme.ink
        }
        FocusRing {
            shown: button.visualFocus
        }
    }

    InkMenu {
        id: menu
        objectName: "primaryMenu"
        y: button.height + 6
        x: button.width - width

        InkMenuItem {
            text: "New Profile…"
            shortcutText: "Ctrl+N"
            onTriggered: AppShell.newProfile()
        }
        InkMenuItem {
            text: AppShell.floatingBarTitle
            shortcutText: "Shift+Ctrl+B"
            onTriggered: AppShell.toggleFloatingBar()
        }
        InkMenuSeparator {}
        InkMenuItem {
            text: "Settings…"
            shortcutText: "Ctrl+,"
            onTriggered: AppShell.showSettings()
        }
        InkMenuItem {
            text: "Check for Updates…"
            onTriggered: Updates.checkNow()
        }
        InkMenuItem {
            text: "About Tandrel"
            onTriggered: AppShell.showAbout()
        }
        InkMenuSeparator {}
        InkMenuItem {
            text: "Quit"
            shortcutText: "Ctrl+Q"
            onTriggered: AppShell.quit()
        }
    }
}
