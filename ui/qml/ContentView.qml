import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Tandrel

// The main window's content: sidebar, rule, and the selected profile or the empty state;
// the new-profile sheet and the error alert show over it.
Rectangle {
    id: root

    color: Theme.paper

    ProfileListModel {
        id: profiles
        store: Store
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.preferredWidth: 272
            Layout.minimumWidth: 272
            Layout.maximumWidth: 272
            Layout.fillHeight: true
            profiles: profiles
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
                visible: profiles.selectedIndex < 0
            }
            // One slot per profile; only the selected one builds its detail, so moving the
            // selection builds a fresh detail with its own state.
            Repeater {
                model: profiles
                delegate: Loader {
                    id: slot
                    required property var model
                    required property bool selected
                    anchors.fill: parent
                    active: selected
                    visible: selected
                    sourceComponent: ProfileDetail {
                        entry: slot.model
                    }
                }
            }
        }
    }

    // Ctrl+1 … Ctrl+9 open the Nth profile as a double click on its row would.
    Instantiator {
        model: 9
        delegate: Shortcut {
            required property int index
            sequence: "Ctrl+" + (index + 1)
            onActivated: {
                if (index < profiles.count)
                    ProfileActions.openDefault(profiles.value(index, "profileId"))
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

    ErrorAlert {
        message: Store.error
        onDismissed: Store.error = ""
    }
}
