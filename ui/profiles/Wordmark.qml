import QtQuick
import Tandrel

// The product name as a word mark, always at its natural size.
Text {
    property real size: 26

    text: "tandrel"
    font: Theme.font(Theme.titleFace, size, -0.6)
    color: Theme.ink
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
    Accessible.name: "Tandrel"
}
