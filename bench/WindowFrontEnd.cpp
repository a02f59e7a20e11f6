// The windowed front-end's costs: presenting a 1024 x 768 frame in the window
// (SDL's dummy video driver with its software renderer, so no display is
// needed: the picture is converted and copied into the window's own pixels),
// and the mixer's cost per second of sound.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/WindowFrontEnd.h"
#include "engine/gfx/detail/SoundMixer.h"

namespace {

// The setup of a 1024 x 768 mode at a neutral gamma.
tagSetupData Mode1024() {
    tagSetupData setup;
    const uint32_t fields[3] = {1024, 768, 32};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i)
            setup.bytes[f * 4 + i] = static_cast<uint8_t>(fields[f] >> (8 * i));
    const float gamma = 0.5f;
    std::memcpy(setup.bytes + 24, &gamma, 4);
    return setup;
}

struct WindowScreen {
    WindowScreen() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        tagFrontEndOptions options;
        options.terminal = 0;
        options.window = 1;
        SetFrontEndOptions(options);
        const tagSetupData setup = Mode1024();
        engine = CreateZelvo("bench", "Game", nullptr, nullptr, nullptr, 0, &setup);
        grfx = engine ? engine->GetServices()->grfx : nullptr;
    }
    ~WindowScreen() { DestroyZelvo(engine); }
    CZelvo* engine = nullptr;
    CGrfx* grfx = nullptr;
};

// One present of a frame that changes every time (a new fill each frame): the
// framebuffer drawn, through the gamma ramp, into the window.
void BM_PresentFrameInWindow(benchmark::State& state) {
    WindowScreen s;
    if (!s.grfx || !s.engine->GetWindowFrontEnd()) {
        state.SkipWithError("no window");
        return;
    }
    int colour = 0;
    for (auto _ : state) {
        s.grfx->FillScreen(0, 1, colour & 255, 40, 80);
        s.grfx->ShowVirtualScreen();
        ++colour;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFrameInWindow)->Unit(benchmark::kMillisecond);

// The same frame without a window: what the window adds is the difference.
void BM_PresentFrameHeadless(benchmark::State& state) {
    tagFrontEndOptions options;
    options.terminal = 0;
    SetFrontEndOptions(options);
    const tagSetupData setup = Mode1024();
    CZelvo* engine = CreateZelvo("bench", "Game", nullptr, nullptr, nullptr, 0, &setup);
    CGrfx* grfx = engine->GetServices()->grfx;
    grfx->GetPresentedImage();  // made at every present, as with a window
    int colour = 0;
    for (auto _ : state) {
        grfx->FillScreen(0, 1, colour & 255, 40, 80);
        grfx->ShowVirtualScreen();
        ++colour;
    }
    DestroyZelvo(engine);
}
BENCHMARK(BM_PresentFrameHeadless)->Unit(benchmark::kMillisecond);

// One second of sound (44100 stereo frames, mixed in the main loop's blocks of
// 4096) with `voices` sounds playing: mono 22050 Hz effects, resampled, each
// with its own levels, half of them looping, and one stereo stream.
void BM_MixOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto mono = std::make_shared<CPcmData>();
    mono->rate = 22050;
    mono->channels = 1;
    for (int i = 0; i < 22050 * 4; ++i) mono->samples.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
    auto stereo = std::make_shared<CPcmData>();
    stereo->rate = 44100;
    stereo->channels = 2;
    stereo->samples.assign(44100 * 2 * 4, 1000);
    std::vector<int16_t> block(4096 * 2);
    for (auto _ : state) {
        state.PauseTiming();
        CSoundMixer mixer(44100);
        mixer.Play(0, stereo, 0, 0.0, true, LevelsOf(-300, 0, 1.0f));
        for (int v = 1; v < voices; ++v)
            mixer.Play(v, mono, v * 7, 22050.0 * (0.9 + 0.01 * v), v % 2 == 0,
                       LevelsOf(-100 * v, (v * 1500) % 8000 - 4000, 0.8f));
        state.ResumeTiming();
        for (int done = 0; done < 44100; done += 4096) {
            const int n = std::min(4096, 44100 - done);
            mixer.Render(block.data(), n);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
