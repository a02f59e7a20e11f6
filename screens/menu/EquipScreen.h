#pragma once
// CEquipScreen: the main-menu page where the player chooses what the hunter
// carries ("QR_Equip.sss"). The item catalogue shows in six category tabs with a
// turning 3D preview of the shown item, its name and description; twelve slots
// hold the loadout: two weapons each with its scope slot, six general slots, a
// ride and a stand. Items reach the slots by the add button, a double click on
// the preview, or by dragging the preview or a slot icon onto a slot; they leave
// by the trash button, a drag onto it, or a double click on the slot. The slots
// are the selected profile's loadout: restored when the page opens and written
// back after every change.
//
// The scope rule: a scope goes into slot 1 only while slot 0 is empty or holds a
// weapon of the scope's class, into slot 3 likewise with slot 2. Every item but a
// scope is carried at most once: adding it again moves it.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "screens/Screen.h"

class ModelView;

class CItemResource;

class CEquipScreen : public CScreen {
public:
    static constexpr int kSlotCount = 12;
    static constexpr int kCategoryCount = 6;
    static constexpr int kTrashTarget = 16;

    struct EquipSlot {
        std::string name;  // empty when the slot is empty
        int variant = -1;
        std::set<int> accepted;  // item types
        int iconId = 0, markerId = 0, hintId = 0;
        CItemResource* item = nullptr;
    };
    struct EquipListEntry {
        CItemResource* item = nullptr;
        int variant = -1;  // -1: no texture variants
        std::string name;
    };

    CEquipScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    // Lets the map texture go when the page is deleted without its clean-up.
    ~CEquipScreen() override;
    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnChildDoubleClick(BaseControl* control) override;
    void OnChildMouseDown(BaseControl* control) override;
    void OnChildMouseUp(BaseControl* control) override;

    // Puts the named item into a slot (-1: the slot the rules choose); restoring
    // while the saved loadout is put back. Nothing changes unless the item is
    // found, a slot takes it and its icon loads; only then does a copy of it
    // elsewhere (not a scope) leave its old slot.
    void AddItem(const std::string& name, int variant, int slot, int restoring);
    // The slot an item goes to, or -1; vacating is a slot to count as empty (the
    // slot an item moving away leaves), -1 for none.
    int FindSlotFor(int type, const CItemResource* item, int restoring, int vacating = -1) const;
    // Whether the slot takes the item by its type and the scope rule.
    bool SlotAccepts(int slot, const CItemResource* item) const;
    int SelectSlot(BaseControl* icon);
    void RemoveSelected();
    void SwapSlots(int from, int to);
    void SelectCategory(int category);
    void ShowEntry(int index);
    void FrameWholeItem(ModelView& preview) const;
    // The icon path of an item for a variant ("icon.tex", "icon<v+1>.tex") or its
    // glow ("icon_glow.tex").
    static std::string IconPath(const CItemResource& item, int variant, bool glow);

    const EquipSlot& GetSlot(int i) const { return m_slots[static_cast<size_t>(i)]; }
    int GetSelectedSlot() const { return m_selectedSlot; }
    int GetCurrentCategory() const { return m_category; }
    int GetShownEntry(int category) const { return m_shown[static_cast<size_t>(category)]; }
    const std::vector<EquipListEntry>& GetCatalogue(int category) const {
        return m_catalogue[static_cast<size_t>(category)];
    }
    int GetDropTarget() const { return m_dropTarget; }
    int GetDragSource() const { return m_dragSource; }
    BaseControl* GetDragIcon() const { return m_dragIcon; }

private:
    CItemResource* FindItemProfile(const std::string& name) const;
    void SaveLoadout();
    void ClearSlot(EquipSlot& slot);
    void Drop();
    int SlotOfIcon(const BaseControl* control) const;
    const EquipListEntry* ShownEntry() const;
    void FindDropTarget();

    std::array<EquipSlot, kSlotCount> m_slots;
    std::array<std::vector<EquipListEntry>, kCategoryCount> m_catalogue;
    int m_category = kCategoryCount;
    BaseControl* m_dragIcon = nullptr;
    BaseControl* m_dragSourceControl = nullptr;
    int m_dragSource = -1;
    int m_dropTarget = -1;
    int m_dragFromCatalogue = 0;
    int m_dragShown = 0;
    std::array<int, kCategoryCount> m_shown{-1, -1, -1, -1, -1, -1};
    int m_selectedSlot = -1;
    float m_previewDistance = -1.0f;
    int m_mapTexture = -1;
};
