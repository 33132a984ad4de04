import QtQuick
import QtQuick.Layouts
import Tandrel

// One profile in the tray panel: badge, name and sign-in line, live dot, and round buttons
// for agy and the app. A click elsewhere on the row opens the profile.
Item {
    id: row

    required property string profileId
    required property string name
    required property string color
    required property string badgeLetter
    required property string panelStatus
    required property bool active
    required property string accessibleName
    required property string wrongAccount

    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.onPressAction: TrayPanel.rowClicked(row.profileId)

    width: parent ? parent.width : 304
    implicitHeight: content.implicitHeight + 14

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: area.containsMouse ? Theme.mist : "transparent"
    }
    MouseArea {
        id: area
        objectName: "rowArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: TrayPanel.rowClicked(row.profileId)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 10

        ProfileBadge {
            size: 28
            color: row.color
            letter: row.badgeLetter
        }
        Column {
            Layout.fillWidth: true
            spacing: 1
            Text {
                width: parent.width
                text: row.name
                font: Theme.font(Theme.boldFace, 14)
                color: Theme.ink
                elide: Text.ElideRight
            }
            Text {
                objectName: "statusLine"
                width: parent.width
                visible: row.panelStatus !== ""
                text: row.panelStatus
                font: Theme.font(Theme.bodyFace, 11)
                color: Theme.muted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        WarningMark {
            objectName: "wrongAccountMark"
            text: row.wrongAccount
            size: 12
        }
        LiveDot {
            size: 8
            visible: row.active
        }
        RowCircleButton {
            objectName: "terminalButton"
            symbol: "terminal"
            tip: "agy in " + ViewTexts.terminalName
            Accessible.name: "Open agy for " + row.name + " in " + ViewTexts.terminalName
            onClicked: TrayPanel.openAgy(row.profileId)
        }
        RowCircleButton {
            objectName: "appButton"
            visible: Store.desktopInstalled
            symbol: "macwindow"
            tip: "Antigravity app"
            Accessible.name: "Open the Antigravity app for " + row.name
            onClicked: TrayPanel.openApp(row.profileId)
        }
    }
}
