import QtQuick
import QtQuick.Templates as T
import Tandrel

T.MenuSeparator {
    implicitWidth: 100
    implicitHeight: 9
    contentItem: Rectangle {
        implicitHeight: 1.5
        color: Theme.mist
    }
    topPadding: 4
    bottomPadding: 4
    leftPadding: 6
    rightPadding: 6
}
