import QtQuick
import QtTest
import Tandrel

// All dots share one clock, which runs only while a dot is on screen.
TestCase {
    id: testCase
    name: "LiveDot"
    width: 200
    height: 100
    visible: true
    when: windowShown

    Component {
        id: dotComponent
        LiveDot { size: 9 }
    }

    function test_clock_follows_dots_on_screen() {
        verify(!PulseClock.running)
        const first = createTemporaryObject(dotComponent, testCase)
        const second = createTemporaryObject(dotComponent, testCase)
        tryCompare(PulseClock, "running", true)
        const halo = first.children[0]
        const before = halo.scale
        tryVerify(() => halo.scale !== before, 1000)
        verify(halo.scale >= 1 && halo.scale <= 2.1)
        first.visible = false
        verify(PulseClock.running)
        second.destroy()
        tryCompare(PulseClock, "running", false)
        first.visible = true
        tryCompare(PulseClock, "running", true)
        first.visible = false
        tryCompare(PulseClock, "running", false)
    }
}
