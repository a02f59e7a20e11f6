// The byte scrambler: a transmission scrambled again and again from one seed
// (what a packet queue does), and runs from a new seed every time.
#include "common/Scrambler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void BM_ScrambleFixedSeed(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x42);
    CScrambler s;
    for (auto _ : state) {
        s.Scramble(0x51A7E000u, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleFixedSeed)->Arg(512)->Arg(51200)->Arg(65536);

void BM_ScrambleNewSeeds(benchmark::State& state) {
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x42);
    CScrambler s;
    uint32_t seed = 1;
    for (auto _ : state) {
        s.Scramble(CScrambler::MakeSeed(seed++, 0x51A7E), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleNewSeeds)->Arg(512)->Arg(65536);

}  // namespace
