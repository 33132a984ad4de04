#pragma once

#include <QJSEngine>
#include <QPointer>

// The one object of a class that QML reaches as a singleton. The app (or a test) makes it
// and hands it over before QML first asks; QML only borrows it, and forgets it when it goes.
template <typename T>
class QmlInstance
{
public:
    static void set(T *object) { slot() = object; }
    static T *get() { return slot(); }
    // For the class's create(): the object, owned by C++.
    static T *lend()
    {
        T *object = slot();
        Q_ASSERT_X(object, T::staticMetaObject.className(), "must be handed over before QML uses it");
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    }

private:
    static QPointer<T> &slot()
    {
        static QPointer<T> object;
        return object;
    }
};
