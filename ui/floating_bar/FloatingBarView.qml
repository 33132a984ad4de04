import QtQuick
import Tandrel

// The bar's content: a grip and one badge per profile not hidden from the bar, on a paper
// card with a hard shadow. Its implicit size is the window's size; the background drags the
// window and its right click opens the bar's menu.
Item {
    id: bar

    readonly property bool horizontal: Store.floatingBarHorizontal

    Accessible.role: Accessible.ToolBar
    Accessible.name: "Floating bar"

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight + 4 // room for the shadow

    BarProfilesModel {
        id: profiles
        sourceModel: ProfileListModel {
            store: Store
        }
    }

    MouseArea {
        id: background
        property bool manual: false
        property point grabbed

        anchors.fill: card
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton) {
                FloatingBar.showMenu("");
                return;
            }
            // Where the window system cannot move windows itself, follow the pointer.
            manual = !FloatingBar.startMove();
            grabbed = Qt.point(mouse.x, mouse.y);
        }
        onPositionChanged: mouse => {
            if (manual)
                FloatingBar.moveBy(mouse.x - grabbed.x, mouse.y - grabbed.y);
        }
        onReleased: manual = false
    }

    InkCard {
        id: card
        objectName: "barCard"
        fill: Theme.paper
        radius: 20
        shadow: 4
        padding: 10

        Grid {
            id: items
            objectName: "barItems"
            // One row or one column.
            columns: bar.horizontal ? Math.max(1, profiles.count + 1) : 1
            rows: bar.horizontal ? 1 : Math.max(1, profiles.count + 1)
            spacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            Grip {
                horizontal: bar.horizontal
            }
            Repeater {
                model: profiles
                delegate: BarIcon {}
            }
        }
    }
}
