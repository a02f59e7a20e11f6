/*
 * Runs the start-point screen. Init loads the level's "GameMap.tex" into the map image, sets the
 * start point from the marker's first place, and swings the spectator's camera over the level;
 * Update retries the camera until it is placed. Clicks and drags in the click area move the marker
 * to the cursor, then recompute the UI manager's screen position from the marker's centre.
 * Entering goes through the shell's EnterGame command, and only on success does the screen close
 * and release one block of its in-game parent's game view.
 */
#include "screens/ingame/StartPointScreen.h"

#include <algorithm>
#include <string>

#include "agents/FPSBody.h"
#include "agents/MovableAgent.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "gui/Image.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/VirtualKeys.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"
#include "world/PlayableLevel.h"

namespace {

constexpr int kStartPointClickSound = 4;

// The static_cast rests on the parent's id; any other parent gives null, and the chat checks and
// the unblock are then skipped.
CInGameScreen* StartPointParent(const BaseControl& screen) {
    BaseControl* parent = screen.GetParent();
    return parent && parent->GetId() == IDC_SCREEN_QR_INGAME ? static_cast<CInGameScreen*>(parent)
                                                              : nullptr;
}

}  // namespace

// A missing level or map picture is only logged; the start point and the camera are still set up.
int CStartPointScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    const CLevelResource* level = Player().GetWorld();
    if (level == nullptr) {
        if (CLog* log = GetGameLog())
            log->Normal("No level loaded on start point screen.");
    } else {
        const std::string path = level->GetFolder() + "GameMap.tex";
        auto* map = dynamic_cast<Image*>(FindControl(IDC_IMAGE_QR_START_MAP, 0));
        if (map == nullptr || !map->SetImage(path.c_str(), kPropImageFile))
            if (CLog* log = GetGameLog())
                log->Warning("Could not load the level map %s.", path.c_str());
    }
    UpdateStartPoint();
    m_lookedOver = LookOverLevel() ? 1 : 0;
    TraceInterface("opened", "start point", GetName().c_str());
    return 1;
}

// Keeps trying each frame until the camera is placed, but not once the screen is closed.
void CStartPointScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    if (!m_lookedOver && !IsClosed())
        m_lookedOver = LookOverLevel() ? 1 : 0;
}

// The spectator's camera looks over the level from a high corner, picked at random.
bool CStartPointScreen::LookOverLevel() {
    // Example with limits w 1000 and d 800, sx +1 and sz -1: p is (990, ground + 200, -790) and q
    // is (590, ground + 100, -390), so the camera sits 10 units in from the corner and looks 400
    // units inward along each axis and down toward a point 100 above the ground.
    const CPlayerView player = Player();
    const CMovableAgent* spectator = player.GetSpectator();
    const CPlayableLevel* level = player.GetPlayableLevel();
    if (spectator == nullptr || spectator->GetBody() == nullptr || level == nullptr)
        return false;
    CRandom& random = GetGlobalRandom();
    const float sx = random.NextSignedFloat() > 0.0f ? 1.0f : -1.0f;
    const float sz = random.NextSignedFloat() > 0.0f ? 1.0f : -1.0f;
    const float w = level->GetWorldLimitX(), d = level->GetWorldLimitZ();
    vec3 p(sx * w + (sx > 0 ? -10.0f : 10.0f), 0.0f, sz * d + (sz > 0 ? -10.0f : 10.0f));
    p.y = level->GetTerrainHeight(p.x, p.z, 0) + 200.0f;
    vec3 q(p.x + (sx > 0 ? -400.0f : 400.0f), 0.0f, p.z + (sz > 0 ? -400.0f : 400.0f));
    q.y = level->GetTerrainHeight(q.x, q.z, 0) + 100.0f;
    Shell().PlaceSpectator(p);
    vec3 dir(q.x - p.x, q.y - p.y, q.z - p.z);
    const float length = Vec3Length(dir);
    // A zero or NaN length leaves the camera placed but unturned, and the look still counts as
    // done.
    if (!(length > 0.0f))
        return true;
    dir = dir * (1.0f / length);
    // The engine's angles and the body's both count the pitch positive upwards;
    // the body's heading turns the other way from the engine's yaw (a view's
    // yaw is minus its body's heading), so the heading that looks along dir is
    // minus dir's yaw.
    float pitch = 0.0f, yaw = 0.0f;
    VectorToAngles(dir, &pitch, &yaw);
    Shell().TurnSpectator(pitch, -yaw);
    return true;
}

