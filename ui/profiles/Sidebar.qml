pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The list of profiles with the word mark, the count and refresh, and the footer.
Rectangle {
    id: sidebar

    color: Theme.paper

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 46
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Wordmark { size: 26 }
            Item { Layout.fillWidth: true }
            PrimaryMenu {}
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 26
            Layout.bottomMargin: 6 // and the list's top margin: room for the first row's focus ring
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Eyebrow {
                text: "Profiles · " + ProfileListModel.count
                color: Theme.muted
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: refresh
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.name: "Refresh profiles and logins"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Accessible.onPressAction: clicked()
                ToolTip.visible: hovered
                ToolTip.text: "Refresh profiles and logins"
                onClicked: ProfileActions.refresh()
                contentItem: Symbol {
                    name: "arrow.clockwise"
                    size: 11
                    color: Theme.muted
                }
                background: FocusRing {
                    shown: refresh.visualFocus
                    parentRadius: 3
                }
            }
        }

        ListView {
            id: list
            objectName: "profileList"
            // Set by a click, so the ring marks only focus that came from the keyboard.
            property bool focusedByMouse: false
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 0
            clip: true
            spacing: 8
            topMargin: 4
            leftMargin: 14
            rightMargin: 14
            bottomMargin: 12
            model: ProfileListModel
            currentIndex: ProfileListModel.selectedIndex
            keyNavigationEnabled: true
            // Only the rows in view are made: a row kept ready beyond them holds about 0.13 MB,
            // and one made as it scrolls in costs under a millisecond of the frame.
            cacheBuffer: 0
            activeFocusOnTab: true
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "Profiles"
            // Shown whenever the list is taller than its area, not only while it scrolls.
            ScrollBar.vertical: ScrollBar {
                objectName: "sidebarScrollBar"
                policy: list.contentHeight + list.topMargin + list.bottomMargin > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            // Arrow keys move the selection; Return opens it as a double click would.
            onCurrentIndexChanged: {
                if (currentIndex >= 0 && currentIndex !== ProfileListModel.selectedIndex)
                    ProfileActions.select(ProfileListModel.value(currentIndex, "profileId"))
                keepCurrentInView()
            }
            onActiveFocusChanged: if (!activeFocus) focusedByMouse = false
            function keepCurrentInView() {
                if (currentIndex >= 0)
                    positionViewAtIndex(currentIndex, ListView.Contain)
            }
            function focusByMouse() {
                focusedByMouse = true
                forceActiveFocus(Qt.MouseFocusReason)
            }
            // Arrow keys break the binding above: a selection made elsewhere (Ctrl+N, Ctrl+1…9)
            // must still move the current row.
            Connections {
                target: ProfileListModel
                function onSelectedIndexChanged() {
                    list.currentIndex = ProfileListModel.selectedIndex
                }
            }
            function openCurrent() {
                if (currentIndex >= 0)
                    ProfileActions.openDefault(ProfileListModel.value(currentIndex, "profileId"))
            }
            Keys.onReturnPressed: openCurrent()
            Keys.onEnterPressed: openCurrent()
            // The row menu from the keyboard, as on every Linux desktop.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
                    const row = list.currentItem as SidebarRow
                    if (row)
                        row.openMenu()
                    event.accepted = true
                } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                    focusedByMouse = false
                }
            }

            delegate: SidebarRow {
                width: ListView.view.width - 28
                focusShown: ListView.isCurrentItem && list.activeFocus && !list.focusedByMouse
                onClickedToFocus: list.focusByMouse()
            }
        }

        ColumnLayout {
            id: footer
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            StarCard {
                objectName: "starCard"
                Layout.fillWidth: true
            }
            FloatingBarEntry { Layout.fillWidth: true }
            PillButton {
                Layout.fillWidth: true
                text: "New profile"
                symbol: "plus"
                kind: "ink"
                size: 14
                fullWidth: true
                Accessible.name: "New profile"
                onClicked: Store.showNewProfile = true
            }
        }
    }
}
