// `tandrel prompt`, which shells run before every prompt, against bash doing nothing: the
// median wall time of each, from start to end as a shell waits for it, in a home with ten
// profiles and ten pins. Run from the build folder: build/bench/bench_prompt.
#include "core/profiles_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed on to each child, so the HOME that setUp puts in this process's environment reaches the
// script too.
extern char **environ;

namespace {

// At file scope, so the folder outlives every benchmark and is removed when the program exits.
QTemporaryDir home;
std::string script;

// One run, as a shell's command substitution starts it: spawn, wait, output to nowhere.
void runOnce(const std::vector<std::string> &arguments, const std::string &folder)
{
    // The pointers borrow from the strings in arguments, which outlive the call; the list must end
    // in a null pointer.
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Changes the folder in the child only, so this process stays where it is between runs.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // Without a child there is nothing to wait for. The wait belongs to the timed part: it makes a
    // run last until the child has ended, and reaps it.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

bool setUp()
{
    // Next to the build's bin/ folder, found from this program's own place.
    script = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/tandrel").string();
    if (!home.isValid() || !QFile::exists(QString::fromStdString(script)))
        return false;
    // Set before any run, so the script works on the temporary home and not on the user's own.
    qputenv("HOME", home.path().toUtf8());
    QList<Profile> profiles;
    Profile main;
    main.id = QUuid::createUuid();
    main.name = QStringLiteral("Main");
    main.home = home.path();
    main.origin = ProfileOrigin::system;
    main.createdAt = wholeSecondsNow();
    profiles.append(main);
    QFile pins(home.path() + QStringLiteral("/.local/share/Tandrel/pins"));
    // The folder has to exist before the open below, which creates the file but not its parents.
    QDir().mkpath(home.path() + QStringLiteral("/.local/share/Tandrel"));
    if (!pins.open(QIODevice::WriteOnly))
        return false;
    // Each added profile gets one pin line: upper-case id without braces, a tab, the folder, a
    // newline. So client-7 is pinned to src/project-7, and Main has no pin.
    for (int i = 0; i < 10; ++i) {
        Profile p = main;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("client-%1").arg(i);
        p.home = home.path() + QStringLiteral("/.tandrel/") + p.name;
        p.origin = ProfileOrigin::tandrel;
        QDir().mkpath(p.home);
        profiles.append(p);
        const QString folder = home.path() + QStringLiteral("/src/project-%1").arg(i);
        QDir().mkpath(folder + QStringLiteral("/deep/inside"));
        pins.write(p.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + '\t' + folder.toUtf8() + '\n');
    }
    pins.close();
    QDir().mkpath(home.path() + QStringLiteral("/elsewhere"));
    return ProfilesFile::write(home.path() + QStringLiteral("/.local/share/Tandrel/profiles.json"), profiles);
}

void promptInPinnedFolder(benchmark::State &state)
{
    // Two levels below a pinned folder and not pinned itself, so the pin is found only through a
    // parent. Its line is the eighth of ten.
    const std::string folder = home.path().toStdString() + "/src/project-7/deep/inside";
    for (auto _ : state)
        runOnce({"/bin/bash", script, "prompt"}, folder);
}

void promptElsewhere(benchmark::State &state)
{
    // The pinned folders are all under src, so none of them is this folder or above it.
    const std::string folder = home.path().toStdString() + "/elsewhere";
    for (auto _ : state)
        runOnce({"/bin/bash", script, "prompt"}, folder);
}

// The colon is a shell builtin, so this is the bare cost of starting and ending bash.
void bashDoingNothing(benchmark::State &state)
{
    for (auto _ : state)
        runOnce({"/bin/bash", "-c", ":"}, home.path().toStdString());
}

}

// Real time, because the work happens in a child process whose CPU time this thread's clock
// doesn't count. Ten repetitions of 50 runs give the median its samples.
BENCHMARK(promptInPinnedFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(promptElsewhere)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(10)->ReportAggregatesOnly();
BENCHMARK(bashDoingNothing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(10)->ReportAggregatesOnly();

int main(int argc, char **argv)
{
    if (!setUp()) {
        fprintf(stderr, "bench_prompt: build the tandrel script first (cmake --build build --target tandrel_script)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
