// A minute of a busy match recorded, and the saving of it: 16 hunters and 200
// deer, every status moving every frame (the most a recording has to write), each
// hunter with an event every sixth frame and each deer with one a second. The
// engine runs at 60 frames a second and the recording samples 15 of them.
//
// BM_RecordMinute: the time to hear and write one minute of frames (the agents
// offered to the recording peer and its frames written to the frame stream), with
// the stream's and the saved file's sizes per minute as counters.
// BM_SaveMinute: the time to save that minute (compression into blocks, summary,
// the file written whole), recorded as fast as the machine goes: the worker that
// compresses full blocks while the recording runs has had almost no time.
// BM_SaveMinuteAtPace: the same minute recorded at the engine's pace (a frame
// every 1/60 s of wall time, the main loop idle in between, as in the program),
// then saved: "longest_frame_ms" is the longest frame of the recording (the
// worker shares the machine), "save_stall_ms" the frame that saves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalStatus.h"
#include "agents/HunterInitData.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/core/Time.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/Peer.h"
#include "match/RemoteRecordingPeer.h"

namespace {

constexpr int kRecordedHunters = 16;
constexpr int kRecordedDeer = 200;
constexpr int kEngineRate = 60;
constexpr int kFramesPerMinute = 60 * kEngineRate;
constexpr const char* kFile = "Rec\\bench.rec";

double g_now = 1000.0;
double FakeNow() {
    return g_now;
}

class CRecordingQuietListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int) override { return 0; }
};

// A hunter or a deer that moves every frame.
class CRecordedMovingAgent : public CAgent {
public:
    CRecordedMovingAgent(const CObjectRef& ref, int kind) : CAgent(nullptr), m_kind(kind) {
        SetRef(ref);
        if (kind == kAgentHunter) {
            CHunterInitData data;
            data.Player = CObjectRef(ref.id, 0);
            data.Model = "Data\\Hunters\\Hunter1\\Hunter.j3d";
            Init(&data, 1);
            SetOwnStatus(std::make_unique<CHunterStatus>());
        } else {
            CAnimalInitData data;
            Init(&data, 1);
            SetOwnStatus(std::make_unique<CDeerStatus>());
        }
    }
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    void Step(int frame) {
        auto* status = static_cast<CMovableStatus*>(GetStatus());
        const float t = static_cast<float>(frame) / kEngineRate;
        status->Position = vec3(t * 1.5f, 1.0f, static_cast<float>(GetRef().index) + t);
        status->Heading = static_cast<float>(frame % 360);
        status->Velocity = vec3(1.5f, 0.0f, 1.0f);
        if (m_kind == kAgentHunter && frame % 6 == 0) {
            auto record = std::make_unique<EventStatusRecord>();
            record->SenderId = GetRef().id;
            record->Kind = EventStatusRecord::kReload;
            PostEvent(std::move(record));
        } else if (m_kind != kAgentHunter && (frame + GetRef().index) % kEngineRate == 0) {
            PostEvent(std::make_unique<CAnimalEvent>());
        }
    }

private:
    int m_kind;
};

// A hosted match that keeps the clocks the recording reads, in a folder of its own.
struct Bench {
    CZelvo* engine = nullptr;
    CItemMaker items;
    std::unique_ptr<CHunterEngine> match;
    CRecordingQuietListener listener;
    CPlayerInitData player;
    std::string recFolder;
    std::vector<std::unique_ptr<CRecordedMovingAgent>> agents;
    int frame = 0;
};

Bench& TheBench() {
    static Bench* bench = [] {
        auto* b = new Bench();
        char folder[] = "/tmp/qr_bench_rec_XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return b;
        b->recFolder = std::string(folder) + "/Game/Rec";
        std::filesystem::create_directories(b->recFolder);
        PathResolver::SetBaseFolder(folder);
        SetTimeSource(&FakeNow);
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        b->engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 1, nullptr);
        if (!b->engine)
            return b;
        b->engine->GetServices()->log->SetOutputMode(0);
        b->match = std::make_unique<CHunterEngine>();
        b->match->SetItemFactory(&b->items);
        NetworkSettings network;
        InitNetworkSettings(&network);
        network.port = 0;
        b->player.Name = "Bench";
        ProfileParameterBlock parameters;
        parameters.SetText(kParamLocation, "Kansas");
        parameters.SetValue(kParamPublishInListwell, 0);
        if (b->match->Setup(b->engine, "Quarrow", "1.0", network) != 1 ||
            b->match->StartHosted(&b->player, parameters, &b->listener, nullptr) != 1) {
            b->match.reset();
            return b;
        }
        for (int i = 0; i < kRecordedHunters; ++i)
            b->agents.push_back(std::make_unique<CRecordedMovingAgent>(CObjectRef(i, 1), kAgentHunter));
        for (int i = 0; i < kRecordedDeer; ++i)
            b->agents.push_back(
                std::make_unique<CRecordedMovingAgent>(CObjectRef(-1, 100 + i), kAgentDeer));
        return b;
    }();
    return *bench;
}

