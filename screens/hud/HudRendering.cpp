/*
 * Refreshes and draws the in-game HUD of one screen, reaching every control by id under that
 * screen and reading the host's flags for HUD, frame rate, blocking dialogs and the error timer.
 * BuildPanels and AddViews add the scripted panels and the wind and compass views, skipping any
 * the screen already holds. Each frame, BeforeControls sets texts, alphas and panel offsets; then
 * OverControls, AfterMessageLines and AfterDialogs draw what lies above the controls. Timers,
 * fades, the last item and camera view, and the cached stance image persist in members across
 * frames, so the frame calls must run once per frame in the documented order.
 */
#include "screens/hud/HudRendering.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "agents/AgentKind.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMotion.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "gui/BaseControl.h"
#include "gui/Image.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/TextControl.h"
#include "gui/UiDrawInterface.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/MatchRecords.h"
#include "match/PlayerView.h"
#include "screens/Screen.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/hud/CompassView.h"
#include "screens/hud/HudTexts.h"
#include "screens/hud/WindDirectionView.h"

namespace {
// Indexed by the match agent's day period, clamped to 0..3 in RefreshClock; each name fills the
// "[daytime_%s]" localization key.
constexpr const char* kHudDayPeriods[4] = {"dawn", "morn", "noon", "dusk"};
// A client whose ping exceeds this many milliseconds shows the lag indicator in AfterDialogs.
constexpr int kHudLagMilliseconds = 3000;

// Only a TextControl takes the text; a null control or a control of another type is skipped
// without any error.
void SetHudText(BaseControl* control, const std::string& text) {
    if (auto* t = dynamic_cast<TextControl*>(control))
        t->SetText(text.c_str());
}

// Builds a panel from its script and adds it at the back of the screen; false
// after logging `failure`.
bool AddHudPanel(BaseControl& screen, UIManager& ui, const char* script, const char* failure) {
    // The screen takes ownership only on success; on a failed build or Init the unique_ptr frees
    // the half-built panel when the function returns.
    auto panel = std::make_unique<BaseControl>(&ui, 0);
    if (!panel->BuildScreen(GetScreenScriptPath(script)) || !panel->Init()) {
        if (CLog* log = GetGameLog())
            log->Error(failure, script);
        return false;
    }
    screen.AddChild(std::move(panel), 1);
    return true;
}
}  // namespace

// The drawing helper is built on the same screen, so both work on one control tree.
CHudRendering::CHudRendering(BaseControl& screen, CInGameHudHost& host)
    : m_screen(screen), m_host(host), m_drawing(screen) {}

UIManager* CHudRendering::Ui() const {
    return UiOf(m_screen);
}

CPlayerView CHudRendering::Player() const {
    // Callers always get a view and never need a null check; without a UI manager it is a view
    // built on null.
    return Ui() ? Ui()->Player() : CPlayerView(nullptr);
}

BaseControl* CHudRendering::Find(int id) const {
    return m_screen.FindControl(id, 1);
}

int CHudRendering::BuildPanels() {
    UIManager* ui = Ui();
    if (!ui)
        return 0;
    const CPlayerView player = Player();
    // Each panel is added only when its id is not found yet, so a second BuildPanels does not
    // duplicate panels.
    if (!Find(IDC_SCREEN_QR_INGAME_HUD)) {
        if (!AddHudPanel(m_screen, *ui, "QR_InGameHUD.sss",
                         "Could not parse/load HUD screen \"%s\"."))
            return 0;
    }
    // Starts the HUD panel at opacity 0: transparent and pushed down by SetHudPanel's offset,
    // ready to slide in as BeforeControls raises its opacity.
    SetHudPanel(nullptr, 0.0f);
    if (!Find(IDC_SCREEN_QR_INGAME_INVENTORY)) {
        if (!AddHudPanel(m_screen, *ui, "QR_InGameInventory.sss",
                         "Could not parse/load inventory screen \"%s\"."))
            return 0;
    }
    SetInventoryPanel(nullptr, 0.0f);
    // The playback bar is built only in playback mode; elsewhere ShowPlaybackBar finds no bar,
    // unless the screen already holds one.
    if (player.GetRunMode() == RunModePlayback) {
        if (!Find(IDC_SCREEN_QR_INGAME_PLAYBACK) &&
            !AddHudPanel(m_screen, *ui, "QR_InGamePlayback.sss",
                         "Could not parse/load playback screen \"%s\"."))
            return 0;
        // A negative playback time means there is no position, and the bar stays hidden and
        // disabled.
        ShowPlaybackBar(player.GetPlaybackTime() >= 0.0f);
    }
    return 1;
}

