// A dedicated server's match on the sample level at full size: the real match
// controller hosting on 127.0.0.1, 16 clients joined over real sockets in this
// process, each with its player and a real hunter (the sample profile's hunter
// and loadout: rifle, scope, GPS, calls and the rest, the rifle in hand) that
// walks a scripted circle (a status a frame, as a client's copy sends), and about
// 200 animals of the level's own groups (the sample globals' group counts
// multiplied). One benchmark
// iteration is one simulation step of the server, Update at the dedicated
// server's 30 frames a second; the clients' rounds run between steps, outside the
// measured time.
//
// Counters: the median and the 99th percentile of a step in microseconds (on the
// clock, and on the thread's processor time: on a shared machine the clock also
// counts the time other programs had the core), the bytes the server sent each
// client per second (the transmissions of its three queues as the client's
// transport hands them over; the datagram headers are not counted), the animals
// and hunters in the match, and the resident memory of the whole process (the
// clients' ends included) after the run.
//
// The program's generators start from a fixed seed, so that two builds run the
// same match (for a profiler's comparison). QR_BENCH_PACE=1 runs the measured
// steps at the server's 30 frames a second instead of one after another (joining
// and warming up still run back to back; a run takes about two minutes): each
// step then starts with what the clients, the machine's other programs and its
// other guests left in the caches and predictors over 33 ms, as a real server's
// frame does, and costs what the real program's frame costs
// (bench/DedicatedProcess.cpp). QR_BENCH_PACE=spin waits the rest of each frame in
// a busy loop instead of a sleep: the core never idles, yet the step costs as much
// as after a sleep. QR_BENCH_COLD=1 keeps the steps back to back but walks 64 MB
// of other memory before each (outside the measured time), so every step starts
// with none of the server's data in the caches: the part of that cold start a run
// of seconds can show. datagrams_per_step and bytes_per_datagram count what the
// server put on the wire.
//
// BM_DedicatedServerScaling/<clients>/<group factor> takes the client count and
// the factor the animal groups are multiplied by from its arguments; its
// registered table is 1/4/8/16 clients with factors 1/2/4/8 (about 50, 100, 200
// and 400 animals). Each configuration builds its own server.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/Time.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/net/Client.h"
#include "engine/net/detail/SocketBatch.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/MatchRecords.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"
#include "profile/PlayerProfile.h"
#include "shell/HunterStart.h"
#include "tests/support/PeerBytes.h"
#include "world/LevelAgent.h"

namespace {

constexpr int kDefaultHunters = 16;
constexpr float kServerFrame = 1.0f / 30.0f;
// The sample globals make about 40 animals on the sample level; this many times
// the groups make about 200.
constexpr int kDefaultGroupFactor = 4;
// The item a real hunter walks with: the first of the sample loadout, the rifle.
constexpr int kItemInHand = 0;
// The seed of the program's generators: its match has about 200 animals.
constexpr int32_t kBenchSeed = 115;
constexpr const char* kKansas = "Data\\World\\Levels\\Kansas\\Profile.txt";

using network_play::Bytes;

double ServerResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0;
}

// ---- a client's messages, laid out as the peer protocol reads them
using network_play::Put16;
using network_play::Put8;
using network_play::PutFloat;
using network_play::PutRef;
using network_play::PutText;

void PutHunterStatus(Bytes& b, const vec3& at, float heading) {
    PutFloat(b, at.x);
    PutFloat(b, at.y);
    PutFloat(b, at.z);
    PutFloat(b, heading);
    for (int i = 0; i < 3; ++i) PutFloat(b, 0.0f);  // velocity
    PutFloat(b, 0.0f);                              // pitch
    Put16(b, 0);                                    // flags
    Put8(b, kItemInHand);                           // the rifle in hand
}

Bytes JoinData(const std::string& name) {
    return network_play::JoinData("Quarrow", "1.0", name, "");
}

// QR_BENCH_DIGEST_FRAMES=N: a digest (64-bit FNV-1a) of every transmission the
// clients are handed in the first N measured steps, in order, and the server's
// datagrams in them, written to the error output: two builds that must send the
// same bytes give the same line. The count of datagrams follows the clock as well
// as the steps (the transport's timers run on it), so runs whose steps take longer
// or shorter may differ by a small datagram a client (16 of 10 bytes over 300
// steps, one build giving either count on a quiet or a crowded core); the digest
// of the transmissions does not.
struct WireDigest {
    bool on = false;
    uint64_t hash = 1469598103934665603ull;
    int64_t transmissions = 0;
    int64_t bytes = 0;
    int64_t datagrams = 0;
    int64_t datagramBytes = 0;

