/*
 * Runs the equipment loadout page: a catalogue of database items split over six category tabs, and
 * twelve carry slots, each accepting only certain item types. Items reach a slot through the carry
 * button, a double-click on the preview, or a drag from the preview or from another slot. Each
 * slot keeps the item's name, variant and resource together with its control ids. Every change to
 * the slots is written back into the selected profile's equipment list by SaveLoadout. Init must
 * run first: it builds the slots from kEquipSlotLayout, restores the saved equipment and fills the
 * catalogue. Afterwards, Render follows a drag each frame through FindDropTarget, and Update turns
 * the preview and flashes the markers for items not allowed on the level.
 */
#include "screens/menu/EquipScreen.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "engine/core/IndexedText.h"
#include "engine/core/Log.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/UiDrawInterface.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerView.h"
#include "profile/PlayerProfile.h"
#include "screens/ScreenOps.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

namespace {

// Item type numbers for the scope and the map; the scope slots accept only type 6, and the map
// type gets the level map texture in the preview.
constexpr int kEquipTypeScope = 6, kEquipTypeMap = 9;
constexpr int kEquipTabs[CEquipScreen::kCategoryCount] = {
    IDC_BUTTON_QR_EQUIP_WEAPONS,      IDC_BUTTON_QR_EQUIP_OPTICS,    IDC_BUTTON_QR_EQUIP_SCENTS_CALLS,
    IDC_BUTTON_QR_EQUIP_BLINDS,       IDC_BUTTON_QR_EQUIP_TRANSPORT, IDC_BUTTON_QR_EQUIP_GUIDANCE};

// One slot's icon, not-allowed marker and empty-hint control ids, plus its accepted item types.
// The order matters: weapon slots 0 and 2 are each followed by their scope slot, 1 and 3, and
// SlotAccepts, AddItem and SwapSlots index the pair by that offset.
struct EquipSlotLayout {
    int icon, marker, hint;
    std::initializer_list<int> types;
};
const EquipSlotLayout kEquipSlotLayout[CEquipScreen::kSlotCount] = {
    {IDC_IMAGE_QR_EQUIP_SLOT_WEAPON1, IDC_TEXT_QR_EQUIP_NOTALLOWED_WEAPON1, IDC_TEXT_QR_EQUIP_EMPTY_WEAPON1, {0, 4, 5}},
    {IDC_IMAGE_QR_EQUIP_SLOT_SCOPE1, IDC_TEXT_QR_EQUIP_NOTALLOWED_SCOPE1, IDC_TEXT_QR_EQUIP_SCOPE_HINT1, {6}},
    {IDC_IMAGE_QR_EQUIP_SLOT_WEAPON2, IDC_TEXT_QR_EQUIP_NOTALLOWED_WEAPON2, IDC_TEXT_QR_EQUIP_EMPTY_WEAPON2, {0, 4, 5}},
    {IDC_IMAGE_QR_EQUIP_SLOT_SCOPE2, IDC_TEXT_QR_EQUIP_NOTALLOWED_SCOPE2, IDC_TEXT_QR_EQUIP_SCOPE_HINT2, {6}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR1, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR1, IDC_TEXT_QR_EQUIP_EMPTY_GEAR1, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR2, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR2, IDC_TEXT_QR_EQUIP_EMPTY_GEAR2, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR3, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR3, IDC_TEXT_QR_EQUIP_EMPTY_GEAR3, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR4, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR4, IDC_TEXT_QR_EQUIP_EMPTY_GEAR4, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR5, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR5, IDC_TEXT_QR_EQUIP_EMPTY_GEAR5, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_GEAR6, IDC_TEXT_QR_EQUIP_NOTALLOWED_GEAR6, IDC_TEXT_QR_EQUIP_EMPTY_GEAR6, {1, 7, 8, 9, 12, 15, 16, 17}},
    {IDC_IMAGE_QR_EQUIP_SLOT_RIDE, IDC_TEXT_QR_EQUIP_NOTALLOWED_VEHICLE, IDC_TEXT_QR_EQUIP_EMPTY_RIDE, {2, 10}},
    {IDC_IMAGE_QR_EQUIP_SLOT_HIDE, IDC_TEXT_QR_EQUIP_NOTALLOWED_BLIND, IDC_TEXT_QR_EQUIP_EMPTY_HIDE, {11, 13, 14}},
};

// The category of an item type, -1 for none.
int EquipCategoryOf(int type) {
    // Returns the tab index in kEquipTabs order. Types not listed, such as 3, give -1 and never
    // enter the catalogue.
    switch (type) {
        case 0: case 4: case 5: return 0;
        case 1: case 6: return 1;
        case 7: case 8: case 15: case 16: case 17: return 2;
        case 11: case 13: case 14: return 3;
        case 2: case 10: return 4;
        case 9: case 12: return 5;
        default: return -1;
    }
}

bool EquipIsWeaponSlot(int slot) {
    return slot == 0 || slot == 2;
}

void EquipPlay(const char* wave) {
    PlayUiWave(wave);
}

// An item's variants are its skins; 0 means it has none and its variant is -1.
int EquipVariantCount(const CItemResource& item) {
    return static_cast<int>(item.GetSkins().size());
}

}  // namespace

