// What the README's prompt lines add to each prompt: every shell expands 500 prompts with the
// line and without it, in a pinned folder and elsewhere, in homes with 10 and 5,000 pins; the
// figure is the wall time of the whole run divided by 500, so the shell's own start is shared
// by both and falls out of the difference. starship is not packaged here: it shows the variable
// the hook exports, so what it adds is the hook's time, measured in bash.
// Run from the build folder: build/bench/bench_prompt.
#include "core/profiles_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed on to each child, so the HOME that setUp puts in this process's environment reaches the
// script too.
extern char **environ;

namespace {

constexpr int prompts = 500;

std::string binFolder;

struct Home {
    QTemporaryDir dir;
    int pins = 0;
    std::string pinned() const { return dir.path().toStdString() + "/src/project-7/deep/inside"; }
    std::string elsewhere() const { return dir.path().toStdString() + "/elsewhere"; }
};
std::vector<std::unique_ptr<Home>> homes;

// The lines of the README's "Folders and accounts", as a user puts them in each shell's set-up.
struct Shell {
    const char *name;
    std::string program;
    std::string plain; // the shell's own prompt, expanded `prompts` times
    std::string line;  // the README's line, set up before the loop
};

std::string loop(const Shell &shell, bool withLine)
{
    const std::string count = std::to_string(prompts);
    if (shell.program == "bash")
        return (withLine ? shell.line + "\n" : std::string()) + "for ((i = 0; i < " + count
               + "; i++)); do for c in \"${PROMPT_COMMAND[@]}\"; do eval \"$c\"; done; : \"${PS1@P}\"; done";
    if (shell.program == "zsh")
        return "setopt prompt_subst\n" + (withLine ? shell.line + "\n" : std::string()) + "for ((i = 0; i < " + count
               + "; i++)); do for f in $precmd_functions; do $f; done; : \"${(%%)PROMPT}\"; done";
    return "function fish_right_prompt; end\n" + (withLine ? shell.line + "\n" : std::string()) + "for i in (seq " + count
           + "); emit fish_prompt; fish_prompt >/dev/null; fish_right_prompt >/dev/null; end";
}

std::vector<Shell> shells()
{
    return {
        {"bash", "bash", "", "eval \"$(tandrel prompt --init bash)\"\nPS1='${TANDREL_PROMPT:+[$TANDREL_PROMPT] }'\"$PS1\""},
        {"zsh", "zsh", "", "eval \"$(tandrel prompt --init zsh)\"\nPROMPT='${TANDREL_PROMPT:+[$TANDREL_PROMPT] }'\"$PROMPT\""},
        {"fish", "fish", "",
         "tandrel prompt --init fish | source\nfunction fish_right_prompt\n    test -n \"$TANDREL_PROMPT\"; and printf '[%s]' "
         "$TANDREL_PROMPT\nend"},
        // starship reads the exported variable itself; what is left to pay is the hook, shown in bash.
        {"starship", "bash", "", "eval \"$(tandrel prompt --init bash)\"\nexport TANDREL_PROMPT"},
    };
}

std::vector<std::string> command(const Shell &shell, bool withLine)
{
    const std::string setUp = shell.program == "fish" ? "function fish_prompt; printf '%s> ' (pwd); end\n"
                                                      : shell.program == "bash" ? "PS1='\\u@\\h:\\w\\$ '\n"
                                                                                : "PROMPT='%n@%m:%~%# '\n";
    if (shell.program == "bash")
        return {"/bin/bash", "--norc", "--noprofile", "-c", setUp + loop(shell, withLine)};
    if (shell.program == "zsh")
        return {"/usr/bin/zsh", "-f", "-c", setUp + loop(shell, withLine)};
    return {"/usr/bin/fish", "--no-config", "-c", setUp + loop(shell, withLine)};
}

// One run as a terminal starts a shell: spawn, wait, output to nowhere. The wall time in seconds.
double runOnce(const std::vector<std::string> &arguments, const std::string &folder)
{
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds per prompt of every run, by case, for the table of differences at the end.
std::map<std::string, std::vector<double>> samples;

void prompt(benchmark::State &state, const Shell &shell, const Home *home, bool pinned, bool withLine)
{
    const std::string folder = pinned ? home->pinned() : home->elsewhere();
    const std::string key = std::string(shell.name) + (pinned ? " pinned " : " elsewhere ") + std::to_string(home->pins);
    for (auto _ : state) {
        const double seconds = runOnce(command(shell, withLine), folder);
        state.SetIterationTime(seconds / prompts);
        samples[key + (withLine ? " with" : " without")].push_back(seconds * 1000 / prompts);
    }
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::unique_ptr<Home> makeHome(int pinCount)
{
    auto home = std::make_unique<Home>();
    home->pins = pinCount;
    const QString root = home->dir.path();
    QList<Profile> profiles;
    Profile main;
    main.id = QUuid::createUuid();
    main.name = QStringLiteral("Main");
    main.home = root;
    main.origin = ProfileOrigin::system;
    main.createdAt = wholeSecondsNow();
    profiles.append(main);
    QDir().mkpath(root + QStringLiteral("/.local/share/Tandrel"));
    QFile pins(root + QStringLiteral("/.local/share/Tandrel/pins"));
    if (!pins.open(QIODevice::WriteOnly))
        return nullptr;
    pins.write("# Folder pins of Tandrel: a profile id, a tab, a folder (links resolved). Changed by tandrel pin and unpin.\n");
    for (int i = 0; i < 10; ++i) {
        Profile p = main;
        p.id = QUuid::createUuid();
        p.name = QStringLiteral("client-%1").arg(i);
        p.home = root + QStringLiteral("/.tandrel/") + p.name;
        p.origin = ProfileOrigin::tandrel;
        QDir().mkpath(p.home);
        QFile marker(p.home + QStringLiteral("/.tandrel-profile-name"));
        if (marker.open(QIODevice::WriteOnly))
            marker.write(p.name.toUtf8() + '\n');
        profiles.append(p);
    }
    for (int i = 0; i < pinCount; ++i) {
        const QString folder = root + QStringLiteral("/src/project-%1").arg(i);
        if (i < 10)
            QDir().mkpath(folder + QStringLiteral("/deep/inside"));
        pins.write(profiles.at(1 + i % 10).id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + '\t' + folder.toUtf8() + '\n');
    }
    pins.close();
    QDir().mkpath(root + QStringLiteral("/elsewhere"));
    if (!ProfilesFile::write(root + QStringLiteral("/.local/share/Tandrel/profiles.json"), profiles))
        return nullptr;
    return home;
}

bool setUp()
{
    // Next to the build's bin/ folder, found from this program's own place.
    binFolder = (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin").string();
    if (!QFile::exists(QString::fromStdString(binFolder + "/tandrel")))
        return false;
    qputenv("PATH", QByteArray::fromStdString(binFolder) + ':' + qgetenv("PATH"));
    for (int count : {10, 5000}) {
        auto home = makeHome(count);
        if (!home)
            return false;
        homes.push_back(std::move(home));
    }
    return true;
}

}

int main(int argc, char **argv)
{
    if (!setUp()) {
        fprintf(stderr, "bench_prompt: build tandrel first (cmake --build build --target tandrel)\n");
        return 1;
    }
    static std::vector<Shell> all = shells();
    for (const Shell &shell : all)
        for (const auto &home : homes)
            for (bool pinned : {true, false})
                for (bool withLine : {false, true}) {
                    const std::string name = std::string(shell.name) + (pinned ? "/pinned" : "/elsewhere") + "/pins:"
                                             + std::to_string(home->pins) + (withLine ? "/with-line" : "/without");
                    const Home *h = home.get();
                    const Shell *s = &shell;
                    benchmark::RegisterBenchmark(name.c_str(), [s, h, pinned, withLine](benchmark::State &state) {
                        // HOME as the shell has it: the temporary home.
                        qputenv("HOME", h->dir.path().toUtf8());
                        prompt(state, *s, h, pinned, withLine);
                    })
                        ->Unit(benchmark::kMillisecond)
                        ->UseManualTime()
                        ->Iterations(1)
                        ->Repetitions(7)
                        ->ReportAggregatesOnly();
                }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    printf("\nAdded per prompt by the README's line (median of the runs, ms):\n");
    printf("%-10s %-10s %6s %10s %10s %8s\n", "shell", "folder", "pins", "without", "with", "added");
    for (const Shell &shell : all)
        for (const auto &home : homes)
            for (bool pinned : {true, false}) {
                const std::string key = std::string(shell.name) + (pinned ? " pinned " : " elsewhere ") + std::to_string(home->pins);
                if (!samples.count(key + " with"))
                    continue;
                const double without = median(samples[key + " without"]);
                const double with = median(samples[key + " with"]);
                printf("%-10s %-10s %6d %10.3f %10.3f %8.3f\n", shell.name, pinned ? "pinned" : "elsewhere", home->pins,
                       without, with, with - without);
            }
    return 0;
}
