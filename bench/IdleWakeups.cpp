// What an idle program costs: the real executable is started headless with no
// match running (a dedicated server with no client, a player's copy at its main
// menu), left to settle, then watched for a while (QR_IDLE_SECONDS, default 60):
// its CPU time (every thread's, from the scheduler's own count) and its main
// thread's wake-ups. Side by side, over the same seconds, an empty loop that only
// sleeps and wakes at the same rate shows what the wake-ups alone cost on this
// machine. Reported as counters: cpu_percent, wakeups_per_s, empty_loop_percent.
//
//   taskset -c 1 build/release/bench/bench_IdleWakeups
//   QR_IDLE_SECONDS=10 build/release/bench/bench_IdleWakeups --benchmark_filter=Dedicated
// QR_IDLE_EXECUTABLE names another build of the game to watch (an older one, for
// a before-and-after in one run).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessClock.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

CGameProcess::Options IdleProcessOptions() {
    CGameProcess::Options options;
    if (const char* other = std::getenv("QR_IDLE_EXECUTABLE"))
        options.executable = other;
    return options;
}

double IdleSeconds() {
    const char* text = std::getenv("QR_IDLE_SECONDS");
    const double s = text ? std::atof(text) : 60.0;
    return s > 0.5 ? s : 60.0;
}

// Context switches of the process's main thread: each is one sleep ended.
uint64_t MainThreadSwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    uint64_t total = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        uint64_t n = 0;
        words >> key >> n;
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:")
            total += n;
    }
    return total;
}

struct Reading {
    uint64_t ns = 0, switches = 0;
    std::chrono::steady_clock::time_point at;
};

Reading Read(pid_t pid) {
    return {ProcessRunNanoseconds(pid), MainThreadSwitches(pid), std::chrono::steady_clock::now()};
}

// A child that does nothing but sleep `interval` and wake, for `seconds`.
pid_t StartEmptyLoop(double interval, double seconds) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    timespec pause{};
    pause.tv_sec = static_cast<time_t>(interval);
    pause.tv_nsec = static_cast<long>((interval - static_cast<double>(pause.tv_sec)) * 1e9);
    while (std::chrono::steady_clock::now() < end) nanosleep(&pause, nullptr);
    _exit(0);
}

// Watches the running program for the idle seconds, with the empty loop at the
// program's wake-up rate (measured over the first two seconds) beside it.
void Watch(benchmark::State& state, CGameProcess& game) {
    const double seconds = IdleSeconds();
    // Settle: start-up work (loading, the first frames) is not idle time.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Reading probe = Read(game.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Reading probeEnd = Read(game.Pid());
    const double probeRate = static_cast<double>(probeEnd.switches - probe.switches) / 2.0;
    const double interval = probeRate > 0.5 ? 1.0 / probeRate : 2.0;

    const Reading start = Read(game.Pid());
    const pid_t empty = StartEmptyLoop(interval, seconds);
    const uint64_t emptyStart = ProcessRunNanoseconds(empty);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const Reading end = Read(game.Pid());
    const uint64_t emptyEnd = ProcessRunNanoseconds(empty);
    int status = 0;
    waitpid(empty, &status, 0);

    const double wall = std::chrono::duration<double>(end.at - start.at).count();
    const double cpu = static_cast<double>(end.ns - start.ns) * 1e-9;
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["wakeups_per_s"] = static_cast<double>(end.switches - start.switches) / wall;
    state.counters["empty_loop_percent"] =
        100.0 * static_cast<double>(emptyEnd - emptyStart) * 1e-9 / wall;
    state.counters["empty_loop_wakeups_per_s"] = 1.0 / interval;
    game.WriteLine("/Quit");
    game.WaitForExit();
}

void BM_IdleDedicatedServer(benchmark::State& state) {
    for (auto _ : state) {
        TempBase base;
        base.CopySampleTree();
        const std::vector<std::string> options = {
            "-Dedicated_Server:TRUE", "-NetworkPort:" + std::to_string(FreeUdpPort()),
            "-Publish_in_Listwell:false", "-TerminalInput:1"};
        CGameProcess game(base.Path(), options, IdleProcessOptions());
        if (!game.WaitForOutLine(">>> Multi-player match started - dedicated server.")) {
            state.SkipWithError(("the server did not start\n" + game.Report()).c_str());
            return;
        }
        Watch(state, game);
    }
}
BENCHMARK(BM_IdleDedicatedServer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdlePlayerConsole(benchmark::State& state) {
    for (auto _ : state) {
        TempBase base;
        base.CopySampleTree();
        CGameProcess game(base.Path(), {"-Headless", "-TerminalInput:1"}, IdleProcessOptions());
        if (!game.WaitForLogLine("A default player profile named \"Player\" was created.")) {
            state.SkipWithError(("the program did not start\n" + game.Report()).c_str());
            return;
        }
        Watch(state, game);
    }
}
BENCHMARK(BM_IdlePlayerConsole)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
