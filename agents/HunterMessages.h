#pragma once
// CHunterMessages: the hunter's event records (EventStatusRecord). The hunter posts
// a record for everything other copies must do with it (use, fire, reload, zoom,
// leave a holder, take a trophy, taunt, a hit, an infraction); every copy, the
// posting one included, handles the records on its list once a frame, so all copies
// fire, reload and select in step.
//
// Indexes in records come from peers and recordings: an item index is used only when
// it names an item (never -1), a hand index only when it is -1 or names a hand item.
// Hits are applied where the match is decided, whichever copy of the shooter that is.
//
// Where the match is decided, what another peer's copy of a hunter reports is
// screened (HitRefusal says what a hit must show, TrophyRefusal what a taken trophy
// must, BottleHitRefusal what a broken bottle must, SeatRefusal what his seat
// forbids), and its records of items in hand are taken at the pace of this side's
// copy (CHunterShotPace: a record waits while its weapon is busy or its item is not
// up in the copy's hands, and a shot needs a round this side counts); a record
// that places something outside the level or holds a value that is not finite
// (agents/WorldScreen.h names which), a holder record beyond the hunter's reach or
// speed (CHunterHolderScreen), a hit, a trophy or a bottle hit that fails, a use,
// shot or hit from a vehicle's seat, a shot with no round counted, a record faster
// than the weapon, one of an item never up in his hands, and a shot, hit, trophy,
// bottle hit or people-shooter record of a hunter whose player is not in the match
// (kNoPlayerRefusal: he hunts only with his player) are dropped and their reason
// logged once for the client (the host hands each of a client's hunters the one
// set of refusals logged for its connection: ShareRefusalsLogged; a hunter made
// again logs nothing anew):
//   "*** Refused <what> from \"<player>\"."
// A record this side refused is not passed on to the other peers, and one it holds
// for the pace, or a trophy claim it keeps until his copy comes within reach
// (CHunterTrophyClaims), is passed on only once it is taken (IsWithheld): they
// take of the hunter what this side took, when it took it.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agents/HunterShotPace.h"
#include "agents/HunterTimeline.h"
#include "agents/HunterTrophyClaims.h"
#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAgent;
class CAgentEvent;
class CBottleAgent;
class CHuntedAnimal;
class CHunterBag;
class CHunterHolderScreen;
class CHunterInventory;
class CHunterItem;
class CHunterSelf;
class CHunterStatus;
class CHunterTaunts;
class EventStatusRecord;
struct TrophyRecord;

class CHunterMessages {
public:
    // What the records act on: the hunter agent's records, body and status, its bag,
    // its items, its taunts, the player agent it belongs to, and the screen of its
    // holder records.
    struct Links {
        const CHunterSelf& self;
        CHunterBag& bag;
        CHunterInventory& inventory;
        CHunterTaunts& taunts;
        const CObjectRef& player;
        CHunterHolderScreen& holders;
    };
    explicit CHunterMessages(const Links& links);
    ~CHunterMessages();

    // ---- posting
    // A new record of a kind, stamped with the local peer's id.
    std::unique_ptr<EventStatusRecord> NewRecord(int kind) const;
    void Post(std::unique_ptr<EventStatusRecord> record);
    // Kinds 0 (use), 1 (fire), 2 (reload), 11 and 12 (zoom): a hand index and a count
    // or zoom level.
    void PostItemRecord(int kind, int32_t hand, int32_t value);
    // Kinds 4 and 5 (leave vehicle, leave concealment): the hunter's position.
    void PostPosition(int kind, const vec3& position);
    // Kinds 7 (trophy taken), 8 (shot reported), 21 (bottle hit): a target.
    void PostTarget(int kind, const CObjectRef& target);
    void PostTaunt(int32_t index);
    // Kind 10 (hit): the hit of this hunter's shot on an animal, for the deciding side
    // (the distance finite, the zone held in 0..2, the places finite, the reaction in
    // 0..4).
    void PostHit(const CObjectRef& animal, int itemIndex, float distance, int zone,
                 const vec3& point, const vec3& direction, int hitValue, int hitReaction);
    void PostOut(int32_t reason);
    // Records an infraction (0..3) in the hunter's bag; on the deciding side also
    // posts its record.
    void SetOut(int32_t reason);