// Example: variant 0 gives the folder plus "icon1.tex", and variant -1 gives "icon.tex"; the glow
// icon ignores the variant.
std::string CEquipScreen::IconPath(const CItemResource& item, int variant, bool glow) {
    if (glow)
        return item.GetFolder() + "icon_glow.tex";
    if (variant < 0)
        return item.GetFolder() + "icon.tex";
    char name[32];
    std::snprintf(name, sizeof name, "icon%d.tex", variant + 1);
    return item.GetFolder() + name;
}

CItemResource* CEquipScreen::FindItemProfile(const std::string& name) const {
    CDatabase* database = Player().GetDatabase();
    // Null when there is no database, no profile of that name, or a profile that is not an item
    // resource.
    return database ? dynamic_cast<CItemResource*>(database->Find(kProfileItems, name.c_str()))
                    : nullptr;
}

int CEquipScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    const CPlayerView player = Player();
    CDatabase* database = player.GetDatabase();
    const CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    // The location whose map the map item shows.
    const CLevelResource* level = player.GetWorld();
    // The location is taken from the player's world first, then from the match agent's parameters,
    // then from the selected profile's hunt rules. The map texture is loaded only if one of these
    // names a level.
    if (!level && database)
        if (const CMatchAgent* agent = player.GetMatchAgent())
            level = dynamic_cast<CLevelResource*>(database->FindByName(
                agent->GetParameters().parameters.Text(kParamLocation).c_str()));
    if (!level && database && profile)
        level = dynamic_cast<CLevelResource*>(
            database->FindByName(profile->huntRules.Text(kParamLocation).c_str()));
    if (level)
        if (UiDrawInterface* draw = Ui().GetDraw())
            m_mapTexture = draw->LoadTexture((level->GetFolder() + "GameMap.tex").c_str());
    // The script's preview distance is kept as the minimum that FrameWholeItem may use.
    if (BaseControl* preview = FindControl(IDC_MODELVIEW_QR_EQUIP_PREVIEW, 1))
        m_previewDistance = preview->Properties().GetFloat(kPropDistance);
    for (int i = 0; i < kSlotCount; ++i) {
        EquipSlot& slot = m_slots[static_cast<size_t>(i)];
        slot = EquipSlot();
        slot.accepted = std::set<int>(kEquipSlotLayout[i].types);
        slot.iconId = kEquipSlotLayout[i].icon;
        slot.markerId = kEquipSlotLayout[i].marker;
        slot.hintId = kEquipSlotLayout[i].hint;
        // Markers start hidden; Update decides each frame whether they show.
        if (BaseControl* marker = FindControl(slot.markerId, 1))
            marker->SetVisible(0, 1);
    }
    for (BaseControl* drag : {FindControl(IDC_IMAGE_QR_EQUIP_DRAG_ITEM, 1),
                              FindControl(IDC_IMAGE_QR_EQUIP_DRAG_WEAPON, 1)})
        if (drag)
            drag->SetVisible(0, 1);
    if (profile) {
        // The saved list is copied because AddItem can call RemoveSelected, whose SaveLoadout
        // clears the profile's list while it is being walked. restoring = 1 keeps each AddItem
        // from saving by itself.
        const std::vector<EquipmentEntry> saved = profile->hunter.equipment;
        for (const EquipmentEntry& entry : saved)
            AddItem(entry.name, entry.value, -1, 1);
    }
    if (database)
        for (CProfile* p = database->GetFirst(); p != nullptr; p = database->GetNext()) {
            auto* item = p->GetType() == kProfileItems ? dynamic_cast<CItemResource*>(p) : nullptr;
            const int category = item ? EquipCategoryOf(item->GetItemType()) : -1;
            if (category >= 0)
                m_catalogue[static_cast<size_t>(category)].push_back(
                    {item, EquipVariantCount(*item) > 0 ? 0 : -1, item->GetName()});
        }
    // Shows the stored entry of the weapons tab and highlights that tab.
    SelectCategory(0);
    // Writes the restored slots back, so saved entries that found no slot or whose icon failed to
    // load drop out of the profile.
    SaveLoadout();
    BaseControl* scroll = FindControl(IDC_SCROLL_QR_EQUIP_DESCRIPTION, 1);
    BaseControl* description = FindControl(IDC_TEXT_QR_EQUIP_DESCRIPTION, 1);
    if (scroll && description) {
        scroll->SetLinkedControl(description);
        description->SetLinkedControl(scroll);
    }
    return 1;
}

