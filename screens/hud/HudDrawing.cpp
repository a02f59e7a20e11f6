/*
 * Draws the HUD icons (the action icon with its key hint, the item in the hands with its weapon's
 * round marks, and the smoothed crosshair) and holds the helpers every HUD step uses. Each step
 * finds its placing control on the screen by id and draws with the UI manager's painter, skipping
 * the step, sometimes with a log line, when either is missing. Pictures come from HudTexture,
 * which keeps one reference per file while the painter lasts; each caller releases only the
 * reference it got. The fades of the action icon and crosshair, the round marks' alphas and the
 * smoother's points carry over between calls, so their speed is set by the frame time of each
 * call.
 */
#include "screens/hud/HudDrawing.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "agents/AgentKind.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInitData.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "animals/AnimalAgent.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/gfx/Input.h"
#include "gui/BaseControl.h"
#include "gui/OutlinedText.h"
#include "gui/ScreenIds.h"
#include "gui/UiDrawInterface.h"
#include "match/PlayerView.h"
#include "profile/PlayerProfile.h"
#include "screens/Screen.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/hud/HudTexts.h"

namespace {
constexpr const char* kHudAntlerIcon = "Data\\Interface\\2D\\Common\\Icon_Antler";
constexpr const char* kHudAntlerlessIcon = "Data\\Interface\\2D\\Common\\Icon_Antlerless";

// Opacity 0..1 to an alpha: 0.5 gives 128, anything under 0 gives 0 and anything over 1 gives 255.
int HudAlpha(float opacity) {
    return std::clamp(static_cast<int>(std::lround(opacity * 255.0f)), 0, 255);
}
}  // namespace

int LoadHudTexture(UiDrawInterface& draw, const std::string& file) {
    CDisk* disk = GetGameDisk();
    // An empty name or a file not on disk gives -1 without asking the painter.
    if (file.empty() || !disk || !disk->Exist(file.c_str()))
        return -1;
    return draw.LoadTexture(file.c_str());
}

CHudDrawing::CHudDrawing(BaseControl& screen) : m_screen(screen) {
    // Every round mark starts fully opaque.
    std::fill(std::begin(m_bullets), std::end(m_bullets), uint8_t{255});
}

CHudDrawing::~CHudDrawing() {
    // The screen goes before the painter it draws with (the UI manager owns both);
    // a painter that is no longer the UI's is not touched.
    if (m_keptPainter && Ui() && Painter() == m_keptPainter)
        for (const auto& kept : m_keptTextures) m_keptPainter->ReleaseTexture(kept.second);
}

int CHudDrawing::HudTexture(UiDrawInterface& draw, const std::string& file) {
    // A painter other than the kept one empties both maps, so textures and misses are recorded
    // anew for it.
    if (&draw != m_keptPainter) {
        m_keptTextures.clear();
        m_missingTextures.clear();
        m_keptPainter = &draw;
    }
    if (m_keptTextures.find(file) == m_keptTextures.end()) {
        // A picture that is not there (most icons have no glow) is not looked
        // for on disk again every frame while this painter lasts.
        if (m_missingTextures.count(file))
            return -1;
        // The first load of a file is the kept reference; the caller gets a second one below.
        const int kept = LoadHudTexture(draw, file);
        if (kept < 0) {
            m_missingTextures.insert(file);
            return kept;
        }
        m_keptTextures.emplace(file, kept);
    }
    // Every found file is loaded again for the caller, so the caller's release leaves the kept
    // reference alive.
    return draw.LoadTexture(file.c_str());
}

UIManager* CHudDrawing::Ui() const {
    return UiOf(m_screen);
}

UiDrawInterface* CHudDrawing::Painter() const {
    return Ui() ? Ui()->GetDraw() : nullptr;
}

CPlayerView CHudDrawing::Player() const {
    return Ui() ? Ui()->Player() : CPlayerView(nullptr);
}

