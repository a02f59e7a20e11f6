// What a real dedicated server costs a frame: the game's executable is started
// as a dedicated server on 127.0.0.1 (the sample tree with the prey groups
// multiplied, about 200 animals), then 16 real client programs, each in a base
// folder of its own, connect and enter the game as hunters with the sample
// profile's loadout. Once every hunter is in and the match has settled, the
// server's CPU time (every thread's, from the scheduler's own count) is read over
// QR_PROCESS_SECONDS (default 20) and divided by the frames of that time at the
// dedicated server's 30 frames a second. The clients' hunters stand where they
// entered (bench/DedicatedServer.cpp's walk); the server still sends every client
// the animals it sees.
//
//   taskset -c 7 build/bench/bench/bench_DedicatedProcess
// QR_PROCESS_SERVER_CORE=N keeps the server's threads on core N and the clients
// on the other cores the bench may use (as the in-process bench has its core to
// itself; without it the clients' work shares the server's caches and cores).
// QR_PROCESS_CLIENT_CORES=LIST (a list like "2-4" or "2,3,4") puts the clients on
// those cores instead, for instance to keep them off cores other work needs:
//   QR_PROCESS_SERVER_CORE=7 QR_PROCESS_CLIENT_CORES=2-4 taskset -c 2-4,7 ...
// QR_PROCESS_CLIENTS changes the 16 clients (at most 16, the match's limit);
// QR_PROCESS_EXECUTABLE names another build of the game for the server (an older
// one, for a before-and-after); the clients are always this build's.
//
// Counters: cpu_us_per_frame (the server's CPU per 30 Hz frame), cpu_percent (of
// one core), wakeups_per_frame (the times the server gave up its core of its own
// accord, a sleep or a wait, per 30 Hz frame: the main loop sleeps once a frame
// during a match, so a figure well below 1 says the server fell behind its 30
// frames a second and ran frames back to back without sleeping; the CPU per
// 30 Hz frame then counts fewer, longer frames), runqueue_percent (the share of
// the time the server was ready to run but waited for its core: other programs
// on it, a measure of how busy the machine was and of how cold the server's
// caches were at each frame), animals_groups_factor, clients.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessClock.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

constexpr int kProcessGroupFactor = 4;
constexpr double kServerFrameRate = 30.0;

int ProcessClients() {
    const char* text = std::getenv("QR_PROCESS_CLIENTS");
    const int n = text ? std::atoi(text) : 16;
    return n >= 1 && n <= 16 ? n : 16;
}

double ProcessSeconds() {
    const char* text = std::getenv("QR_PROCESS_SECONDS");
    const double s = text ? std::atof(text) : 20.0;
    return s > 1.0 ? s : 20.0;
}

// Puts every thread of the process on the cores of `cores`.
void PinProcess(pid_t pid, const cpu_set_t& cores) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            sched_setaffinity(static_cast<pid_t>(std::atoi(entry->d_name)), sizeof cores, &cores);
    closedir(dir);
}

// The cores of a list like "2-4" or "2,3,5-6"; false when it names none or is
// not one.
bool ParseCoreList(const char* text, cpu_set_t* cores) {
    CPU_ZERO(cores);
    const char* p = text;
    while (*p) {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        long last = first;
        if (end == p)
            return false;
        p = end;
        if (*p == '-') {
            last = std::strtol(p + 1, &end, 10);
            if (end == p + 1)
                return false;
            p = end;
        }
        if (first < 0 || last < first || last >= CPU_SETSIZE)
            return false;
        for (long c = first; c <= last; ++c) CPU_SET(static_cast<int>(c), cores);
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return CPU_COUNT(cores) > 0;
}

// The server's core from QR_PROCESS_SERVER_CORE (-1: none), and the cores the
// clients get: QR_PROCESS_CLIENT_CORES when it is given, else the bench's own
// less the server's.
int ServerCore(cpu_set_t* clientCores) {
    sched_getaffinity(0, sizeof *clientCores, clientCores);
    const char* text = std::getenv("QR_PROCESS_SERVER_CORE");
    const int core = text && *text ? std::atoi(text) : -1;
    if (core < 0 || core >= CPU_SETSIZE || !CPU_ISSET(core, clientCores) ||
        CPU_COUNT(clientCores) < 2)
        return -1;
    CPU_CLR(core, clientCores);
    cpu_set_t listed;
    if (const char* list = std::getenv("QR_PROCESS_CLIENT_CORES");
        list && *list && ParseCoreList(list, &listed) && !CPU_ISSET(core, &listed))
        *clientCores = listed;
    return core;
}

// What the scheduler counts of a process, summed over its threads: the
// nanoseconds it waited ready to run, and its voluntary switches (sleeps and
// waits).
struct ProcessWaits {
    uint64_t runQueueNs = 0;
    uint64_t voluntarySwitches = 0;
};

ProcessWaits ReadProcessWaits(pid_t pid) {
    ProcessWaits waits;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return waits;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        uint64_t run = 0, wait = 0;
        if (std::ifstream schedstat(task + "/schedstat"); schedstat >> run >> wait)
            waits.runQueueNs += wait;
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                waits.voluntarySwitches += std::strtoull(line.c_str() + 24, nullptr, 10);
    }
    closedir(dir);
    return waits;
}