// Blanks the icon and the slot's data but leaves m_selectedSlot alone; RemoveSelected is the
// caller that moves the selection.
void CEquipScreen::ClearSlot(EquipSlot& slot) {
    if (BaseControl* icon = FindControl(slot.iconId, 1)) {
        icon->Properties().SetBool(kPropDrawGlow, 0);
        icon->Properties().SetText(kPropImageFile, "");
        icon->Properties().SetText(kPropImageGlowFile, "");
        icon->Properties().SetText(kPropTip, "");
    }
    slot.name.clear();
    slot.variant = -1;
    slot.item = nullptr;
}

bool CEquipScreen::SlotAccepts(int slot, const CItemResource* item) const {
    if (item == nullptr || slot < 0 || slot >= kSlotCount)
        return false;
    const EquipSlot& s = m_slots[static_cast<size_t>(slot)];
    if (!s.accepted.count(item->GetItemType()))
        return false;
    // A scope needs the weapon slot just before it to be empty or to hold a weapon of the same
    // scope class. For example, a scope offered to slot 3 is checked against the weapon in slot 2.
    if (item->GetItemType() == kEquipTypeScope && (slot == 1 || slot == 3)) {
        const EquipSlot& weapon = m_slots[static_cast<size_t>(slot - 1)];
        return weapon.name.empty() ||
               (weapon.item && weapon.item->GetScopeClass() == item->GetScopeClass());
    }
    return true;
}

int CEquipScreen::FindSlotFor(int type, const CItemResource* item, int restoring,
                              int vacating) const {
    // The item's own current slot counts as empty, so an item already carried can be placed where
    // it is.
    auto empty = [&](int i) { return i == vacating || m_slots[static_cast<size_t>(i)].name.empty(); };
    for (int i = 0; i < kSlotCount; ++i) {
        if (!m_slots[static_cast<size_t>(i)].accepted.count(type) || !empty(i))
            continue;
        // While restoring, a weapon is not put in slot 0 if slot 1 already holds a scope, so it
        // does not land in front of a scope restored before it.
        if (restoring && i == 0 && !empty(1))
            continue;
        if (SlotAccepts(i, item))
            return i;
    }
    // If no accepting slot is free, the search runs from the back and takes the last accepting
    // slot even though it is full, which replaces its item. For example, a gear item with all six
    // gear slots full goes to slot 9. Returns -1 when no slot accepts the item.
    for (int i = kSlotCount - 1; i >= 0; --i)
        if (m_slots[static_cast<size_t>(i)].accepted.count(type) && SlotAccepts(i, item))
            return i;
    return -1;
}

void CEquipScreen::AddItem(const std::string& name, int variant, int slot, int restoring) {
    UiDrawInterface* draw = Ui().GetDraw();
    if (Player().GetDatabase() == nullptr)
        return;
    CItemResource* item = FindItemProfile(name);
    if (item == nullptr) {
        LogGameErrorFormat("Missing or invalid item \"%s\"", name.c_str());
        return;
    }
    // The slot that already carries this item (every item but a scope is carried
    // once); it is emptied only once the item has found its new place.
    int previous = -1;
    // Scopes may be carried twice, so only other types look for an existing slot. Names match
    // without regard to case, and the last match wins.
    if (item->GetItemType() != kEquipTypeScope)
        for (int i = 0; i < kSlotCount; ++i)
            if (strcasecmp(m_slots[static_cast<size_t>(i)].name.c_str(), name.c_str()) == 0)
                previous = i;
    if (slot < 0)
        slot = FindSlotFor(item->GetItemType(), item, restoring, previous);
    if (slot < 0 || slot >= kSlotCount)
        return;
    // A variant from a profile file is checked against the item's variants.
    if (variant >= EquipVariantCount(*item))
        variant = EquipVariantCount(*item) > 0 ? 0 : -1;
    if (variant < -1)
        variant = -1;
    EquipSlot& target = m_slots[static_cast<size_t>(slot)];
    BaseControl* icon = FindControl(target.iconId, 1);
    const std::string iconPath = IconPath(*item, variant, false);
    // The icon is tried before anything changes: an icon that does not load
    // leaves every slot as it was.
    const int probe = draw ? draw->LoadTexture(iconPath.c_str()) : -1;
    if (probe < 0)
        return;
    draw->ReleaseTexture(probe);
    // The old slot is cleared only when the item actually moves to a different slot.
    if (previous >= 0 && previous != slot)
        ClearSlot(m_slots[static_cast<size_t>(previous)]);
    if (icon) {
        icon->Properties().SetText(kPropImageFile, iconPath.c_str());
        const std::string glow = IconPath(*item, variant, true);
        icon->Properties().SetText(kPropImageGlowFile, glow.c_str());
        // A missing glow icon is only logged; the item is still carried.
        const int glowProbe = draw->LoadTexture(glow.c_str());
        if (glowProbe < 0)
            LogGameErrorFormat("Missing icon glow file \"%s\" on item \"%s\"", glow.c_str(),
                               name.c_str());
        else
            draw->ReleaseTexture(glowProbe);
        icon->Properties().SetText(kPropTip, Localize("[%s_name]", item->GetName()));
    }
    target.name = item->GetName();
    target.variant = variant;
    target.item = item;
    // A newly placed weapon pushes out a scope of another class from its scope slot. This goes
    // through RemoveSelected, which also plays the trash sound and saves, before the selection
    // moves to the new icon.
    if (EquipIsWeaponSlot(slot)) {
        EquipSlot& scope = m_slots[static_cast<size_t>(slot + 1)];
        if (!scope.name.empty() && scope.item && scope.item->GetScopeClass() != item->GetScopeClass()) {
            SelectSlot(FindControl(scope.iconId, 1));
            RemoveSelected();
        }
    }
    SelectSlot(icon);
    // During a restore, Init saves once after all items are placed.
    if (!restoring)
        SaveLoadout();
}

