import QtQuick
import QtQuick.Layouts
import Tandrel

// The detail's last row: colour swatches, floating-bar visibility and delete.
RowLayout {
    id: bottom

    required property var entry
    signal deleteRequested()

    spacing: 14

    Eyebrow {
        text: "Color"
        color: Theme.muted
    }
    Row {
        spacing: 8
        Repeater {
            model: ProfileActions.colors
            delegate: Swatch {
                required property string modelData
                colorName: modelData
                current: modelData === bottom.entry.color
                diameter: 22
                currentScale: 1.12
                onChosen: ProfileActions.setColor(bottom.entry.profileId, modelData)
            }
        }
    }
    Item { Layout.fillWidth: true }
    PillButton {
        kind: "ghost"
        size: 12
        text: bottom.entry.barHidden ? "Show in floating bar" : "Hide from floating bar"
        Accessible.name: text
        onClicked: ProfileActions.toggleBarHidden(bottom.entry.profileId)
    }
    PillButton {
        visible: !bottom.entry.isMain
        kind: "ghost"
        size: 12
        text: "Delete profile"
        Accessible.name: text
        onClicked: bottom.deleteRequested()
    }
}
