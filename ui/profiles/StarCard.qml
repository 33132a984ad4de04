import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandrel

// The sidebar footer's request for a star on the project's repository. Nothing at all while
// the prompt is hidden; the question while asking or starring; the thanks afterwards.
InkCard {
    id: card

    // The prompt it shows and acts on; `phase` follows it (screenshots may set it directly).
    property var prompt: AppShell.starPrompt
    property string phase: prompt ? prompt.phaseName : "hidden"
    readonly property bool thanked: phase === "thanked"

    visible: phase !== "hidden"
    fill: Theme.mist
    radius: 16
    shadow: 3
    padding: 12

    Item {
        // The sidebar sets the width; on its own the card is as wide as its buttons.
        implicitWidth: card.thanked ? thanks.implicitWidth : buttons.implicitWidth
        implicitHeight: card.thanked ? thanks.implicitHeight : question.implicitHeight

        Column {
            id: question
            objectName: "starQuestion"
            width: parent.width
            spacing: 8
            visible: !card.thanked

            Row {
                width: parent.width
                spacing: 10

                Symbol {
                    name: "star"
                    size: 13
                    color: Theme.ink
                }
                Column {
                    width: parent.width - 13 - parent.spacing
                    spacing: 1

                    Text {
                        width: parent.width
                        text: "Enjoying Tandrel?"
                        font: Theme.font(Theme.boldFace, 13)
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: "A star on GitHub helps others find it."
                        font: Theme.font(Theme.bodyFace, 11)
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
            }

            Row {
                id: buttons
                spacing: 8

                PillButton {
                    id: starButton
                    objectName: "starButton"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "ink"
                    size: 12
                    text: card.prompt ? card.prompt.buttonLabel : ""
                    enabled: card.phase !== "starring"
                    ToolTip.visible: hovered && ToolTip.text !== ""
                    ToolTip.text: card.prompt ? card.prompt.buttonTooltip : ""
                    onClicked: card.prompt.star()
                }
                T.Button {
                    id: notNowButton
                    objectName: "notNowButton"
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: implicitBackgroundWidth
                    implicitHeight: implicitBackgroundHeight
                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    text: "Not now"
                    Accessible.name: text
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    Accessible.onPressAction: clicked()
                    contentItem: Item {}
                    background: Text {
                        text: notNowButton.text
                        font: Theme.font(Theme.boldFace, 12)
                        color: Theme.muted
                        opacity: notNowButton.down ? 0.6 : 1
                        FocusRing {
                            shown: notNowButton.visualFocus
                            parentRadius: 3
                        }
                    }
                    onClicked: card.prompt.notNow()
                }
            }
        }

        Row {
            id: thanks
            objectName: "starThanks"
            width: parent.width
            spacing: 10
            visible: card.thanked

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "star.fill"
                size: 13
                color: Theme.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Thanks for the star!"
                font: Theme.font(Theme.boldFace, 13)
                color: Theme.ink
            }
        }
    }
}