    void Add(const uint8_t* data, size_t length) {
        for (size_t i = 0; i < length; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    }
};

WireDigest& BenchDigest() {
    static WireDigest digest;
    return digest;
}

// A queue of a client's end that counts the transmissions it is handed.
class CCountingBuffer : public CPacketBuffer {
public:
    CCountingBuffer(int flag, uint32_t seed, int client, int queue)
        : CPacketBuffer(flag, seed), m_tag{static_cast<uint8_t>(client), static_cast<uint8_t>(queue)} {}
    int PutStampedIncoming(const uint8_t* data, int length,
                           const CTransmissionStamp& stamp) override {
        received += length;
        WireDigest& digest = BenchDigest();
        if (digest.on && length > 0) {
            digest.Add(m_tag, sizeof m_tag);
            digest.Add(data, static_cast<size_t>(length));
            ++digest.transmissions;
            digest.bytes += length;
        }
        return CPacketBuffer::PutStampedIncoming(data, length, stamp);
    }
    int64_t received = 0;

private:
    uint8_t m_tag[2];
};

// One client: the engine's client object with three queues; it joins, makes
// its player and hunter, then sends the hunter's status every frame and throws
// away whatever the server sends.
class CBenchClient {
public:
    CBenchClient(int number, const std::string& address) : m_number(number) {
        for (int i = 0; i < kPeerQueueCount; ++i) {
            m_queues[i] = std::make_unique<CCountingBuffer>(
                PeerQueueFlag(i), PeerQueueSeed(i, "Quarrow", "1.0"), number, i);
            m_queues[i]->Init();
        }
        const Bytes join = JoinData("Hunter" + std::to_string(number));
        m_client.Connect(address.c_str(), join.data(), static_cast<int>(join.size()));
    }
    ~CBenchClient() {
        for (int i = 0; i < kPeerQueueCount; ++i) m_client.AttachQueue(i, nullptr);
        m_client.Disconnect();
    }
    // One round: receive, read the accept, walk, send.
    void Round(int frame) {
        if (!m_client.IsConnected())
            return;
        if (!m_attached) {
            for (int i = 0; i < kPeerQueueCount; ++i) m_client.AttachQueue(i, m_queues[i].get());
            m_attached = true;
        }
        m_client.UpdateIncomingNetworkData();
        ReadQueues();
        if (m_id >= 0 && !m_entered)
            Enter();
        else if (m_entered)
            Walk(frame);
        m_client.UpdateOutgoingNetworkData();
    }
    bool Entered() const { return m_entered; }
    int64_t Received() const {
        int64_t n = 0;
        for (const auto& q : m_queues) n += q->received;
        return n;
    }

private:
    void ReadQueues() {
        for (int q = 0; q < kPeerQueueCount; ++q) {
            CPacketBuffer& queue = *m_queues[q];
            for (int i = 0; q == kQueueConnection && m_id < 0 && i < queue.Count(); ++i) {
                int length = 0;
                const uint8_t* bytes = queue.Take(i, &length);
                ConnectionMessage message;
                if (message.Read(bytes, length, false) == 0 &&
                    message.type == ConnectionMessage::kAccept)
                    m_id = message.connectionId;
            }
            queue.FreeIncoming();
        }
    }
    vec3 Position(int frame) const {
        const float angle = static_cast<float>(frame) * 0.01f + static_cast<float>(m_number);
        const float ring = 150.0f + 40.0f * static_cast<float>(m_number);
        return vec3(std::cos(static_cast<float>(m_number)) * ring + 30.0f * std::cos(angle), 0.0f,
                    std::sin(static_cast<float>(m_number)) * ring + 30.0f * std::sin(angle));
    }
    void Enter() {
        // The hunter of the sample profile, with its loadout.
        CPlayerProfile profile;
        profile.SetDefaults();
        CHunterInitData hunter;
        FillHunterInitData(profile, hunter);
        hunter.Player = CObjectRef(m_id, 0);
        Bytes data(4096);
        data.resize(static_cast<size_t>(hunter.Write(data.data(), static_cast<int>(data.size()))));
        Bytes m;
        Put16(m, 2);
        PutRef(m, m_id, 0);
        Put8(m, kAgentPlayer);
        const std::string name = "Hunter" + std::to_string(m_number);
        PutText(m, name);
        Put8(m, 0);  // no score
        Put8(m, 0);  // no status
        PutRef(m, m_id, 1);
        Put8(m, kAgentHunter);
        m.insert(m.end(), data.begin(), data.end());
        Put8(m, 1);
        PutHunterStatus(m, Position(0), 0.0f);
        Put16(m, 0);  // no event groups
        m_queues[kQueueAgents]->PushOutgoing(m.data(), static_cast<int>(m.size()));
        m_entered = true;
    }
    void Walk(int frame) {
        Bytes m;
        Put16(m, 1);
        PutRef(m, m_id, 1);
        PutHunterStatus(m, Position(frame), std::fmod(static_cast<float>(frame) * 0.6f, 360.0f));
        m_queues[kQueueStatuses]->PushOutgoing(m.data(), static_cast<int>(m.size()));
    }

