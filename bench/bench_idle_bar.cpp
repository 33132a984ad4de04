// Idle cost of the main window with the floating bar shown, in demo mode: CPU time over a
// minute of doing nothing (as a share of one core) and the resident memory afterwards.
// Once with the demo's live dots pulsing, once with nothing running (no dot to pulse).
// Run under a display, e.g. xvfb-run -a build/bench/bench_idle_bar; TANDREL_BENCH_SECONDS
// shortens the minute.
#include "demo_options.h"
#include "store/profile_store.h"
#include "ui/app/app_shell.h"
#include "ui/app/app_windows.h"
#include "ui/common/side_window.h"
#include "ui/common/store_singleton.h"
#include "ui/profiles/shared_profile_list.h"
#include "ui/theme/fonts.h"
#include "ui/updates/update_controller.h"
#include "store_test_seam.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

// Names the statically linked QML plugin so that the linker keeps it; without this reference its
// types could be left out of the executable.
Q_IMPORT_QML_PLUGIN(TandrelPlugin)

namespace {
// User plus system time of the whole process, all its threads together, so work on several cores
// can add up to more than 100 percent of one.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The kernel gives the figure in kB: a line holding 204800 kB loses its six-character label and
// its unit, and 204800 / 1024 gives 200. The result is 0 when the file can't be opened or has no
// such line.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Runs an event loop instead of sleeping, so timers, animations and redraws go on as in real use;
// a blocking sleep would measure a stopped app.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void idleWithBar(benchmark::State &state, bool pulsing)
{
    // An unset, unreadable, zero or negative value falls back to 60 seconds.
    const int seconds = qEnvironmentVariableIntValue("TANDREL_BENCH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("TANDREL_BENCH_SECONDS")
                            : 60;
    for (auto _ : state) {
        StartOptions options = demoOptions();
        options.demo.bar = true;
        ProfileStore store(options);
        if (!pulsing) {
            StoreTestSeam(store).setSessions({});
            StoreTestSeam(store).setDesktopOpen({});
            StoreTestSeam(store).setIdeOpen({});
        }
        StoreSingleton::setInstance(&store);
        SharedProfileList profiles(&store);
        UpdateController::Options updateOptions = UpdateController::defaultOptions();
        updateOptions.scheduled = false; // as in a demo run
        UpdateController updates(updateOptions);
        UpdateController::setInstance(&updates);
        AppShell shell(store);
        AppShell::setInstance(&shell);
        // Declared after the store, the controller and the shell, so it is destroyed before them
        // and its QML objects don't outlive them.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        AppWindows windows(&store, &engine, &shell, &updates);
        engine.load(tandrelViewUrl(QStringLiteral("Main")));
        shell.setMainWindow(qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)));
        windows.start();
        wait(3000); // first frames, fonts, caches
        // Read only after the warm-up, which keeps the start-up cost out of the difference.
        const double cpuBefore = cpuSeconds();
        wait(seconds * 1000);
        const double cpu = cpuSeconds() - cpuBefore;
        // The reported time is just the chosen length; the results are the counters. For example,
        // 1.5 CPU seconds over 60 give 2.5 percent.
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / seconds;
        state.counters["rss_mb"] = residentMegabytes();
        // The instances are locals of this pass, so the global pointers are cleared before they
        // dangle.
        StoreSingleton::setInstance(nullptr);
        AppShell::setInstance(nullptr);
        UpdateController::setInstance(nullptr);
    }
}
}

BENCHMARK_CAPTURE(idleWithBar, dots_pulsing, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(idleWithBar, nothing_pulsing, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
