#pragma once
// CHunterSpeedScreen: where the match is decided, how fast another peer's hunter
// may move. Every status that peer sends for its hunter is held to what the hunter's
// stance, profile and holder allow before this side takes it:
// - its velocity to TopSpeed (kept in its direction, "a hunter velocity beyond its
//   stance and profile");
// - how far it moved across the ground since the status before, to the way the
//   hunter could have come at TopSpeed in the time between the two, however long
//   (a link that went quiet for ten seconds while he ran), plus his store: the
//   way he did not go of what he had before, kept up to kStoreSeconds of
//   TopSpeed and kMostJump for the few metres a holder moves its rider at once
//   (its seat, where it sets him down) once his time goes on; a status that
//   moved farther is taken that far along its way ("a hunter move beyond its
//   speed").
// Heights are taken as they come: a fall or a tree stand moves the hunter up or down
// at once. The copy's own walker limit (which this side ramps from the statuses'
// stance and running bits) counts too, so a hunter slowing down is never held below
// what his peer's walker still allowed him; and since that peer's statuses may come
// late and bunched while the copy's limit goes on ramping down, the highest on-foot
// limit of the last kLimitMemory seconds (or more) counts. A vehicle's speed counts
// only while the status says he rides it and his copy sits on it or may get on it
// (CHunterAgent's gait); seated on a vehicle, the walker limit (then the vehicle's)
// does not count on foot, and a vehicle's speed is never remembered.
//
// A holder record that moves the copy at once (getting into a blind or off a
// vehicle) spends the store as a status's move does (TakeMove), so statuses and
// records together take the hunter no farther than his speed.
//
// The time between two of his statuses (and records) is measured on his own
// timeline, not by when they come: statuses the host's transport held back behind
// a lost record come all at once, though he sent them seconds apart. His timeline
// starts at the host's game time the first of them came, and goes on by the gaps
// of his clock between them (their stamps' sending times, CTransmissionStamp),
// never back, and never past the host's own time when each comes plus kClockAhead:
// a client whose clock runs fast, or who stamps a time far ahead, gains no more
// than kClockAhead over all the host's time he has been measured; one that sends
// nothing for a while and then a burst of moves gains only what his clock says
// passed between them. However his timeline is cut into gaps, over any stretch
// of it he goes no farther than TopSpeed over the stretch and one full store: a
// silence buys only the way he could truly have run in it, and what he leaves
// of it unused is kept only up to a full store. What comes unstamped is
// measured by the host's time when it comes.
//
// What the screen measured (its Memory: the store, when and where it was last
// measured, the top speed it fills at, the highest limits of the last seconds) goes
// over to a hunter made again in the place of a removed one (CarryOn): his store
// refills from where the removed one's was, at the honest rate, and his remembered
// limits age as they would have; a new hunter is no way to a full store.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CHunterInventory;
class CHunterSeat;
class CHunterSelf;
class CHunterStatus;
class CHunterTuning;

