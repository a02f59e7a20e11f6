#pragma once
// CHunterHolderScreen: where the match is decided, what another peer's hunter does
// with his holders (the vehicle or horse he rides, the blind, tripod or tree stand
// he sits in), and where he puts things out, is held to where this side has him,
// his copy's body. He gets into a holder and out of it within the reach of his
// context action (a squared distance of 6400: 8 m, and kReachSlack for a copy a
// little behind its peer), at places every peer takes of him (CHunterAgent::CanBeAt:
// the walls and the little beyond them a holder puts him), and the way a holder
// moves him at once comes out of his speed screen's store as a status's move does.
// So no record takes him to a dead animal afar, nor past the walls, where the other
// peers would refuse the place this side then sends of him; and what he puts out
// lies within that reach too, not anywhere within the walls.
//
// By record (EventStatusRecord kinds):
// - 4 leave vehicle, the place he sat: while his copy rides, that place within
//   reach, where he can be and within the store, and only as his own copy gets off
//   (CHunterInventory's scan): his vehicle all but standing, by the velocity he
//   wrote and by how far his statuses moved him (CHunterTimeline::MovesUpTo),
//   shallow water where he sat (GetOffRefusal);
// - 6 enter a blind and 15 set one up, where the structure stands: within reach and
//   where he can be (entering: within the store too), and never while he sits in it
//   (it would carry him along);
// - 5 leave concealment and 16 take the blind down put him back where the holder
//   let him in, and are taken;
// - 17 item vectors, where he puts out a food pile or an electronic caller (his own
//   copy puts one 1.5 or 2 m ahead of him): within reach.
// After each record the way it moved him is spent (Handled). The vehicle bit of his
// status gets his copy on its vehicle only within reach (VehicleRefusal).
#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CHunterInventory;
class CHunterSeat;
class CHunterSelf;
class CHunterSpeedScreen;
class CHunterTimeline;
class EventStatusRecord;
struct CTransmissionStamp;

class CHunterHolderScreen {
public:
    struct Links {
        const CHunterSelf& self;
        const CHunterSeat& seat;
        const CHunterInventory& inventory;
        CHunterSpeedScreen& speed;
        const CHunterTimeline& timeline;  // his statuses as this side took them
    };
    explicit CHunterHolderScreen(const Links& links)
        : m_self(links.self),
          m_seat(links.seat),
          m_inventory(links.inventory),
          m_speed(links.speed),
          m_timeline(links.timeline) {}

    // World units across the ground: the context action's reach, and the slack of a
    // copy that shows its peer's hunter a moment late.
    static constexpr float kReach = 80.0f;
    static constexpr float kReachSlack = 150.0f;
    static constexpr const char* kOutsideRefusal = "a record placing something outside the level";
    static constexpr const char* kFarRefusal = "a holder beyond the hunter's reach";
    static constexpr const char* kFastRefusal = "a holder move beyond the hunter's speed";
    static constexpr const char* kSeatedRefusal = "a blind moved with its hunter in it";
    static constexpr const char* kPutOutFarRefusal = "an item put out beyond the hunter's reach";
    static constexpr const char* kMovingRefusal = "a vehicle left while it moves";
    static constexpr const char* kDeepWaterRefusal = "a vehicle left in deep water";
    // How late the copy may show its rider's speed: the statuses of his last
    // moments on the seat may come late or not at all (they travel unreliably, his
    // leave record reliably), so his copy may still show him as he was that long
    // before he got off, while his vehicle's friction (at most kMostGetOffFriction a
    // second) brought him down to CHunterInventory::kGetOffSpeed.
    static constexpr float kGetOffLagSeconds = 0.25f;
    static constexpr float kMostGetOffFriction = 4.0f;

    // Whether a record's kind gets the hunter into or out of a holder, moves one, or
    // puts an item out (a food pile, an electronic caller).
    static bool IsHolderRecord(int kind);
    // Why a holder record is refused (null: it may be handled), as above.
    const char* RecordRefusal(const EventStatusRecord& record) const;
    // After a holder record sent at `sent` was handled: the way it moved the
    // hunter's body from `before` comes out of the store.
    void Handled(const vec3& before, const CTransmissionStamp& sent);
    // Why the copy may not get on its vehicle at its status's word (null: it may):
    // the vehicle lies beyond reach.
    const char* VehicleRefusal() const;
    // Whether his status's word that he rides may count: his copy sits on its
    // vehicle, or is on foot with a vehicle VehicleRefusal lets him get on.
    bool MayRide() const;
    // Why he may not get off his vehicle at `place` by a record he sent at `sent`
    // (null: he may): it moves (kMovingRefusal), or the water at the place is as
    // deep as the scan refuses (kDeepWaterRefusal). It moves when the speed his last
    // status gave him (CHunterSpeedScreen::ReportedSpeed: his own copy's, which the
    // scan reads; this copy's step may have stopped it against what he did not
    // meet) reaches the speed the scan offers it below, grown by what the vehicle's
    // friction sheds in kGetOffLagSeconds; or when his statuses on it before the
    // record moved him so fast that friction alone could not have brought him below
    // that speed by then: the velocity he writes is his word, where they put him is
    // what this side saw (GetOffMoveRefusal).
    const char* GetOffRefusal(const vec3& place, const CTransmissionStamp& sent) const;

private:
    // Whether a place lies within reach of the body (false without a body).
    bool WithinReach(const vec3& place) const;
    // Whether his moves on the vehicle up to `sent` (CHunterTimeline::MovesUpTo,
    // over kGetOffLagSeconds) show it moving at the get-off: a move of `across`
    // in `seconds` went at least that fast on average, so at least that fast at
    // its start; the vehicle's `friction` sheds from that no more than over the
    // move and kGetOffLagSeconds after it.
    bool GetOffMoveRefusal(const CTransmissionStamp& sent, float friction) const;

    const CHunterSelf& m_self;
    const CHunterSeat& m_seat;
    const CHunterInventory& m_inventory;
    CHunterSpeedScreen& m_speed;
    const CHunterTimeline& m_timeline;
};