int CEquipScreen::SlotOfIcon(const BaseControl* control) const {
    if (control == nullptr)
        return -1;
    for (int i = 0; i < kSlotCount; ++i)
        if (m_slots[static_cast<size_t>(i)].iconId == control->GetId())
            return i;
    return -1;
}

int CEquipScreen::SelectSlot(BaseControl* icon) {
    const int slot = SlotOfIcon(icon);
    // A null icon gives slot -1 and returns 0 before it is dereferenced. Slots that show no image
    // cannot be selected.
    if (slot < 0 || icon->Properties().GetText(kPropImageFile).empty())
        return 0;
    if (m_selectedSlot >= 0)
        if (BaseControl* old = FindControl(m_slots[static_cast<size_t>(m_selectedSlot)].iconId, 1))
            old->Properties().SetBool(kPropDrawGlow, 0);
    icon->Properties().SetBool(kPropDrawGlow, 1);
    m_selectedSlot = slot;
    if (BaseControl* trash = FindControl(IDC_BUTTON_QR_EQUIP_LEAVE, 1))
        trash->SetEnabled(1, 0);
    return 1;
}

void CEquipScreen::RemoveSelected() {
    if (m_selectedSlot < 0)
        return;
    const int removed = m_selectedSlot;
    ClearSlot(m_slots[static_cast<size_t>(removed)]);
    EquipPlay("Data\\Interface\\Sounds\\Trashcan.wav");
    m_selectedSlot = -1;
    // The selection passes to the next filled slot in ring order. For example, removing slot 11
    // tries 0, 1 and so on; the last step reaches the removed slot, which is now empty and is
    // skipped.
    for (int step = 1; step <= kSlotCount; ++step) {
        const int i = (removed + step) % kSlotCount;
        if (!m_slots[static_cast<size_t>(i)].name.empty() &&
            SelectSlot(FindControl(m_slots[static_cast<size_t>(i)].iconId, 1)))
            break;
    }
    if (m_selectedSlot < 0)
        if (BaseControl* trash = FindControl(IDC_BUTTON_QR_EQUIP_LEAVE, 1))
            trash->SetEnabled(0, 0);
    SaveLoadout();
}

void CEquipScreen::SaveLoadout() {
    CPlayerProfile* profile = setup_pages::SelectedProfile(*this);
    if (profile == nullptr)
        return;
    // Entries are written in slot order, which is the order Init restores them in.
    profile->hunter.equipment.clear();
    for (const EquipSlot& slot : m_slots)
        if (!slot.name.empty())
            profile->hunter.equipment.push_back({slot.name, slot.variant});
}

void CEquipScreen::SwapSlots(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= kSlotCount || to >= kSlotCount)
        return;
    auto swapOne = [this](int a, int b) {
        EquipSlot& sa = m_slots[static_cast<size_t>(a)];
        EquipSlot& sb = m_slots[static_cast<size_t>(b)];
        BaseControl* ia = FindControl(sa.iconId, 1);
        BaseControl* ib = FindControl(sb.iconId, 1);
        // The image names are copied out before the swap, because each icon then receives the
        // other's.
        const std::string fileA = ia ? ia->Properties().GetText(kPropImageFile) : "";
        const std::string glowA = ia ? ia->Properties().GetText(kPropImageGlowFile) : "";
        const std::string fileB = ib ? ib->Properties().GetText(kPropImageFile) : "";
        const std::string glowB = ib ? ib->Properties().GetText(kPropImageGlowFile) : "";
        std::swap(sa.name, sb.name);
        std::swap(sa.variant, sb.variant);
        std::swap(sa.item, sb.item);
        for (auto [icon, slot, file, glow] :
             {std::tuple{ia, &sa, fileB, glowB}, std::tuple{ib, &sb, fileA, glowA}})
            if (icon) {
                icon->Properties().SetText(kPropImageFile, file.c_str());
                icon->Properties().SetText(kPropImageGlowFile, glow.c_str());
                // The tip is rebuilt from the swapped-in name, and an empty slot gets none.
                icon->Properties().SetText(
                    kPropTip, slot->name.empty() ? "" : Localize("[%s_name]", slot->name.c_str()));
            }
    };
    swapOne(from, to);
    // Only a swap between weapon slots 0 and 2 also swaps scope slots 1 and 3, so each scope stays
    // with its weapon.
    if (EquipIsWeaponSlot(from) && EquipIsWeaponSlot(to))
        swapOne(1, 3);  // a scope follows its weapon
    SelectSlot(FindControl(m_slots[static_cast<size_t>(to)].iconId, 1));
    SaveLoadout();
}

