#pragma once
// The record base every stored or transmitted record derives from, the empty
// record, and the two-word reference that names agents on the wire.
#include <compare>
#include <cstdint>
#include <memory>

class CSerializable;

// An object a record may own alongside its fields. It may point back at its
// owner; the owner clears that link before deleting it.
class CRecordCompanion {
public:
    virtual ~CRecordCompanion() = default;
    CSerializable* m_owner = nullptr;  // back-link; may be null
};

// Record base: five operations through the base, in this order: destructor,
// Clone, GetSize, Write, Read.
class CSerializable {
public:
    CSerializable() = default;
    // A copy never shares (nor copies) the companion.
    CSerializable(const CSerializable&) {}
    CSerializable& operator=(const CSerializable&) { return *this; }
    // Clears the companion's back-link when it names this record, then deletes it.
    virtual ~CSerializable();

    // A new object of the same class and contents; null when out of memory.
    virtual std::unique_ptr<CSerializable> Clone() const = 0;
    // The record's storage size (what a copy of it occupies).
    virtual int GetSize() const = 0;
    // Bytes used, or -1 when the record does not fit or a value is refused.
    // The base record has no fields: it uses no bytes and answers 0.
    virtual int Write(uint8_t* buffer, int room) const;
    // Bytes consumed, or -1 on short or refused input. The base answers 0.
    virtual int Read(const uint8_t* buffer, int room);

    // The owned companion (may be null). SetCompanion deletes a previous one
    // (clearing its back-link first, as the destructor does).
    CRecordCompanion* GetCompanion() const { return m_companion.get(); }
    void SetCompanion(std::unique_ptr<CRecordCompanion> companion);

    // Clone helper for derived records: `return CloneOf(*this);`.
    template <class T>
    static std::unique_ptr<CSerializable> CloneOf(const T& self) {
        return std::make_unique<T>(self);
    }

private:
    void DropCompanion();
    std::unique_ptr<CRecordCompanion> m_companion;
};

// The empty record: no fields, writes and reads nothing (answers 0, even with
// no room). Creation data of agent kind 0 and base of records that add fields.
class CNetRecord : public CSerializable {
public:
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 8; }
    int Write(uint8_t* buffer, int room) const override { return 0; }
    int Read(const uint8_t* buffer, int room) override { return 0; }

    // The field function of the empty record, for records built on it to state
    // their base first (see "Records" in HACKING.md).
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        return s.Ok();
    }
};

// Reference to an agent or object: id and index. Invalid is {-9999999, -1}.
// Wire form: 8 bytes, id then index, little-endian. Ordered by id, then index.
class CObjectRef {
public:
    static constexpr int32_t kInvalidId = -9999999;

    int32_t id = kInvalidId;
    int32_t index = -1;

    constexpr CObjectRef() = default;
    constexpr CObjectRef(int32_t anId, int32_t anIndex) : id(anId), index(anIndex) {}

    void Reset() { *this = CObjectRef(); }
    // Valid when the id is not the invalid id and the index is not negative.
    constexpr bool IsValid() const { return id != kInvalidId && index >= 0; }

    // 8, or -1 when room < 8 (a negative room included); nothing written on -1.
    int Write(uint8_t* buffer, int room) const;
    // -1 when room < 8 (nothing stored). Otherwise both words are stored, then
    // answers 8 when the reference is valid or allowInvalid is set, else -1.
    int Read(const uint8_t* buffer, int room, bool allowInvalid = false);

    constexpr auto operator<=>(const CObjectRef&) const = default;
    // The order the containers and searches ask for, the same as <=>'s, spelt out
    // so that it is always inlined (the agents' lists are searched by it every frame).
    friend constexpr bool operator<(const CObjectRef& a, const CObjectRef& b) {
        return a.id < b.id || (a.id == b.id && a.index < b.index);
    }
};
