#pragma once
// The hunter's creation data: where it starts, whose hunter it is, its model, the
// names of the items it carries, its skills block, skin and infraction, and the state
// records of the items that have one.
//
// Wire form (little-endian), after the movable part (f32 X, f32 Z, f32 Heading):
//   Player       8 bytes: id, index (may be the invalid reference)
//   Model        string
//   u8 count, then per item name: string Name, u8 Choice
//   u32 40, then the skills block: the eight skills (their float bits as they are),
//                int32 points, int32 spare
//   u8 SkinNumber (0..2), u8 Infraction (0..3)
//   u8 count, then per item state: u8 type (0..17), then that type's state record
// A reader refuses a skin of 3 or more, an infraction of 4 or more, a type of 18 or
// more, a type that has no state record, and a state record that does not read; the
// lists change only when they were read whole. Without names and states the record is
// 12 + 8 + (1 + model length) + 1 + 44 + 2 + 1 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentInitData.h"
#include "agents/HunterSkills.h"
#include "agents/ItemStateRecord.h"

// One of the hunter's items by name, with a byte the hunter keeps beside it.
struct CHunterItemName {
    std::string Name;
    int32_t Choice = 0;

    bool operator==(const CHunterItemName&) const = default;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.String(self.Name);
        s.U8(self.Choice);
        return s.Ok();
    }
};

// An item's state: its item type and the record of that type. A copy copies the record.
class CItemStateEntry {
public:
    int32_t Type = 0;
    std::unique_ptr<ItemStateRecord> State;

    CItemStateEntry() = default;
    CItemStateEntry(int32_t type, std::unique_ptr<ItemStateRecord> state)
        : Type(type), State(std::move(state)) {}
    CItemStateEntry(const CItemStateEntry& other);
    CItemStateEntry& operator=(const CItemStateEntry& other);
    CItemStateEntry(CItemStateEntry&&) = default;
    CItemStateEntry& operator=(CItemStateEntry&&) = default;
};

class CHunterInitData : public CMovableInitData {
public:
    static constexpr uint32_t kSkillBlockBytes = 40;
    static constexpr int32_t kSkinCount = 3;
    static constexpr int32_t kInfractionCount = 4;
    // The most items a hunter carries: the twelve places of the equipment page.
    static constexpr size_t kMostItems = 12;

    CObjectRef Player;
    std::string Model;
    std::vector<CHunterItemName> Items;
    HunterSkills Skills;
    int32_t SkinNumber = 0;
    int32_t Infraction = 0;
    std::vector<CItemStateEntry> ItemStates;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    // 136 and the GetSize of every item state record.
    int GetSize() const override;
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};
