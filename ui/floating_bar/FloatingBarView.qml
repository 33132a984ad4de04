pragma ComponentBehavior: Bound

import QtQuick
import Tandrel

// The bar's content: a grip and one badge per profile not hidden from the bar, on a paper
// card with a hard shadow. Its implicit size is the window's size; the background drags the
// window and its right click opens the bar's menu. Never longer than the room on its screen
// (set by the controller): past that the badges scroll, by the wheel or the arrows at their
// ends, one whole badge at a time.
Item {
    id: bar

    readonly property bool horizontal: Store.floatingBarHorizontal
    property real roomWidth: Infinity
    property real roomHeight: Infinity

    readonly property int step: 50 // a badge and the space after it
    readonly property real badgesLength: Math.max(0, profiles.count * step - 10)
    // Padding, grip and the space after it; the shadow lies below the card.
    readonly property real fixedLength: 20 + 10 + 10 + (horizontal ? 0 : 4)
    readonly property real room: horizontal ? roomWidth : roomHeight
    readonly property bool overflows: profiles.count > 1 && fixedLength + badgesLength > room
    // With the arrows and their spaces taken off, as many whole badges as fit, at least one.
    readonly property int shownCount: overflows ? Math.max(1, Math.floor((room - fixedLength - 60 + 10) / step))
                                                : profiles.count
    readonly property real stripLength: overflows ? shownCount * step - 10 : badgesLength
    readonly property real maxScroll: Math.max(0, badgesLength - stripLength)
    property real scroll: 0
    readonly property real shownScroll: Math.min(scroll, maxScroll)

    function scrollBy(steps) {
        scroll = Math.max(0, Math.min(shownScroll + steps * step, maxScroll))
    }
    // A badge that takes the keyboard focus comes into view.
    function reveal(badge) {
        const at = horizontal ? badge.x : badge.y
        if (at < shownScroll)
            scroll = at
        else if (at + 40 > shownScroll + stripLength)
            scroll = at + 40 - stripLength
    }

    Accessible.role: Accessible.ToolBar
    Accessible.name: "Floating bar"

    // Worked out here rather than read from the card, whose layout settles only before the
    // next frame: the controller sizes and places the window by it at once.
    readonly property real length: 20 + 10 + (profiles.count > 0 ? 10 + stripLength : 0) + (overflows ? 60 : 0)
    implicitWidth: horizontal ? length : 60
    implicitHeight: (horizontal ? 60 : length) + 4 // room for the shadow

    BarProfilesModel {
        id: profiles
        sourceModel: ProfileListModel
    }

    MouseArea {
        id: background
        property bool manual: false

        anchors.fill: card
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton) {
                FloatingBar.showMenu("");
                return;
            }
            // Where the window system cannot be asked to move it, the bar follows the pointer.
            manual = !FloatingBar.startMove(background.mapToGlobal(mouse.x, mouse.y));
        }
        onPositionChanged: mouse => {
            if (manual)
                FloatingBar.moveWith(background.mapToGlobal(mouse.x, mouse.y));
        }
        onReleased: manual = false
    }

    InkCard {
        id: card
        objectName: "barCard"
        width: bar.implicitWidth
        height: bar.implicitHeight - 4
        fill: Theme.paper
        radius: 20
        shadow: 4
        padding: 10

        Grid {
            // One row or one column.
            readonly property int shownItems: 1 + (profiles.count > 0 ? 1 : 0) + (bar.overflows ? 2 : 0)
            columns: bar.horizontal ? shownItems : 1
            rows: bar.horizontal ? 1 : shownItems
            spacing: 10
            horizontalItemAlignment: Grid.AlignHCenter
            verticalItemAlignment: Grid.AlignVCenter

            Grip {
                objectName: "barGrip"
                horizontal: bar.horizontal
            }
            ScrollArrow {
                objectName: "barScrollBack"
                visible: bar.overflows
                horizontal: bar.horizontal
                enabled: bar.shownScroll > 0
                onStepped: bar.scrollBy(-1)
            }
            // The badges' window onto the strip; it reaches 5 into the padding so a badge's
            // live dot and hover growth are not cut off.
            Item {
                objectName: "barStrip"
                visible: profiles.count > 0
                width: bar.horizontal ? bar.stripLength : 40
                height: bar.horizontal ? 40 : bar.stripLength

                Item {
                    x: -5
                    y: -5
                    width: parent.width + 10
                    height: parent.height + 10
                    clip: bar.overflows

                    Grid {
                        id: badges
                        objectName: "barBadges"
                        x: 5 - (bar.horizontal ? bar.shownScroll : 0)
                        y: 5 - (bar.horizontal ? 0 : bar.shownScroll)
                        columns: bar.horizontal ? Math.max(1, profiles.count) : 1
                        spacing: 10

                        Repeater {
                            model: profiles
                            delegate: BarIcon {
                                id: badge
                                onActiveFocusChanged: if (badge.activeFocus) bar.reveal(badge)
                            }
                        }
                    }
                    WheelHandler {
                        // A wheel's notch moves one badge; a touchpad's small deltas add up to one.
                        property real rest: 0
                        target: null
                        enabled: bar.overflows
                        onWheel: event => {
                            rest += event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                            const steps = Math.trunc(rest / 120)
                            if (steps !== 0) {
                                rest -= steps * 120
                                bar.scrollBy(-steps)
                            }
                        }
                    }
                }
            }
            ScrollArrow {
                objectName: "barScrollForward"
                visible: bar.overflows
                horizontal: bar.horizontal
                forward: true
                enabled: bar.shownScroll < bar.maxScroll
                onStepped: bar.scrollBy(1)
            }
        }
    }
}
