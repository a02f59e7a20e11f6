/*
 * Implements the wire, comparison, blend and prediction steps of the animal, deer, bird and duck
 * status records. Each Write and Read hands the record to its shared field template. Each
 * Interpolate and Extrapolate acts only when SameStatusClass accepts both inputs as the record's
 * own class; otherwise the record is left as it was. The derived records reuse AnimalEquals,
 * BlendAnimal and PredictAnimal and add their own field. The deer's index steps, the bird's
 * fraction blends and is predicted along its line, and the duck's signed fraction moves by
 * magnitude with its sign handled apart.
 */
#include "agents/AnimalStatus.h"

#include <cmath>

#include "common/Packing.h"

// ---- CAnimalStatus

int CAnimalStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CAnimalStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

uint32_t CAnimalStatus::WireFlags() const {
    // Presence bits for Code, Fraction and Mode are derived here, not stored. For example, Flags
    // 0x0008 with Code 3 and Mode 4 gives 0x0048: Vector's bit as set, Code's bit added, and Mode
    // left out at its default.
    uint32_t word = Flags;
    if (Code != 0)
        word |= kCodePresent;
    if (Fraction != 0.0f)  // a Fraction that is not a number counts too (and is refused)
        word |= kFractionPresent;
    if (Mode != kDefaultMode)
        word |= kModePresent;
    // The word travels as u16, so any bits of Flags above 0xFFFF are dropped here.
    return word & 0xFFFF;
}

bool CAnimalStatus::AnimalEquals(const CAnimalStatus& o) const {
    return MovableEquals(o) && Flags == o.Flags && Code == o.Code && Vector == o.Vector &&
           Fraction == o.Fraction && Mode == o.Mode;
}

int CAnimalStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CAnimalStatus>(*this, other);
    return o && AnimalEquals(*o) ? 1 : 0;
}

void CAnimalStatus::BlendAnimal(const CAnimalStatus& a, const CAnimalStatus& b, float t) {
    BlendMovable(a, b, t);
    // Stepping fields take a's values below 0.5 and b's from 0.5 on. At t 0.3 Mode stays a's; at t
    // 0.5 it is b's.
    const CAnimalStatus& step = t < 0.5f ? a : b;
    Flags = step.Flags;
    Code = step.Code;
    Mode = step.Mode;
    // Vector and Fraction blend linearly. Fraction from 0.2 to 0.6 at t 0.25 gives 0.3.
    Vector = a.Vector + (b.Vector - a.Vector) * t;
    Fraction = a.Fraction + (b.Fraction - a.Fraction) * t;
}

void CAnimalStatus::PredictAnimal(const CAnimalStatus& a, const CAnimalStatus& b,
                                  double time) {
    PredictHeading(a, b, time);
    Fraction = HoldIn(PredictOnLine(a.Fraction, a.Time, b.Fraction, b.Time, time), 0.0f, 1.0f);
}

void CAnimalStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* sa = SameStatusClass<CAnimalStatus>(*this, a);
    const auto* sb = SameStatusClass<CAnimalStatus>(*this, b);
    // Interpolate passes the factor through BlendFactor before blending.
    if (sa && sb)
        BlendAnimal(*sa, *sb, BlendFactor(t));
}

void CAnimalStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* sa = SameStatusClass<CAnimalStatus>(*this, a);
    const auto* sb = SameStatusClass<CAnimalStatus>(*this, b);
    if (sa && sb)
        PredictAnimal(*sa, *sb, time);
}

// ---- CDeerStatus

int CDeerStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CDeerStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

uint32_t CDeerStatus::WireFlags() const {
    uint32_t word = CAnimalStatus::WireFlags();
    // For example, DeerIndex 7 with 0x2000 set in Flags sends a word without 0x2000. The index
    // then never travels, and a reader stores 5.
    if (DeerIndex < 0 || DeerIndex >= kNoDeerIndex)
        word &= ~kDeerIndexPresent;
    return word;
}

int CDeerStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CDeerStatus>(*this, other);
    return o && AnimalEquals(*o) && DeerIndex == o->DeerIndex ? 1 : 0;
}

void CDeerStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* da = SameStatusClass<CDeerStatus>(*this, a);
    const auto* db = SameStatusClass<CDeerStatus>(*this, b);
    if (!da || !db)
        return;
    t = BlendFactor(t);
    BlendAnimal(*da, *db, t);
    // The index steps on the same blend factor as Code and Mode.
    DeerIndex = (t < 0.5f ? da : db)->DeerIndex;
}

void CDeerStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* da = SameStatusClass<CDeerStatus>(*this, a);
    const auto* db = SameStatusClass<CDeerStatus>(*this, b);
    // Only the animal part is predicted; DeerIndex keeps this record's value.
    if (da && db)
        PredictAnimal(*da, *db, time);
}

// ---- CBirdStatus

int CBirdStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CBirdStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

bool CBirdStatus::BirdEquals(const CBirdStatus& o) const {
    return AnimalEquals(o) && BirdFraction == o.BirdFraction;
}

int CBirdStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CBirdStatus>(*this, other);
    return o && BirdEquals(*o) ? 1 : 0;
}

void CBirdStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* ba = SameStatusClass<CBirdStatus>(*this, a);
    const auto* bb = SameStatusClass<CBirdStatus>(*this, b);
    if (!ba || !bb)
        return;
    t = BlendFactor(t);
    BlendAnimal(*ba, *bb, t);
    // BirdFraction is blended here because BlendAnimal leaves it alone.
    BirdFraction = ba->BirdFraction + (bb->BirdFraction - ba->BirdFraction) * t;
}

void CBirdStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* ba = SameStatusClass<CBirdStatus>(*this, a);
    const auto* bb = SameStatusClass<CBirdStatus>(*this, b);
    if (!ba || !bb)
        return;
    PredictAnimal(*ba, *bb, time);
    BirdFraction = HoldIn(
        PredictOnLine(ba->BirdFraction, ba->Time, bb->BirdFraction, bb->Time, time), 0.0f, 1.0f);
}

// ---- CDuckStatus

int CDuckStatus::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CDuckStatus::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int CDuckStatus::Equals(const CAgentStatus& other) const {
    const auto* o = SameStatusClass<CDuckStatus>(*this, other);
    return o && BirdEquals(*o) && DuckFraction == o->DuckFraction ? 1 : 0;
}

void CDuckStatus::Interpolate(const CAgentStatus& a, const CAgentStatus& b, float t) {
    const auto* da = SameStatusClass<CDuckStatus>(*this, a);
    const auto* db = SameStatusClass<CDuckStatus>(*this, b);
    if (!da || !db)
        return;
    t = BlendFactor(t);
    BlendAnimal(*da, *db, t);
    // The duck blends BirdFraction itself, since it calls BlendAnimal and not the bird's
    // Interpolate.
    BirdFraction = da->BirdFraction + (db->BirdFraction - da->BirdFraction) * t;
    const float from = std::fabs(da->DuckFraction), to = std::fabs(db->DuckFraction);
    const float m = from + (to - from) * t;
    // Magnitudes blend and the sign is b's. From -0.8 to 0.4 at t 0.5 gives magnitude 0.6, and b's
    // sign makes it 0.6.
    DuckFraction = db->DuckFraction < 0.0f ? -m : m;
}

void CDuckStatus::Extrapolate(const CAgentStatus& a, const CAgentStatus& b, double time) {
    const auto* da = SameStatusClass<CDuckStatus>(*this, a);
    const auto* db = SameStatusClass<CDuckStatus>(*this, b);
    if (!da || !db)
        return;
    // The sign comes from this record's own DuckFraction before prediction, not from a or b.
    const float sign = DuckFraction;
    PredictAnimal(*da, *db, time);
    // Only the magnitudes of a and b are projected and held in 0..1, so the prediction never
    // crosses zero on its own.
    const float m = HoldIn(PredictOnLine(std::fabs(da->DuckFraction), da->Time,
                                         std::fabs(db->DuckFraction), db->Time, time),
                           0.0f, 1.0f);
    DuckFraction = sign < 0.0f ? -m : m;
}