double CHudDrawing::GameTime() const {
    return Player().GetGameTime();
}

float CHudDrawing::FrameTime() const {
    return Ui() ? Ui()->GetFrameTime() : 0.0f;
}

// Order: the action icon, the item in the hands, then the crosshair; with a dialog open the
// crosshair's fade and last point are left as they were.
void CHudDrawing::DrawHud(const CHunterAgent* hunter, float opacity, int dialogOpen) {
    if (!Ui() || !Painter() || !hunter)
        return;
    DrawActionIcon(*hunter);
    DrawSelectedItem(*hunter, opacity);
    if (!dialogOpen)
        DrawCrosshair(hunter, opacity);
}

// ---- the action icon

std::string CHudDrawing::ActionIconOf(const CHunterAgent& hunter, int action) const {
    // The icon's base name without ".tex", or empty for no icon. A trophy target that is a deer
    // gets the antlered or antlerless icon; any other target gets none.
    const CHunterInventory& inventory = hunter.Inventory();
    if (action == CHunterInventory::kGetTrophy) {
        const CObjectRef& target = inventory.GetActionTarget();
        const CAgent* agent = target.IsValid() ? Player().FindAgent(target) : nullptr;
        if (agent && agent->GetType(3) == kAgentDeer) {
            const auto* deer = dynamic_cast<const CAnimalAgent*>(agent);
            return deer && deer->IsAntlered() ? kHudAntlerIcon : kHudAntlerlessIcon;
        }
        return std::string();
    }
    int wanted = -1;
    // Vehicle and blind actions use the first carried item of that kind with a profile.
    if (action == CHunterInventory::kEnterVehicle || action == CHunterInventory::kLeaveVehicle)
        wanted = kItemVehicle;
    else if (action == CHunterInventory::kEnterConcealment ||
             action == CHunterInventory::kLeaveConcealment)
        wanted = kItemBlind;
    if (wanted < 0)
        return std::string();
    const auto& items = inventory.GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (!item || item->GetType(2) != wanted || !item->GetProfile())
            continue;
        const std::string folder = item->GetProfile()->GetFolder();
        // A vehicle with texture variants shows the icon of the one its hunter
        // chose (icon1 for the first), the choice kept beside the item's name in
        // the hunter's creation data; a choice the item has no variant for (a
        // peer's or an edited profile's) shows the plain icon.
        const size_t variants = item->GetProfile()->GetSkins().size();
        const CHunterInitData* data = hunter.GetHunterData();
        // The choice is read at the same index as the inventory item; with no data or no entry
        // there it is 0. A choice of 1 with 3 variants gives "icon2".
        const int choice = data && i < data->Items.size() ? data->Items[i].Choice : 0;
        if (wanted != kItemVehicle || variants == 0 || choice < 0 ||
            static_cast<size_t>(choice) >= variants)
            return folder + "icon";
        return folder + "icon" + std::to_string(1 + choice);
    }
    return std::string();
}

std::string CHudDrawing::ActionHint(int action) const {
    std::string keys[2];
    int count = 0;
    CPlayerProfile* profile = Ui() ? Ui()->Services().GetSelectedProfile() : nullptr;
    CInput* input = GetGameInput();
    if (profile && input) {
        const ControlBinding& binding = profile->controls[kControlDoAction];
        // Counts a key only if the input gives it a non-empty name.
        auto keyText = [&](int key, std::string* out) {
            const char* name = key >= 0 ? input->GetKeyString(key) : nullptr;
            if (!name || !*name)
                return false;
            *out = Localize("[Key_Desc_%s]", name);
            ++count;
            return true;
        };
        // A secondary key equal to the primary is not named twice; a primary without a name lets
        // the secondary take the first place.
        if (keyText(binding.primary, &keys[0])) {
            if (binding.secondary != binding.primary)
                keyText(binding.secondary, &keys[1]);
        } else {
            keyText(binding.secondary, &keys[0]);
        }
    }
    // The count (0, 1 or 2) picks the hint's format; unused keys are passed as empty strings.
    const std::string format = Localize("[Action_Hint_Desc_%d_Key]", count);
    const std::string hint = FormatChecked(format.c_str(), keys[0].c_str(), keys[1].c_str());
    // action indexes kActionNames, so it must lie in 0..kNoAction-1, as the one caller checks.
    const std::string what = Localize("[action_desc_%s]", CHunterInventory::kActionNames[action]);
    return what + " " + hint;
}

