#pragma once

#include "store/profile_store.h"
#include "ui/common/qml_instance.h"
#include "usage/star_prompt.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// Gives QML the one ProfileStore as the singleton `Store`. The app (or a test) makes the
// store and hands it over before the first QML engine loads anything.
struct StoreSingleton {
    Q_GADGET
    QML_FOREIGN(ProfileStore)
    QML_NAMED_ELEMENT(Store)
    QML_SINGLETON

public:
    static void setInstance(ProfileStore *store) { QmlInstance<ProfileStore>::set(store); }
    static ProfileStore *instance() { return QmlInstance<ProfileStore>::get(); }
    static ProfileStore *create(QQmlEngine *, QJSEngine *) { return QmlInstance<ProfileStore>::lend(); }
};

// The star prompt QML reaches through the app shell (AppShell.starPrompt); QML never makes one.
struct StarPromptForeign {
    Q_GADGET
    QML_FOREIGN(StarPrompt)
    QML_ANONYMOUS
};
