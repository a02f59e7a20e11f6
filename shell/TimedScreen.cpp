/*
 * Shows one interface screen for a fixed time under a fading black cover, frame by frame through
 * the engine. ShowTimedScreen checks that the screen's script file exists, then builds it through
 * the UI manager into a CInterfaceTimedScreen. RunTimedScreen then takes each frame's cover from
 * TimedScreenFade, polls the skip keys and the close request, and sleeps out the rest of each 1/60
 * s frame. Displays that are shown, skipped or fail to build all finish with DrawTimedScreenEnd's
 * black frames.
 */
#include "shell/TimedScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "common/Rounding.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "gui/BaseControl.h"
#include "screens/InterfaceTrace.h"
#include "screens/UIManager.h"
#include "shell/FrameClock.h"

namespace {

// Key codes polled each frame; any one of them read as down is enough to skip.
const int kSkipKeys[] = {1, 0x39, 0x1C, 0xF0, 0xF1, 0xF2};

bool SkipKeyDown(CInput& input) {
    for (int key : kSkipKeys)
        if (input.KeyRead(key))
            return true;
    return false;
}

void DrawCover(CGrfx* grfx, int alpha) {
    int w = 0, h = 0;
    if (grfx == nullptr || !grfx->GetVideoMode(&w, &h, nullptr))
        return;
    // The rectangle starts one pixel outside the top-left corner and is two pixels larger than the
    // video mode, so the cover reaches past every edge.
    grfx->Blit2D(-1, -1, -1, w + 2, h + 2, alpha, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0);
}

// Sleeps until the frame that began at frameStart is due to end (at least 1 ms).
void WaitForNextFrame(double frameStart) {
    // Example: 5 ms after frameStart, left is about 11.67 ms and the sleep is 12 ms. A frame that
    // already overran gives a negative left and still sleeps the 1 ms minimum.
    const double left = kTimedScreenFrameSeconds - (GetTimeDouble() - frameStart);
    const double ms = std::ceil(left * 1000.0);
    FrameSleep(static_cast<uint32_t>(std::clamp(ms, 1.0, 1000.0)));
}

}  // namespace

float TimedScreenFade(double t, double fade, double total) {
    // With fade 1 and total 5: t 0.5 gives 0.5, t 2 gives 0, t 4.5 gives 0.5 and t 5 gives 1. With
    // fade 0 there is no ramp: clear up to total, black after.
    double a;
    if (fade <= 0.0)
        a = t <= total ? 0.0 : 1.0;
    else if (t < fade)
        a = 1.0 - t / fade;
    else if (t <= total - fade)
        a = 0.0;
    else
        a = (t - (total - fade)) / fade;
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

int RunTimedScreen(CTimedScreenContent& screen, float fadeSeconds, float totalSeconds) {
    CZelvo* zelvo = GetEngineHandle();
    CEngineInterface* engine = GetEngineInterface();
    CInput* input = GetGameInput();
    CGrfx* grfx = GetGameGrfx();
    if (zelvo == nullptr || engine == nullptr || input == nullptr)
        return 0;
    input->SetKeyReadingStatus(1);
    int result = 1;
    bool first = true;
    // Starting as down means a key already held when the display opens must be released and
    // pressed again to skip.
    bool wasDown = true;
    double start = 0.0;
    for (;;) {
        engine->BeginFrame(-1.0f);
        const double now = GetTimeDouble();
        // The clock is read after the first BeginFrame, so t starts at 0 and the first frame is
        // fully black whenever fade is above 0.
        if (first)
            start = now;
        first = false;
        const double t = now - start;
        const float a = TimedScreenFade(t, fadeSeconds, totalSeconds);
        if (engine->BeginScene(0)) {
            if (a < 1.0f)
                screen.Draw();
            if (a > 0.0f)
                DrawCover(grfx, FloatToInt(a * 255.0f));
            engine->EndScene();
        }
        zelvo->UpdateInput();
        engine->UpdateSound();
        engine->UpdateFrameStats();
        engine->EndFrame();
        const bool down = SkipKeyDown(*input);
        // A close request (the window's close button, a signal) ends the display
        // as a skip key does, and stays for the main loop to end on.
        if ((down && !wasDown) || zelvo->IsCloseRequested()) {
            result = 0;
            break;
        }
        wasDown = down;
        // Tested after drawing, so the frame at or past total is still shown. Written as !(t <
        // total), a NaN total also ends the loop.
        if (!(t < totalSeconds))
            break;
        WaitForNextFrame(now);
    }
    DrawTimedScreenEnd();
    return result;
}

void DrawTimedScreenEnd() {
    CEngineInterface* engine = GetEngineInterface();
    if (engine == nullptr)
        return;
    CGrfx* grfx = GetGameGrfx();
    for (int i = 0; i < 4; ++i) {
        engine->BeginFrame(-1.0f);
        if (engine->BeginScene(0)) {
            DrawCover(grfx, 255);
            engine->EndScene();
        }
        engine->EndFrame();
    }
}

namespace {

// A screen of the interface, built by the UI manager from its script.
class CInterfaceTimedScreen : public CTimedScreenContent {
public:
    // The control is held by value and tied to the UI manager. Build runs BuildScreen, then Init,
    // then layout, and RunTimedScreen draws only after Build returned true.
    explicit CInterfaceTimedScreen(UIManager& ui) : m_ui(ui), m_screen(&ui, 0) {}
    bool Build(const char* scriptPath) override {
        if (!m_screen.BuildScreen(scriptPath) || !m_screen.Init())
            return false;
        m_ui.LayoutControl(&m_screen);
        return true;
    }
    void Draw() override { m_screen.Render(1.0f, 1, 0); }
    const std::string& Name() const { return m_screen.GetName(); }

private:
    UIManager& m_ui;
    BaseControl m_screen;
};

}  // namespace

int ShowTimedScreen(const char* name, float fadeSeconds, float totalSeconds) {
    UIManager* ui = GetUIManager();
    CDisk* disk = GetGameDisk();
    if (ui == nullptr || name == nullptr)
        return 0;
    // A screen the language's folder lacks is not shown (and is no error); like a
    // script that does not build, it leaves the black frames a display ends with.
    const std::string path = GetScreenScriptPath(name);
    // The file is opened only to test that it exists and is closed at once. Without a disk the
    // test fails as for a missing file.
    const int file = disk ? disk->Open(path.c_str(), CDisk::kRead) : -1;
    if (file >= 0)
        disk->Close(file);
    CInterfaceTimedScreen screen(*ui);
    if (file < 0 || !screen.Build(path.c_str())) {
        DrawTimedScreenEnd();
        return 0;
    }
    TraceInterface("opened", "timed screen", screen.Name().c_str());
    const int result = RunTimedScreen(screen, fadeSeconds, totalSeconds);
    TraceInterface(result ? "closed" : "skipped", "timed screen", screen.Name().c_str());
    return result;
}
