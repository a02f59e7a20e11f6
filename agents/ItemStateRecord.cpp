/*
 * Packs the items' state records. Each record's Fields template runs over either a writing or a
 * reading stream, so one description of the layout serves both Write and Read through WriteFields
 * and ReadFields. CreateItemStateRecord picks the record class from an item type and gives null
 * for types without one. CloneState hands back Clone's copy as an ItemStateRecord.
 */
#include "agents/ItemStateRecord.h"

#include <memory>
#include <vector>

#include "agents/HunterItem.h"
#include "common/Packing.h"

namespace {

// A 32-bit flag that travels as one byte: 1 when set, 0 when clear; reads as 1 or 0.
// Answers the flag as written or read.
template <class Stream, class Word>
bool FlagWord(Stream& s, Word& word) {
    // When writing, the flag comes from the word, so 5 is sent as 1. When reading, Flag fills
    // `set`.
    bool set = word != 0;
    s.Flag(set);
    if constexpr (Stream::IsReading()) {
        // A failed read leaves the word as it was.
        if (s.Ok())
            word = set ? 1 : 0;
    }
    return set;
}

template <class T>
std::unique_ptr<ItemStateRecord> Make() {
    return std::make_unique<T>();
}

}  // namespace

std::unique_ptr<ItemStateRecord> ItemStateRecord::CloneState() const {
    // The cast takes Clone's copy to be an ItemStateRecord; Clone must return one for the cast to
    // hold.
    std::unique_ptr<CSerializable> copy = Clone();
    return std::unique_ptr<ItemStateRecord>(static_cast<ItemStateRecord*>(copy.release()));
}

std::unique_ptr<ItemStateRecord> CreateItemStateRecord(int type) {
    // Several item types share one record class: holders, placeables, the electronic call and
    // food.
    switch (type) {
        case kItemVehicle:
        case kItemHunterHolder:
        case kItemHorse:
            return Make<CHolderStateRecord>();
        case kItemBlind:
        case kItemTripod:
        case kItemTreestand:
            return Make<CPlaceableStateRecord>();
        case kItemElectronicCall:
            return Make<CEmitterStateRecord>();
        case kItemFood:
            return Make<CFoodStateRecord>();
        default:
            return nullptr;
    }
}

// ---- holder

template <class Self, class Stream>
bool CHolderStateRecord::Fields(Self& self, Stream& s) {
    const bool held = FlagWord(s, self.Flag);
    // Heading and Position go to Optional with the flag's negation, the opposite of the emitter's
    // Active.
    s.Optional(!held, self.Heading);
    s.Optional(!held, self.Position);
    return s.Ok();
}

int CHolderStateRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CHolderStateRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// ---- placeable

template <class Self, class Stream>
bool CPlaceableStateRecord::Fields(Self& self, Stream& s) {
    // The seat position is passed only when the occupied flag is set, in both directions.
    if (FlagWord(s, self.Occupied))
        s.Vector3(self.SeatPosition);
    if (FlagWord(s, self.Placed)) {
        s.Vector3(self.ObjectPosition);
        s.Orientation(self.ObjectOrientation);
    } else if constexpr (Stream::IsReading()) {
        if (s.Ok()) {
            self.ObjectPosition = vec3();
            self.ObjectOrientation = mat3();
        }
    }
    return s.Ok();
}

int CPlaceableStateRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CPlaceableStateRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// ---- emitter

template <class Self, class Stream>
bool CEmitterStateRecord::Fields(Self& self, Stream& s) {
    const bool active = FlagWord(s, self.Active);
    s.Optional(active, self.EmitterPosition);
    s.Optional(active, self.SecondVector);
    return s.Ok();
}

int CEmitterStateRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CEmitterStateRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// ---- food

template <class Self, class Stream>
bool CFoodStateRecord::Fields(Self& self, Stream& s) {
    // The entry lambda is generic, so the same code writes and reads an entry's two vectors.
    const auto entry = [](auto& e, auto& st) {
        st.Vector3(e.First);
        st.Vector3(e.Second);
        return st.Ok();
    };
    if constexpr (Stream::IsReading()) {
        // What is read comes after the entries the record holds, and only once the
        // whole list has read.
        std::vector<Entry> read;
        // Entries are read into a separate list and appended only when the whole list has read. A
        // failed read leaves Entries untouched, and a successful one keeps the entries the record
        // already held.
        if (s.List8(read, 24, entry) && s.Ok())
            self.Entries.insert(self.Entries.end(), read.begin(), read.end());
    } else {
        // Writing passes the same count limit to List8 as reading does.
        s.List8(self.Entries, 24, entry);
    }
    return s.Ok();
}

int CFoodStateRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CFoodStateRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