void CStartPointScreen::UpdateStartPoint() {
    BaseControl* marker = FindControl(IDC_IMAGE_QR_START_MARKER, 1);
    BaseControl* map = FindControl(IDC_IMAGE_QR_START_MAP, 1);
    if (marker == nullptr || map == nullptr)
        return;
    const UiRect m = marker->GetPixelRect();
    const UiRect a = map->GetPixelRect();
    const float width = static_cast<float>(a.right - a.left);
    const float height = static_cast<float>(a.bottom - a.top);
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    const float u = ((m.left + m.right) / 2.0f - a.left) / width;
    const float v = ((m.top + m.bottom) / 2.0f - a.top) / height;
    Ui().SetScreenPosition(std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f));
}

void CStartPointScreen::MoveMarkerToCursor() {
    BaseControl* marker = FindControl(IDC_IMAGE_QR_START_MARKER, 1);
    if (marker == nullptr)
        return;
    UIManager& ui = Ui();
    marker->MoveTo(ui.GetCursorX(), ui.GetCursorY(), 1, 1);
    // The marker's pixel place follows its relative one at the next layout;
    // lay it out now so the start point reads where it is.
    ui.LayoutControl(marker);
}

// Only a press on the click area while the screen is enabled, open and active counts; the marker
// moves and is laid out before UpdateStartPoint reads its pixel rect.
void CStartPointScreen::OnChildMouseDown(BaseControl* control) {
    BaseControl::OnChildMouseDown(control);
    if (control == nullptr || control->GetId() != IDC_RECT_QR_START_CLICK_AREA ||
        !IsEnabledAndOpen() || IsInactive())
        return;
    MoveMarkerToCursor();
    PlayUISound(kStartPointClickSound);
    UpdateStartPoint();
}

// A drag moves the marker on each move with the left button down over the click area, with no
// click sound.
void CStartPointScreen::OnMouseMove(int x, int y) {
    BaseControl::OnMouseMove(x, y);
    BaseControl* area = FindControl(IDC_RECT_QR_START_CLICK_AREA, 1);
    if (area == nullptr || !IsEnabledAndOpen() || IsInactive())
        return;
    if (area->IsCursorOver() && Ui().IsLeftButtonDown()) {
        MoveMarkerToCursor();
        UpdateStartPoint();
    }
}

void CStartPointScreen::OnCommand(BaseControl* control) {
    BaseControl::OnCommand(control);
    if (control && control->GetId() == IDC_BUTTON_QR_ZONE_ENTER)
        EnterGame();
}

void CStartPointScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    if (key == kVkEnter && IsEnabledAndOpen())
        EnterGame();
}

// No command is sent while the closed screen or the parent's chat input (open now or just before)
// could own this Enter; when the shell refuses the entry, the screen stays open.
void CStartPointScreen::EnterGame() {
    CInGameScreen* game = StartPointParent(*this);
    if (IsClosed() || (game && (game->IsChatInputOpen() || game->WasChatInputOpen())))
        return;
    if (!Shell().ExecuteCommand(CmdEnterGame, nullptr))
        return;
    CloseOnEntry();
}

// The guard keeps the unblock to one per close, though CloseStartPointOnEntry may call this every
// frame.
void CStartPointScreen::CloseOnEntry() {
    if (IsClosed())
        return;
    TraceInterface("closed", "start point", GetName().c_str());
    Close();
    if (CInGameScreen* game = StartPointParent(*this))
        game->UnblockGameView();
}