void CEquipScreen::SelectCategory(int category) {
    // Choosing the current tab does nothing, so the preview is not reloaded.
    if (category < 0 || category >= kCategoryCount || category == m_category)
        return;
    m_category = category;
    // Each tab remembers its own shown index in m_shown.
    ShowEntry(m_shown[static_cast<size_t>(category)]);
    for (int k = 0; k < kCategoryCount; ++k)
        if (BaseControl* tab = FindControl(kEquipTabs[k], 1))
            tab->Properties().SetBool(kPropDrawBackground, k == m_category);
}

const CEquipScreen::EquipListEntry* CEquipScreen::ShownEntry() const {
    if (m_category < 0 || m_category >= kCategoryCount)
        return nullptr;
    const auto& list = m_catalogue[static_cast<size_t>(m_category)];
    const int shown = m_shown[static_cast<size_t>(m_category)];
    // Null when the tab's list is empty or its shown index is -1.
    return shown >= 0 && shown < static_cast<int>(list.size()) ? &list[static_cast<size_t>(shown)]
                                                                : nullptr;
}

void CEquipScreen::ShowEntry(int index) {
    if (m_category < 0 || m_category >= kCategoryCount)
        return;
    auto& list = m_catalogue[static_cast<size_t>(m_category)];
    const int n = static_cast<int>(list.size());
    // Wraps around: with n = 4, index 4 becomes 0 and -1 becomes 3; an empty list gives -1.
    index = n == 0 ? -1 : index < 0 ? n - 1 : index >= n ? 0 : index;
    m_shown[static_cast<size_t>(m_category)] = index;
    auto* preview = dynamic_cast<ModelView*>(FindControl(IDC_MODELVIEW_QR_EQUIP_PREVIEW, 1));
    BaseControl* nameText = FindControl(IDC_TEXT_QR_EQUIP_NAME, 1);
    if (preview) {
        preview->ClearEntries();
        if (nameText)
            setup_pages::SetControlText(nameText, "");
        else
            LogGameErrorFormat("Missing control \"%s\" on equip screen", "IDC_TEXT_QR_EQUIP_NAME");
    }
    EquipListEntry* entry = index >= 0 ? &list[static_cast<size_t>(index)] : nullptr;
    // With nothing to show, the variant text and pattern buttons are hidden and disabled; the
    // description is left as it was.
    if (entry == nullptr || entry->item == nullptr) {
        for (int id : {IDC_TEXT_QR_EQUIP_VARIANT, IDC_BUTTON_QR_EQUIP_PATTERN_BACK,
                       IDC_BUTTON_QR_EQUIP_PATTERN_NEXT})
            if (BaseControl* c = FindControl(id, 1)) {
                c->SetVisible(0, 1);
                c->SetEnabled(0, 1);
            }
        return;
    }
    const CItemResource& item = *entry->item;
    int modelObject = -1;
    if (preview) {
        preview->Properties().SetFloat(kPropDistance, m_previewDistance);
        preview->SetModelOffset(nullptr);
        // Lighting, the render effects and the fog fill entries 0 to 2. The item follows at -1 on
        // its "@interface" point, with scale 1 when its interface scale is not positive.
        preview->LoadObject("Data\\Hunters\\Common\\Interface\\HunterLights.j3d", 0, nullptr, 1.0f);
        preview->LoadObject("Data\\World\\RenderFX\\Demo_Level.rfx", 1, nullptr, 1.0f);
        preview->LoadObject("Data\\Interface\\3D\\Common\\Null.fog", 2, nullptr, 1.0f);
        const float scale = item.GetFloat(CItemResource::kInterfaceScale);
        if (preview->LoadObject(item.GetString(CItemResource::kModel).c_str(), -1, "@interface",
                                scale > 0.0f ? scale : 1.0f)) {
            // The item model is the entry just appended, so it is the last one.
            modelObject = preview->GetEntries().back().object;
            FrameWholeItem(*preview);
        }
    }
    setup_pages::SetControlText(FindControl(IDC_TEXT_QR_EQUIP_DESCRIPTION, 1),
                                Localize("[%s_desc]", item.GetName()));
    char key[300];
    std::snprintf(key, sizeof key, "[%s_nickname]", item.GetName());
    // A nickname text, when the language has one, is shown in place of the localized name.
    const char* nickname = setup_pages::LanguageText(key);
    if (nameText)
        setup_pages::SetControlText(nameText,
                                    nickname ? nickname : Localize("[%s_name]", item.GetName()));
    const int variants = EquipVariantCount(item);
    for (int id : {IDC_TEXT_QR_EQUIP_VARIANT, IDC_BUTTON_QR_EQUIP_PATTERN_BACK,
                   IDC_BUTTON_QR_EQUIP_PATTERN_NEXT})
        if (BaseControl* c = FindControl(id, 1)) {
            c->SetVisible(variants > 0, 1);
            c->SetEnabled(variants > 0, 1);
        }
    if (variants > 0) {
        // Wraps the variant: -1 becomes the last one, and one past the last becomes 0. This is how
        // the pattern buttons step around.
        if (entry->variant < 0)
            entry->variant = variants - 1;
        else if (entry->variant > variants - 1)
            entry->variant = 0;
        const int texture = item.GetSkins()[static_cast<size_t>(entry->variant)];
        if (preview && modelObject >= 0)
            for (int m = 1; m <= variants; ++m) {
                char part[16];
                std::snprintf(part, sizeof part, "%d.tex", m);
                if (preview->SetEntryTexture(modelObject, part, texture))
                    break;
            }
    }
    // A map item shows the map of the location found in Init.
    if (preview && modelObject >= 0 && m_mapTexture >= 0 && item.GetItemType() == kEquipTypeMap)
        preview->SetEntryTexture(modelObject, "Map.tex", m_mapTexture);
}

