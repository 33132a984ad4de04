import QtQuick
import Tandrel

// Shown while no profile is selected.
Column {
    objectName: "emptyDetail"
    spacing: 20

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Pick a profile,\nor make one."
        horizontalAlignment: Text.AlignHCenter
        font: Theme.font(Theme.titleFace, 44)
        color: Theme.ink
    }
    PillButton {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "New profile"
        kind: "ink"
        size: 14
        Accessible.name: "New profile"
        onClicked: Store.showNewProfile = true
    }
}
