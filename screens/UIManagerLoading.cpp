// The loading screen and the one-time preload of the interface's resources.
//
// The loading screen is the script "QR_Loading.sss" placed as a child of the
// active screen (a top-level switch deletes it with the screen): a text line
// (1433) and two bars, the first stretched over the fraction of the current
// phase inside its frame (1234 in 1235), the second over the phases so far
// (1237 in 1238), so the start-up loading fills the second bar in two halves.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LoadingListener.h"
#include "data/Profile.h"
#include "engine/EngineInterface.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/UiDrawInterface.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

constexpr const char* kInterfaceTextureFiles[UIManager::kInterfaceTextures] = {
    "Data\\Interface\\2D\\Common\\BG_size1.tex",
    "Data\\Interface\\2D\\Common\\BG_size2.tex",
    "Data\\Interface\\2D\\Common\\Icon_Antler.tex",
    "Data\\Interface\\2D\\Common\\Icon_Antler_glow.tex",
    "Data\\Interface\\2D\\Common\\Icon_Antlerless.tex",
    "Data\\Interface\\2D\\Common\\Icon_Antlerless_glow.tex",
    "Data\\Interface\\2D\\Common\\Overlay_YEP.tex",
    "Data\\Interface\\2D\\Common\\Overlay_NOPE.tex",
};

// Lights, render effects, fog, the wind-direction model and its light, the
// crosshair, the stance icons and the interface's own waves.
constexpr const char* kPreloadFiles[] = {
    "Data\\Hunters\\Common\\Interface\\HunterLights.j3d",
    "Data\\World\\RenderFX\\Demo_Level.rfx",
    "Data\\Interface\\3D\\Common\\Null.fog",
    "Data\\Interface\\3D\\Common\\WindDir.j3d",
    "Data\\Interface\\3D\\Common\\WindDir.lit",
    "Data\\Interface\\2D\\Crosshair\\Crosshair.pcx",
    "Data\\Interface\\2D\\Common\\Icon_HunterPos_Prone.tex",
    "Data\\Interface\\2D\\Common\\Icon_HunterPos_Crouch.tex",
    "Data\\Interface\\2D\\Common\\Icon_HunterPos_Stand.tex",
    "Data\\Interface\\2D\\Common\\Icon_HunterPos_Run.tex",
    "Data\\Interface\\Sounds\\ChatMsg.wav",
    "Data\\Interface\\Sounds\\GetTrophy.wav",
    "Data\\Interface\\Sounds\\GotIllegal.wav",
    "Data\\Interface\\Sounds\\Screenshot.wav",
    "Data\\Interface\\Sounds\\SoundTest.wav",
    "Data\\Interface\\Sounds\\Drop.wav",
    "Data\\Interface\\Sounds\\Drag.wav",
    "Data\\Interface\\Sounds\\Trashcan.wav",
    "Data\\Interface\\Sounds\\Action.wav",
    "Data\\Interface\\Sounds\\ChangeItem.wav",
    "Data\\Interface\\Sounds\\Rotate.wav",
};

constexpr const char* kSlotSounds[] = {
    "Data\\Interface\\Sounds\\ButtonPress.wav",
    "Data\\Interface\\Sounds\\Keypress.wav",
    "Data\\Interface\\Sounds\\Slide.wav",
    "Data\\Interface\\Sounds\\Spin.wav",
};

bool Preload(const char* file) {
    CEngineInterface* engine = GetEngineInterface();
    return engine != nullptr && engine->LoadResource(file) >= 0;
}

// Whether the file is there (the numbered icons are probed until one is not,
// without the engine's line for a missing resource).
bool Exists(const char* file) {
    CDisk* disk = GetGameDisk();
    const int handle = disk ? disk->Open(file, CDisk::kRead) : -1;
    if (handle < 0)
        return false;
    disk->Close(handle);
    return true;
}

// The item's numbered icons ("Icon1.tex", "Icon2.tex" ... until one is missing),
// else its "icon.tex"; its glow; its bullet when the weapon holds bullets.
void PreloadItemIcons(const CItemResource& item) {
    const std::string folder = item.GetFolder();
    int numbered = 0;
    for (;; ++numbered) {
        char name[600];
        std::snprintf(name, sizeof name, "%sIcon%d.tex", folder.c_str(), numbered + 1);
        if (!Exists(name) || !Preload(name))
            break;
    }
    if (numbered == 0 && !Preload((folder + "icon.tex").c_str()))
        LogGameErrorFormat("Could not preload item icon file on %s.",
                           (folder + "icon.tex").c_str());
    if (!Preload((folder + "icon_glow.tex").c_str()))
        LogGameErrorFormat("Could not preload item icon glow file on %s.",
                           (folder + "icon_glow.tex").c_str());
    if (item.GetMaxLoad() > 0)
        Preload((folder + "bullet.tex").c_str());
}

void PreloadHunters(CDatabase& database, CLoadingListener* progress) {
    for (CProfile* p = database.GetFirst(); p != nullptr; p = database.GetNext())
        if (p->GetType() == kProfileHunters)
            p->LoadResources(progress);
}