int CHudRendering::AddViews() {
    UIManager* ui = Ui();
    if (!ui)
        return 0;
    bool hasWind = false, hasCompass = false;
    // Scans the existing children so that a repeated call adds no second wind view or compass.
    for (int i = 0; i < m_screen.GetChildCount(); ++i) {
        hasWind = hasWind || dynamic_cast<CWindDirectionView*>(m_screen.GetChild(i));
        hasCompass = hasCompass || dynamic_cast<CCompassView*>(m_screen.GetChild(i));
    }
    if (!hasWind) {
        auto wind = std::make_unique<CWindDirectionView>(ui, 0);
        wind->Init();
        CWindDirectionView* view = wind.get();
        m_screen.AddChild(std::move(wind), 1);
        // The wind view is already a child when this fails, so it stays on the screen while 0 is
        // returned; a missing model view attaches nothing and still succeeds.
        if (!view->AttachView(dynamic_cast<ModelView*>(Find(IDC_MODELVIEW_QR_INGAME_WIND))))
            return 0;
    }
    if (!hasCompass) {
        // In front of the other children: the panels' texts lie above it.
        auto compass = std::make_unique<CCompassView>(ui, 0);
        CCompassView* view = compass.get();
        m_screen.AddChild(std::move(compass), 0);
        view->Init();
    }
    return 1;
}

void CHudRendering::BeforeControls() {
    UIManager* ui = Ui();
    const CPlayerView player = Player();
    if (BaseControl* pointer = Find(IDC_CURSOR_QR_POINTER))
        pointer->SetVisible((ui && ui->HasOverlayScreens()) || m_host.GetBlockCount() > 0, 0);
    const bool playback = player.GetRunMode() == RunModePlayback;
    if (playback)
        RefreshPlaybackButtons();
    RefreshClock();
    m_hunter = player.GetShownHunter();
    // In playback, the item texts, panel slides and stance icon keep their last state; only
    // buttons, clock and indicators refresh.
    if (!playback) {
        RefreshItemTexts(m_hunter);
        // The inventory fade splits between the panels: f = 0.25 gives the inventory 0.25 and the
        // HUD 0.75, so one slides in as the other slides out. With no hunter, both are 0.
        const float f = m_hunter ? m_hunter->Inventory().GetFade() : 0.0f;
        SetInventoryPanel(m_hunter, m_hunter ? f : 0.0f);
        SetHudPanel(m_hunter, m_hunter ? 1.0f - f : 0.0f);
        RefreshStance(m_hunter);
    }
    RefreshIndicators();
}

void CHudRendering::OverControls() {
    UIManager* ui = Ui();
    // Nothing is drawn while the screen is hidden or has no draw interface.
    if (!m_screen.IsShown() || !ui || !ui->GetDraw())
        return;
    // The hunter of BeforeControls, looked up again: the frame's drawing may
    // have let it go.
    m_hunter = Player().GetShownHunter();
    if (m_hunter)
        m_drawing.DrawAimAndInventory(m_hunter, m_host.IsDialogOpen());
    if (m_host.IsHudShown()) {
        // Above the icons, as RenderFaded draws them, and faded out with the
        // other controls while optics are at the eye: the mask's black hides
        // them as it hides the rest of the HUD's texts.
        const float scope = ControlsOpacity();
        // Alpha is the product of parent fade, text fade and scope factor: for example 1 × 0.8 ×
        // 0.5 = 0.4.
        for (int id : {IDC_TEXT_QR_HUD_ACTION_HINT, IDC_TEXT_QR_HUD_ITEM_NAME})
            if (BaseControl* text = Find(id)) {
                const BaseControl* parent = text->GetParent();
                text->Render(
                    (parent ? parent->GetFadeAlpha() : 1.0f) * text->GetFadeAlpha() * scope, 1, 1);
            }
    }
    // The error panel is drawn whether or not the HUD flag is set.
    DrawErrorPanel();
}

void CHudRendering::AfterMessageLines() {
    if (!m_screen.IsShown() || !Ui() || !Ui()->GetDraw())
        return;
    DrawCameraCaption();
    // Drawn after the camera caption.
    if (BaseControl* bar = Find(IDC_SCREEN_QR_INGAME_PLAYBACK))
        bar->RenderFaded();
}

