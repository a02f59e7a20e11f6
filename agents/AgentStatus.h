#pragma once
// The status records of the agent family: a snapshot of what other peers must see of
// an agent. The authoritative agent fills its record every frame, the peer sends it
// when it changed, and the receiving side keeps the last two records of each agent
// and shows the values of the present moment by interpolating between them or
// extrapolating beyond the newer one.
//
// Every record keeps the game time at which it was made (Time); it never travels,
// and a copy keeps the time of the record it copies. Interpolate and Extrapolate are
// called on a copy of one of the two records; what a class does not touch keeps that
// copy's values. Records of different classes never compare equal and never blend.
//
// Wire forms (little-endian, the base part writes nothing):
//   CMovableStatus  vec3 Position, f32 Heading, vec3 Velocity: 28 bytes
//   CHunterStatus   the movable part, f32 Pitch, u16 flags word, u8 item (255 for
//                   none), f32 ViewYawOffset when 0x2000, f32 ViewPitchOffset when
//                   0x4000: 35 to 43 bytes
//   CMatchStatus    u8 state, f32 StartCountdown when 0x02, f32 RainbowAmount when
//                   0x04: 1 to 9 bytes
//   CPlayerStatus   u16 Ping, 65535 for none: 2 bytes
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "common/Serializable.h"
#include "engine/core/Math.h"

class CMovableStatus;

class CAgentStatus : public CSerializable {
public:
    // Time = the game time now (AgentGameTime).
    CAgentStatus();

    double Time = 0.0;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 12; }
    int Write(uint8_t* buffer, int room) const override { return 0; }
    int Read(const uint8_t* buffer, int room) override { return 0; }

    // Exact comparison of every field (a value that is not a number is never equal).
    virtual int Equals(const CAgentStatus& other) const;
    // This record becomes the blend of a and b at t (t normally 0..1). A t that is not a
    // number is taken as 1: everything comes from b.
    virtual void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {}
    // This record's values become those predicted for game time `time` from a and b.
    virtual void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {}

    // A copy of this record as its own class; null when memory is short.
    std::unique_ptr<CAgentStatus> CloneStatus() const;
    // This record becomes a copy of other (its time included) when both are
    // exactly this record's class, and answers true; otherwise nothing changes
    // and it answers false. Every class answers it with AssignOf; one that does
    // not is never copied into, since its parent's answer sees another class.
    // Lets a copy kept from an earlier frame take a new status without a new
    // record.
    virtual bool CopyFrom(const CAgentStatus& other) { return AssignOf(*this, other); }
    // This record as a movable agent's status, null when it is not one. The
    // network peers ask it of every agent for every connection each frame, where
    // a dynamic_cast would cost more than the test it serves.
    virtual const CMovableStatus* AsMovable() const { return nullptr; }

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        return s.Ok();
    }

protected:
    // CopyFrom helper for derived records: `return AssignOf(*this, other);`.
    template <class T>
    static bool AssignOf(T& self, const CAgentStatus& other) {
        if (typeid(self) != typeid(T) || typeid(other) != typeid(T))
            return false;
        self = static_cast<const T&>(other);
        return true;
    }
};

class CMovableStatus : public CAgentStatus {
public:
    vec3 Position;
    float Heading = 0.0f;  // degrees
    vec3 Velocity;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 40; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    const CMovableStatus* AsMovable() const override { return this; }
    // Position and Velocity a + (b - a) t (t not clamped); Heading the shorter way
    // between the two (t clamped to 0..1).
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // Only the heading is predicted, along the turn from a to b but never more than
    // kMostPredictedTurn past b, wrapped into [0, 360).
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    // The most a copy's heading (and a hunter's pitch) is predicted to turn past the
    // newest status, in degrees. A turn the prediction can carry on is a steady
    // one, a few degrees a status: a key turn (75 degrees a second) takes about 19
    // over the longest honest gap between two statuses, a quarter of a second. A
    // turn of tens of degrees from one status to the next is a flick of the mouse
    // that ends as it came, and carried on at its rate it spins the copy.
    static constexpr float kMostPredictedTurn = 20.0f;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        CAgentStatus::Fields(self, s);
        s.Vector3(self.Position);
        s.Float(self.Heading);
        s.Vector3(self.Velocity);
        return s.Ok();
    }

protected:
    bool MovableEquals(const CMovableStatus& o) const;
    void BlendMovable(const CMovableStatus& a, const CMovableStatus& b, float t);
    void PredictHeading(const CMovableStatus& a, const CMovableStatus& b, double time);
    // The turn past b of the line through (a, timeA) and (b, timeB) at `time`, held
    // within kMostPredictedTurn either way (0 when it is not a number).
    static float PredictedTurn(float a, double timeA, float b, double timeB, double time);
};

