pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Tandrel

// The detail's last row: colour swatches, floating-bar visibility and delete.
RowLayout {
    id: colorRow

    required property ProfileEntry entry
    signal deleteRequested()

    spacing: 14

    Eyebrow {
        text: "Color"
        color: Theme.muted
    }
    SwatchRow {
        objectName: "colorSwatches"
        spacing: 8
        current: colorRow.entry.color
        diameter: 22
        currentScale: 1.12
        onChosen: colorName => ProfileActions.setColor(colorRow.entry.profileId, colorName)
    }
    Item { Layout.fillWidth: true }
    PillButton {
        kind: "ghost"
        size: 12
        text: colorRow.entry.barHidden ? "Show in floating bar" : "Hide from floating bar"
        Accessible.name: text
        onClicked: ProfileActions.toggleBarHidden(colorRow.entry.profileId)
    }
    PillButton {
        visible: !colorRow.entry.isMain
        kind: "ghost"
        size: 12
        text: "Delete profile"
        Accessible.name: text
        onClicked: colorRow.deleteRequested()
    }
}