void CHudRendering::DrawErrorPanel() {
    // The host owns the timer; each frame it falls by the frame time and stops at 0.
    float* time = m_host.ErrorMessageTime();
    BaseControl* panel = Find(IDC_SCREEN_QR_INGAME_ERROR);
    if (!time || !panel)
        return;
    *time = std::max(*time - Player().GetFrameTime(), 0.0f);
    // Alpha is min(time, 1): fully opaque until the last second, then linear, so 0.4 s left gives
    // 0.4. At 0 the panel still renders, fully transparent.
    panel->SetAlpha(std::min(*time, 1.0f));
    panel->RenderFaded();
}

// The playback buttons show the shell's playback view (the camera buttons) and
// speed (the speed buttons), as the buttons set them.
void CHudRendering::RefreshPlaybackButtons() {
    // Precondition: Ui() is not null.
    CShellServices& shell = Ui()->Services();
    const int view = shell.GetPlaybackView();
    const int speed = shell.GetPlaybackSpeed();
    const struct {
        int id;
        int view;
    } cameras[4] = {{IDC_BUTTON_QR_PLAYBACK_CAMERA_HUNTER, 0},
                    {IDC_BUTTON_QR_PLAYBACK_CAMERA_BEHIND, 1},
                    {IDC_BUTTON_QR_PLAYBACK_CAMERA_FAR, 3},
                    {IDC_BUTTON_QR_PLAYBACK_CAMERA_ANIMAL, 4}};
    for (const auto& c : cameras)
        if (BaseControl* button = Find(c.id))
            button->Properties().SetBool(kPropDrawBackground, view == c.view);
    if (BaseControl* pause = Find(IDC_BUTTON_QR_PLAYBACK_SPEED_PAUSE)) {
        // Paused (speed 0): highlighted and labelled Pause. Otherwise labelled Play and
        // highlighted only at speed 3; speeds 1 and 2 highlight the slow and fast buttons.
        if (speed == 0) {
            pause->Properties().SetBool(kPropDrawBackground, 1);
            pause->Properties().SetText(kPropText, Localize("[Playback_Pause]"));
        } else {
            pause->Properties().SetBool(kPropDrawBackground, speed == 3);
            pause->Properties().SetText(kPropText, Localize("[Playback_Play]"));
        }
    }
    if (BaseControl* slow = Find(IDC_BUTTON_QR_PLAYBACK_SPEED_SLOW))
        slow->Properties().SetBool(kPropDrawBackground, speed == 1);
    if (BaseControl* fast = Find(IDC_BUTTON_QR_PLAYBACK_SPEED_FAST))
        fast->Properties().SetBool(kPropDrawBackground, speed == 2);
}

void CHudRendering::RefreshClock() {
    const CPlayerView player = Player();
    const CMatchAgent* agent = player.GetMatchAgent();
    std::string clock, period;
    // Without a match agent, both the clock and the period are set to empty text.
    if (agent) {
        int hours = 0, minutes = 0;
        agent->GetTimeOfDay(&hours, &minutes, nullptr);
        char text[32];
        // Hours 7 and minutes 5 give "07:05".
        std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
        clock = text;
        period = Localize("[daytime_%s]", kHudDayPeriods[std::clamp(agent->GetDayPeriod(), 0, 3)]);
    }
    SetHudText(Find(IDC_TEXT_QR_INGAME_TIME_CLOCK), clock);
    SetHudText(Find(IDC_TEXT_QR_INGAME_TIME_PERIOD), period);
    const int mode = player.GetRunMode();
    BaseControl* left = Find(IDC_TEXT_QR_INGAME_TIME_LEFT);
    // Time left is written only when there is an agent and the control, and the mode is not single
    // player, playback or wildlife; otherwise the control keeps its earlier text.
    if (!agent || !left || mode == RunModeSinglePlayer || mode == RunModePlayback ||
        mode == RunModeWildlife)
        return;
    bool warning = false;
    // The limit parameter is read as minutes. Under 30 seconds left, the text turns orange;
    // otherwise it is grey.
    const std::string text = FormatTimeLeft(static_cast<int>(agent->GetValue(kParamTimeLimit)),
                                            agent->GetElapsedSeconds(), &warning);
    SetHudText(left, text);
    left->Properties().SetColor(kPropColor,
                                warning ? CUiColor(255, 172, 0, 255) : CUiColor(192, 192, 192, 255));
}

