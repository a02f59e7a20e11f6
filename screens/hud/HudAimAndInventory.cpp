// CHudDrawing: the aiming overlay of optics at the eye and the inventory bar.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/GlobalsResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "gui/BaseControl.h"
#include "gui/OutlinedText.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/UiDrawInterface.h"
#include "match/PlayerView.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/hud/HudDrawing.h"
#include "screens/hud/HudTexts.h"

namespace {
constexpr const char* kHudSquareSlot = "Data\\Interface\\2D\\Common\\BG_size1.tex";
constexpr const char* kHudWideSlot = "Data\\Interface\\2D\\Common\\BG_size2.tex";
constexpr const char* kHudAntlerTex = "Data\\Interface\\2D\\Common\\Icon_Antler.tex";
constexpr const char* kHudAntlerlessTex = "Data\\Interface\\2D\\Common\\Icon_Antlerless.tex";
constexpr const char* kHudYepTex = "Data\\Interface\\2D\\Common\\Overlay_YEP.tex";
constexpr const char* kHudNopeTex = "Data\\Interface\\2D\\Common\\Overlay_NOPE.tex";
}  // namespace

// A hunter in a vehicle gets no aiming overlay; a null hunter still goes to DrawAimingOverlay,
// which returns at once. The bar and the HUD cross-fade on the inventory's fade: at f 0.25 the bar
// draws at 0.25 and the HUD at 0.75, at f 0 only the HUD draws, at f 1 only the bar.
void CHudDrawing::DrawAimAndInventory(const CHunterAgent* hunter, int dialogOpen) {
    // Reset every frame, so the opacity stays 0 unless a binocular mask is drawn in this frame.
    m_scopeOpacity = 0.0f;
    if (!(hunter && hunter->Seat().IsInVehicle()))
        DrawAimingOverlay(hunter);
    if (!hunter || Player().GetRunMode() == RunModePlayback)
        return;
    const float f = hunter->Inventory().GetFade();
    if (f != 0.0f)
        DrawInventoryBar(hunter, f);
    BaseControl* hud = m_screen.FindControl(IDC_SCREEN_QR_INGAME_HUD, 1);
    if (hud && hud->IsShown() && f != 1.0f)
        DrawHud(hunter, 1.0f - f, dialogOpen);
}

void CHudDrawing::DrawAimingOverlay(const CHunterAgent* hunter) {
    UiDrawInterface* draw = Painter();
    // The mask is what the hunter's own eyes see through the optics: any other
    // view (over the shoulder, from behind, a playback's far camera) shows the
    // hunter himself and no mask.
    if (!draw || !hunter || hunter->Camera().GetMode() != CHunterCamera::kFirstPerson)
        return;
    const UiRect screen = m_screen.GetPixelRect();
    // Every item with binoculars at the eye draws its own mask and range text; the last one drawn
    // sets m_scopeOpacity.
    for (const auto& item : hunter->Inventory().GetItems()) {
        const float a = item ? item->GetAimAmount() : 0.0f;
        // The aim amount is read first, so a null item gives 0 and is skipped with the others.
        if (!item || a == 0.0f || item->GetType(1) != kItemBinocs || !item->GetProfile())
            continue;
        // A reference of its own from HudTexture, released right after the blit.
        const int overlay = HudTexture(*draw, item->GetProfile()->GetFolder() + "Overlay.tex");
        if (overlay < 0)
            continue;
        m_scopeOpacity = a;
        // The mask's alpha follows the aim amount: a 0.5 gives lround(127.5) = 128, and the clamp
        // keeps an amount outside 0..1 within 0..255.
        draw->Blit(overlay, screen.left, screen.top, screen.right, screen.bottom,
                   CUiColor(0, 0, 0, std::clamp(static_cast<int>(std::lround(a * 255.0f)), 0, 255)));
        draw->ReleaseTexture(overlay);
        auto* range = dynamic_cast<TextControl*>(m_screen.FindControl(IDC_TEXT_QR_INGAME_RANGE, 1));
        if (!range)
            continue;
        const int d = hunter->GetRangeFinderDistance();
        CGameSettings* settings = Ui()->Services().GetSettings();
        // Without the settings the unit index falls back to 2.
        const int unit = settings ? settings->GetValues()[SettingDistanceUnit] : 2;
        const std::string nick = Localize("[TextDistanceUnit_Nick_%s]", DistanceUnitName(unit));
        range->SetText(FormatRangeText(d, unit, nick.c_str()).c_str());
        // A negative distance hides the text, but it is still passed through RenderFaded with the
        // new text and alpha.
        range->SetVisible(d >= 0, 1);
        range->SetAlpha(m_scopeOpacity);
        range->RenderFaded();
    }
}

