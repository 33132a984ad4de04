import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The main window's switch for the floating bar.
InkCard {
    fill: Theme.mist
    radius: 16
    shadow: 3
    padding: 12

    InkToggle {
        id: toggle
        checked: Store.floatingBar
        onToggled: Store.floatingBar = toggle.checked
        text: "Floating bar"
        ToolTip.visible: hover.hovered
        ToolTip.text: Store.floatingBar ? "Hide the floating bar" : "Show the floating bar: your profiles above every app"

        HoverHandler { id: hover }

        RowLayout {
            spacing: 10
            Symbol {
                name: Store.floatingBar ? "rectangle.portrait.fill" : "rectangle.portrait"
                size: 13
                color: Theme.ink
            }
            Column {
                spacing: 1
                Text {
                    text: "Floating bar"
                    font: Theme.font(Theme.boldFace, 13)
                    color: Theme.ink
                }
                Text {
                    text: "Above every app"
                    font: Theme.font(Theme.bodyFace, 11)
                    color: Theme.muted
                }
            }
            Item { Layout.fillWidth: true }
        }
    }
}