class CHunterStatus : public CMovableStatus {
public:
    // Presence bits of the flags word; the holder bits mark a hunter carried by a
    // vehicle or horse (0x0800) or by a blind, tripod or tree stand (0x1000).
    static constexpr uint32_t kViewYawPresent = 0x2000;
    static constexpr uint32_t kViewPitchPresent = 0x4000;
    static constexpr uint32_t kHolderBits = 0x1800;
    static constexpr uint32_t kVehicleBit = 0x0800;

    float Pitch = 0.0f;
    float ViewYawOffset = 0.0f;
    float ViewPitchOffset = 0.0f;
    uint32_t Flags = 0;
    int32_t CurrentItem = -1;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 60; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    // When a and b differ in the holder bits, position, velocity and heading are taken
    // whole from a (t < 0.5) or b; else the movable blend. The three angles blend the
    // shorter way; Flags and CurrentItem step.
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // The movable prediction; Pitch along its line, no further than
    // kMostPredictedTurn past b's, held in -90..90.
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    // The flags word as sent: the low 16 bits of Flags with the presence bits of the
    // view offsets that are not 0.0.
    uint32_t WireFlags() const;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

class CMatchStatus : public CAgentStatus {
public:
    static constexpr uint32_t kCountdownPresent = 0x02;
    static constexpr uint32_t kRainbowPresent = 0x04;

    uint32_t State = 0;
    float StartCountdown = 0.0f;  // seconds, 0..30
    float RainbowAmount = 0.0f;   // 0..1

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 24; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    // State steps; the two values blend linearly (t not clamped).
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;
    // The countdown along its line held in 0..30, the rainbow held in 0..1.
    void Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) override;

    // The state byte as sent: State's low byte with the presence bits.
    uint32_t WireState() const;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

class CPlayerStatus : public CAgentStatus {
public:
    // Milliseconds; -1 when not measured.
    int32_t Ping = -1;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    bool CopyFrom(const CAgentStatus& other) override { return AssignOf(*this, other); }
    int GetSize() const override { return 16; }
    // A ping of 65535 ms or more is sent as 65534 (65535 stands for none).
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;
    int Equals(const CAgentStatus& other) const override;
    // Two measured pings blend to the nearest whole number; otherwise the ping steps.
    void Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// The other record as the class T when it is exactly of that class, else null.
template <class T>
const T* SameStatusClass(const CAgentStatus& self, const CAgentStatus& other) {
    if (typeid(self) != typeid(other))
        return nullptr;
    return static_cast<const T*>(&other);
}

// The value of the line through (a, timeA) and (b, timeB) at `time`; b when the two
// times are equal. The times are game times in double precision: the fraction of
// the step is taken before anything is rounded to a float.
float PredictOnLine(float a, double timeA, float b, double timeB, double time);
// v held in lo..hi; a value that is not a number gives lo.
float HoldIn(float v, float lo, float hi);
// A blend factor that is not a number is taken as 1.
inline float BlendFactor(float t) {
    return t == t ? t : 1.0f;
}

template <class Self, class Stream>
bool CHunterStatus::Fields(Self& self, Stream& s) {
    CMovableStatus::Fields(self, s);
    s.Float(self.Pitch);
    uint32_t word = 0;
    if constexpr (!Stream::IsReading())
        word = self.WireFlags();
    s.U16(word);
    if constexpr (Stream::IsReading()) {
        if (s.Ok())
            self.Flags = word;
    }
    s.S8(self.CurrentItem);
    s.Optional((word & kViewYawPresent) != 0, self.ViewYawOffset);
    s.Optional((word & kViewPitchPresent) != 0, self.ViewPitchOffset);
    return s.Ok();
}

template <class Self, class Stream>
bool CMatchStatus::Fields(Self& self, Stream& s) {
    CAgentStatus::Fields(self, s);
    uint32_t state = 0;
    if constexpr (!Stream::IsReading())
        state = self.WireState();
    s.U8(state);
    if constexpr (Stream::IsReading()) {
        if (s.Ok())
            self.State = state;
    }
    s.Optional((state & kCountdownPresent) != 0, self.StartCountdown);
    s.Optional((state & kRainbowPresent) != 0, self.RainbowAmount);
    return s.Ok();
}

template <class Self, class Stream>
bool CPlayerStatus::Fields(Self& self, Stream& s) {
    CAgentStatus::Fields(self, s);
    int32_t ping = self.Ping;
    if constexpr (!Stream::IsReading())
        ping = ping > 65534 ? 65534 : ping;
    s.S16(ping);
    if constexpr (Stream::IsReading()) {
        if (s.Ok())
            self.Ping = ping;
    }
    return s.Ok();
}