void CHudDrawing::DrawInventoryBar(const CHunterAgent* hunter, float fade) {
    UiDrawInterface* draw = Painter();
    if (!draw || !hunter)
        return;
    // The deer slots always draw; the item bar only when there are hand items, since DrawItemBar
    // divides the bar among them.
    DrawDeerSlots(*hunter, *draw);
    if (hunter->Inventory().GetHandCount() > 0)
        DrawItemBar(*hunter, *draw);
}

// The slot flags: every slot is crossed once the hunter is out of the hunt
// (an infraction); the open slots are crossed once no shot is left for either
// kind of deer (the limit is reached even before the trophies are taken).
void CHudDrawing::DrawDeerSlots(const CHunterAgent& hunter, UiDrawInterface& draw) {
    BaseControl* anchor = m_screen.FindControl(IDC_RECT_QR_INGAME_DEER_SLOTS, 1);
    const CGlobalsResource* globals = HunterGlobals();
    if (!anchor || !globals)
        return;
    const UiRect r = anchor->GetPixelRect();
    int x = r.left;
    // Every slot is a square as high as the anchor, laid left to right from its left edge.
    const int y = r.top, h = r.bottom - r.top;
    const int gap = draw.RelToPixelX(0.005f);
    const bool out = hunter.GetInfraction() != 0;
    const bool noShots = hunter.Bag().GetBagCounter(CHunterAgent::kShotsAntlered) <= 0 &&
                         hunter.Bag().GetBagCounter(CHunterAgent::kShotsAntlerless) <= 0;
    // The slot frame and both overlays are taken once for all rows and released after the last
    // row.
    const int slotTexture = HudTexture(draw, kHudSquareSlot);
    const int yep = HudTexture(draw, kHudYepTex);
    const int nope = HudTexture(draw, kHudNopeTex);
    struct SlotRow {
        int slots;
        int left;
        const char* icon;
    };
    // The bag counter is read as the slots still open: with a limit of 3 and a counter of 1, used
    // is 2, so the first two slots get the tick and the third gets the cross only when no shot is
    // left.
    const SlotRow rows[2] = {
        {globals->GetBagLimitAntlerless(),
         hunter.Bag().GetBagCounter(CHunterAgent::kTrophiesAntlerless), kHudAntlerlessTex},
        {globals->GetBagLimitAntlered(),
         hunter.Bag().GetBagCounter(CHunterAgent::kTrophiesAntlered), kHudAntlerTex},
    };
    const CUiColor white(255, 255, 255, 255);
    for (const SlotRow& row : rows) {
        // Each row's icon reference is released at the end of that row.
        const int icon = HudTexture(draw, row.icon);
        const int used = row.slots - row.left;
        for (int i = 0; i < row.slots; ++i) {
            if (slotTexture >= 0)
                draw.Blit(slotTexture, x, y, x + h, y + h, white);
            if (icon >= 0)
                draw.Blit(icon, x, y, x + h, y + h, white);
            // The infraction cross comes before the taken mark, so an out hunter sees every slot
            // crossed, the taken ones too.
            int mark = -1;
            if (out)
                mark = nope;
            else if (i < used)
                mark = yep;
            else if (noShots)
                mark = nope;
            if (mark >= 0)
                draw.Blit(mark, x, y, x + h, y + h, white);
            // x runs on across both rows, so the antlered slots follow the antlerless ones in one
            // line.
            x += h + gap;
        }
        if (icon >= 0)
            draw.ReleaseTexture(icon);
    }
    for (int t : {slotTexture, yep, nope})
        if (t >= 0)
            draw.ReleaseTexture(t);
}

