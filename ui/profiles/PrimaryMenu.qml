import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandrel

// The app's own commands behind one round button, as apps without a menu bar do. Its
// shortcuts are the main window's, so they work while the menu is closed.
T.AbstractButton {
    id: button
    objectName: "primaryMenuButton"

    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    Accessible.name: "Main menu"
    Accessible.role: Accessible.ButtonMenu
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()
    ToolTip.visible: hovered && !menuVisible
    ToolTip.text: "Main menu"
    onClicked: menuVisible ? menu.made().close() : menu.made().open()

    readonly property InkMenu shownMenu: menu.item as InkMenu
    readonly property bool menuVisible: shownMenu !== null && shownMenu.visible
    // Opens the menu (the screenshot script and the tests set it).
    property bool menuShown: false
    onMenuShownChanged: if (menuShown) menu.made().open()

    contentItem: Item {}
    background: Rectangle {
        radius: width / 2
        color: button.hovered || button.menuVisible ? Theme.card : "transparent"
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

    // Made on the first click: the menu and its items are most of what the button would
    // otherwise build at start.
    Loader {
        id: menu
        active: false
        function made(): InkMenu {
            active = true
            const made = item as InkMenu
            made.parent = button
            return made
        }
        sourceComponent: InkMenu {
            objectName: "primaryMenu"
            y: parent ? parent.height + 6 : 0
            x: parent ? parent.width - width : 0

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
}