// The preview shows the whole item, a rifle or a tree stand: a model without
// its "@interface" point turns about the middle of its bounds, and the camera
// stands back from the script's distance as far as the item needs.
void CEquipScreen::FrameWholeItem(ModelView& preview) const {
    // The caller appends the item's entry just before this, so the list is not empty and the last
    // entry is the item.
    const size_t shown = preview.GetEntries().size() - 1;
    if (!preview.GetEntries().back().onPoint)
        preview.CentreEntryOnBounds(shown);
    // The camera never comes closer than the script's distance, only further when the item needs
    // it.
    preview.Properties().SetFloat(kPropDistance,
                                  std::max(m_previewDistance, preview.DistanceToShowWhole(shown)));
}

void CEquipScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : -1;
    // Tab buttons are handled first, so shown below already refers to the newly chosen tab.
    for (int k = 0; k < kCategoryCount; ++k)
        if (id == kEquipTabs[k])
            SelectCategory(k);
    const int shown = m_category < kCategoryCount ? m_shown[static_cast<size_t>(m_category)] : -1;
    switch (id) {
        case IDC_BUTTON_QR_EQUIP_CARRY:
            if (const EquipListEntry* entry = ShownEntry())
                AddItem(entry->name, entry->variant, -1, 0);
            break;
        case IDC_BUTTON_QR_EQUIP_FORMER:
            ShowEntry(shown - 1);
            break;
        case IDC_BUTTON_QR_EQUIP_NEXT:
            ShowEntry(shown + 1);
            break;
        case IDC_BUTTON_QR_EQUIP_PATTERN_BACK:
        case IDC_BUTTON_QR_EQUIP_PATTERN_NEXT:
            if (ShownEntry()) {
                // The variant may step out of range here; ShowEntry wraps it and loads the
                // matching skin.
                m_catalogue[static_cast<size_t>(m_category)][static_cast<size_t>(shown)].variant +=
                    id == IDC_BUTTON_QR_EQUIP_PATTERN_NEXT ? 1 : -1;
                ShowEntry(shown);
            }
            break;
        case IDC_BUTTON_QR_EQUIP_LEAVE:
            RemoveSelected();
            break;
        default:
            // A click on a slot icon only selects it; removal needs the trash button, a
            // double-click or a drag to the trash.
            if (SlotOfIcon(control) >= 0)
                SelectSlot(control);
            break;
    }
    BaseControl::OnCommand(control);
}

void CEquipScreen::OnChildDoubleClick(BaseControl* control) {
    // A double-click on a filled slot removes its item, and one on the preview carries the shown
    // entry.
    if (SlotOfIcon(control) >= 0) {
        if (SelectSlot(control))
            RemoveSelected();
    } else if (control && control->GetId() == IDC_MODELVIEW_QR_EQUIP_PREVIEW) {
        if (const EquipListEntry* entry = ShownEntry()) {
            PlayUISound(1);
            const EquipListEntry copy = *entry;
            AddItem(copy.name, copy.variant, -1, 0);
        }
    }
    BaseControl::OnChildDoubleClick(control);
}

