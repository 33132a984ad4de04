import QtQuick
import QtTest
import Tandrel

// Every symbol name the views use must draw from a shipped file, and an unknown name must not.
TestCase {
    id: testCase
    name: "Symbol"
    width: 100
    height: 100
    visible: true
    when: windowShown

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

    function tintedPixels(item) {
        const image = grabImage(item)
        let tinted = 0
        for (let y = 0; y < item.height; ++y)
            for (let x = 0; x < item.width; ++x)
                if (Qt.colorEqual(image.pixel(x, y), "#ff5b4d"))
                    ++tinted
        return tinted
    }

    // An unnamed symbol draws nothing; given a name later, or again, it draws.
    function test_named_later_draws() {
        const symbol = createTemporaryObject(symbolComponent, testCase, { size: 32, color: "#ff5b4d" })
        compare(tintedPixels(symbol), 0)
        symbol.name = "plus"
        verify(tintedPixels(symbol) > 20)
        symbol.name = ""
        compare(tintedPixels(symbol), 0)
        symbol.name = "star.fill"
        verify(tintedPixels(symbol) > 20)
    }

    function test_store_is_demo() {
        verify(Store.demo)
        verify(Store.profiles.length > 0)
    }
}