void CHudDrawing::DrawActionIcon(const CHunterAgent& hunter) {
    // A hunter here is never knocked out: the step always runs.
    const int action = hunter.Inventory().GetAvailableAction();
    const std::string icon = ActionIconOf(hunter, action);
    const bool leaving =
        action == CHunterInventory::kLeaveVehicle || action == CHunterInventory::kLeaveConcealment;
    // Leave actions neither update the remembered icon nor play the sound; names compare without
    // case. A change to no icon under kNoAction is remembered silently.
    if (!leaving && strcasecmp(icon.c_str(), m_lastActionIcon.c_str()) != 0) {
        m_lastActionIcon = icon;
        if (action != CHunterInventory::kNoAction)
            PlayUiWave(kActionSound);
    }
    // A full fade takes half a second: at dt 0.0167 the step is 0.033, about 30 frames.
    const float step = 2.0f * FrameTime();
    if (!icon.empty()) {
        m_actionOpacity = std::clamp(m_actionOpacity + step, 0.0f, 1.0f);
        // Only a non-empty name replaces m_actionIcon, so a fading icon keeps drawing its last
        // picture.
        m_actionIcon = icon;
    } else {
        m_actionOpacity = std::clamp(m_actionOpacity - step, 0.0f, 1.0f);
    }
    if (m_actionIcon.empty())
        return;
    BaseControl* area = m_screen.FindControl(IDC_RECT_QR_ITEM_HUD_ACTION, 1);
    if (!area) {
        if (CLog* log = GetGameLog())
            log->Error("Missing control IDC_RECT_QR_ITEM_HUD_ACTION on screen HUD");
        return;
    }
    const UiRect r = area->GetPixelRect();
    // Right-aligned at the area's right edge and as high as the area.
    DrawIcon(m_actionIcon.c_str(), r.right, r.top, r.bottom - r.top, 0, HudAlpha(m_actionOpacity),
             nullptr, nullptr);
    // The hint is only rewritten for a real action; otherwise the last one stays.
    if (action >= 0 && action < CHunterInventory::kNoAction)
        m_actionHint = ActionHint(action);
}

void CHudDrawing::DrawIcon(const char* name, int x, int top, int height, int alignLeft, int alpha,
                           int* left, int* right) {
    UIManager* ui = Ui();
    // A fully faded icon returns here before any texture is touched.
    if (!ui || alpha == 0 || !name)
        return;
    UiDrawInterface* draw = Painter();
    if (!draw) {
        // Nothing can be drawn without the painter: said once a call, never used.
        if (CLog* log = GetGameLog())
            log->Error("Missing painter on draw icon");
        return;
    }
    const std::string base = name;
    const int icon = HudTexture(*draw, base + ".tex");
    if (icon < 0) {
        LogGameErrorFormat("Missing icon file \"%s\"", name);
        return;
    }
    const bool square = draw->GetTextureHeight(icon) == draw->GetTextureWidth(icon);
    // Interface texture 0 frames a square icon, 1 a wide one, which is twice the height wide.
    const int frame = ui->GetInterfaceTexture(square ? 0 : 1);
    const int w = square ? height : 2 * height;
    const int l = alignLeft ? x : x - w;
    const int r = l + w;
    if (left)
        *left = l;
    if (right)
        *right = r;
    const CUiColor white(255, 255, 255, alpha);
    if (frame >= 0)
        draw->Blit(frame, l, top, r, top + height, white);
    int glow = HudTexture(*draw, base + "_glow.tex");
    if (glow < 0 && !base.empty())
        glow = HudTexture(*draw, base.substr(0, base.size() - 1) + "_glow.tex");
    if (glow >= 0) {
        // The glow pulses between half and full alpha: alpha 200 at a pulse of 0.75 gives 150.
        const double pulse = 0.5 + 0.5 * std::fabs(std::cos(4.0 * GameTime()));
        draw->Blit(glow, l, top, r, top + height,
                   CUiColor(255, 255, 255, static_cast<int>(std::lround(alpha * pulse))));
    }
    draw->Blit(icon, l, top, r, top + height, white);
    draw->ReleaseTexture(icon);
    if (glow >= 0)
        draw->ReleaseTexture(glow);
}