    // ---- handling
    // Every record on the hunter's list, in order (records posted meanwhile too);
    // where another peer's records are screened, the records that waited go first
    // (each one taken is put on the hunter's list again, handled, to be passed on
    // now), and the peer's records that must wait are kept for a later frame, as
    // are all that come in a frame in which waiting ones were taken (so the others
    // hear them in order).
    void HandleAll();
    void Handle(const EventStatusRecord& record);
    // Whether this side keeps a record of the hunter's list from the other peers in
    // this frame: it refused it, or holds it for the pace (it is passed on when it
    // is taken).
    bool IsWithheld(const CAgentEvent& record) const;

    // Why the deciding side refuses a hit of another peer's hunter; null when it is
    // plausible. A hit belongs to a shot of the item it names that may still bring
    // one: a fire record of that item this copy handled with a round loaded before
    // it, whose shot went off (its projectile record came: where the shot started
    // and which way it went), that has not yet brought as many hits as it has
    // pellets (ShotsPerFire), sent no later than the hit and no longer before it
    // than the weapon's flight (ShotWindow: a bullet reaches at once, a bolt flies
    // its range at its speed, slowed by its friction). Of those, the hit belongs to
    // the first it fits (two bolts may fly at once), and takes one of its hits; one
    // that fits none takes one of the first's, whatever becomes of it.
    // A shot is judged from the shot itself: from where its projectile record says
    // it started and along the way it went, whatever the hunter did since; its
    // start is held to where his own statuses around it put him
    // (CHunterTimeline::Reaches: within his top speed over the time between them,
    // no more than this side saw pass between taking them and a trip, plus
    // kStartSlack; a status after it that comes once the shot went off refuses its
    // later hits as well), so no facing of his, nor a status lost, nor a clock he
    // stamps, decides. The host
    // checks, with its own copies of the two agents:
    // - the item the hit names is one of this hunter's weapons and wounds;
    // - the hunter has a body (it is in the hunt);
    // - the hunter has such a shot, started where he could be;
    // - from the shot's start: the animal lies within the weapon's MaxRange (plus
    //   kRangeSlack); the hit's distance, from which the animal draws the shot's
    //   energy, is neither beyond MaxRange (plus kRangeSlack) nor shorter than the
    //   measured distance by more than kDistanceSlack plus a quarter of it; and
    //   beyond kLineFreeDistance the animal lies within kLineDegrees, across the
    //   ground, of the shot's way.
    // A refused hit names what the first shot failed.
    const char* HitRefusal(const EventStatusRecord& record, const CAgent& animal);
    // Why the deciding side refuses a trophy another peer's hunter takes of an
    // animal of its kill list (whose killer it is); null when it may. The animal
    // must be dead on this side and lie within kTrophyReach of the hunter's copy
    // (the reach of the hunter's action, 8 m, plus kDistanceSlack): else
    // kAfarRefusal, and the claim waits for his copy to come within reach
    // (CHunterTrophyClaims) before it is refused.
    const char* TrophyRefusal(const CAgent& agent, const CHuntedAnimal& animal);
    // Why the deciding side refuses another peer's hunter breaking a bottle: held to
    // a shot as a hit is (the bottle's record names no item): the hunter has a
    // body, a shot of any weapon within its window has a hit left (which the bottle
    // takes: one shot breaks no more bottles than it has pellets), the shot
    // started where he could be, and from its start the bottle lies within the
    // weapon's MaxRange (plus kRangeSlack) and, beyond kLineFreeDistance, along the
    // shot's way (however he turned or walked since).
    const char* BottleHitRefusal(const EventStatusRecord& record, const CBottleAgent& bottle);
    // Why the deciding side refuses another peer's record because of where he sits:
    // while he sits in a vehicle or on a horse (CHunterInventory::MayUseItems, and
    // for a stamped record also his own last status sent before it) his own copy
    // uses no item and fires no shot, so a use of an item, a shot or a reload, and
    // a hit of either kind, are refused; null otherwise (and for every other
    // record: taunts, getting off, ...).
    const char* SeatRefusal(const EventStatusRecord& record) const;
    // Where the match is decided: a status another peer sent of this hunter, as
    // this side took it (after its screens), with the stamp it came with, while he
    // could go at most `topSpeed` world units a second (CHunterSpeedScreen). His
    // statuses are where he was by his own word when he did what his records say
    // (CHunterTimeline).
    void TakeReport(const CHunterStatus& status, const CTransmissionStamp& sent,
                    float topSpeed = 0.0f);
    // Where the match is decided: whether a status another peer sent at `sent`
    // must wait before this copy takes it, because a record of his sent in an
    // earlier update is still to be handled (on the list, or held for the pace):
    // the copy does what he did in the order he did it, so a record is handled
    // with his hands and seat as they were then. (A status sent in the same update
    // as a record is taken first: it shows the hands and seat the record was made
    // with, since nobody mounts in the frame he fires.) The sequence of the first
    // such record; 0 when the status may be taken now.
    uint32_t StatusWaitsFor(const CTransmissionStamp& sent) const;

