/*
 * Implements the status records' comparison, blending and prediction. The Equals, Interpolate and
 * Extrapolate of each derived record first check with SameStatusClass that both records are
 * exactly their own class; otherwise Equals answers 0 and the others return with nothing changed.
 * Interpolate mixes or steps between two received records. Extrapolate carries the newer one
 * forward along the line through both with PredictOnLine, and HoldIn and PredictedTurn keep the
 * result in range. Write and Read defer to the Fields templates of the header.
 */
#include "agents/AgentStatus.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "common/Geometry.h"
#include "common/Packing.h"
#include "common/Rounding.h"

// Extends the line past b by the fraction of the a-to-b step that time lies beyond timeB. Example:
// a of 10 at 1.0 and b of 20 at 2.0 give 25 at 2.5 and 15 at 1.5, so a time before timeB works
// back toward a.
float PredictOnLine(float a, double timeA, float b, double timeB, double time) {
    if (timeB == timeA)
        return b;
    const double along = (time - timeB) / (timeB - timeA);
    return static_cast<float>(static_cast<double>(b) + along * (static_cast<double>(b) - a));
}

float HoldIn(float v, float lo, float hi) {
    // The negated test sends NaN, which fails every comparison, to lo; only then is a v above hi
    // cut to hi.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

// ---- CAgentStatus

CAgentStatus::CAgentStatus() : Time(AgentGameTime()) {}

// The base record has no fields, so two base records are equal whenever their dynamic classes
// match.
int CAgentStatus::Equals(const CAgentStatus& other) const {
    return typeid(*this) == typeid(other) ? 1 : 0;
}

// Every status class overrides Clone with a copy of its own class, which is what the static_cast
// down to CAgentStatus relies on; a null copy passes through as a null result.
std::unique_ptr<CAgentStatus> CAgentStatus::CloneStatus() const {
    std::unique_ptr<CSerializable> copy = Clone();
    return std::unique_ptr<CAgentStatus>(static_cast<CAgentStatus*>(copy.release()));
}

// ---- CMovableStatus

int CMovableStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CMovableStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// Exact float and vector equality: a NaN in either record makes the two unequal.
bool CMovableStatus::MovableEquals(const CMovableStatus& o) const {
    return Position == o.Position && Heading == o.Heading && Velocity == o.Velocity;
}

int CMovableStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CMovableStatus>(*this, other);
    return o && MovableEquals(*o) ? 1 : 0;
}

// Position and velocity are mixed component by component with the unclamped t, so a t of 1.5 lands
// half a step past b.
void CMovableStatus::BlendMovable(const CMovableStatus& a, const CMovableStatus& b, float t) {
    Position = a.Position + (b.Position - a.Position) * t;
    Velocity = a.Velocity + (b.Velocity - a.Velocity) * t;
    Heading = LerpAngle(a.Heading, b.Heading, t);
}

// The turn from a to b is carried on past b, but never further than
// kMostPredictedTurn: carried on at its rate for as long as the copy is predicted,
// a flick of the mouse between two statuses (92 degrees in one frame, turned on
// for a quarter of a second and a slow link's round trip) spun the copy round and
// round before the next status snapped it back.
void CMovableStatus::PredictHeading(const CMovableStatus& a, const CMovableStatus& b,
                                    double time) {
    float bh = b.Heading;
    AngleDifference(bh, a.Heading, true);  // b brought within 180 degrees of a
    const float on = PredictedTurn(a.Heading, a.Time, bh, b.Time, time);
    // Example: a heading 100 at time 1.0 and b 110 at 1.1. At 1.2 the line gives 120, a turn of
    // 10, so the heading is 120. At 1.5 the line gives 150, and the turn of 40 is held to 20,
    // giving 130. A non-finite sum leaves the copy's heading.
    float h = bh + on;
    if (std::isfinite(h))
        Heading = WrapAngle360(h);
}

float CMovableStatus::PredictedTurn(float a, double timeA, float b, double timeB, double time) {
    const float on = PredictOnLine(a, timeA, b, timeB, time) - b;
    // A NaN turn predicts no turn at all; any other turn is held within kMostPredictedTurn either
    // way.
    return std::isnan(on) ? 0.0f : std::clamp(on, -kMostPredictedTurn, kMostPredictedTurn);
}

// Only position, velocity and heading are written; every other field, and Time, keep the values of
// the copy this was called on.
void CMovableStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* ma = SameStatusClass<CMovableStatus>(*this, a);
    const auto* mb = SameStatusClass<CMovableStatus>(*this, b);
    if (ma && mb)
        BlendMovable(*ma, *mb, BlendFactor(t));
}

// Position and velocity are not carried forward here; they keep the copy's values.
void CMovableStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* ma = SameStatusClass<CMovableStatus>(*this, a);
    const auto* mb = SameStatusClass<CMovableStatus>(*this, b);
    if (ma && mb)
        PredictHeading(*ma, *mb, time);
}

// ---- CHunterStatus

int CHunterStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CHunterStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// Example: Flags 0x10801 with ViewYawOffset 2.5 and ViewPitchOffset 0 sends 0x0801 | 0x2000 =
// 0x2801; bits above the low 16 never travel.
uint32_t CHunterStatus::WireFlags() const {
    uint32_t word = Flags & 0xFFFF;
    if (ViewYawOffset != 0.0f)
        word |= kViewYawPresent;
    if (ViewPitchOffset != 0.0f)
        word |= kViewPitchPresent;
    return word;
}

int CHunterStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CHunterStatus>(*this, other);
    // Flags is compared in full, including bits above the 16 that travel.
    return o && MovableEquals(*o) && Pitch == o->Pitch && ViewYawOffset == o->ViewYawOffset &&
                   ViewPitchOffset == o->ViewPitchOffset && Flags == o->Flags &&
                   CurrentItem == o->CurrentItem
               ? 1
               : 0;
}

void CHunterStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* ha = SameStatusClass<CHunterStatus>(*this, a);
    const auto* hb = SameStatusClass<CHunterStatus>(*this, b);
    if (!ha || !hb)
        return;
    t = BlendFactor(t);
    // Discrete fields come from a below the midpoint and from b at or above it: a t of 0.3 takes
    // a's flags and item, and a t of 0.5 takes b's.
    const CHunterStatus& step = t < 0.5f ? *ha : *hb;
    // A change in the holder bits, such as a hunter getting on or off a vehicle or stand, jumps
    // the place and heading at the midpoint rather than gliding between the free and the held
    // places.
    if ((ha->Flags & kHolderBits) != (hb->Flags & kHolderBits)) {
        Position = step.Position;
        Velocity = step.Velocity;
        Heading = step.Heading;
    } else {
        BlendMovable(*ha, *hb, t);
    }
    Pitch = LerpAngle(ha->Pitch, hb->Pitch, t);
    ViewYawOffset = LerpAngle(ha->ViewYawOffset, hb->ViewYawOffset, t);
    ViewPitchOffset = LerpAngle(ha->ViewPitchOffset, hb->ViewPitchOffset, t);
    Flags = step.Flags;
    CurrentItem = step.CurrentItem;
}

void CHunterStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* ha = SameStatusClass<CHunterStatus>(*this, a);
    const auto* hb = SameStatusClass<CHunterStatus>(*this, b);
    if (!ha || !hb)
        return;
    PredictHeading(*ha, *hb, time);
    // The pitch turns on no further than the heading does (a flick up or down would
    // otherwise nod the copy to the sky and back), and stays within -90..90.
    Pitch = HoldIn(hb->Pitch + PredictedTurn(ha->Pitch, ha->Time, hb->Pitch, hb->Time, time),
                   -90.0f, 90.0f);
}

// ---- CMatchStatus

int CMatchStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CMatchStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// Example: State 0x101 with StartCountdown 12.5 and RainbowAmount 0 sends 0x01 | 0x02 = 0x03, so
// only the countdown follows on the wire.
uint32_t CMatchStatus::WireState() const {
    uint32_t state = State & 0xFF;
    if (StartCountdown != 0.0f)
        state |= kCountdownPresent;
    if (RainbowAmount != 0.0f)
        state |= kRainbowPresent;
    return state;
}

int CMatchStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CMatchStatus>(*this, other);
    // All three fields are compared exactly, so a NaN value makes the two records unequal.
    return o && State == o->State && StartCountdown == o->StartCountdown &&
                   RainbowAmount == o->RainbowAmount
               ? 1
               : 0;
}

void CMatchStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* ma = SameStatusClass<CMatchStatus>(*this, a);
    const auto* mb = SameStatusClass<CMatchStatus>(*this, b);
    if (!ma || !mb)
        return;
    t = BlendFactor(t);
    // State steps at the midpoint, while the two floats blend with the unclamped t.
    State = (t < 0.5f ? ma : mb)->State;
    StartCountdown = ma->StartCountdown + (mb->StartCountdown - ma->StartCountdown) * t;
    RainbowAmount = ma->RainbowAmount + (mb->RainbowAmount - ma->RainbowAmount) * t;
}

void CMatchStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* ma = SameStatusClass<CMatchStatus>(*this, a);
    const auto* mb = SameStatusClass<CMatchStatus>(*this, b);
    if (!ma || !mb)
        return;
    // Example: a countdown of 10 at time 100 and 9 at 101 predicts 8 at 102; at 200 the line falls
    // below 0 and is held at 0. A NaN result also gives 0.
    StartCountdown = HoldIn(
        PredictOnLine(ma->StartCountdown, ma->Time, mb->StartCountdown, mb->Time, time), 0.0f,
        30.0f);
    RainbowAmount = HoldIn(
        PredictOnLine(ma->RainbowAmount, ma->Time, mb->RainbowAmount, mb->Time, time), 0.0f, 1.0f);
}

// ---- CPlayerStatus

int CPlayerStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CPlayerStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int CPlayerStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CPlayerStatus>(*this, other);
    // Ping is the only field compared.
    return o && Ping == o->Ping ? 1 : 0;
}

void CPlayerStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* pa = SameStatusClass<CPlayerStatus>(*this, a);
    const auto* pb = SameStatusClass<CPlayerStatus>(*this, b);
    if (!pa || !pb)
        return;
    t = BlendFactor(t);
    // Two measured pings blend: 40 and 60 at a t of 0.25 give 45. A -1 on either side steps
    // instead, so an unmeasured ping is never blended into a number.
    if (pa->Ping >= 0 && pb->Ping >= 0)
        Ping = FloatToInt(float(pa->Ping) + float(pb->Ping - pa->Ping) * t);
    else
        Ping = (t < 0.5f ? pa : pb)->Ping;
}
