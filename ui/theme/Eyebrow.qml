import QtQuick
import Tandrel

// A small mono caption in capitals above a value or a section.
Text {
    color: Theme.muted
    font: Theme.eyebrowFont
}
