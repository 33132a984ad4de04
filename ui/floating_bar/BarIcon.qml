import QtQuick
import Tandrel

// A profile's badge in the floating bar: its live dot while anything runs, a little larger
// under the pointer, a click opens the profile, a right click offers the rest.
Item {
    id: icon
    objectName: "barIcon"

    required property string profileId
    required property string name
    required property string color
    required property string badgeLetter
    required property bool active
    required property string barTooltip
    required property string accessibleName

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: icon.accessibleName
    Accessible.onPressAction: FloatingBar.click(icon.profileId)
    // The badge menu from the keyboard, as on every Linux desktop; Return and Space open.
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier))
            FloatingBar.showMenu(icon.profileId, icon);
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
            FloatingBar.click(icon.profileId);
        else
            return;
        event.accepted = true;
    }

    implicitWidth: 40
    implicitHeight: 40
    scale: mouse.containsMouse ? 1.1 : 1.0
    Behavior on scale {
        SpringAnimation { spring: Theme.hoverSpring; damping: Theme.hoverDamping; epsilon: 0.002 }
    }

    ProfileBadge {
        size: 40
        color: icon.color
        letter: icon.badgeLetter
    }
    FocusRing {
        shown: icon.activeFocus
    }
    LiveDot {
        size: 10
        visible: icon.active
        x: 40 - 10 + 2
        y: -3
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onContainsMouseChanged: containsMouse ? tip.restart() : (tip.stop(), FloatingBar.hideToolTip())
        onClicked: click => {
            tip.stop();
            FloatingBar.hideToolTip();
            if (click.button === Qt.RightButton)
                FloatingBar.showMenu(icon.profileId);
            else
                FloatingBar.click(icon.profileId);
        }
    }
    Timer {
        id: tip
        interval: 700
        onTriggered: FloatingBar.showToolTip(icon.barTooltip, icon)
    }
}