// ---- the item in the hands

void CHudDrawing::SetItemTextsRight(float right) {
    // Only the right edge moves, in relative units; left, top and bottom stay.
    for (int id : {IDC_TEXT_QR_HUD_ACTION_HINT, IDC_TEXT_QR_HUD_ITEM_NAME}) {
        if (BaseControl* text = m_screen.FindControl(id, 1)) {
            const UiRectF r = text->GetRect();
            text->SetRect(r.left, r.top, right, r.bottom);
        }
    }
}

void CHudDrawing::DrawSelectedItem(const CHunterAgent& hunter, float opacity) {
    const CHunterInventory& inventory = hunter.Inventory();
    // With nothing in the hands, the item under the cursor shows while the inventory fades.
    int index = inventory.GetCurrentIndex();
    if (index < 0 && inventory.GetFade() > 0.0f)
        index = inventory.GetCursor();
    if (index < 0) {
        // With no item the texts reach almost to the screen's right edge.
        SetItemTextsRight(0.995f);
        return;
    }
    const CHunterItem* item = inventory.GetHandItem(index);
    // An item without a profile leaves the texts where they were.
    if (!item || !item->GetProfile())
        return;
    // Not checked here: DrawHud has checked the painter before calling.
    UiDrawInterface* draw = Painter();
    const std::string folder = item->GetProfile()->GetFolder();
    const int icon = HudTexture(*draw, folder + "icon.tex");
    if (icon >= 0) {
        const bool square = draw->GetTextureHeight(icon) == draw->GetTextureWidth(icon);
        const int frame = Ui()->GetInterfaceTexture(square ? 0 : 1);
        if (BaseControl* area = m_screen.FindControl(IDC_RECT_QR_ITEM_HUD_ICON, 1)) {
            const UiRect r = area->GetPixelRect();
            const int h = r.bottom - r.top;
            // The frame is right-aligned in the area, square or twice as wide.
            const int x0 = r.right - (square ? h : 2 * h);
            // The texts end 0.005 left of the frame.
            SetItemTextsRight(draw->PixelToRelX(x0) - 0.005f);
            const CUiColor colour(255, 255, 255, HudAlpha(opacity));
            if (frame >= 0)
                draw->Blit(frame, x0, r.top, r.right, r.bottom, colour);
            const int glow = HudTexture(*draw, folder + "icon_glow.tex");
            // Here the glow is drawn at the frame's colour, without the pulse DrawIcon gives.
            if (glow >= 0) {
                draw->Blit(glow, x0, r.top, r.right, r.bottom, colour);
                draw->ReleaseTexture(glow);
            }
            draw->Blit(icon, x0, r.top, r.right, r.bottom, colour);
        }
        draw->ReleaseTexture(icon);
    }
    if (item->GetType(1) == kItemWeapon)
        DrawBulletRow(*item, opacity);
}