    // How long after a shot its hit may be sent besides the shot's flight: the
    // weapon's UseLatency, its program and a frame or two of the shooter's.
    static constexpr float kHitSlack = 1.0f;
    // A shot a record of this side (not stamped) is measured on the match clock,
    // with what the transport adds on top.
    static constexpr float kUnstampedSlack = 1.0f;
    // A shot, hit or bottle hit that came more than this many seconds late
    // (CTransmissionStamp::lateSeconds) was held back before it was sent, and
    // is refused: its stamp would judge it from where he stood long before.
    static constexpr float kMostLate = CHunterTimeline::kMostLate;
    // The longest a shot flies (an arrow in flight ends after 30 s).
    static constexpr float kLongestFlight = 30.0f;
    static constexpr float kRangeSlack = 15.0f;  // metres
    // How far a shot's start may lie from where his statuses put him besides his
    // way at his speed (world units): his camera, which the shot starts from, is a
    // few metres behind him in a view from behind, and a holder sets him down a
    // few metres from where he sat.
    static constexpr float kStartSlack = 100.0f;
    static constexpr float kDistanceSlack = 15.0f;
    static constexpr float kLineFreeDistance = 10.0f;
    static constexpr float kLineDegrees = 45.0f;
    static constexpr size_t kMostShotsKept = 16;
    static constexpr float kTrophyReach = 8.0f + kDistanceSlack;
    static constexpr const char* kAfarRefusal = "a trophy taken from afar";
    // The refusals of the pace.
    static constexpr const char* kNoRoundRefusal = "a shot with no round loaded";
    static constexpr const char* kTooFastRefusal = "a reload or shot faster than the weapon";
    static constexpr const char* kNotInHandRefusal = "a use of an item not in the hunter's hands";
    // The refusals of the seat.
    static constexpr const char* kVehicleUseRefusal = "an item used in a vehicle";
    static constexpr const char* kVehicleShotRefusal = "a reload or shot from a vehicle";
    static constexpr const char* kVehicleHitRefusal = "a hit from a vehicle";
    static constexpr const char* kNoPlayerRefusal =
        "a shot, hit or trophy of a hunter whose player is not in the match";
    static constexpr const char* kLateRefusal = "a shot or hit sent long after it was made";
    // A shot or hit stamped older than a status of his this side took before it
    // came: the transport hands a status over only after the records sent before
    // it, so an honest record never is, and its stamp would buy a stand or a
    // moment he had left.
    static constexpr const char* kStaleRefusal =
        "a shot or hit stamped before the statuses already taken";
    // A shot whose start lies beyond his reach of where his statuses around it put
    // him.
    static constexpr const char* kStartRefusal = "a shot from where the hunter was not";
    // A trophy the animal does not give him (his kill list names it, but its kill
    // is not his: the hunter made again in the place of the one who shot it).
    static constexpr const char* kNotHisKillRefusal = "a trophy of a kill that is not his";