void PreloadItems(CDatabase& database, CLoadingListener* progress) {
    const int count = database.Count(kProfileItems);
    if (count <= 0)
        return;
    if (progress) {
        progress->OnLoadBegin();
        progress->OnLoadProgress(kProfileItems, 0.0f);
    }
    int done = 0;
    for (CProfile* p = database.GetFirst(); p != nullptr; p = database.GetNext()) {
        auto* item = p->GetType() == kProfileItems ? dynamic_cast<CItemResource*>(p) : nullptr;
        if (item == nullptr)
            continue;
        PreloadItemIcons(*item);
        item->LoadResources(progress);
        if (progress)
            progress->OnLoadProgress(kProfileItems, static_cast<float>(++done) / count);
    }
    if (progress) {
        progress->OnLoadProgress(kProfileItems, 1.0f);
        progress->OnLoadEnd(1);
    }
}

// The bars' rectangles: each bar keeps its frame's left, top and bottom and
// reaches over the share of the frame's width.
void StretchBar(BaseControl& screen, int barId, int frameId, float share) {
    BaseControl* bar = screen.FindControl(barId, 1);
    BaseControl* frame = screen.FindControl(frameId, 1);
    if (bar == nullptr || frame == nullptr)
        return;
    const UiRectF f = frame->GetRect();
    bar->SetRect(f.left, f.top, f.left + (f.right - f.left) * share, f.bottom);
}

}  // namespace

void UIManager::ShowLoadingScreen() {
    if (BaseControl* screen = GetActiveScreen()) {
        if (BaseControl* finished = screen->FindControl(IDC_SCREEN_QR_MSGBOX, 1)) {
            finished->Close();
            screen->Enable();
        }
        RemoveOverlays(IDC_SCREEN_QR_MSGBOX);
        RemoveOverlays(IDC_SCREEN_QR_MESSAGE_CONNECTING);
    }
    if (m_loadingScreen)
        HideLoadingScreen();
    if (!m_preloaded)
        ++m_loadingPhase;
    CloseImmediateOverlays();
    BaseControl* screen = GetActiveScreen();
    if (screen == nullptr)
        return;
    auto loading = std::make_unique<BaseControl>(this, 0);
    if (!loading->BuildScreen(GetScreenScriptPath("QR_Loading.sss"))) {
        LogGameErrorFormat("%s", "Error loading loading screen script.");
        EndProgram(1);
        return;
    }
    BaseControl* shown = loading.get();
    screen->AddChild(std::move(loading), 1);
    if (!shown->Init()) {
        // The screen that failed is not used again: it goes with the next update.
        LogGameErrorFormat("%s", "Error initiating loading screen.");
        shown->Close();
        EndProgram(1);
        return;
    }
    m_loadingScreen = shown;
    SetTooltipHidden(1);
    LayoutControl(shown);
    TraceInterface("opened", "loading screen", shown->GetName().c_str());
}

void UIManager::SetLoadingProgress(float fraction, const char* text) {
    if (m_loadingScreen == nullptr)
        ShowLoadingScreen();
    BaseControl* screen = GetActiveScreen();
    if (screen == nullptr)
        return;
    // A NaN fraction counts as none done.
    fraction = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    if (auto* line = dynamic_cast<TextControl*>(screen->FindControl(IDC_TEXT_QR_LOADING_TEXT, 1)))
        line->SetText(text ? text : "");
    StretchBar(*screen, IDC_RECT_QR_LOAD_PHASE_BAR, IDC_RECT_QR_LOAD_PHASE_FRAME, fraction);
    const float total = std::clamp((static_cast<float>(m_loadingPhase) + fraction) / 2.0f, 0.0f, 1.0f);
    StretchBar(*screen, IDC_RECT_QR_LOAD_TOTAL_BAR, IDC_RECT_QR_LOAD_TOTAL_FRAME, total);
    if (BaseControl* bar = screen->FindControl(IDC_RECT_QR_LOAD_TOTAL_BAR, 1))
        bar->SetVisible(1, 0);
    LayoutControl(screen);
}

void UIManager::HideLoadingScreen() {
    if (GetActiveScreen() && m_loadingScreen) {
        TraceInterface("closed", "loading screen", m_loadingScreen->GetName().c_str());
        m_loadingScreen->Close();
        m_loadingScreen = nullptr;
    }
    SetTooltipHidden(0);
}

int UIManager::GetInterfaceTexture(int index) const {
    return index >= 0 && index < kInterfaceTextures ? m_textures[index] : -1;
}

bool UIManager::PreloadResources() {
    if (m_preloaded)
        return true;
    if (m_preloadStarted)
        return false;
    m_preloadStarted = 1;
    CLoadingListener* progress = m_services ? m_services->GetLoadingListener() : nullptr;
    if (CDatabase* database = Player().GetDatabase()) {
        PreloadHunters(*database, progress);
        PreloadItems(*database, progress);
    }
    for (int i = 0; i < kInterfaceTextures; ++i) {
        m_textures[i] = GetDraw() ? GetDraw()->LoadTexture(kInterfaceTextureFiles[i]) : -1;
        if (m_textures[i] < 0) {
            if (CLog* log = GetGameLog())
                log->Error("Preloading UIManager resource (%d)", i);
            return false;
        }
    }
    for (const char* file : kPreloadFiles)
        if (!Preload(file))
            LogGameErrorFormat("Could not preload the interface file %s.", file);
    for (int slot = 1; slot <= 4; ++slot) LoadUISound(kSlotSounds[slot - 1], slot);
    Preload("Data\\CommonFX\\BulletMarks\\Paper\\Arrow.tga");
    m_preloaded = 1;
    std::string address;
    if (m_services && m_services->TakeConnectRequest(&address))
        m_services->ExecuteCommand(CmdConnect, address.c_str());
    return true;
}