void CHudRendering::RefreshItemTexts(const CHunterAgent* hunter) {
    const float dt = Ui()->GetFrameTime();
    // Without a hunter the index stays the last one, so no change is detected and only the timer
    // runs down.
    const int index = hunter ? hunter->Inventory().GetCurrentIndex() : m_lastItemIndex;
    if (hunter && index != m_lastItemIndex) {
        // A changed index plays the sound, is remembered, and shows its name for 2 s. An item
        // without a profile keeps the previous name text.
        PlayUiWave(kChangeItemSound);
        m_lastItemIndex = index;
        m_itemNameTime = 2.0f;
        if (index < 0) {
            m_itemName = Localize("[hud_no_item_selected]");
        } else if (const CHunterItem* item = hunter->Inventory().GetHandItem(index);
                   item && item->GetProfile()) {
            m_itemName = Localize("[%s_name]", item->GetProfile()->GetName());
        }
    } else if (m_itemNameTime > 0.0f) {
        m_itemNameTime = std::max(m_itemNameTime - dt, 0.0f);
    }
    // Opacity moves 5 per second toward 1 while the timer runs and toward 0 after it, so a full
    // fade takes 0.2 s.
    const float step = 5.0f * dt;
    m_itemNameOpacity = std::clamp(m_itemNameOpacity + (m_itemNameTime > 0.0f ? step : -step),
                                   0.0f, 1.0f);
    if (BaseControl* hint = Find(IDC_TEXT_QR_HUD_ACTION_HINT)) {
        SetHudText(hint, m_drawing.GetActionHintText());
        const double t = Player().GetGameTime();
        // The hint is hidden while any item-name opacity remains. Otherwise its alpha is the
        // action icon's opacity pulsing between 0.7 and 1 via |cos(4t)|, which repeats every π/4
        // s, about 0.79 s.
        hint->SetAlpha(m_itemNameOpacity > 0.0f
                           ? 0.0f
                           : (m_drawing.GetActionIconOpacity() - m_itemNameOpacity) *
                                 static_cast<float>(0.7 + 0.3 * std::fabs(std::cos(4.0 * t))));
    }
    if (BaseControl* name = Find(IDC_TEXT_QR_HUD_ITEM_NAME)) {
        SetHudText(name, m_itemName);
        name->SetAlpha(m_itemNameOpacity);
    }
}

void CHudRendering::RefreshStance(const CHunterAgent* hunter) {
    auto* stance = dynamic_cast<Image*>(Find(IDC_IMAGE_QR_HUD_STANCE));
    BaseControl* run = Find(IDC_IMAGE_QR_HUD_STANCE_RUN);
    if (!stance) {
        if (run)
            run->SetVisible(0, 0);
        return;
    }
    // Both icons are hidden with no hunter, or while the hunter's seat has a holder.
    if (!hunter || hunter->Seat().GetHolder()) {
        stance->SetVisible(0, 0);
        if (run)
            run->SetVisible(0, 0);
        return;
    }
    const int s = hunter->Motion().GetStance();
    // A stance outside 0..2 keeps the last icon; SetImage is called only when the path changes.
    if (s >= 0 && s < 3 && m_stanceImage != kStanceIcons[s]) {
        m_stanceImage = kStanceIcons[s];
        stance->SetImage(m_stanceImage.c_str(), kPropImageFile);
    }
    // The run icon follows the stance icon's shown state, so turning the HUD flag off hides both.
    stance->SetVisible(m_host.IsHudShown(), 0);
    if (run)
        run->SetVisible(stance->IsShown() && hunter->Motion().IsRunning(), 0);
}

void CHudRendering::RefreshIndicators() {
    const CPlayerView player = Player();
    if (BaseControl* recording = Find(IDC_TEXT_QR_INGAME_RECORDING))
        recording->SetVisible(player.IsRecording(), 0);
    // Runs every frame in every mode, so the bar tracks the playback position.
    ShowPlaybackBar(player.GetPlaybackTime() >= 0.0f);
    if (BaseControl* rate = Find(IDC_TEXT_QR_DISPLAY_FRAME_RATE)) {
        const int shown = m_host.IsFrameRateShown();
        rate->SetVisible(shown, 0);
        if (shown) {
            const CEngineInterface* engine = GetEngineInterface();
            // Without an engine the mean time is 0, which shows "0 f/s".
            SetHudText(rate, FormatFrameRate(engine ? engine->GetMeanFrameSeconds() : 0.0f));
        }
    }
}

