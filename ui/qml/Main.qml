import QtQuick
import QtQuick.Controls
import Tandrel

ApplicationWindow {
    id: window
    objectName: "main"
    title: "Tandrel"
    width: 1100
    height: 720
    minimumWidth: 940
    minimumHeight: 640
    visible: true
    color: Theme.paper

    ContentView {
        anchors.fill: parent
    }
}
