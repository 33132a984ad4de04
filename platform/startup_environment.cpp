#include "platform/startup_environment.h"

#include <QMutex>

namespace {

struct Captured {
    QMutex mutex;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

Captured &captured()
{
    static Captured instance;
    return instance;
}

// Forces the capture while static objects are set up, ahead of anything main does.
[[maybe_unused]] const bool capturedAtLoad = (captured(), true);

}

namespace StartupEnvironment {

QProcessEnvironment get()
{
    Captured &state = captured();
    const QMutexLocker lock(&state.mutex);
    return state.environment;
}

void overrideForTesting(const QProcessEnvironment &environment)
{
    Captured &state = captured();
    const QMutexLocker lock(&state.mutex);
    state.environment = environment;
}

}
