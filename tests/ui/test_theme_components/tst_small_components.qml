import QtQuick
import QtTest
import Tandrel

TestCase {
    id: testCase
    name: "SmallComponents"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: badgeComponent
        ProfileBadge { letter: "A" }
    }
    Component {
        id: eyebrowComponent
        Eyebrow {}
    }
    Component {
        id: chipComponent
        Chip { text: "Pro" }
    }
    Component {
        id: cardComponent
        InkCard {
            padding: 12
            Rectangle { implicitWidth: 100; implicitHeight: 40 }
        }
    }
    Component {
        id: toggleComponent
        InkToggle {
            width: 300
            text: "Show floating bar"
        }
    }

    function test_badge_proportions_data() {
        return [
            { tag: "28", size: 28, radius: 7.84, letter: 15.68, shadow: 1.96 },
            { tag: "64", size: 64, radius: 17.92, letter: 35.84, shadow: 4.48 },
        ]
    }
    function test_badge_proportions(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, { size: data.size, color: "coral" })
        const shadow = badge.children[0]
        const face = badge.children[1]
        const letter = face.children[0]
        fuzzyCompare(face.radius, data.radius, 1e-9)
        fuzzyCompare(shadow.y, data.shadow, 1e-9)
        fuzzyCompare(letter.font.pointSize * Screen.logicalPixelDensity * 25.4 / 72, data.letter, 0.01)
        compare(face.color, Theme.swatch("coral"))
        compare(letter.color, Theme.paper)
    }

    // Lower, mixed and upper case all come out as the same capitals.
    function test_eyebrow_in_capitals_data() {
        return [ { tag: "lower", text: "shared with main" }, { tag: "mixed", text: "Shared With Main" } ]
    }
    function test_eyebrow_in_capitals(data) {
        const given = createTemporaryObject(eyebrowComponent, testCase, { text: data.text })
        const upper = createTemporaryObject(eyebrowComponent, testCase, { text: data.text.toUpperCase() })
        compare(given.contentWidth, upper.contentWidth)
    }

    function test_chip_space_around_content_data() {
        return [ { tag: "text only", icon: "", extra: 0 }, { tag: "with icon", icon: "star.fill", extra: 9 + 5 } ]
    }
    function test_chip_space_around_content(data) {
        const plain = createTemporaryObject(chipComponent, testCase)
        const chip = createTemporaryObject(chipComponent, testCase, { icon: data.icon })
        const text = plain.children[0].children[1]
        fuzzyCompare(plain.implicitWidth, text.implicitWidth + 16, 0.01)
        fuzzyCompare(chip.implicitWidth, plain.implicitWidth + data.extra, 0.01)
        fuzzyCompare(chip.implicitHeight, text.implicitHeight + 7, 0.01)
    }

    // The shadow takes no layout space; the content is stretched with the card.
    function test_card_sizes_from_content() {
        const card = createTemporaryObject(cardComponent, testCase)
        compare(card.implicitWidth, 124)
        compare(card.implicitHeight, 64)
        card.width = 300
        const content = card.children[2].children[0]
        compare(content.width, 276)
        compare(content.x, 0)
    }

    function test_toggle_flips_on_switch_only() {
        const toggle = createTemporaryObject(toggleComponent, testCase, { checked: false })
        const flips = createTemporaryObject(signalSpyComponent, testCase, { target: toggle, signalName: "toggled" })
        mouseClick(toggle, 10, toggle.height / 2) // on the label
        compare(toggle.checked, false)
        mouseClick(toggle, toggle.width - 20, toggle.height / 2) // on the switch
        compare(toggle.checked, true)
        compare(flips.count, 1)
        mouseClick(toggle, toggle.width - 20, toggle.height / 2)
        compare(toggle.checked, false)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
