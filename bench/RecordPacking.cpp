// Writing and reading records as the peers do every frame (hunter events) and
// as the match start and the profiles do (match parameters, trophies).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/TrophyRecord.h"
#include "match/MatchResource.h"

namespace {

constexpr int kRoom = 4096;

EventStatusRecord HitEvent() {
    EventStatusRecord r;
    r.SenderId = 3;
    r.Kind = EventStatusRecord::kHit;
    r.Target = CObjectRef(11, 3);
    r.ItemIndex = 2;
    r.HitValue = 0.75f;
    r.HitKind = 1;
    r.Vector1 = {1.5f, 2.5f, 3.5f};
    r.Vector2 = {0.0f, -1.0f, 0.0f};
    r.HitPart = 6;
    r.HitGrade = 2;
    return r;
}

TrophyRecord Trophy() {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.locationName = "Kansas";
    t.weaponName = "BoltRifle2";
    for (int i = 0; i < 4; ++i) t.hits.push_back({"BoltRifle2", 1, {1, 2, 3}, {0, 0, 1}, 12});
    return t;
}

CMatchResource Resource() {
    CMatchResource r;
    r.parameters.Entry(kParamLocation).text = "Data\\World\\Levels\\Kansas\\Profile.txt";
    return r;
}

// Writes the record, then reads it back into a second one, once per iteration.
template <class R>
void WriteRead(benchmark::State& state, const R& record) {
    std::vector<uint8_t> buffer(kRoom);
    R back;
    for (auto _ : state) {
        const int n = record.Write(buffer.data(), kRoom);
        benchmark::DoNotOptimize(back.Read(buffer.data(), n));
        benchmark::ClobberMemory();
    }
}

void BM_HitEvent(benchmark::State& state) {
    WriteRead(state, HitEvent());
}
void BM_Trophy(benchmark::State& state) {
    WriteRead(state, Trophy());
}
void BM_MatchResource(benchmark::State& state) {
    WriteRead(state, Resource());
}

BENCHMARK(BM_HitEvent);
BENCHMARK(BM_Trophy);
BENCHMARK(BM_MatchResource);

}  // namespace
