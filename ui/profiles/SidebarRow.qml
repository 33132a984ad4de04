import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// One profile in the sidebar: badge, name, sign-in chip, session count and live dot.
Item {
    id: row
    objectName: "sidebarRow"

    required property string profileId
    required property string name
    required property string color
    required property string badgeLetter
    required property string chipText
    required property int sessions
    required property string sessionTooltip
    required property bool active
    required property bool selected
    required property bool desktopOpen
    required property bool ideOpen
    required property bool barHidden
    required property string accessibleName
    required property string wrongAccount

    property bool hover: false
    property bool focusShown: false
    signal clickedToFocus()

    function openMenu() {
        menu.made().popup(row, 12, row.height)
    }
    // Shows the row's menu where a plain open puts it (the screenshot script sets it).
    property bool menuShown: false
    onMenuShownChanged: if (menuShown) menu.made().open()

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 20

    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleName
    Accessible.selected: selected

    // Selected: the InkCard look at radius 16 with a 3 shadow.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: 16
        color: Theme.ink
        visible: row.selected
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: row.selected ? Theme.card : Theme.mist
        opacity: row.selected ? 1 : 0.7
        border.width: row.selected ? 2 : 0
        border.color: Theme.ink
        visible: row.selected || row.hover
    }

    FocusRing {
        shown: row.focusShown
        parentRadius: 16
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 12

        ProfileBadge {
            letter: row.badgeLetter
            color: row.color
            size: 34
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Text {
                Layout.fillWidth: true
                text: row.name
                font: Theme.font(Theme.boldFace, 15)
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Chip {
                objectName: "chip"
                visible: row.chipText !== ""
                text: row.chipText
                fill: row.selected ? Theme.mist : Theme.card
                fg: Theme.ink
            }
        }
        // An agy of this profile works in a folder pinned to another one.
        WarningMark {
            objectName: "wrongAccountMark"
            text: row.wrongAccount
        }
        Text {
            id: sessionNumber
            objectName: "sessionNumber"
            visible: row.sessions >= 2
            text: row.sessions
            font: Theme.font(Theme.monoFace, 10.5)
            color: Theme.muted
            HoverHandler { id: numberHover }
            ToolTip.visible: numberHover.hovered
            ToolTip.text: row.sessionTooltip
        }
        LiveDot {
            objectName: "liveDot"
            visible: row.active
            size: 9
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        // Under the content, so the session number and the mark keep their tooltips; still takes every click.
        z: -1
        onEntered: row.hover = true
        onExited: row.hover = false
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton)
                menu.made().popup()
        }
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton) {
                ProfileActions.select(row.profileId)
                row.clickedToFocus()
            }
        }
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                ProfileActions.openDefault(row.profileId)
        }
    }

    // Made on the first right click: every row would otherwise carry a menu it seldom opens.
    Loader {
        id: menu
        // Loads at once (the Loader is synchronous), so the caller pops it up where the click was.
        function made(): ProfileMenu {
            if (status === Loader.Null)
                setSource("ProfileMenu.qml", {
                    objectName: "profileMenu",
                    profileId: Qt.binding(() => row.profileId),
                    desktopOpen: Qt.binding(() => row.desktopOpen),
                    ideOpen: Qt.binding(() => row.ideOpen),
                    barHidden: Qt.binding(() => row.barHidden)
                })
            return item as ProfileMenu
        }
    }
}