    int m_number;
    CClient m_client;
    std::unique_ptr<CCountingBuffer> m_queues[kPeerQueueCount];
    bool m_attached = false;
    int m_id = -1;
    bool m_entered = false;
};

// The sample tree in a temporary folder, with the prey groups multiplied.
std::string CopySampleTree(int groupFactor) {
    namespace fs = std::filesystem;
    std::string root = __FILE__;  // <root>/bench/DedicatedServer.cpp
    root = root.substr(0, root.find_last_of('/'));
    root = root.substr(0, root.find_last_of('/'));
    char pattern[] = "/tmp/quarrow-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return "";
    const std::string folder = made;
    std::error_code ec;
    fs::copy(fs::path(root) / "Game", fs::path(folder) / "Game", fs::copy_options::recursive, ec);
    fs::remove(fs::path(folder) / "Game/Data/World/Levels/Kansas/TreeDensity.dat", ec);
    const fs::path globals = fs::path(folder) / "Game/Data/Globals/Profile.txt";
    std::stringstream text;
    text << std::ifstream(globals).rdbuf();
    std::string out, rest = text.str();
    static const std::regex groups(R"((Groups: )(\d+))");
    std::smatch m;
    while (std::regex_search(rest, m, groups)) {
        out += m.prefix().str() + m[1].str() + std::to_string(std::stoi(m[2].str()) * groupFactor);
        rest = m.suffix().str();
    }
    std::ofstream(globals) << out << rest;
    return folder;
}

class CQuietListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int) override { return 0; }
};

// A UDP port on 127.0.0.1 that nothing holds now.
int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

