import QtQuick
import QtQuick.Controls

// A plain window until the real views arrive.
ApplicationWindow {
    id: window
    width: 420
    height: 480
    visible: true
    title: "Tandrel"

    ListView {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        model: profileNames
        header: Label { text: "Profiles"; font.pixelSize: 22; bottomPadding: 12 }
        delegate: Label { required property string display; text: display; font.pixelSize: 16 }
    }
}
