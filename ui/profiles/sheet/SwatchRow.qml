pragma ComponentBehavior: Bound

import QtQuick
import Tandrel

// The colour choice, one swatch per colour, and one stop in the Tab order: Tab lands on the
// current colour, the arrow keys move along the row and Space or Return sets the one reached.
// The focus goes to the swatches themselves, so each one says which colour it is.
FocusScope {
    id: swatches

    required property string current
    property alias spacing: row.spacing
    property real diameter: 22
    property real currentScale: 1.12
    signal chosen(string colorName)

    readonly property int currentIndex: ViewTexts.colorIndex(current)

    // Within the scope, the swatch the keyboard is on; back on the current colour whenever
    // the row is left.
    function focusSwatch(index) {
        const swatch = repeater.itemAt(index)
        if (swatch)
            swatch.focus = true
    }
    function move(by) {
        const count = repeater.count
        for (let i = 0; i < count; ++i)
            if (repeater.itemAt(i).focus) {
                focusSwatch((i + by + count) % count)
                return
            }
    }
    onActiveFocusChanged: if (!activeFocus) focusSwatch(currentIndex)
    onCurrentIndexChanged: if (!activeFocus) focusSwatch(currentIndex)
    Component.onCompleted: focusSwatch(currentIndex)

    activeFocusOnTab: true
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: "Color"

    Row {
        id: row

        Repeater {
            id: repeater
            model: ViewTexts.colors
            delegate: Swatch {
                id: swatch
                required property string modelData
                colorName: swatch.modelData
                current: swatch.modelData === swatches.current
                diameter: swatches.diameter
                currentScale: swatches.currentScale
                onChosen: swatches.chosen(swatch.modelData)
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Right || event.key === Qt.Key_Down)
                        swatches.move(1)
                    else if (event.key === Qt.Key_Left || event.key === Qt.Key_Up)
                        swatches.move(-1)
                    else if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        swatch.chosen()
                    else
                        return
                    event.accepted = true
                }
            }
        }
    }
}
