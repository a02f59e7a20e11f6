// The software framebuffer at 1024 x 768: clearing it and presenting it
// through a gamma ramp, a frame that changes every time (so it is drawn), and
// an idle frame that repeats the last one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"

namespace {

struct Screen {
    Screen() {
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        tagSetupData setup;
        const uint32_t fields[3] = {1024, 768, 32};
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 4; ++i)
                setup.bytes[f * 4 + i] = static_cast<uint8_t>(fields[f] >> (8 * i));
        const float gamma = 0.7f;  // not neutral: the ramp is applied
        std::memcpy(setup.bytes + 24, &gamma, 4);
        engine = CreateZelvo("bench", "Game", nullptr, nullptr, nullptr, 0, &setup);
        grfx = engine ? engine->GetServices()->grfx : nullptr;
    }
    ~Screen() { DestroyZelvo(engine); }
    CZelvo* engine = nullptr;
    CGrfx* grfx = nullptr;
};

// A new colour each frame; the presented image is read, so it is made each time.
void BM_ClearAndPresentChangingFrame(benchmark::State& state) {
    Screen s;
    if (!s.grfx) {
        state.SkipWithError("no engine");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        s.grfx->FillScreen(0, 1, i & 255, 40, 80);
        s.grfx->ShowVirtualScreen();
        benchmark::DoNotOptimize(s.grfx->GetPresentedImage().data());
        ++i;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 4);
}
BENCHMARK(BM_ClearAndPresentChangingFrame);

// The same black frame again and again, nothing reads the presented image: what
// an idle headless game draws.
void BM_ClearAndPresentIdleFrame(benchmark::State& state) {
    Screen s;
    if (!s.grfx) {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state) {
        s.grfx->FillScreen(0, 1, 0, 0, 0);
        s.grfx->ShowVirtualScreen();
    }
}
BENCHMARK(BM_ClearAndPresentIdleFrame);

// A console-like frame: a smooth blit over the top half of the screen with
// texture coordinates that drift every frame, read back (as a window shows it),
// so every frame is drawn.
void BM_DriftingSmoothBlit(benchmark::State& state) {
    Screen s;
    if (!s.grfx) {
        state.SkipWithError("no engine");
        return;
    }
    const int tex = 0;  // the engine's own checkerboard
    int i = 0;
    for (auto _ : state) {
        const float d = 0.001f * float(i++);
        const float uv[8] = {d, 2 + d, 2 + d, 2 + d, 2 + d, d, d, d};
        s.grfx->FillScreen(0, 1, 0, 0, 0);
        s.grfx->Blit2D(tex, 0, 0, 1024, 384, 200, 1, 255, 255, 255, 0, uv, 0, 20, 20, 20, 1);
        s.grfx->ShowVirtualScreen();
        benchmark::DoNotOptimize(s.grfx->GetFramebuffer().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 384);
}
BENCHMARK(BM_DriftingSmoothBlit);

}  // namespace