// The sample globals' prey groups, each count multiplied.
void MultiplyPreyGroups(TempBase& base, int factor) {
    const std::string path = "Game/Data/Globals/Profile.txt";
    std::string rest = base.ReadFile(path), out;
    static const std::regex groups(R"((Groups: )(\d+))");
    std::smatch m;
    while (std::regex_search(rest, m, groups)) {
        out += m.prefix().str() + m[1].str() + std::to_string(std::stoi(m[2].str()) * factor);
        rest = m.suffix().str();
    }
    base.WriteFile(path, out + rest);
}

// One client program: connects, waits for the game, enters it.
struct ProcessClient {
    TempBase base;
    std::unique_ptr<CGameProcess> game;
};

bool EnterClient(ProcessClient& client, const std::string& address, const cpu_set_t* cores,
                 std::string* why) {
    client.base.CopySampleTree();
    client.game = std::make_unique<CGameProcess>(
        client.base.Path(), std::vector<std::string>{"-Connect:" + address, "-TerminalInput:1", "-LogDebugs"});
    CGameProcess& c = *client.game;
    if (cores)
        PinProcess(c.Pid(), *cores);
    if (!c.WaitForLogLine("*** Getting tree density information from level \"Kansas\"...")) {
        *why = "a client got no level\n" + c.Report();
        return false;
    }
    c.WriteLine("/EnterGame");
    if (!c.WaitForLogLine(">>> Entered the game.")) {
        *why = "a client did not enter\n" + c.Report();
        return false;
    }
    return true;
}

void BM_DedicatedProcess16Clients(benchmark::State& state) {
    for (auto _ : state) {
        TempBase serverBase;
        serverBase.CopySampleTree();
        MultiplyPreyGroups(serverBase, kProcessGroupFactor);
        const std::string port = std::to_string(FreeUdpPort());
        CGameProcess::Options serverOptions;
        if (const char* other = std::getenv("QR_PROCESS_EXECUTABLE"))
            serverOptions.executable = other;
        CGameProcess server(serverBase.Path(),
                            {"-Dedicated_Server:TRUE", "-NetworkPort:" + port,
                             "-Publish_in_Listwell:false", "-Max_Players:16", "-TerminalInput:1"},
                            serverOptions);
        if (!server.WaitForOutLine(">>> Multi-player match started - dedicated server.")) {
            state.SkipWithError(("the server did not start\n" + server.Report()).c_str());
            return;
        }
        cpu_set_t clientCores;
        const int serverCore = ServerCore(&clientCores);
        if (serverCore >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(serverCore, &one);
            PinProcess(server.Pid(), one);
        }
        const int count = ProcessClients();
        std::vector<std::unique_ptr<ProcessClient>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<ProcessClient>());
            std::string why;
            if (!EnterClient(*clients.back(), "127.0.0.1:" + port,
                             serverCore >= 0 ? &clientCores : nullptr, &why)) {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        // Settle: the last hunters' first messages, the animals' first reactions.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const ProcessWaits startWaits = ReadProcessWaits(server.Pid());
        const uint64_t startNs = ProcessRunNanoseconds(server.Pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(ProcessSeconds()));
        const uint64_t endNs = ProcessRunNanoseconds(server.Pid());
        const ProcessWaits endWaits = ReadProcessWaits(server.Pid());
        const auto end = std::chrono::steady_clock::now();
        const double wall = std::chrono::duration<double>(end - start).count();
        const double cpu = static_cast<double>(endNs - startNs) * 1e-9;
        const double frames = wall * kServerFrameRate;
        state.SetIterationTime(wall);
        state.counters["cpu_us_per_frame"] = cpu / frames * 1e6;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["wakeups_per_frame"] =
            static_cast<double>(endWaits.voluntarySwitches - startWaits.voluntarySwitches) / frames;
        state.counters["runqueue_percent"] =
            100.0 * static_cast<double>(endWaits.runQueueNs - startWaits.runQueueNs) * 1e-9 / wall;
        state.counters["clients"] = count;
        state.counters["animals_groups_factor"] = kProcessGroupFactor;
        for (auto& c : clients) c->game->WriteLine("/Quit");
        for (auto& c : clients) c->game->WaitForExit();
        server.WriteLine("QUIT");
        server.WaitForExit();
    }
}
BENCHMARK(BM_DedicatedProcess16Clients)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