void CHudRendering::DrawCameraCaption() {
    const CPlayerView player = Player();
    const CHunterAgent* hunter = player.GetShownHunter();
    // -1 marks no shown hunter.
    const int view = hunter ? hunter->Camera().GetMode() : -1;
    // A hunter without a view yet (before the intro or the start) has no caption.
    if (hunter && view >= 0 && view < CHunterCamera::kModeCount && view != m_lastCameraView) {
        m_lastCameraView = view;
        m_cameraInfoTime = 3.0f;
    }
    BaseControl* caption = Find(IDC_TEXT_QR_INGAME_CAMERA_INFO);
    // A negative timer hides the caption; the !(>= 0) form also stops on NaN. The timer starts at
    // -1, so there is no caption before the first view.
    if (!(m_cameraInfoTime >= 0.0f) || !caption)
        return;
    // With 3 s set, the caption is fully opaque for about 2 s, then fades over its last second.
    caption->SetAlpha(std::min(m_cameraInfoTime, 1.0f));
    if (m_host.IsHudShown())
        caption->RenderFaded();
    // Keys count from 1: view 0 reads "[Camera_Info_1]".
    SetHudText(caption, Localize("[Camera_Info_%d]", m_lastCameraView + 1));
    // The timer runs down even while the HUD flag hides the caption.
    m_cameraInfoTime -= player.GetFrameTime();
}

void CHudRendering::AfterDialogs() {
    BaseControl* lag = Find(IDC_TEXT_QR_INGAME_CONNECTION_LAG);
    if (!lag)
        return;
    const CPlayerView player = Player();
    // Only a client shows the lag indicator, and only above the ping threshold.
    lag->SetVisible(player.GetRunMode() == RunModeClient && player.GetPing() > kHudLagMilliseconds,
                    0);
}

void CHudRendering::SetHudPanel(const CHunterAgent*, float opacity) {
    BaseControl* panel = Find(IDC_SCREEN_QR_INGAME_HUD);
    UiDrawInterface* draw = Ui() ? Ui()->GetDraw() : nullptr;
    if (!panel)
        return;
    panel->SetAlpha(opacity);
    BaseControl* anchor = panel->FindControl(IDC_RECT_QR_ITEM_HUD_ANCHOR, 1);
    if (anchor && draw)
        panel->SetYOffset(draw->RelToPixelY((1.0f - anchor->GetRect().top) * (1.0f - opacity)));
}

void CHudRendering::SetInventoryPanel(const CHunterAgent* hunter, float opacity) {
    BaseControl* panel = Find(IDC_SCREEN_QR_INGAME_INVENTORY);
    UiDrawInterface* draw = Ui() ? Ui()->GetDraw() : nullptr;
    if (!panel)
        return;
    panel->SetAlpha(opacity);
    BaseControl* anchor = panel->FindControl(IDC_RECT_QR_ITEM_INVENTORY_ANCHOR, 1);
    if (anchor && draw)
        panel->SetYOffset(draw->RelToPixelY((1.0f - anchor->GetRect().top) * (1.0f - opacity)));
    BaseControl* pending = Find(IDC_TEXT_QR_INGAME_INVENTORY_ITEM);
    if (!pending)
        return;
    // Names the item under the inventory cursor, not the hand item. An item without a profile
    // leaves the text unchanged.
    const int index = hunter ? hunter->Inventory().GetCursor() : -1;
    if (index < 0) {
        SetHudText(pending, Localize("[hud_no_item_selected]"));
    } else if (const CHunterItem* item = hunter->Inventory().GetHandItem(index);
               item && item->GetProfile()) {
        SetHudText(pending, Localize("[%s_name]", item->GetProfile()->GetName()));
    }
}

void CHudRendering::ShowPlaybackBar(int show) {
    BaseControl* bar = Find(IDC_SCREEN_QR_INGAME_PLAYBACK);
    if (!bar)
        return;
    // A hidden bar is disabled as well as made transparent.
    if (!show) {
        bar->SetAlpha(0.0f);
        bar->SetDisabled(1);
        return;
    }
    bar->SetAlpha(1.0f);
    bar->SetDisabled(0);
    const CPlayerView player = Player();
    const float t = player.GetPlaybackTime();
    const float length = player.GetRecordingHeader().length;
    BaseControl* track = bar->FindControl(IDC_RECT_QR_INGAME_BAR_BACK, 1);
    BaseControl* fill = bar->FindControl(IDC_RECT_QR_INGAME_BAR_FILL, 1);
    if (track && fill) {
        const UiRectF r = track->GetRect();
        // A track from 100 to 300, with t = 30 and length = 120, fills to 150.
        fill->SetRect(r.left, r.top, PlaybackFillRight(r.left, r.right, t, length), r.bottom);
    }
    SetHudText(bar->FindControl(IDC_TEXT_QR_INGAME_CURRENT_TIME, 1), FormatPlaybackClock(t));
    SetHudText(bar->FindControl(IDC_TEXT_QR_INGAME_TOTAL_LENGTH, 1), FormatPlaybackClock(length));
}
