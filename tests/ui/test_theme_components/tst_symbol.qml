import QtQuick
import QtTest
import Tandrel

// Every symbol name the views use must draw from a shipped file, and an unknown name must not.
TestCase {
    name: "Symbol"

    Component {
        id: symbolComponent
        Symbol {}
    }

    function test_names_data() {
        return [
            { tag: "plus", name: "plus", valid: true },
            { tag: "fill weight", name: "star.fill", valid: true },
            { tag: "tray icon", name: "arrow.left.arrow.right.circle.fill", valid: true },
            { tag: "turned", name: "rectangle.portrait", valid: true },
            { tag: "unknown", name: "no.such.symbol", valid: false },
            { tag: "empty", name: "", valid: false },
        ]
    }

    function test_names(data) {
        const symbol = createTemporaryObject(symbolComponent, this, { name: data.name, size: 14 })
        compare(symbol.valid, data.valid)
        compare(symbol.implicitWidth, 14)
    }

    function test_store_is_demo() {
        verify(Store.demo)
        verify(Store.profiles.length > 0)
    }
}
