// One frame of the 3D view at 1024 x 768 on the sample level (Game/ of the source
// tree), drawn by the renderer on its headless context (Mesa's software driver,
// its threads as LP_NUM_THREADS says) from the hunter's start view of the aimed
// hunt (the camera the screenshot of tests/scenarios/RenderScenarioTest.cpp
// logs): the sky, the terrain, every tree of the level, the ground cover grown
// around the hunter, the level's objects, three deer walking on their skeletons
// and the hunter's arms and rifle; the picture is read back as the game reads it.
// Counters: the median and 99th percentile of the frame times (milliseconds),
// the median processor time of a frame over all the program's threads (the
// driver's included; the figure to compare on a busy machine), the median of
// the calling thread's share of it (`main_ms`: the GL calls, the driver's
// vertex work and binning, the read-back) and of the frame's critical path
// (`path_ms`: the calling thread's time plus the busiest driver thread's,
// which draws its tiles after the binning: the wall time of a frame on a
// machine with a core for each thread, which a busy machine cannot show), the draw
// calls, triangles and instances of a frame, and the fragments that passed the
// depth test in one more frame, untimed (the driver's sample counter; over the
// picture's 786,432 pixels the overdraw, a figure the machine's load does not
// move).
//
// Beside it, the same view as the game's frame draws it, in one run: through an
// engine's scene drawer into its graphics service, presented. `GameFrameInWindow`
// draws in the window's own OpenGL context (on the X server DISPLAY names, Xvfb
// with Mesa's GLX at 1024 x 768: the view into a texture, the interface's
// framebuffer uploaded over it, the swap); `GameFrameHeadless` as "-Render"
// does (the headless EGL context, the view read back into the framebuffer's
// books). Counters: the median and 99th percentile of the frame times, the
// median of the present's share of them (`present_ms`: in the window the
// driver finishes the view there, then the interface's upload, the pass that
// puts it over the view and the swap) and the median processor time of a
// frame (the X server's not counted). Run them with
// `--benchmark_filter=GameFrame` (they run first; the start view's own renderer
// is made after them).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/SampleLevel.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/RenderContext.h"
#include "engine/gfx/WindowFrontEnd.h"
#include "engine/gfx/detail/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "world/DynamicObjects.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
const vec3 kEye(97.64f, 65.78f, 24.81f);
const vec3 kForward(-0.2449f, 0.0f, 0.9696f);

struct Deer {
    const char* model;
    const char* walk;
    vec3 at;
    float yaw;
};
// The buck and two does where the aimed hunt has them, and a fawn nearer.
const Deer kDeer[] = {
    {"Data\\Animals\\Whitetail\\Male\\Buck.j3d", "Data\\Animals\\Whitetail\\Male\\Anim\\walk.skl",
     vec3(-66, 0, 651), 180},
    {"Data\\Animals\\Whitetail\\Female\\Doe.j3d",
     "Data\\Animals\\Whitetail\\Female\\Anim\\walk.skl", vec3(-20, 0, 640), 90},
    {"Data\\Animals\\Whitetail\\Female\\Doe.j3d",
     "Data\\Animals\\Whitetail\\Female\\Anim\\walk.skl", vec3(-700, 0, 220), 40},
    {"Data\\Animals\\Whitetail\\Fawn\\Fawn.j3d", "Data\\Animals\\Whitetail\\Fawn\\Anim\\walk.skl",
     vec3(40, 0, 420), 250},
};

struct SampleView : CSampleLevel {
    SampleView() {
        if (!level)
            error = "no sample level";
        else
            Furnish();
    }
    // The view's own renderer on the headless context, made on first use.
    CSceneRenderer* Renderer() {
        if (!renderer && error.empty()) {
            std::unique_ptr<CRenderContext> gl = CreateHeadlessRenderContext(&error);
            renderer = gl ? CSceneRenderer::Create(std::move(gl), nullptr, &error) : nullptr;
        }
        return renderer.get();
    }

    void Furnish();
    void Animate(int frame);

    std::unique_ptr<CDynamicObjects> cover;
    std::unique_ptr<CSceneRenderer> renderer;
    std::vector<std::pair<int, int>> walkers;  // object, animation resource
    std::string error;
};