struct DedicatedServer {
    DedicatedServer(int clientCount, int groupFactor) : wanted(clientCount) {
        Program().random.SetSeed(kBenchSeed);
        Program().secondRandom.SetSeed(kBenchSeed);
        folder = CopySampleTree(groupFactor);
        PathResolver::SetBaseFolder(folder);
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
        if (!engine || !Start())
            return;
        const std::string address = "127.0.0.1:" + std::to_string(match->GetNetworkPort());
        for (int i = 0; i < wanted; ++i)
            clients.push_back(std::make_unique<CBenchClient>(i, address));
        for (int i = 0; i < 3000 && Entered() < wanted; ++i) Frame(false);
        // The hunters' copies on the server come with their first messages.
        for (int i = 0; i < 30; ++i) Frame(false);
        for (const auto& [ref, agent] : match->GetLocalPeer()->GetAgents())
            hunters += agent->GetType(-1) == kAgentHunter ? 1 : 0;
        animals = match->GetLevelAgent() ? match->GetLevelAgent()->GetAnimalCount() : 0;
    }
    ~DedicatedServer() {
        clients.clear();
        match.reset();
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        if (engine)
            DestroyZelvo(engine);
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
    bool Start() {
        engine->GetServices()->log->SetOutputMode(CLog::kOutError);
        match = std::make_unique<CHunterEngine>();
        match->SetItemFactory(&items);
        NetworkSettings network;
        InitNetworkSettings(&network);
        network.port = FreeUdpPort();
        if (!match->Setup(engine, "Quarrow", "1.0", network) || !match->Init("QRWONE", nullptr))
            return false;
        match->SetNetworkPeerFactory(&maker);
        ProfileParameterBlock parameters;
        parameters.SetText(kParamLocation, kKansas);
        parameters.SetValue(kParamDedicatedServer, 1);
        parameters.SetValue(kParamMaxPlayers, std::max(wanted, 1));
        parameters.SetValue(kParamPublishInListwell, 0);
        if (!match->StartHosted(nullptr, parameters, &listener, nullptr) ||
            !match->CreateLevelAgent()) {
            std::fprintf(stderr, "the dedicated server's match did not start\n");
            return false;
        }
        return true;
    }
    int Entered() const {
        int n = 0;
        for (const auto& c : clients) n += c->Entered() ? 1 : 0;
        return n;
    }
    void Rounds() {
        for (auto& c : clients) c->Round(frames);
    }
    // One server step between two rounds of the clients; answers the step's
    // time, on the clock and on this thread's processor time (which leaves out
    // the time other programs of a busy machine had the core).
    struct StepTime {
        double wall = 0.0;
        double cpu = 0.0;
    };
    StepTime Frame(bool measured = true) {
        Rounds();
        if (paced && measured) {
            // The rest of a 30 Hz frame: the step's own time is left out. A step
            // that overran (or the first after the unpaced warm-up) starts the
            // next frame from now instead of running steps back to back to catch up.
            const auto now = std::chrono::steady_clock::now();
            next = std::max(next + std::chrono::microseconds(33333), now);
            if (spinning)
                while (std::chrono::steady_clock::now() < next) {
                }
            else
                std::this_thread::sleep_until(next);
        }
        if (cold)
            EmptyCaches();
        const double cpuStart = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        match->Update(kServerFrame);
        const auto end = std::chrono::steady_clock::now();
        const double cpuEnd = ThreadSeconds();
        ++frames;
        Rounds();
        Digest();
        return {std::chrono::duration<double>(end - start).count(), cpuEnd - cpuStart};
    }
    // Starts the digest of the measured steps (QR_BENCH_DIGEST_FRAMES) and writes
    // it once they have run.
    void StartDigest() {
        const char* wanted = std::getenv("QR_BENCH_DIGEST_FRAMES");
        digestUntil = wanted ? frames + std::atoi(wanted) : -1;
        BenchDigest() = WireDigest{};
        BenchDigest().on = digestUntil > frames;
    }
    void Digest() {
        WireDigest& digest = BenchDigest();
        if (!digest.on || frames < digestUntil)
            return;
        digest.on = false;
        std::fprintf(stderr,
                     "digest of %s steps: %016llx, %lld transmissions of %lld bytes, %lld "
                     "datagrams of %lld bytes from the server\n",
                     std::getenv("QR_BENCH_DIGEST_FRAMES"),
                     static_cast<unsigned long long>(digest.hash),
                     static_cast<long long>(digest.transmissions),
                     static_cast<long long>(digest.bytes), static_cast<long long>(digest.datagrams),
                     static_cast<long long>(digest.datagramBytes));
    }
    static double ThreadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    int64_t Received() const {
        int64_t n = 0;
        for (const auto& c : clients) n += c->Received();
        return n;
    }

    // Walks memory larger than the last-level cache, a write a cache line.
    void EmptyCaches() {
        if (coldMemory.empty())
            coldMemory.assign(size_t{64} << 20, 0);
        for (size_t i = 0; i < coldMemory.size(); i += 64) ++coldMemory[i];
    }

    int wanted = 0;
    const bool paced = std::getenv("QR_BENCH_PACE") != nullptr;
    const bool spinning = paced && std::string_view(std::getenv("QR_BENCH_PACE")) == "spin";
    const bool cold = std::getenv("QR_BENCH_COLD") != nullptr;
    std::vector<uint8_t> coldMemory;
    std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
    std::string folder;
    CZelvo* engine = nullptr;
    CItemMaker items;
    std::unique_ptr<CHunterEngine> match;
    CNetworkPeerMaker maker;
    CQuietListener listener;
    std::vector<std::unique_ptr<CBenchClient>> clients;
    int frames = 0;
    int digestUntil = -1;
    int hunters = 0;
    int animals = 0;
};

// The server's datagrams on the wire: every datagram not sent to the server's own
// port is one the server sent (the clients send to that port alone).
int g_serverPort = 0;
int64_t g_serverDatagrams = 0;
int64_t g_serverDatagramBytes = 0;
void CountServerDatagram(ENetSocket, const ENetAddress* to, size_t length) {
    if (to && to->port != g_serverPort) {
        ++g_serverDatagrams;
        g_serverDatagramBytes += static_cast<int64_t>(length);
        if (BenchDigest().on) {
            ++BenchDigest().datagrams;
            BenchDigest().datagramBytes += static_cast<int64_t>(length);
        }
    }
}

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()));
    return samples[at];
}

