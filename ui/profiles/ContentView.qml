import QtQuick
import QtQuick.Layouts
import Tandrel

// The main window's content: sidebar, rule, and the selected profile or the empty state;
// the new-profile sheet and the error alert show over it.
Rectangle {
    id: root

    color: Theme.paper

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.preferredWidth: 272
            Layout.minimumWidth: 272
            Layout.maximumWidth: 272
            Layout.fillHeight: true
        }
        Rectangle {
            Layout.preferredWidth: 2
            Layout.fillHeight: true
            color: Theme.ink
        }
        Item {
            id: detailArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            EmptyDetail {
                anchors.centerIn: parent
                visible: ProfileListModel.selectedIndex < 0
            }
            // The detail is built anew whenever another profile is selected (the list then
            // gives a new entry), so its local state (start folder, copied, confirmation)
            // starts over.
            Loader {
                id: detailLoader
                anchors.fill: parent
                readonly property ProfileEntry shown: ProfileListModel.selected
                onShownChanged: show()
                Component.onCompleted: show()
                function show() {
                    source = ""
                    if (shown)
                        setSource(Qt.resolvedUrl("ProfileDetail.qml"), { entry: shown })
                }
            }
        }
    }

    Loader {
        id: sheet
        active: Store.showNewProfile
        // Built when shown and discarded when closed, so every showing starts fresh.
        sourceComponent: NewProfileSheet {
            onClosed: Store.showNewProfile = false
        }
    }

    // Made at the first failure and kept: most runs never show one.
    Loader {
        readonly property bool failing: Store.error !== ""
        active: false
        onFailingChanged: if (failing) active = true
        Component.onCompleted: if (failing) active = true
        sourceComponent: ErrorAlert {
            message: Store.error
            onDismissed: Store.error = ""
        }
    }
}
