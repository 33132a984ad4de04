import QtQuick
import QtTest
import Tandrel

// Pill states seen by the pointer: lift on hover only when enabled, press pushes down,
// ghost fill only under the pointer, the border always there.
TestCase {
    id: testCase
    name: "PillButton"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: pillComponent
        PillButton {
            x: 50
            y: 50
            text: "Open"
            size: 14
        }
    }

    function bodyOf(button) {
        return button.background
    }

    function test_hover_and_press_data() {
        return [
            { tag: "ink, enabled", kind: "ink", enabled: true, hoverOffset: -2, opacity: 1 },
            { tag: "ghost, enabled", kind: "ghost", enabled: true, hoverOffset: -2, opacity: 1 },
            { tag: "ink, disabled", kind: "ink", enabled: false, hoverOffset: 0, opacity: 0.4 },
        ]
    }

    function test_hover_and_press(data) {
        const button = createTemporaryObject(pillComponent, testCase, { kind: data.kind, enabled: data.enabled })
        const body = bodyOf(button)
        compare(body.opacity, data.opacity)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(body, "offset", data.hoverOffset)
        if (!data.enabled)
            return
        mousePress(button, button.width / 2, button.height / 2)
        tryCompare(body, "offset", 1)
        mouseRelease(button, button.width / 2, button.height / 2)
        tryCompare(body, "offset", -2)
        mouseMove(testCase, 5, 5)
        tryCompare(body, "offset", 0)
    }

    // Pressing straight from rest must move down only: the ease-out never overshoots upwards.
    function test_press_never_lifts() {
        const button = createTemporaryObject(pillComponent, testCase)
        const body = bodyOf(button)
        button.down = true
        let lowest = 0
        for (let i = 0; i < 10; ++i) {
            wait(10)
            lowest = Math.min(lowest, body.offset)
        }
        tryCompare(body, "offset", 1)
        compare(lowest, 0)
    }

    function test_ghost_fill_follows_pointer() {
        const button = createTemporaryObject(pillComponent, testCase, { kind: "ghost" })
        const body = bodyOf(button)
        compare(body.backgroundColor.a, 0)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(body, "hovered", true)
        compare(body.backgroundColor, Theme.card)
        mouseMove(testCase, 5, 5)
        tryCompare(body, "hovered", false)
        compare(body.backgroundColor.a, 0)
    }

    // The label's size sets the padding: 1.3 × size at each side, 0.78 × size above and below.
    function test_padding_scales_with_size_data() {
        return [ { tag: "12", size: 12 }, { tag: "16", size: 16 } ]
    }
    function test_padding_scales_with_size(data) {
        const button = createTemporaryObject(pillComponent, testCase, { size: data.size, text: "Delete profile" })
        const body = bodyOf(button)
        const label = body.children[0].children[0]
        fuzzyCompare(button.implicitWidth - label.implicitWidth, 2.6 * data.size, 0.01)
        fuzzyCompare(button.implicitHeight - label.implicitHeight, 1.56 * data.size, 0.01)
    }

    // A pill that may cut its label short asks for the same room as one that may not, and cuts
    // only when given less.
    function test_cut_short() {
        const whole = createTemporaryObject(pillComponent, testCase, { text: "Create Client" })
        const cut = createTemporaryObject(pillComponent, testCase, { text: "Create Client", cutShort: true })
        compare(cut.implicitWidth, whole.implicitWidth)
        const label = findChild(cut, "pillLabel")
        compare(label.width, label.implicitWidth)
        verify(!label.truncated)
        cut.width = cut.implicitWidth - 40
        tryVerify(() => label.truncated)
        fuzzyCompare(label.width, findChild(whole, "pillLabel").implicitWidth - 40, 0.5)
    }
}
