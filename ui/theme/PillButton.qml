import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandrel

// A button in the pill style. `size` is the label's font size and the unit of its spacing;
// `fullWidth` makes it take all the width a layout offers, otherwise it hugs its label.
T.Button {
    id: control

    property string kind: "ink" // "ink", "ghost" or "color"
    property real size: 14
    property bool fullWidth: false
    property color fill: Theme.card // background of kind "color"
    property color fg: Theme.ink // foreground of kind "color"
    property string symbol
    // Cuts the label short when a layout gives the pill less room than it needs.
    property bool cutShort: false
    // The ring shows whenever it has the focus, not only once the keyboard moved it: a dialog's
    // first choice shows what Return takes from the start.
    property bool ringWhenFocused: false
    readonly property bool ringShown: visualFocus || (ringWhenFocused && activeFocus)

    Layout.fillWidth: fullWidth
    implicitWidth: implicitBackgroundWidth
    implicitHeight: implicitBackgroundHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    // Return presses the focused button as Space does, as on every desktop; a screen reader's
    // press does nothing on Qt Quick's buttons here unless it is handled.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.onPressAction: clicked()

    background: PillBody {
        kind: control.kind
        size: control.size
        fill: control.fill
        fg: control.fg
        text: control.text
        symbol: control.symbol
        cutShort: control.cutShort
        hovered: control.hovered
        pressed: control.down
        enabled: control.enabled
    }

    FocusRing {
        shown: control.ringShown
    }
}