    const CHunterShotPace& Pace() const { return m_pace; }
    const CHunterTrophyClaims& TrophyClaims() const { return m_trophyClaims; }
    const CHunterTimeline& Timeline() const { return m_timeline; }
    // The refusals logged, by what was refused: this hunter's own set, or the one
    // it shares with the other hunters of its client (ShareRefusalsLogged).
    using RefusalsLogged = std::set<std::string>;
    void ShareRefusalsLogged(std::shared_ptr<RefusalsLogged> logged);
    // Logs a refusal once for the set it keeps: "*** Refused <what> from \"<player>\"."
    void LogRefusal(const std::string& what);
    // Whether records of this copy come from another peer while this side decides.
    bool ScreensRecords() const;

private:
    // Takes a hand index of a record: the item in hand follows it, its use ramp
    // becomes full and the others end their aim. The item then in hand, or null.
    CHunterItem* Select(int32_t hand);
    // Select for a record that acts on a hand item: the item, or null unless hand
    // names one (-1 still empties the hands, anything else changes nothing).
    CHunterItem* SelectHandItem(int32_t hand);
    // The item of a record's item index, null unless it names one.
    CHunterItem* ItemAt(int32_t index) const;
    // What a record does, by its kind (Handle screens it first).
    void HandleKind(const EventStatusRecord& record);
    void UseItem(const EventStatusRecord& record);
    void TrophyTaken(const EventStatusRecord& record);
    void ShotReported(const EventStatusRecord& record);
    void KillRecord(const EventStatusRecord& record);
    void Hit(const EventStatusRecord& record);
    void OutOfHunt(const EventStatusRecord& record);
    void PeopleShooter();
    void BottleHit(const EventStatusRecord& record);
    void ConcealmentRecord(const EventStatusRecord& record);
    bool IsAuthority() const;
    bool CountsTrophies() const;
    // Whether a record's kind scores or kills: a fire, hit, trophy, bottle hit or
    // people-shooter record.
    static bool ScoresOrKills(int kind);
    // Whether the hunter's player agent is in the match.
    bool PlayerInMatch() const;
    // The record being handled is refused: its reason logged (LogRefusal), and it
    // is not passed on.
    void Refuse(const std::string& what);
    // Whether a record came from another peer (the records this side posts on the
    // hunter never wait).
    bool IsPeersRecord(const EventStatusRecord& record) const;
    // The records that waited and may go now, in order: each one put on the hunter's
    // list and handled there, to be passed on unless refused. Whether any is.
    bool ReleaseWaiting();
    // Handles a record that waited on this side as it is let go: put on the
    // hunter's list and handled there (to be passed on unless refused), with when
    // it came and the stands then (null: now, where he stands now). Whether it was
    // withheld.
    struct Arrival;
    bool HandleLetGo(std::unique_ptr<EventStatusRecord> record, const Arrival* arrival);
    // The trophy claims kept while his copy stood beyond reach: each one within
    // reach now is taken (HandleLetGo), each one that waited too long refused.
    void RetryTrophyClaims();
    // A kept claim's turn (CHunterTrophyClaims::Try).
    CHunterTrophyClaims::Turn TrophyClaimTurn(const EventStatusRecord& record);
    // Whether an animal lies within kTrophyReach of `place`.
    static bool WithinTrophyReach(const CAgent& animal, const vec3& place);
    // A weapon's fire or reload record through the pace: false when it is dropped;
    // *shot whether a fire record is a shot.
    bool PaceWeaponRecord(const EventStatusRecord& record, const CHunterItem& weapon, bool* shot);
    using Stand = HunterStand;
    // A shot this copy handled: the item, the match clock, the stamp of its record,
    // how long after it a hit may be sent (ShotWindow), the hits it may still bring
    // (one a pellet), and, once its projectile record came (fired), where it
    // started, the way it went, why its start is refused (null when his statuses
    // around it put him within reach of it), the projectile record's stamp and when
    // it came, and whether it went off before any status of his after it had come
    // (it is judged again by the first that does).
    struct Shot {
        int32_t item = -1;
        float time = 0.0f;
        CTransmissionStamp sent;
        float window = 0.0f;
        int hitsLeft = 1;
        bool fired = false;
        vec3 start;
        vec3 way;
        const char* startRefusal = nullptr;
        CTransmissionStamp goneOff;
        double came = 0.0;
        bool awaitsLater = false;
    };
    // The hunter's stands now (none without a body): where the copy stands, then
    // (where this side takes his statuses) where his last status put him.
    std::vector<Stand> StandsNow() const;
    // A projectile record of another peer's hunter: the shot it belongs to (the
    // first of its item that has not gone off, sent no later than it and within
    // its window before it) goes off from where it says and the way it says.
    void ShotGoesOff(const EventStatusRecord& record);
    // Why a shot's start (a projectile record's) is refused: beyond the hunter's
    // reach of where his statuses around it put him (or, for a record that is not
    // stamped or when none is kept from then, of his stands when it came); null
    // when within it.
    const char* StartRefusal(const EventStatusRecord& record) const;
    // When the record being handled came (this side's game time): now, or when one
    // the pace held came.
    double CameAt() const;
    // Whether a record of another peer's hunter that scores (a fire, projectile,
    // hit or bottle hit) is stamped older than the newest of his statuses this
    // side had taken before this frame's messages came (m_heard).
    bool IsStale(const EventStatusRecord& record) const;
    // Seconds after a shot of `weapon` its hit may be sent: the flight of its
    // shot to its range (plus kRangeSlack; 0 for a shot that reaches at once),
    // slowed by its Friction, plus its UseLatency and kHitSlack.
    static float ShotWindow(const CHunterItem& weapon);
    // The shots of an item (any item for -1) a hit sent at `sent` may belong to,
    // the earliest first: gone off, with hits left, sent no later than it, within
    // their window before it (on the match clock for a hit that is not stamped).
    std::vector<Shot*> ShotsFor(int32_t item, const CTransmissionStamp& sent);
    // Where a target lies for a weapon of `range` metres from a shot: beyond the
    // range (plus kRangeSlack), off its line (beyond kLineFreeDistance,
    // kLineDegrees), or within both; its distance in metres.
    enum class Reach { kFits, kBeyondRange, kOffLine };
    static Reach ReachFrom(const Shot& shot, const vec3& target, float range, float* metres);
    // Why a hit does not fit a shot; null when it does.
    const char* HitFrom(const Shot& shot, const EventStatusRecord& record, const vec3& target,
                        float range) const;

