import QtQuick
import QtQuick.Layouts
import Tandrel

// One switch of the new-profile sheet with its title and explanation.
InkToggle {
    id: option

    required property string title
    required property string detail

    text: title

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 2
        Text {
            Layout.fillWidth: true
            text: option.title
            font: Theme.font(Theme.boldFace, 14)
            color: Theme.ink
        }
        Text {
            Layout.fillWidth: true
            text: option.detail
            wrapMode: Text.Wrap
            font: Theme.font(Theme.bodyFace, 12)
            color: Theme.muted
        }
    }
}