// One engine frame of the match, heard by the recording.
void RecordFrame(Bench& b, CRemoteRecordingPeer& peer) {
    g_now += 1.0 / kEngineRate;
    b.match->Update(1.0f / kEngineRate);
    peer.FlushIncomingData();
    for (auto& agent : b.agents) agent->Step(b.frame);
    for (auto& agent : b.agents) peer.CollectAgentUpdates(agent.get());
    peer.FlushOutgoingData();
    for (auto& agent : b.agents) agent->ClearEvents();
    ++b.frame;
}

bool StartMinute(Bench& b, CRemoteRecordingPeer& peer) {
    if (!peer.StartGameRecording(kFile))
        return false;
    for (auto& agent : b.agents) peer.AnnounceNewAgent(agent.get());
    return true;
}

uintmax_t SizeOf(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

void BM_RecordMinute(benchmark::State& state) {
    Bench& b = TheBench();
    if (!b.match) {
        state.SkipWithError("no match");
        return;
    }
    double streamBytes = 0.0, fileBytes = 0.0;
    for (auto _ : state) {
        CRemoteRecordingPeer peer(kRecordingPeerId, *b.match);
        if (!StartMinute(b, peer)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        for (int i = 0; i < kFramesPerMinute; ++i) RecordFrame(b, peer);
        state.PauseTiming();
        streamBytes = static_cast<double>(SizeOf(b.recFolder + "/bench.rec.temp_rec"));
        peer.SaveGameRecording(1);
        fileBytes = static_cast<double>(SizeOf(b.recFolder + "/bench.rec"));
        state.ResumeTiming();
    }
    state.counters["stream_KB_per_minute"] = streamBytes / 1024.0;
    state.counters["file_KB_per_minute"] = fileBytes / 1024.0;
}
BENCHMARK(BM_RecordMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveMinute(benchmark::State& state) {
    Bench& b = TheBench();
    if (!b.match) {
        state.SkipWithError("no match");
        return;
    }
    double fileBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        CRemoteRecordingPeer peer(kRecordingPeerId, *b.match);
        if (!StartMinute(b, peer)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        for (int i = 0; i < kFramesPerMinute; ++i) RecordFrame(b, peer);
        state.ResumeTiming();
        peer.SaveGameRecording(1);
        state.PauseTiming();
        fileBytes = static_cast<double>(SizeOf(b.recFolder + "/bench.rec"));
        state.ResumeTiming();
    }
    state.counters["file_KB"] = fileBytes / 1024.0;
}
BENCHMARK(BM_SaveMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveMinuteAtPace(benchmark::State& state) {
    Bench& b = TheBench();
    if (!b.match) {
        state.SkipWithError("no match");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double longest = 0.0, stall = 0.0;
    for (auto _ : state) {
        CRemoteRecordingPeer peer(kRecordingPeerId, *b.match);
        if (!StartMinute(b, peer)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        auto due = Clock::now();
        for (int i = 0; i < kFramesPerMinute; ++i) {
            due += std::chrono::microseconds(1000000 / kEngineRate);
            const auto begun = Clock::now();
            RecordFrame(b, peer);
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            std::this_thread::sleep_until(due);
        }
        const auto begun = Clock::now();
        peer.SaveGameRecording(1);
        stall = std::max(stall,
                         std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["save_stall_ms"] = stall;
    state.counters["file_KB"] = static_cast<double>(SizeOf(b.recFolder + "/bench.rec")) / 1024.0;
}
BENCHMARK(BM_SaveMinuteAtPace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