    const CHunterSelf& m_self;
    CHunterBag& m_bag;
    CHunterInventory& m_inventory;
    CHunterTaunts& m_taunts;
    const CObjectRef& m_player;
    CHunterHolderScreen& m_holders;
    std::deque<Shot> m_shots;
    CHunterShotPace m_pace;
    CHunterTrophyClaims m_trophyClaims;
    // When each record the pace holds came, the stands then and its stamp, in the
    // pace's order (one for every record it holds, taken off as it lets the record
    // go), and those of the record being let go while it is handled (null for any
    // other): a shot that waited is judged from when it came and where the hunter
    // was then, against his statuses around it (the timeline keeps them for it).
    struct Arrival {
        std::vector<Stand> stands;
        double came = 0.0;
        CTransmissionStamp sent;
    };
    std::deque<Arrival> m_arrivals;
    const Arrival* m_releasedArrival = nullptr;
    // The statuses another peer sent of the hunter, where this side takes them,
    // and the stamp of the newest of them when this frame's messages came.
    CHunterTimeline m_timeline;
    CTransmissionStamp m_heard;
    std::shared_ptr<RefusalsLogged> m_refusalsLogged = std::make_shared<RefusalsLogged>();
    // The records of the agent's list this frame's HandleAll refused or held, those
    // it took from the waiting ones and put on the list (handled already), and
    // whether the one being handled was refused (or kept to wait: a trophy claim
    // from afar; withheld either way).
    std::vector<const CAgentEvent*> m_withheld;
    std::vector<const CAgentEvent*> m_released;
    bool m_refusedNow = false;
    // The kept trophy claim being taken, when a status of his put him within reach
    // of its animal while it waited (his copy may have gone on since).
    const EventStatusRecord* m_reachedClaim = nullptr;
};
