#include "shell/GameLoadingListener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Input.h"
#include "gui/BaseControl.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "screens/UIManager.h"
#include "shell/Screenshots.h"
#include "shell/ShellContext.h"

namespace {

const char* const kKindNames[CGameLoadingListener::kKinds] = {"Hunters", "Items", "Animals",
                                                              "Levels", "Globals"};

// A console line runs inside the main loop's frame (the console reads what was
// typed while it draws): its scene is ended for the frames drawn here (what it
// drew so far is shown) and begun again after them, so the main loop ends the
// scene it began.
class CSceneSetAside {
public:
    explicit CSceneSetAside(CEngineInterface& engine) : m_engine(engine), m_open(engine.InScene()) {
        if (m_open)
            m_engine.EndScene();
    }
    ~CSceneSetAside() {
        if (m_open)
            m_engine.BeginScene(1);
    }
    CSceneSetAside(const CSceneSetAside&) = delete;
    CSceneSetAside& operator=(const CSceneSetAside&) = delete;

private:
    CEngineInterface& m_engine;
    bool m_open;
};

// The interface drawn over black, as the main loop draws it over no world.
void DrawInterface(UIManager& ui) {
    if (CGrfx* grfx = GetGameGrfx())
        grfx->FillScreen(0, 1, 0, 0, 0);
    ui.Render(0);
}

// The text line and the first bar's share of the loading screen, for the trace.
void TraceLoadingFrame(const UIManager& ui) {
    CLog* log = GetGameLog();
    const BaseControl* screen = ui.GetActiveScreen();
    if (log == nullptr || screen == nullptr || ui.GetLoadingScreen() == nullptr)
        return;
    const auto* line = dynamic_cast<const TextControl*>(
        ui.GetLoadingScreen()->FindControl(IDC_TEXT_QR_LOADING_TEXT, 1));
    const BaseControl* bar = screen->FindControl(IDC_RECT_QR_LOAD_PHASE_BAR, 1);
    const BaseControl* frame = screen->FindControl(IDC_RECT_QR_LOAD_PHASE_FRAME, 1);
    int percent = 0;
    if (bar && frame) {
        const float width = frame->GetRect().right - frame->GetRect().left;
        if (width > 0.0f)
            percent = static_cast<int>(
                std::lround(100.0f * (bar->GetRect().right - bar->GetRect().left) / width));
    }
    log->Debug("[ui] loading screen frame: \"%s\" at %d%%", line ? line->GetText() : "", percent);
}

// One frame of the loading screen while a load holds the main loop: the
// interface drawn, the frame's input taken (messages, typed lines and script
// events wait for the main loop), the sound and the frame books moved on, the
// frame presented; F10, pressed since the main loop's last look, saves it.
void DrawLoadingFrame() {
    UIManager* ui = GetUIManager();
    CEngineInterface* engine = GetEngineInterface();
    if (ui == nullptr || engine == nullptr)
        return;
    CInput* input = GetGameInput();
    const bool shoot = Shell().screenshotKey.Pressed(input ? input->KeyRead(kScreenshotKey) : 0);
    bool drawn = false;
    {
        CSceneSetAside aside(*engine);
        if (engine->BeginScene(1)) {
            DrawInterface(*ui);
            if (CZelvo* zelvo = GetEngineHandle())
                zelvo->UpdateInput();
            engine->UpdateSound();
            engine->UpdateFrameStats();
            engine->EndScene();
            drawn = true;
        }
    }
    if (!drawn)
        return;
    TraceLoadingFrame(*ui);
    if (shoot)
        TakeScreenshot(*engine, GetGameSndfx(), GetGameLog());
}

// The frames of one step of a settings application: the interface drawn and
// presented, or (replacing textures) the loading screen's bar alone.
void DrawSettingsFrames(bool barOnly) {
    UIManager* ui = GetUIManager();
    CEngineInterface* engine = GetEngineInterface();
    if (ui == nullptr || engine == nullptr)
        return;
    CSceneSetAside aside(*engine);
    for (int i = 0; i < CShellGameSettings::kFramesPerStep; ++i) {
        if (barOnly) {
            BaseControl* screen = ui->GetActiveScreen();
            if (BaseControl* bar =
                    screen ? screen->FindControl(IDC_RECT_QR_LOAD_PHASE_BAR, 1) : nullptr)
                bar->Render(1.0f, 1, 0);
            if (CGrfx* grfx = GetGameGrfx())
                grfx->ShowVirtualScreen();
            continue;
        }
        if (!engine->BeginScene(1))
            return;
        DrawInterface(*ui);
        engine->EndScene();
        TraceLoadingFrame(*ui);
    }
}

}  // namespace

const char* GetLoadingKindName(int kind) {
    return kind >= 0 && kind < CGameLoadingListener::kKinds ? kKindNames[kind] : nullptr;
}

void FormatWithOneText(const char* pattern, const char* argument, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    size_t n = 0;
    bool used = false;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !used) {
            for (const char* a = argument ? argument : ""; *a; ++a) put(*a);
            used = true;
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

void CGameLoadingListener::OnLoadBegin() {
    m_cancelled = 0;
    m_loading = 1;
    std::fill(std::begin(m_fractions), std::end(m_fractions), 0.0f);
    m_text.clear();
    if (UIManager* ui = GetUIManager())
        ui->ShowLoadingScreen();
    if (CLog* log = GetGameLog())
        log->Debug("Loading, please wait...");
}

void CGameLoadingListener::OnLoadProgress(int kind, float fraction) {
    if (kind < 0 || kind >= kKinds)
        return;
    m_fractions[kind] = std::clamp(fraction, 0.0f, 1.0f);
    // Both lookups may answer the same shared buffer: keep the first one apart.
    char pattern[512];
    std::snprintf(pattern, sizeof pattern, "%s", Localize("[interface_loading]"));
    char desc[512];
    std::snprintf(desc, sizeof desc, "%s", Localize("[resource_desc_%s]", kKindNames[kind]));
    char text[1024];
    FormatWithOneText(pattern, desc, text, sizeof text);
    m_text = text;
    if (UIManager* ui = GetUIManager()) {
        ui->SetLoadingProgress(m_fractions[kind], m_text.c_str());
        DrawLoadingFrame();
    }
}

void CGameLoadingListener::OnLoadEnd(int ok) {
    m_loading = 0;
    if (UIManager* ui = GetUIManager())
        ui->HideLoadingScreen();
    if (CLog* log = GetGameLog()) {
        if (ok)
            log->Debug("Loading completed.");
        else
            log->Error("Error while loading!");
    }
}

float CGameLoadingListener::GetFraction(int kind) const {
    return kind >= 0 && kind < kKinds ? m_fractions[kind] : 0.0f;
}

void CShellGameSettings::OnApplyBegin() {
    CGameSettings::OnApplyBegin();
    if (UIManager* ui = GetUIManager())
        ui->ShowLoadingScreen();
}

void CShellGameSettings::OnApplyProgress(int step, float fraction) {
    CGameSettings::OnApplyProgress(step, fraction);
    UIManager* ui = GetUIManager();
    if (ui == nullptr)
        return;
    ui->SetLoadingProgress(GetApplyFraction(), GetApplyText().c_str());
    DrawSettingsFrames(step == 0 && fraction > 0.0f);
}

void CShellGameSettings::OnApplyEnd(int ok) {
    if (UIManager* ui = GetUIManager())
        ui->HideLoadingScreen();
    CGameSettings::OnApplyEnd(ok);
}
