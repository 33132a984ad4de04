#pragma once

#include "ui/common/qml_instance.h"
#include "ui/profiles/profile_list_model.h"

#include <QtQml/qqml.h>

// The one list of a store's profiles that every view reads, handed to QML as the singleton
// `ProfileListModel` for as long as it lives. The app's wiring (or a test) makes it beside
// the store, before the first QML engine loads a view.
class SharedProfileList
{
public:
    explicit SharedProfileList(ProfileStore *store)
        : m_model(store)
    {
        QmlInstance<ProfileListModel>::set(&m_model);
    }
    ~SharedProfileList() { QmlInstance<ProfileListModel>::set(nullptr); }
    SharedProfileList(const SharedProfileList &) = delete;
    SharedProfileList &operator=(const SharedProfileList &) = delete;

    ProfileListModel &model() { return m_model; }

private:
    ProfileListModel m_model;
};

// QML borrows the list; it never makes one of its own.
struct ProfileListSingleton {
    Q_GADGET
    QML_FOREIGN(ProfileListModel)
    QML_NAMED_ELEMENT(ProfileListModel)
    QML_SINGLETON

public:
    static ProfileListModel *create(QQmlEngine *, QJSEngine *) { return QmlInstance<ProfileListModel>::lend(); }
};
