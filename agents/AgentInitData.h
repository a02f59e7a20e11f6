#pragma once
// The creation-data records of the agent kinds (the hunter's is in HunterInitData.h):
// what a new agent travels with besides its kind and status, and what a peer joining
// later rebuilds it from. Readers refuse short data and floats that are not numbers.
//
// Wire forms (little-endian):
//   CMovableInitData    f32 X, f32 Z, f32 Heading                          12 bytes
//   CSpectatorInitData  nothing (its place travels in its status)           0 bytes
//   CTrainInitData,
//   CCarInitData        the movable part, u32 Index                        16 bytes
//   CPlayerInitData     string Name, u8 HasScore, and when it is set the score:
//                       u8 Out, u8 Taken, f32 TotalScore, f32 BestScore
//   CAnimalInitData     the movable part, string Name, u8 Value1, u8 Value2, u8 Value3,
//                       f32 Value4, u32 Value5, u32 Value6
//   CBottleInitData     u8 ObjectIndex (255 for none), vec3 Position, orientation as a
//                       quaternion (16 bytes), u8 Variant                  30 bytes
//                       (an ObjectIndex of 255 or more cannot be written)
#include <cstdint>
#include <memory>
#include <string>

#include "common/Serializable.h"
#include "engine/core/Math.h"

// The start of a movable agent: its place on the ground plane and its heading (the
// height always comes from the ground). Base of the hunter, train and car records.
class CMovableInitData : public CNetRecord {
public:
    float X = 0.0f;
    float Z = 0.0f;
    float Heading = 0.0f;  // degrees

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 20; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CNetRecord::Fields(self, s);
        s.Float(self.X);
        s.Float(self.Z);
        s.Float(self.Heading);
        return s.Ok();
    }
};

// Holds a start like the movable record but writes and reads nothing.
class CSpectatorInitData : public CMovableInitData {
public:
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 20; }
    int Write(uint8_t* buffer, int room) const override { return 0; }
    int Read(const uint8_t* buffer, int room) override { return 0; }

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        return CNetRecord::Fields(self, s);
    }
};

// The start and an index that the train or car agent sets and reads (-1 none).
class CIndexedInitData : public CMovableInitData {
public:
    int32_t Index = -1;

    int GetSize() const override { return 24; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CMovableInitData::Fields(self, s);
        s.I32(self.Index);
        return s.Ok();
    }
};

class CTrainInitData : public CIndexedInitData {
public:
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
};

class CCarInitData : public CIndexedInitData {
public:
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
};

// A player's score of the running hunt: whether the player is out (illegal), the animals
// taken, the total and the best trophy score (-1.0 when none).
struct PlayerScore {
    int32_t Out = 0;
    int32_t Taken = 0;
    float TotalScore = -1.0f;
    float BestScore = -1.0f;

    bool operator==(const PlayerScore&) const = default;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.U8(self.Out);
        s.U8(self.Taken);
        s.Float(self.TotalScore);
        s.Float(self.BestScore);
        return s.Ok();
    }
};

// The player agent's creation data. Reading without a score leaves Score as it was.
class CPlayerInitData : public CNetRecord {
public:
    std::string Name;
    bool HasScore = false;
    PlayerScore Score;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 56; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CNetRecord::Fields(self, s);
        s.String(self.Name);
        s.Flag(self.HasScore);
        if (self.HasScore)
            s.Record(self.Score);
        return s.Ok();
    }
};

// The animal kinds' creation data; its values are set and read by the level's animal
// groups and the animal agent. Each byte reads back as 0..255.
class CAnimalInitData : public CMovableInitData {
public:
    std::string Name;
    int32_t Value1 = 3;
    int32_t Value2 = -1;  // travels as 255
    int32_t Value3 = -1;  // travels as 255
    float Value4 = 0.0f;
    uint32_t Value5 = 0;
    uint32_t Value6 = 0;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 72; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CMovableInitData::Fields(self, s);
        s.String(self.Name);
        s.U8(self.Value1);
        s.U8(self.Value2);
        s.U8(self.Value3);
        s.Float(self.Value4);
        s.U32(self.Value5);
        s.U32(self.Value6);
        return s.Ok();
    }
};

// A bottle: which of the level's breakable object types it is made from, where it
// stands, and which of the type's two models it shows (0 whole, else broken).
class CBottleInitData : public CNetRecord {
public:
    int32_t ObjectIndex = -1;  // travels as 255
    vec3 Position;
    mat3 Orientation;
    int32_t Variant = 0;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 64; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CNetRecord::Fields(self, s);
        s.Require(self.ObjectIndex < 255);  // 255 stands for none
        s.S8(self.ObjectIndex);
        s.Vector3(self.Position);
        s.Orientation(self.Orientation);
        s.U8(self.Variant);
        return s.Ok();
    }
};
