#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <type_traits>

// Runs blocking work on the thread pool and hands its outcome back to the main thread,
// where it is applied only while the context object still exists. (QFuture::then with a
// context asserts in Qt 6.4 when the context is destroyed before the work ends.)
// The store's own pool: the global one has as many threads as cores, and a scan waiting on
// an external program must not hold up the next launch or scan.
inline QThreadPool *backgroundPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(16);
        return p;
    }();
    return pool;
}

template <typename Work, typename OnSuccess, typename OnFailure>
void runInBackground(QObject *context, Work work, OnSuccess onSuccess, OnFailure onFailure)
{
    QPointer<QObject> guard(context);
    backgroundPool()->start([guard, work = std::move(work), onSuccess = std::move(onSuccess),
                                          onFailure = std::move(onFailure)]() mutable {
        using Result = std::invoke_result_t<Work>;
        // The guard is read on the main thread only, where the context would be destroyed.
        const auto deliver = [guard](auto apply) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, apply = std::move(apply)]() mutable {
                if (guard)
                    apply();
            });
        };
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                deliver([onSuccess = std::move(onSuccess)]() mutable { onSuccess(); });
            } else {
                Result result = work();
                deliver([onSuccess = std::move(onSuccess), result = std::move(result)]() mutable { onSuccess(result); });
            }
        } catch (...) {
            deliver([onFailure = std::move(onFailure), failure = std::current_exception()]() mutable { onFailure(failure); });
        }
    });
}

// The same for work that never fails.
template <typename Work, typename OnSuccess>
void runInBackground(QObject *context, Work work, OnSuccess onSuccess)
{
    runInBackground(context, std::move(work), std::move(onSuccess), [](std::exception_ptr) {});
}
