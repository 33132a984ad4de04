import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandrel

// A labelled folder path: the label as an eyebrow, then the path on one line (shortened in
// the middle when too long, selectable) and a button that shows it in the file manager.
Column {
    id: row

    property string label
    property string path // the real path, for the file manager
    property string displayPath: path // as shown (home folder as "~")

    spacing: 5

    Eyebrow {
        text: row.label
    }
    Row {
        spacing: 6
        width: row.width

        TextInput {
            id: pathText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(metrics.advanceWidth + 1, parent.width - parent.spacing - reveal.width)
            text: metrics.elidedText
            readOnly: true
            selectByMouse: true
            font: Theme.font(Theme.monoFace, 11.5)
            color: Theme.ink
            selectionColor: Theme.mist
            selectedTextColor: Theme.ink
            Accessible.name: row.displayPath

            TextMetrics {
                id: metrics
                font: pathText.font
                text: row.displayPath
                elide: Qt.ElideMiddle
                elideWidth: Math.max(0, row.width - 6 - reveal.width)
            }
        }
        T.AbstractButton {
            id: reveal
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 16
            implicitHeight: 16
            hoverEnabled: true
            Accessible.name: "Show in file manager"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.onPressAction: clicked()
            ToolTip.visible: hovered
            ToolTip.text: "Show in file manager"
            contentItem: Symbol {
                name: "arrow.up.forward.square"
                size: 11
                color: Theme.muted
            }
            background: FocusRing {
                shown: reveal.visualFocus
                parentRadius: 3
            }
            onClicked: FileManager.showItem(row.path)
        }
    }
}