void CHudDrawing::DrawBulletRow(const CHunterItem& item, float opacity) {
    BaseControl* area = m_screen.FindControl(IDC_RECT_QR_ITEM_HUD_BULLETS, 1);
    UiDrawInterface* draw = Painter();
    if (!area || !draw)
        return;
    const UiRect r = area->GetPixelRect();
    // Each round takes a slot a quarter of the area's height wide.
    const int slot = (r.bottom - r.top) / 4;
    // The profile was checked by DrawSelectedItem, the only caller.
    const int bullet = HudTexture(*draw, item.GetProfile()->GetFolder() + "bullet.tex");
    if (bullet < 0)
        return;
    const int loaded = item.GetBulletCount();
    const HudBulletRow row = LayOutBulletRow(item.GetProfile()->GetMaxLoad(), loaded);
    // A mark fades fully in or out in half a second: at dt 0.02 the step is lround(10.2) = 10.
    const int step = static_cast<int>(std::lround(FrameTime() * 255.0f * 2.0f));
    int i = 0;
    for (; i < row.marks; ++i) {
        const CUiColor colour(255, 255, 255,
                              static_cast<int>(std::lround(m_bullets[i] * std::clamp(opacity, 0.0f, 1.0f))));
        draw->Blit(bullet, r.left + i * slot, r.top, r.left + (i + 1) * slot, r.bottom, colour);
        // Marks under the loaded count fade in, the rest fade out.
        const int next = i < loaded ? m_bullets[i] + step : m_bullets[i] - step;
        m_bullets[i] = static_cast<uint8_t>(std::clamp(next, 0, 255));
    }
    if (!row.extra.empty()) {
        const int x = r.left + i * slot;
        DrawOutlinedText(*draw, {row.extra.c_str(), x, r.top, x + slot, r.bottom, 0, 2, 10, 0},
                         CUiColor(255, 255, 255, HudAlpha(opacity)),
                         CUiColor(0, 0, 0, HudAlpha(opacity)), 1);
    }
    // Marks past the row are reset to transparent, so a longer row fades its new marks in from 0.
    for (int j = i; j < kBulletMarks; ++j) m_bullets[j] = 0;
    draw->ReleaseTexture(bullet);
}

// ---- the crosshair

int CHudDrawing::GetCrosshairPosition(const CHunterAgent* hunter, int* x, int* y) {
    if (!hunter)
        return 0;
    int px = 0, py = 0;
    // Without an aim point the smoother forgets its points, so the next aim starts a fresh mean.
    if (!hunter->Camera().GetAimScreenPoint(&px, &py)) {
        m_smoother.Clear();
        return 0;
    }
    m_smoother.Add(px, py, x, y);
    return 1;
}

void CHudDrawing::DrawCrosshair(const CHunterAgent* hunter, float opacity) {
    int x = 0, y = 0;
    const float dt = FrameTime();
    if (GetCrosshairPosition(hunter, &x, &y)) {
        // The crosshair fades in or out over one second.
        m_crosshairOpacity = std::clamp(m_crosshairOpacity + dt, 0.0f, 1.0f);
        // The point is only updated while aiming, so a fading crosshair stays where it last was.
        m_crosshairX = x;
        m_crosshairY = y;
    } else {
        m_crosshairOpacity = std::clamp(m_crosshairOpacity - dt, 0.0f, 1.0f);
    }
    UiDrawInterface* draw = Painter();
    if (!(m_crosshairOpacity > 0.0f) || !draw)
        return;
    const int texture = HudTexture(*draw, kCrosshairFile);
    if (texture < 0) {
        LogGameErrorFormat("Missing crosshair file %s", kCrosshairFile);
        return;
    }
    const int w = draw->GetTextureWidth(texture), h = draw->GetTextureHeight(texture);
    // The texture is centred on the point, half its size to each side.
    const int left = m_crosshairX - (w >> 1), top = m_crosshairY - (h >> 1);
    draw->Blit(texture, left, top, left + w, top + h,
               CUiColor(255, 255, 255, HudAlpha(opacity * m_crosshairOpacity)));
    draw->ReleaseTexture(texture);
}