class CHunterSpeedScreen {
public:
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterSeat& seat;
        const CHunterInventory& inventory;
    };
    explicit CHunterSpeedScreen(const Links& links)
        : m_self(links.self),
          m_tuning(links.tuning),
          m_seat(links.seat),
          m_inventory(links.inventory) {}

    // The walker's strafe and turn let its speed run past its limit for a moment (up
    // to the square root of two of it): kSpeedFactor of the limit, a share more
    // (kSpeedShare of it: the faster the gait, the more room) and a little for the
    // floats leave an honest hunter room. A slow stance is held close to its own
    // speed: a crawl of 1 km/h to 1.75 km/h and a tenth of a metre a second.
    static constexpr float kSpeedFactor = 1.5f;
    static constexpr float kSpeedShare = 0.25f;
    static constexpr float kSpeedSlack = 1.0f;  // world units a second
    // A horse gallops up to this much of its profile's speed (its rider's skill).
    static constexpr float kMostGallop = 1.1f;
    static constexpr float kStoreSeconds = 3.0f;
    static constexpr float kMostJump = 100.0f;   // world units (10 m)
    static constexpr float kLimitMemory = 3.0f;  // seconds
    // How far his timeline may run ahead of the host's time (seconds): the first
    // status measured may itself have come late, held back with those after it,
    // whose gaps would otherwise count from when it came.
    static constexpr double kClockAhead = 3.0;
    static constexpr const char* kFastVelocity = "a hunter velocity beyond its stance and profile";
    static constexpr const char* kFastMove = "a hunter move beyond its speed";

    // What a status's flags say of the hunter's gait: his stance (CHunterTuning's),
    // whether he runs, whether he rides his vehicle or horse (the status says so, and
    // his copy sits on it or may get on it).
    struct Gait {
        int32_t stance = 0;
        bool running = false;
        bool riding = false;
    };

    // The hunter's own speed limits in a gait (world units a second). On foot: the
    // speed of the stance walking or running times the Hardiness boost, or this
    // copy's walker limit unless the copy sits on a vehicle, whichever is higher.
    // Riding: the vehicle's or horse's top speed (a horse's gallop), 0 on foot.
    // Limit is the higher of the two.
    float OnFootLimit(const Gait& gait) const;
    float RideLimit(const Gait& gait) const;
    float Limit(const Gait& gait) const;
    // The fastest the hunter may move in a gait now: Limit times kSpeedFactor plus
    // kSpeedShare, plus kSpeedSlack.
    float TopSpeed(const Gait& gait) const;
    // Holds a status of the hunter's peer in that gait, sent at `sent` and received
    // at the game time `now` (seconds), to the top speed of the higher of the ride
    // limit and the highest on-foot limit of the last kLimitMemory seconds, as
    // above: kHeldVelocity and kHeldMove for what was held, 0 when it is taken as
    // it came.
    static constexpr int kHeldVelocity = 1;
    static constexpr int kHeldMove = 2;
    int Hold(CHunterStatus& status, const Gait& gait, const CTransmissionStamp& sent, double now);
    int Hold(CHunterStatus& status, const Gait& gait, double now) {
        return Hold(status, gait, CTransmissionStamp(), now);
    }

    // The speed his last status held gave him (world units a second): what his own
    // copy went at when his peer sent it, whatever this copy's step then made of it.
    float ReportedSpeed() const { return m_reportedSpeed; }
    // The way across the ground he may go at once by a record sent at `sent` and
    // received at `now` (world units): his store and his top speed over the time
    // since he was last measured.
    float StoreAt(const CTransmissionStamp& sent, double now) const;
    float StoreAt(double now) const { return StoreAt(CTransmissionStamp(), now); }
    // A holder moved the copy at once from `from` to `to` by a record sent at `sent`
    // and received at `now`: the way across the ground comes out of the store
    // (never below nothing), and the next status is measured from `to`.
    void TakeMove(const vec3& from, const vec3& to, const CTransmissionStamp& sent, double now);
    void TakeMove(const vec3& from, const vec3& to, double now) {
        TakeMove(from, to, CTransmissionStamp(), now);
    }
    // Where on his timeline a status or record sent at `sent` and received at `now`
    // stands (seconds of the host's game time): as above.
    double TimeOf(const CTransmissionStamp& sent, double now) const;

    // Everything the screen measured of the hunter, as it stands.
    struct Memory {
        bool started = false;
        vec3 place;          // where the last status taken (or holder move) put him
        double time = 0.0;   // where it stands on his timeline
        // His clock when he sent the last stamped one, once one came.
        bool clocked = false;
        uint32_t clockMs = 0;
        float top = 0.0f;    // the top speed the store fills at
        float store = 0.0f;  // the way he left unused at `time` (world units)
        // The highest limits of the running window and of the one before it, and
        // when the running one began.
        bool windowed = false;
        double windowStart = 0.0;
        float windowTop[2] = {0.0f, 0.0f};
    };
    const Memory& Remember() const { return m_memory; }
    // This hunter goes on as the one whose screen remembered `memory`.
    void CarryOn(const Memory& memory) { m_memory = memory; }

private:
    float TopOf(float limit) const;
    // The highest limit of the last kLimitMemory seconds at least, this one counted.
    float RecentLimit(float limit, double now);
    // Starts the store full at `place` when nothing was measured yet.
    void Start(const vec3& place, double now);
    // A full store: kStoreSeconds of the top speed it fills at, and kMostJump.
    float Full() const;
    // The way he may go by `now` (on his timeline): the store, and the top speed
    // over all the time since he was last measured. What he leaves of it is his
    // store: all of it for what comes at the same time (records of one update),
    // up to Full once his time goes on.
    float Refilled(double now) const;
    // Goes on to the time `at` of his timeline, sent at `sent`.
    void Advance(const CTransmissionStamp& sent, double at);

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterSeat& m_seat;
    const CHunterInventory& m_inventory;
    Memory m_memory;
    float m_reportedSpeed = 0.0f;
};
