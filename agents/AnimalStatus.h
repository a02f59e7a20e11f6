#pragma once
// The status records of the animal kinds: CAnimalStatus (animal and fish),
// CDeerStatus, CBirdStatus and CDuckStatus. Every field beyond the movable part is
// optional on the wire, behind a bit of the 16-bit flags word. Write sets the bits of
// Code, Fraction and Mode itself (when they are not at their defaults) in the word it
// sends, leaving the record's Flags as they are; the animal agent sets the others
// (Vector 0x0008, BirdFraction 0x1000, DeerIndex 0x2000, the duck's 0x4000 and
// 0x8000), and those travel exactly as set.
//
// Wire form: the movable part (28 bytes), u16 flags word, then u8 Code (0x0040),
// vec3 Vector (0x0008), f32 Fraction (0x0080), u8 Mode (0x0100); a deer adds u8
// DeerIndex (0x2000), a bird f32 BirdFraction (0x1000), a duck after the bird part
// f32 DuckFraction unless 0x4000 (reads 0.0) or 0x8000 (reads 1.0) is set.
// From 30 bytes (nothing optional) to 56 (the largest duck record).
#include <cstdint>

#include "agents/AgentStatus.h"

class CAnimalStatus : public CMovableStatus {
public:
    static constexpr uint32_t kVectorPresent = 0x0008;
    static constexpr uint32_t kCodePresent = 0x0040;
    static constexpr uint32_t kFractionPresent = 0x0080;
    static constexpr uint32_t kModePresent = 0x0100;
    static constexpr int32_t kDefaultMode = 4;

    int32_t Code = 0;  // steps; travels as its low byte
    vec3 Vector;       // blends
    float Fraction = 0.0f;
    int32_t Mode = kDefaultMode;  // steps; travels as its low byte
    uint32_t Flags = 0;           // the agent's state bits and the presence bits

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 68; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    // The movable blend; Flags, Code and Mode step; Vector and Fraction blend (t not
    // clamped).
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // The movable prediction; Fraction along its line, held in 0..1.
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    // The flags word Write sends: Flags with the bits of Code, Fraction and Mode.
    virtual uint32_t WireFlags() const;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

protected:
    bool AnimalEquals(const CAnimalStatus& o) const;
    void BlendAnimal(const CAnimalStatus& a, const CAnimalStatus& b, float t);
    void PredictAnimal(const CAnimalStatus& a, const CAnimalStatus& b, double time);
};

class CDeerStatus : public CAnimalStatus {
public:
    static constexpr uint32_t kDeerIndexPresent = 0x2000;
    static constexpr int32_t kNoDeerIndex = 5;

    int32_t DeerIndex = kNoDeerIndex;  // 0..4, 5 for none; steps

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 72; }
    int Write(uint8_t* buffer, int room) const override;
    // Refuses a DeerIndex of 5 or more.
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;
    // As the animal's, without 0x2000 when DeerIndex is outside 0..4: every reader
    // refuses such an index, so it never goes on the wire.
    uint32_t WireFlags() const override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

class CBirdStatus : public CAnimalStatus {
public:
    static constexpr uint32_t kBirdFractionPresent = 0x1000;

    float BirdFraction = 0.0f;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 72; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // The animal prediction; BirdFraction along its line, held in 0..1.
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

protected:
    bool BirdEquals(const CBirdStatus& o) const;
};

class CDuckStatus : public CBirdStatus {
public:
    static constexpr uint32_t kDuckZero = 0x4000;  // DuckFraction does not travel: 0.0
    static constexpr uint32_t kDuckOne = 0x8000;   // does not travel: 1.0 (unless 0x4000)

    // A signed value whose magnitude blends and is predicted apart from its sign.
    float DuckFraction = 0.0f;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 76; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    // The bird blend; the magnitude of DuckFraction blends, its sign is b's.
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // The animal prediction (BirdFraction keeps the copy's value); the magnitude of
    // DuckFraction along its line, held in 0..1, with the sign this record had.
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// The flags word a record's optional fields follow: the one Write sends, or, when
// reading, the one just read into Flags.
template <class Stream, class Self>
uint32_t AnimalWord(Self& self) {
    if constexpr (Stream::IsReading())
        return self.Flags;
    else
        return self.WireFlags();
}

template <class Self, class Stream>
bool CAnimalStatus::Fields(Self& self, Stream& s) {
    CMovableStatus::Fields(self, s);
    uint32_t word = 0;
    if constexpr (!Stream::IsReading())
        word = self.WireFlags();
    s.U16(word);
    if constexpr (Stream::IsReading()) {
        if (!s.Ok())
            return false;
        self.Flags = word;
        self.Code = 0;
        self.Mode = kDefaultMode;
    }
    if (word & kCodePresent)
        s.U8(self.Code);
    s.Optional((word & kVectorPresent) != 0, self.Vector);
    s.Optional((word & kFractionPresent) != 0, self.Fraction);
    if (word & kModePresent)
        s.U8(self.Mode);
    return s.Ok();
}

template <class Self, class Stream>
bool CDeerStatus::Fields(Self& self, Stream& s) {
    CAnimalStatus::Fields(self, s);
    if (AnimalWord<Stream>(self) & kDeerIndexPresent) {
        s.U8(self.DeerIndex);
        s.Range(self.DeerIndex, 0, kNoDeerIndex - 1);
    } else if constexpr (Stream::IsReading()) {
        self.DeerIndex = kNoDeerIndex;
    }
    return s.Ok();
}

template <class Self, class Stream>
bool CBirdStatus::Fields(Self& self, Stream& s) {
    CAnimalStatus::Fields(self, s);
    s.Optional((AnimalWord<Stream>(self) & kBirdFractionPresent) != 0, self.BirdFraction);
    return s.Ok();
}

template <class Self, class Stream>
bool CDuckStatus::Fields(Self& self, Stream& s) {
    CBirdStatus::Fields(self, s);
    const uint32_t word = AnimalWord<Stream>(self);
    if (!(word & (kDuckZero | kDuckOne)))
        s.Float(self.DuckFraction);
    else if constexpr (Stream::IsReading())
        self.DuckFraction = (word & kDuckZero) ? 0.0f : 1.0f;
    return s.Ok();
}
