#include "agents/HunterInitData.h"

#include <bit>
#include <type_traits>

#include "agents/HunterItem.h"
#include "common/Packing.h"

namespace {

// A float that travels as its bits, whatever they are (the skills block is a blob).
template <class Stream, class F>
void FloatBits(Stream& s, F& value) {
    uint32_t bits = 0;
    if constexpr (!Stream::IsReading())
        bits = std::bit_cast<uint32_t>(value);
    s.U32(bits);
    if constexpr (Stream::IsReading()) {
        if (s.Ok())
            value = std::bit_cast<float>(bits);
    }
}

// One item state: its type, then the type's record through the record's own Write and
// Read. Reading makes the record from the type first; a type without one is refused.
struct ItemStateField {
    template <class Entry, class Stream>
    bool operator()(Entry& entry, Stream& s) const {
        s.U8(entry.Type);
        s.Range(entry.Type, 0, kItemTypeCount - 1);
        if constexpr (Stream::IsReading()) {
            if (s.Ok())
                entry.State = CreateItemStateRecord(entry.Type);
            s.Check(entry.State != nullptr);
        } else {
            s.Require(entry.State != nullptr);
        }
        return s.Ok() && s.Record(*entry.State);
    }
};

}  // namespace

CItemStateEntry::CItemStateEntry(const CItemStateEntry& other)
    : Type(other.Type), State(other.State ? other.State->CloneState() : nullptr) {}

CItemStateEntry& CItemStateEntry::operator=(const CItemStateEntry& other) {
    if (this != &other) {
        Type = other.Type;
        State = other.State ? other.State->CloneState() : nullptr;
    }
    return *this;
}

template <class Self, class Stream>
bool CHunterInitData::Fields(Self& self, Stream& s) {
    CMovableInitData::Fields(self, s);
    s.Ref(self.Player, true);
    s.String(self.Model);
    s.List8(self.Items, 2);
    uint32_t length = kSkillBlockBytes;
    s.U32(length);
    s.Check(length == kSkillBlockBytes);
    for (auto& skill : self.Skills.skills) FloatBits(s, skill);
    s.I32(self.Skills.points);
    s.I32(self.Skills.spare);
    s.U8(self.SkinNumber);
    s.Range(self.SkinNumber, 0, kSkinCount - 1);
    s.U8(self.Infraction);
    s.Range(self.Infraction, 0, kInfractionCount - 1);
    s.List8(self.ItemStates, 2, ItemStateField{});
    return s.Ok();
}

int CHunterInitData::GetSize() const {
    int size = 136;
    for (const CItemStateEntry& e : ItemStates) size += e.State ? e.State->GetSize() : 0;
    return size;
}

int CHunterInitData::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CHunterInitData::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
