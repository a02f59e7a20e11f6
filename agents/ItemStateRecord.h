#pragma once
// Item state records: the state of an item that other copies of the game must see (a
// placed or occupied holder, an emitting electronic call, food put out). An item copies
// its state into its record (WriteState), the record travels inside the hunter's
// creation data, and the receiving item applies it (ReadState).
//
// Wire forms (little-endian; a flag is one byte, 0 or 1):
//   holder     flag; when the flag is 0: f32 Heading, vec3 Position          1 or 17
//   placeable  flag Occupied; vec3 SeatPosition when occupied; flag Placed;
//              when placed: vec3 ObjectPosition, orientation as a quaternion 2 to 42
//   emitter    flag Active; when active: vec3 EmitterPosition, vec3 Second   1 or 25
//   food       u8 count, then per entry vec3 First, vec3 Second             1 + 24 n
// GetSize answers the record's storage size, never less than what Write uses.
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Serializable.h"
#include "engine/core/Math.h"

// The base of the item state records: no data, writes and reads nothing. (It has no
// field function of its own, so a record nested through this base is written and read
// through its own Write and Read.)
class ItemStateRecord : public CSerializable {
public:
    int GetSize() const override { return 8; }

    // A copy of the record as its own class; null when memory is short.
    std::unique_ptr<ItemStateRecord> CloneState() const;
};

// Vehicle, hunter holder and horse: Flag is set while the holder does not stand free in
// the world (then nothing else travels, and reading it sets Heading 0 and the zero
// Position).
class CHolderStateRecord : public ItemStateRecord {
public:
    int32_t Flag = 0;
    float Heading = 0.0f;
    vec3 Position;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 24; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// Blind, tripod and tree stand. Reading Occupied 0 leaves SeatPosition as it was;
// reading Placed 0 sets the zero ObjectPosition and the identity orientation.
class CPlaceableStateRecord : public ItemStateRecord {
public:
    int32_t Occupied = 0;
    vec3 SeatPosition;
    int32_t Placed = 0;
    vec3 ObjectPosition;
    mat3 ObjectOrientation;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 72; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// Electronic call. Reading Active 0 sets both vectors to zero.
class CEmitterStateRecord : public ItemStateRecord {
public:
    int32_t Active = 0;
    vec3 EmitterPosition;
    vec3 SecondVector;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 32; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// Food: one entry per food put out. At most 255 entries travel (Write refuses more);
// Read appends the entries it read to the list, and a read that fails (short bytes,
// a float that is not a number) leaves the list as it was.
class CFoodStateRecord : public ItemStateRecord {
public:
    static constexpr int kMaxEntries = 255;
    struct Entry {
        vec3 First;
        vec3 Second;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> Entries;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 8 + 24 * static_cast<int>(Entries.size()); }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// The state record class of an item type: holder for 2, 3 and 10, placeable for 11, 13
// and 14, emitter for 15, food for 17; null for every other type (GPS included) and
// when memory is short.
std::unique_ptr<ItemStateRecord> CreateItemStateRecord(int type);