void CEquipScreen::OnChildMouseDown(BaseControl* control) {
    // A new drag starts only when none is in progress. The drag icon stays hidden (m_dragShown 0)
    // until FindDropTarget sees the cursor leave the source control.
    if (m_dragIcon == nullptr && control) {
        const int slot = SlotOfIcon(control);
        if (control->GetId() == IDC_MODELVIEW_QR_EQUIP_PREVIEW) {
            if (const EquipListEntry* entry = ShownEntry()) {
                // Catalogue drags use the weapon drag image on the weapons tab and the item image
                // on every other tab.
                m_dragIcon = FindControl(m_category == 0 ? IDC_IMAGE_QR_EQUIP_DRAG_WEAPON
                                                         : IDC_IMAGE_QR_EQUIP_DRAG_ITEM, 1);
                if (m_dragIcon) {
                    m_dragIcon->Properties().SetText(
                        kPropImageFile, IconPath(*entry->item, entry->variant, false).c_str());
                    m_dragSource = m_shown[static_cast<size_t>(m_category)];
                    m_dragFromCatalogue = 1;
                    m_dragSourceControl = control;
                    m_dropTarget = -1;
                    m_dragShown = 0;
                }
            }
        } else if (slot >= 0) {
            SelectSlot(control);
            // Slot drags pick the drag image by slot kind; an empty slot still starts a drag, but
            // no pick-up sound plays.
            m_dragIcon = FindControl(EquipIsWeaponSlot(slot) ? IDC_IMAGE_QR_EQUIP_DRAG_WEAPON
                                                             : IDC_IMAGE_QR_EQUIP_DRAG_ITEM, 1);
            if (m_dragIcon) {
                m_dragIcon->Properties().SetText(
                    kPropImageFile, control->Properties().GetText(kPropImageFile).c_str());
                m_dragSource = slot;
                m_dragFromCatalogue = 0;
                m_dragSourceControl = control;
                m_dropTarget = -1;
                m_dragShown = 0;
            }
            if (!m_slots[static_cast<size_t>(slot)].name.empty())
                PlayUISound(1);
        }
    }
    BaseControl::OnChildMouseDown(control);
}

void CEquipScreen::OnChildMouseUp(BaseControl* control) {
    // The drag ends only when the button is released over the drop plane.
    if (control && control->GetId() == IDC_SCREEN_QR_EQUIP_DROP_PLANE && m_dragIcon)
        Drop();
    BaseControl::OnChildMouseUp(control);
}

void CEquipScreen::Drop() {
    // The target of the last frame, or of the cursor now when no frame ran since.
    FindDropTarget();
    // A slot's item dropped on the trash is removed, one dropped on another slot is swapped with
    // it, and a catalogue entry dropped on a slot is carried into that slot; a target of -1
    // changes nothing.
    const int target = m_dropTarget;
    const int source = m_dragSource;
    if (target == kTrashTarget && !m_dragFromCatalogue) {
        if (SelectSlot(FindControl(m_slots[static_cast<size_t>(source)].iconId, 1)))
            RemoveSelected();
    } else if (target >= 0 && !m_dragFromCatalogue) {
        SwapSlots(source, target);
    } else if (target >= 0 && m_dragFromCatalogue) {
        if (const EquipListEntry* entry = ShownEntry()) {
            const EquipListEntry copy = *entry;
            AddItem(copy.name, copy.variant, target, 0);
        }
    }
    // A release over no slot (a click on the preview to turn it) adds nothing.
    if (target >= 0 && target != kTrashTarget)
        SelectSlot(FindControl(m_slots[static_cast<size_t>(target)].iconId, 1));
    // The drop is heard where a drag ends away from its start: an item from the
    // catalogue on a slot, a slot's item anywhere but on itself (over no slot it
    // stays where it was).
    if (m_dragFromCatalogue ? target >= 0 : target != source)
        EquipPlay("Data\\Interface\\Sounds\\Drop.wav");
    // m_dragIcon is non-null here because OnChildMouseUp calls Drop only during a drag. All drag
    // state is reset for the next one.
    m_dragIcon->Properties().SetText(kPropImageFile, "");
    m_dragIcon->SetVisible(0, 1);
    m_dragIcon = nullptr;
    m_dragSourceControl = nullptr;
    m_dragSource = -1;
    m_dropTarget = -1;
    m_dragShown = 0;
}