// The server of a configuration, filled and warmed up once for every run of it: a
// simulated minute for the animals to spread out, see and flee, its steps back to
// back even when the measured ones are paced (QR_BENCH_WARMUP_FRAMES changes the
// 1800 frames, for a profiler's shorter run). Another configuration replaces it.
DedicatedServer& Server(int clients, int groupFactor) {
    static std::unique_ptr<DedicatedServer> server;
    static int builtClients = -1, builtFactor = -1;
    if (!server || builtClients != clients || builtFactor != groupFactor) {
        server.reset();
        server = std::make_unique<DedicatedServer>(clients, groupFactor);
        builtClients = clients;
        builtFactor = groupFactor;
        const char* frames = std::getenv("QR_BENCH_WARMUP_FRAMES");
        const int warmup = frames ? std::atoi(frames) : 60 * 30;
        for (int i = 0; server->hunters == clients && i < warmup; ++i) server->Frame(false);
        server->StartDigest();
    }
    return *server;
}

void MeasureSteps(benchmark::State& state, int clients, int groupFactor, int fewestAnimals) {
    DedicatedServer& server = Server(clients, groupFactor);
    if (server.hunters != clients || server.animals < fewestAnimals) {
        state.SkipWithError("the match did not fill");
        return;
    }
    std::vector<double> steps, cpu;
    const int64_t receivedBefore = server.Received();
    const int framesBefore = server.frames;
    g_serverPort = server.match->GetNetworkPort();
    g_serverDatagrams = g_serverDatagramBytes = 0;
    netlink::SetWireObserver(CountServerDatagram);
    for (auto _ : state) {
        const DedicatedServer::StepTime step = server.Frame();
        state.SetIterationTime(step.wall);
        steps.push_back(step.wall);
        cpu.push_back(step.cpu);
    }
    netlink::SetWireObserver(nullptr);
    const int steps_run = server.frames - framesBefore;
    const double simulated = steps_run * double(kServerFrame);
    state.counters["median_us"] = Percentile(steps, 0.5) * 1e6;
    state.counters["p99_us"] = Percentile(steps, 0.99) * 1e6;
    state.counters["median_cpu_us"] = Percentile(cpu, 0.5) * 1e6;
    state.counters["p99_cpu_us"] = Percentile(cpu, 0.99) * 1e6;
    state.counters["bytes_per_s_per_client"] =
        simulated > 0.0 && clients > 0
            ? double(server.Received() - receivedBefore) / simulated / clients
            : 0.0;
    state.counters["datagrams_per_step"] =
        steps_run > 0 ? double(g_serverDatagrams) / steps_run : 0.0;
    state.counters["bytes_per_datagram"] =
        g_serverDatagrams > 0 ? double(g_serverDatagramBytes) / double(g_serverDatagrams) : 0.0;
    state.counters["animals"] = server.animals;
    state.counters["hunters"] = server.hunters;
    state.counters["resident_MB"] = ServerResidentBytes() / (1024.0 * 1024.0);
}

void BM_DedicatedServerStep16Hunters200Animals(benchmark::State& state) {
    MeasureSteps(state, kDefaultHunters, kDefaultGroupFactor, 150);
}
BENCHMARK(BM_DedicatedServerStep16Hunters200Animals)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->MinTime(3.0);

void BM_DedicatedServerScaling(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const int factor = static_cast<int>(state.range(1));
    MeasureSteps(state, clients, factor, 1);
}
BENCHMARK(BM_DedicatedServerScaling)
    ->ArgNames({"clients", "group_factor"})
    ->ArgsProduct({{1, 4, 8, 16}, {1, 2, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->MinTime(2.0);

}  // namespace