void CHudDrawing::DrawItemBar(const CHunterAgent& hunter, UiDrawInterface& draw) {
    const CHunterInventory& inventory = hunter.Inventory();
    // A pulse between 0.5 and 1 of full strength: lround(127.5) = 128 when cos(4t) is 0, and 255
    // when it is 1.
    const int alpha =
        static_cast<int>(std::lround((std::fabs(std::cos(4.0 * GameTime())) * 0.5 + 0.5) * 255.0));
    BaseControl* anchor = m_screen.FindControl(IDC_RECT_QR_ITEM_INVENTORY_BAR, 1);
    // Without its anchor the bar is not drawn and the error is logged on every frame it is
    // missing.
    if (!anchor) {
        if (CLog* log = GetGameLog())
            log->Error("Missing base control for icons on inventory screen");
        return;
    }
    const UiRect r = anchor->GetPixelRect();
    int h = r.bottom - r.top, y = r.top;
    const int inset = draw.RelToPixelX(0.004f);
    const int gap = draw.RelToPixelX(0.005f);
    const int selected = inventory.GetCursor();
    const int count = inventory.GetHandCount();
    // Slots in units of the slot height: 1 square, 2 for an icon wider than tall.
    std::vector<int> icons(static_cast<size_t>(count), -1), units(static_cast<size_t>(count), 1);
    int glow = -1, allUnits = 0;
    for (int i = 0; i < count; ++i) {
        const CHunterItem* item = inventory.GetHandItem(i);
        if (item && item->GetProfile()) {
            const std::string folder = item->GetProfile()->GetFolder();
            icons[i] = HudTexture(draw, folder + "icon.tex");
            // Only the selected item's glow is loaded, once even if the cursor index is met again.
            if (i == selected && glow < 0)
                glow = HudTexture(draw, folder + "icon_glow.tex");
            // A missing icon counts as square.
            if (icons[i] >= 0 && draw.GetTextureWidth(icons[i]) > draw.GetTextureHeight(icons[i]))
                units[i] = 2;
        }
        allUnits += units[i];
    }
    // A bar wider than its anchor gets smaller slots, centred in the anchor's
    // height, so that every item stays on the screen.
    const int gaps = gap * (count - 1);
    // With an anchor 400 wide, h 60, 8 units and 6 items with gap 5: gaps is 25, and 8*60+25 = 505
    // > 400, so fitted is 375/8 = 46, y moves down (60-46)/2 = 7 and h becomes 46. The allUnits
    // check keeps the division off zero.
    if (allUnits * h + gaps > r.right - r.left && allUnits > 0) {
        const int fitted = std::max(1, (r.right - r.left - gaps) / allUnits);
        y += (h - fitted) / 2;
        h = fitted;
    }
    std::vector<int> widths(static_cast<size_t>(count));
    int total = gaps;
    for (int i = 0; i < count; ++i) total += widths[i] = units[i] * h;
    // The bar is centred on the middle of the painter's width, not of the anchor.
    int x = draw.RelToPixelX(0.5f) - total / 2;
    const int square = HudTexture(draw, kHudSquareSlot);
    const int wide = HudTexture(draw, kHudWideSlot);
    for (int i = 0; i < count; ++i) {
        const int w = widths[i];
        const CHunterItem* item = inventory.GetHandItem(i);
        const bool usable = item && inventory.CanUseItem(item);
        // A single-unit slot is w == h and gets the square frame; a two-unit slot gets the wide
        // one.
        const int background = w == h ? square : wide;
        if (background >= 0)
            draw.Blit(background, x, y, x + w, y + h, CUiColor(255, 255, 255, 255));
        // The glow pulses only behind the selected item, and only while it can be used.
        if (i == selected && usable && glow >= 0)
            draw.Blit(glow, x, y, x + w, y + h, CUiColor(255, 255, 255, alpha));
        if (icons[i] >= 0)
            draw.Blit(icons[i], x, y, x + w, y + h,
                      usable ? CUiColor(255, 255, 255, 255) : CUiColor(164, 164, 164, 255));
        const std::string number = std::to_string(i + 1);
        // The key number (1 for the first item) is drawn inset from the slot's bottom right, white
        // for the selected item, grey for the others.
        DrawOutlinedText(draw, {number.c_str(), x, y, x + w - inset, y + h - inset, 2, 2, 10, 0},
                         i == selected ? CUiColor(255, 255, 255, 255) : CUiColor(128, 128, 128, 255),
                         CUiColor(0, 0, 0, 255), 1);
        x += w + gap;
    }
    // Each icon reference taken in the first loop is released; the glow and both frames are
    // released after.
    for (int t : icons)
        if (t >= 0)
            draw.ReleaseTexture(t);
    for (int t : {glow, square, wide})
        if (t >= 0)
            draw.ReleaseTexture(t);
}