// Moves the drag icon to the cursor, shows it with the drag sound the first time the cursor leaves
// the source control, then snaps it to the centre of the first slot under the cursor that accepts
// the dragged item.
void CEquipScreen::FindDropTarget() {
    m_dropTarget = -1;
    if (m_dragIcon == nullptr || m_dragSource < 0)
        return;
    UIManager& ui = Ui();
    const int x = ui.GetCursorX(), y = ui.GetCursorY();
    m_dragIcon->MoveTo(x, y, 1, 1);
    if (!m_dragShown && m_dragSourceControl && !m_dragSourceControl->HitTest(x, y)) {
        m_dragIcon->SetVisible(1, 1);
        m_dragShown = 1;
        EquipPlay("Data\\Interface\\Sounds\\Drag.wav");
    }
    const CItemResource* dragged = nullptr;
    if (m_dragFromCatalogue) {
        if (const EquipListEntry* entry = ShownEntry())
            dragged = entry->item;
    } else if (m_dragSource < kSlotCount) {
        dragged = m_slots[static_cast<size_t>(m_dragSource)].item;
    }
    for (int i = 0; i < kSlotCount && dragged; ++i) {
        BaseControl* icon = FindControl(m_slots[static_cast<size_t>(i)].iconId, 1);
        if (!icon || !icon->HitTest(x, y) || !SlotAccepts(i, dragged))
            continue;
        // A scope dragged between the scope slots is judged without itself.
        m_dropTarget = i;
        const UiRect r = icon->GetPixelRect();
        m_dragIcon->MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, 1);
        return;
    }
    // Only items dragged from a slot can go to the trash; catalogue drags ignore it.
    if (!m_dragFromCatalogue)
        if (BaseControl* trash = FindControl(IDC_BUTTON_QR_EQUIP_LEAVE, 1); trash && trash->HitTest(x, y)) {
            m_dropTarget = kTrashTarget;
            const UiRect r = trash->GetPixelRect();
            m_dragIcon->MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, 1);
        }
}

void CEquipScreen::Render(float alpha, int drawChildren, int explicitPass) {
    // Runs before the base render so the drag icon's position and the empty-slot hints are current
    // when drawn; each hint shows only while its icon has no image.
    if (explicitPass == m_explicitRender) {
        FindDropTarget();
        for (const EquipSlot& slot : m_slots) {
            BaseControl* icon = FindControl(slot.iconId, 1);
            if (BaseControl* hint = FindControl(slot.hintId, 1))
                hint->SetVisible(icon && icon->Properties().GetText(kPropImageFile).empty(), 1);
        }
    }
    BaseControl::Render(alpha, drawChildren, explicitPass);
}

void CEquipScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    UIManager& ui = Ui();
    if (BaseControl* preview = FindControl(IDC_MODELVIEW_QR_EQUIP_PREVIEW, 1)) {
        // While the left button is held over the preview it is left alone to be turned by hand;
        // otherwise it spins at 100 degrees a second. For example, 350 + 100 × 0.2 = 370 wraps to
        // 10.
        const bool held = preview->HitTest(ui.GetCursorX(), ui.GetCursorY()) && ui.IsLeftButtonDown();
        if (!held)
            preview->Properties().SetFloat(
                kPropYaw, std::fmod(preview->Properties().GetFloat(kPropYaw) + 100.0f * seconds, 360.0f));
    }
    const float t = ui.GetClock();
    auto mark = [&](int markerId, const CItemResource* item) {
        BaseControl* marker = FindControl(markerId, 1);
        if (!marker)
            return;
        // Markers show only for carried items, and for the shown entry, that are not allowed on
        // the current level.
        const bool shown = item != nullptr && !IsItemAllowedOnCurrentLevel(item);
        marker->SetVisible(shown, 1);
        if (shown)
            marker->SetAlpha(0.5f + 0.5f * std::fabs(std::cos(4.0f * (static_cast<float>(markerId) + t))));
    };
    for (const EquipSlot& slot : m_slots)
        mark(slot.markerId, slot.name.empty() ? nullptr : slot.item);
    const EquipListEntry* entry = ShownEntry();
    mark(IDC_TEXT_QR_EQUIP_NOTALLOWED_PREVIEW, entry ? entry->item : nullptr);
}

CEquipScreen::~CEquipScreen() {
    // DeleteChildren sets m_mapTexture to -1 after releasing it, so the texture is not released
    // twice, and at shutdown it is not released at all.
    if (m_mapTexture >= 0 && setup_pages::IsLiveUi(*this))
        if (UiDrawInterface* draw = Ui().GetDraw())
            draw->ReleaseTexture(m_mapTexture);
}

void CEquipScreen::DeleteChildren() {
    // The loadout is saved before the controls go away.
    SaveLoadout();
    BaseControl::DeleteChildren();
    if (m_mapTexture >= 0)
        if (UiDrawInterface* draw = Ui().GetDraw())
            draw->ReleaseTexture(m_mapTexture);
    m_mapTexture = -1;
}
