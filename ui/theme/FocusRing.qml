import QtQuick
import Tandrel

// Keyboard focus: a 2-wide ink outline 2 outside its parent, following the parent's rounding.
// Shown only while `shown`, which callers tie to focus that came from the keyboard.
Rectangle {
    property bool shown: false
    property real parentRadius: parent ? parent.height / 2 : 0

    anchors.fill: parent
    anchors.margins: -4
    radius: parentRadius > 0 ? parentRadius + 4 : 0
    color: "transparent"
    border.width: 2
    // Nearly every control holds a ring and nearly all stay hidden. A rectangle with neither
    // colour nor border makes no scene-graph node (and, in the software scene graph, no corner
    // image of its own), where a merely hidden one still does.
    border.color: shown ? Theme.ink : "transparent"
    visible: shown
}