void SampleView::Furnish() {
    CCamera& camera = world->GetCamera();
    camera.SetViewport(0, 0, kWidth, kHeight);
    mat3 frame;
    CreateUVNFromDirUp(&frame, kForward, vec3(0, 1, 0));
    camera.SetPosition(kEye);
    camera.SetOrientation(frame);
    camera.SetFOV(60.0f);
    world->SetViewDistance(9000.0f, 1.0f);
    level->UpdateSky(0.05f, 0.0f, 0.0f);
    for (const Deer& d : kDeer) {
        mat3 pose;
        AnglesDegToUVN(0.0f, d.yaw, 0.0f, &pose);
        const vec3 at(d.at.x, level->GetTerrainHeight(d.at.x, d.at.z, 0), d.at.z);
        const int id = world->CreateObject(d.model, at, pose);
        walkers.push_back({id, world->LoadResource(d.walk)});
    }
    // The hunter's arms and rifle before the eye.
    const vec3 hands = kEye + vec3(0, -1.0f, 0) + kForward * 2.0f;
    world->CreateObject("Data\\Hunters\\Common\\Hands\\Hands.j3d", hands, frame);
    world->CreateObject("Data\\Weapons\\BoltRifle2\\BoltRifle2.j3d",
                        hands + frame.u * 3.0f + vec3(0, -2.0f, 0), frame);
    cover = std::make_unique<CDynamicObjects>(*world);
    for (const CDynamicObjectProfile& kind : profile->GetDynamicObjectKinds())
        cover->AddDynamicObjectProfile(kind);
    if (!cover->CreateDynamicObjects(level))
        error = cover->GetError();
}

void SampleView::Animate(int frame) {
    for (const auto& [id, anim] : walkers) {
        C3DObject* o = world->GetObject(id);
        CSkeletonController* s = o ? o->GetSkeletonController() : nullptr;
        const CResource* walk = world->GetResource(anim);
        if (!s || !walk)
            continue;
        CAnimBindingPtr binding = s->TranslateBones(walk);
        const int frames = std::max(1, walk->GetFrameCount());
        s->ApplyBonesFrames(binding.get(), walk, frame % frames, (frame + 1) % frames, 0.5f, 1.0f);
    }
}

// The processor time of every thread of the program (the driver's too), in
// milliseconds: what a frame costs whatever else the machine runs.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The processor time of one thread of the program by its id (the kernel's
// clock of a thread, as the C library makes it for its own threads).
double ThreadCpuMs(pid_t tid) {
    const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6u);
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0.0;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The processor time of each thread of the program now, by thread id.
std::vector<std::pair<pid_t, double>> ThreadTimes() {
    std::vector<std::pair<pid_t, double>> times;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.') {
                const pid_t tid = pid_t(std::atoi(e->d_name));
                times.push_back({tid, ThreadCpuMs(tid)});
            }
        closedir(dir);
    }
    return times;
}

// The calling thread's time and the busiest other thread's between two readings.
std::pair<double, double> PathMs(const std::vector<std::pair<pid_t, double>>& before,
                                 const std::vector<std::pair<pid_t, double>>& after) {
    const pid_t self = pid_t(gettid());
    double own = 0.0, busiest = 0.0;
    for (const auto& [tid, ms] : after) {
        double start = 0.0;
        for (const auto& [t0, ms0] : before)
            if (t0 == tid)
                start = ms0;
        if (tid == self)
            own = ms - start;
        else
            busiest = std::max(busiest, ms - start);
    }
    return {own, busiest};
}

SampleView& ViewSample() {
    static SampleView s;
    return s;
}

// An engine of a player's copy at 1024 x 768 (neutral gamma), with a window on
// the display or headless with "-Render"; its scene drawer is the renderer.
CZelvo* MakeGameEngine(bool window) {
    tagSetupData setup;
    const uint32_t fields[3] = {kWidth, kHeight, 32};
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) setup.bytes[f * 4 + i] = uint8_t(fields[f] >> (8 * i));
    const float gamma = 0.5f;
    std::memcpy(setup.bytes + 24, &gamma, 4);
    tagFrontEndOptions options;
    options.terminal = 0;
    options.window = window ? 1 : 0;
    options.windowed = 1;
    SetFrontEndOptions(options);
    tagRenderOptions render;
    render.headless = !window;
    SetRenderOptions(render);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return CreateZelvo("bench", "Game", nullptr, nullptr, nullptr, 0, &setup);
}

