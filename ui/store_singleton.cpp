/*
 * Holds the process-wide store pointer without owning it. setInstance() must run before an engine
 * calls create(); until then instance() returns null, which its callers have to expect.
 */
#include "ui/store_singleton.h"

#include <QJSEngine>

namespace {
ProfileStore *theStore = nullptr;
}

void StoreSingleton::setInstance(ProfileStore *store)
{
    theStore = store;
}

ProfileStore *StoreSingleton::instance()
{
    return theStore;
}

ProfileStore *StoreSingleton::create(QQmlEngine *, QJSEngine *engine)
{
    Q_ASSERT_X(theStore, "Store", "the store must exist before QML uses it");
    Q_ASSERT(engine->thread() == theStore->thread());
    // The process owns the store; no engine may delete it.
    QJSEngine::setObjectOwnership(theStore, QJSEngine::CppOwnership);
    return theStore;
}
