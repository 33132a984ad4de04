import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandrel

// The coloured card at the top of the detail: origin, running pill, name, account line and
// the open buttons, over a large watermark letter.
InkCard {
    id: header

    required property ProfileEntry entry
    signal openMain()
    signal openAgy()

    readonly property color textColor: Theme.swatchText(entry.color)
    readonly property string origin: entry.origin

    fill: Theme.swatch(entry.color)
    radius: 28
    shadow: 6
    implicitHeight: Math.max(210, content.implicitHeight + 60)

    // The card stretches its one content item; the watermark is clipped to the card's face.
    // Clipping is rectangular, so the letter is drawn in two bands that leave out the top-right
    // corner square: nothing of it shows past the card's rounded corner.
    Item {
        Item {
            id: clipper
            anchors.fill: parent
            anchors.margins: 2

            Item {
                width: parent.width - header.radius
                height: header.radius
                clip: true
                Text {
                    id: watermark
                    x: clipper.width + 10 + 2 - width
                    y: -90 - 2
                    text: header.entry.badgeLetter
                    font: Theme.font(Theme.titleFace, 300)
                    color: header.textColor
                    opacity: 0.08
                }
            }
            Item {
                y: header.radius
                width: parent.width
                height: parent.height - header.radius
                clip: true
                Text {
                    x: watermark.x
                    y: watermark.y - header.radius
                    text: watermark.text
                    font: watermark.font
                    color: watermark.color
                    opacity: watermark.opacity
                }
            }
        }

        RowLayout {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 30
            spacing: 24

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 14

                RowLayout {
                    spacing: 10
                    Eyebrow {
                        text: header.origin === "system" ? "Your main account"
                            : header.origin === "found" ? "Made with the CLI" : "Tandrel"
                        color: header.textColor
                        opacity: 0.75
                    }
                    Rectangle {
                        visible: header.entry.active
                        implicitWidth: pill.implicitWidth + 18
                        implicitHeight: pill.implicitHeight + 8
                        radius: height / 2
                        color: Theme.card
                        border.width: 1.5
                        border.color: Theme.ink
                        Accessible.role: Accessible.StaticText
                        Accessible.name: header.entry.runningSummary
                        HoverHandler { id: pillHover }
                        ToolTip.visible: pillHover.hovered && header.entry.sessionFolders !== ""
                        ToolTip.text: header.entry.sessionFolders
                        RowLayout {
                            id: pill
                            anchors.centerIn: parent
                            spacing: 6
                            LiveDot { size: 8 }
                            Text {
                                text: header.entry.runningSummary
                                font: Theme.font(Theme.monoFace, 10.5)
                                color: Theme.ink
                            }
                        }
                    }
                }
                Text {
                    id: nameText
                    objectName: "profileName"
                    // Shrinks down to 40 % of its size before it is cut short; the tracking
                    // shrinks with it. Text's own fitting cannot scale the tracking, so the
                    // size is worked out from the name's width at full size.
                    readonly property real fit: naturalWidth.advanceWidth > 0
                        ? Math.max(0.4, Math.min(1, (width - 1) / naturalWidth.advanceWidth)) : 1
                    Layout.fillWidth: true
                    Layout.preferredHeight: 76 * 1.15
                    text: header.entry.name
                    font: Theme.font(Theme.titleFace, 76 * nameText.fit, -2.4 * nameText.fit)
                    color: header.textColor
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    verticalAlignment: Text.AlignBottom
                    Accessible.role: Accessible.Heading
                    Accessible.name: header.entry.name

                    TextMetrics {
                        id: naturalWidth
                        font: Theme.font(Theme.titleFace, 76, -2.4)
                        text: header.entry.name
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: header.entry.accountLine
                    font: Theme.font(Theme.bodyFace, 16)
                    color: header.textColor
                    opacity: 0.85
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                // Two profiles on one account defeat the point of profiles: said on both.
                Text {
                    objectName: "sameAccountNote"
                    Layout.fillWidth: true
                    Layout.topMargin: -8
                    visible: text !== ""
                    text: header.entry.sameAccountNote
                    font: Theme.font(Theme.boldFace, 13)
                    color: header.textColor
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom | Qt.AlignRight
                spacing: 10

                PillButton {
                    Layout.alignment: Qt.AlignRight
                    readonly property bool bringForward: Store.desktopInstalled && header.entry.desktopOpen
                    kind: "ink"
                    size: 16
                    symbol: bringForward ? "macwindow" : "arrow.up.right"
                    text: bringForward ? "Bring to front"
                        : header.entry.signIn === "signedOut" ? "Sign in"
                        : Store.desktopInstalled ? "Open Antigravity" : "Open agy"
                    Accessible.name: text
                    onClicked: header.openMain()
                }
                PillButton {
                    Layout.alignment: Qt.AlignRight
                    visible: Store.desktopInstalled
                    kind: "color"
                    fill: Theme.card
                    fg: Theme.ink
                    size: 14
                    symbol: "terminal"
                    text: "agy in " + ViewTexts.terminalName
                    Accessible.name: text
                    onClicked: header.openAgy()
                }
            }
        }
    }
}