// The game's frame of the start view on an engine: the view drawn as the match
// draws scene 0 over the whole picture, then presented.
void GameFrames(benchmark::State& state, bool window) {
    SampleView& s = ViewSample();
    if (window && !IsDisplayNamed()) {
        state.SkipWithError("no display: run it on an X server (DISPLAY)");
        return;
    }
    CZelvo* engine = s.error.empty() ? MakeGameEngine(window) : nullptr;
    CSceneDrawer* drawer = engine ? engine->GetServices()->engine->GetSceneDrawer() : nullptr;
    if (!drawer || (window && !engine->GetWindowFrontEnd())) {
        state.SkipWithError(s.error.empty() ? "no renderer on this engine" : s.error.c_str());
        DestroyZelvo(engine);
        return;
    }
    CGrfx* grfx = engine->GetServices()->grfx;
    CDrawRecord record;
    record.fov = 60.0f;
    std::vector<double> ms, cpu, present;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        s.Animate(frame++);
        s.cover->UpdateDynamicObjects();
        drawer->DrawScene(*s.world, record);
        const auto mid = std::chrono::steady_clock::now();
        grfx->ShowVirtualScreen();
        present.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mid)
                .count());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(ProcessCpuMs() - cpuStart);
    }
    DestroyZelvo(engine);
    for (std::vector<double>* v : {&ms, &cpu, &present}) std::sort(v->begin(), v->end());
    state.counters["present_ms"] = present[present.size() / 2];
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["cpu_ms"] = cpu[cpu.size() / 2];
}

void BM_GameFrameInWindow(benchmark::State& state) {
    GameFrames(state, true);
}
BENCHMARK(BM_GameFrameInWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_GameFrameHeadless(benchmark::State& state) {
    GameFrames(state, false);
}
BENCHMARK(BM_GameFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SceneRenderStartView(benchmark::State& state) {
    SampleView& s = ViewSample();
    if (!s.Renderer() || !s.error.empty()) {
        state.SkipWithError(s.error.empty() ? "no renderer" : s.error.c_str());
        return;
    }
    std::vector<double> ms, cpu, own, path;
    int frame = 0;
    for (auto _ : state) {
        const std::vector<std::pair<pid_t, double>> threadsBefore = ThreadTimes();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuMs();
        s.Animate(frame++);
        s.cover->UpdateDynamicObjects();
        std::shared_ptr<CPixelImage> image =
            s.renderer->RenderImage(*s.world, 0, kWidth, kHeight, 60.0f);
        benchmark::DoNotOptimize(image->rgba.data());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(ProcessCpuMs() - cpuStart);
        const auto [mainMs, busiestMs] = PathMs(threadsBefore, ThreadTimes());
        own.push_back(mainMs);
        path.push_back(mainMs + busiestMs);
    }
    for (std::vector<double>* v : {&ms, &cpu, &own, &path}) std::sort(v->begin(), v->end());
    // One more frame, untimed, counts its fragments (the counter costs a little).
    s.renderer->CountFragments(true);
    s.renderer->RenderImage(*s.world, 0, kWidth, kHeight, 60.0f);
    s.renderer->CountFragments(false);
    const CRenderStats stats = s.renderer->GetLastStats();
    // QR_SCENE_PICTURE=<file.png> keeps the last frame's picture to look at.
    if (const char* file = std::getenv("QR_SCENE_PICTURE")) {
        std::shared_ptr<CPixelImage> last =
            s.renderer->RenderImage(*s.world, 0, kWidth, kHeight, 60.0f);
        const std::vector<uint8_t> png = EncodePng(last->width, last->height, last->rgba.data());
        if (FILE* out = std::fopen(file, "wb")) {
            std::fwrite(png.data(), 1, png.size(), out);
            std::fclose(out);
        }
    }
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["main_ms"] = own[own.size() / 2];
    state.counters["path_ms"] = path[path.size() / 2];
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.instances;
    state.counters["objects"] = stats.objects;
    state.counters["fragments"] = double(stats.fragments);
}
BENCHMARK(BM_SceneRenderStartView)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
