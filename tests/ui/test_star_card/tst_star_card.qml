import QtQuick
import QtTest
import Tandrel

// The card's three looks and its two buttons, driven by a stand-in prompt that records calls
// (the prompt itself is tested in C++ against a fake gh).
TestCase {
    id: testCase
    name: "StarCard"
    width: 260
    height: 300
    visible: true
    when: windowShown

    Component {
        id: promptComponent
        QtObject {
            property string phaseName: "asking"
            property string buttonLabel: "Star as @octo"
            property string buttonTooltip: "Stars example-owner/tandrel with your GitHub account @octo, through the gh command-line tool"
            property int stars: 0
            property int dismissals: 0
            function star() { stars += 1 }
            function notNow() { dismissals += 1 }
        }
    }

    Component {
        id: footerComponent
        Column {
            width: 236
            property alias card: starCard
            Rectangle { width: 236; height: 40; color: "transparent" }
            StarCard {
                id: starCard
                width: 236
            }
        }
    }

    function makeFooter(phase) {
        const prompt = createTemporaryObject(promptComponent, testCase, { phaseName: phase })
        const footer = createTemporaryObject(footerComponent, testCase)
        footer.card.prompt = prompt
        return footer
    }

    function test_looks_data() {
        return [
            { tag: "hidden", phase: "hidden", question: false, thanks: false, buttonEnabled: true },
            { tag: "asking", phase: "asking", question: true, thanks: false, buttonEnabled: true },
            { tag: "starring", phase: "starring", question: true, thanks: false, buttonEnabled: false },
            { tag: "thanked", phase: "thanked", question: false, thanks: true, buttonEnabled: true },
        ]
    }

    function test_looks(data) {
        const footer = makeFooter(data.phase)
        const card = footer.card
        const shown = data.question || data.thanks
        compare(card.visible, shown)
        // Hidden takes no space at all in the footer.
        tryVerify(function() { return footer.height === (shown ? 40 + card.height : 40) })
        compare(findChild(card, "starQuestion").visible, data.question)
        compare(findChild(card, "starThanks").visible, data.thanks)
        compare(findChild(card, "starButton").enabled, data.buttonEnabled)
        if (shown)
            verify(card.height > 24 + 13) // padding on both sides around at least one line
    }

    function test_buttons_act_on_the_prompt() {
        const footer = makeFooter("asking")
        const card = footer.card
        const button = findChild(card, "starButton")
        compare(button.text, "Star as @octo")
        mouseClick(button)
        compare(card.prompt.stars, 1)
        mouseClick(findChild(card, "notNowButton"))
        compare(card.prompt.dismissals, 1)
    }

    // A long account name stays on one line in the button; the explanation wraps instead of
    // widening the card.
    function test_long_texts_keep_the_width() {
        const footer = makeFooter("asking")
        const card = footer.card
        card.prompt.buttonLabel = "Star as @a-rather-long-github-login"
        compare(card.width, 236)
        const button = findChild(card, "starButton")
        verify(button.height < 40)
    }
}
