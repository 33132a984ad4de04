// One session scan against one run of `ps axwwe -o comm=,args=` (what a listing of every
// process with its environment costs on Linux), with this machine's own processes and with a
// few thousand idle ones added; prints both and their ratio. The scan as the app runs it, with
// each counted session's folder and start, is measured beside the count alone.
#include "idle_processes.h"
#include "status/session_scan.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const char *const psPath = "/bin/ps";
IdleProcesses idle;

int idleCount()
{
    const int wanted = std::atoi(qgetenv("TANDREL_BENCH_IDLE").constData());
    return wanted > 0 ? wanted : 3000;
}

QByteArray runPs()
{
    QProcess ps;
    ps.setStandardErrorFile(QProcess::nullDevice());
    ps.start(QString::fromLatin1(psPath), {QStringLiteral("axwwe"), QStringLiteral("-o"), QStringLiteral("comm=,args=")});
    ps.waitForStarted(-1);
    QByteArray output;
    while (ps.waitForReadyRead(-1))
        output += ps.readAllStandardOutput();
    ps.waitForFinished(-1);
    return output + ps.readAllStandardOutput();
}

bool setUpTable(benchmark::State &state, int extra)
{
    if (idle.size() == extra)
        return true;
    if (!idle.resize(extra)) {
        state.SkipWithError("could not start the idle processes");
        return false;
    }
    return true;
}

void scan(benchmark::State &state, int extra)
{
    if (!setUpTable(state, extra))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionScan::agySessions());
}

void scanWithDetail(benchmark::State &state, int extra)
{
    if (!setUpTable(state, extra))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionScan::agySessionsWithDetail());
}

void ps(benchmark::State &state, int extra)
{
    if (!QFileInfo(QString::fromLatin1(psPath)).isExecutable()) {
        state.SkipWithError("no /bin/ps (Debian package procps)");
        return;
    }
    if (!setUpTable(state, extra))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(runPs());
}

// The same listing followed by the line rules: the whole scan as a ps-based listing would do it.
void psWithRules(benchmark::State &state, int extra)
{
    if (!setUpTable(state, extra))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionScan::countListing(runPs()));
}

// Console output as usual, plus the median time of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> milliseconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
};

}

int main(int argc, char **argv)
{
    const int extra = idleCount();
    const std::string own = "own processes";
    const std::string many = std::to_string(extra) + " extra idle processes";
    const auto add = [](const std::string &name, void (*function)(benchmark::State &, int), int count) {
        benchmark::RegisterBenchmark(name.c_str(), function, count)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    add("scan/" + own, scan, 0);
    add("scan+detail/" + own, scanWithDetail, 0);
    add("ps/" + own, ps, 0);
    add("ps+rules/" + own, psWithRules, 0);
    add("scan/" + many, scan, extra);
    add("scan+detail/" + many, scanWithDetail, extra);
    add("ps/" + many, ps, extra);
    add("ps+rules/" + many, psWithRules, extra);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    idle.stop();
    benchmark::Shutdown();

    std::printf("\n%-32s %10s %16s %10s %8s\n", "process table", "scan ms", "scan+detail ms", "ps ms", "scan/ps");
    for (const std::string &table : {own, many}) {
        const auto scanTime = reporter.milliseconds.find("scan/" + table);
        const auto detailTime = reporter.milliseconds.find("scan+detail/" + table);
        const auto psTime = reporter.milliseconds.find("ps/" + table);
        if (scanTime == reporter.milliseconds.end() || detailTime == reporter.milliseconds.end()
            || psTime == reporter.milliseconds.end())
            continue;
        std::printf("%-32s %10.3f %16.3f %10.3f %8.3f\n", table.c_str(), scanTime->second, detailTime->second,
                    psTime->second, scanTime->second / psTime->second);
    }
    return 0;
}
