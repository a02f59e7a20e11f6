/*
 * Builds and posts a hunter's event records, and handles each record of his event queue on every
 * copy. On the copy of another peer's hunter where the match is decided, peer records are screened
 * first: stale, seat-forbidden, late or too fast ones are refused or held in m_pace and let go on
 * a later pass, and each refusal text is logged once. Fire records leave Shot entries, projectile
 * records fix each shot's start and way, and hits and bottle hits must then match a fired shot
 * within its time window, range and line, each using up one pellet. Statuses taken through
 * TakeReport fill m_timeline, which bounds where a shot may start and when a far trophy claim kept
 * in m_trophyClaims becomes takeable.
 */
#include "agents/HunterMessages.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalHunter.h"
#include "agents/BottleAgent.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/HunterBag.h"
#include "agents/HunterHolderScreen.h"
#include "agents/HunterHost.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTaunts.h"
#include "agents/HunterTuning.h"
#include "agents/MovableAgent.h"
#include "agents/WorldScreen.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"

CHunterMessages::CHunterMessages(const Links& links)
    : m_self(links.self),
      m_bag(links.bag),
      m_inventory(links.inventory),
      m_taunts(links.taunts),
      m_player(links.player),
      m_holders(links.holders) {}

CHunterMessages::~CHunterMessages() = default;

// The sender is the local peer's id (-1 without a host), which IsPeersRecord compares against to
// tell this side's records from a peer's.
std::unique_ptr<EventStatusRecord> CHunterMessages::NewRecord(int kind) const {
    auto record = std::make_unique<EventStatusRecord>();
    CHunterHost* host = GetHunterHost();
    record->SenderId = host ? host->GetLocalPeerId() : -1;
    record->Kind = kind;
    return record;
}

void CHunterMessages::Post(std::unique_ptr<EventStatusRecord> record) {
    m_self.Post(std::move(record));
}

// The one value goes to ZoomLevel for zoom records and to Count otherwise; the fire and reload
// handler later takes Count as the weapon's bullet count.
void CHunterMessages::PostItemRecord(int kind, int32_t hand, int32_t value) {
    auto record = NewRecord(kind);
    record->HandIndex = hand;
    if (kind == EventStatusRecord::kZoomIn || kind == EventStatusRecord::kZoomOut)
        record->ZoomLevel = value;
    else
        record->Count = value;
    Post(std::move(record));
}

void CHunterMessages::PostPosition(int kind, const vec3& position) {
    auto record = NewRecord(kind);
    record->Vector1 = position;
    Post(std::move(record));
}

void CHunterMessages::PostTarget(int kind, const CObjectRef& target) {
    auto record = NewRecord(kind);
    record->Target = target;
    Post(std::move(record));
}

// Every field is bounded before posting: a distance that is not finite becomes 0, the zone is held
// to 0..2 (5 becomes 2), vectors that are not finite become zero and the reaction is held to 0..4.
void CHunterMessages::PostHit(const CObjectRef& animal, int itemIndex, float distance, int zone,
                              const vec3& point, const vec3& direction, int hitValue,
                              int hitReaction) {
    auto record = NewRecord(EventStatusRecord::kHit);
    record->Target = animal;
    record->ItemIndex = itemIndex;
    record->HitValue = FiniteOr(distance, 0.0f);
    record->HitKind = std::clamp(zone, 0, 2);
    record->Vector1 = IsFiniteVector(point) ? point : vec3();
    record->Vector2 = IsFiniteVector(direction) ? direction : vec3();
    record->HitPart = hitValue;
    record->HitGrade = std::clamp(hitReaction, 0, 4);
    Post(std::move(record));
}

void CHunterMessages::PostTaunt(int32_t index) {
    auto record = NewRecord(EventStatusRecord::kTaunt);
    record->Taunt = index;
    Post(std::move(record));
}

void CHunterMessages::PostOut(int32_t reason) {
    auto record = NewRecord(EventStatusRecord::kOutOfHunt);
    record->OutValue = reason;
    Post(std::move(record));
}

// Reasons outside kNotIllegal..kKilledAnimalOnWater are dropped. Every copy records the infraction
// in its bag, but only the authority posts it; the out record then reaches the other copies
// through OutOfHunt, which calls back here without posting again.
void CHunterMessages::SetOut(int32_t reason) {
    if (reason < CHunterBag::kNotIllegal || reason > CHunterBag::kKilledAnimalOnWater)
        return;
    m_bag.SetInfraction(reason);
    CHunterHost* host = GetHunterHost();
    if (host && host->IsAuthority())
        PostOut(reason);
}

bool CHunterMessages::IsAuthority() const {
    CHunterHost* host = GetHunterHost();
    return host && host->IsAuthority();
}

// Trophies count for hunters without an infraction in a match without cheats.
bool CHunterMessages::CountsTrophies() const {
    CHunterHost* host = GetHunterHost();
    return m_bag.GetInfraction() == CHunterBag::kNotIllegal && !(host && host->IsCheatUsed());
}

// Per-pass lists are cleared first. Held records are let go and kept trophy claims retried before
// the queue is walked; what they let go is posted into the queue and skipped there through
// m_released.
void CHunterMessages::HandleAll() {
    m_withheld.clear();
    m_released.clear();
    const bool screens = ScreensRecords();
    // Once a let-go record was taken without refusal, every peer record arriving in this pass that
    // the seat allows is held as well rather than handled now.
    const bool released = screens && ReleaseWaiting();
    if (screens)
        RetryTrophyClaims();
    // The count is read again each time: handling may post further records (a taken
    // trophy's kill record), which this copy handles in the same pass.
    for (int i = 0; i < m_self.EventCount(); ++i) {
        const auto* record = dynamic_cast<const EventStatusRecord*>(m_self.Event(i));
        if (!record || std::find(m_released.begin(), m_released.end(), record) != m_released.end())
            continue;
        // A record is held to what this side had taken from him when it came, so
        // before the pace holds it.
        if (screens && IsPeersRecord(*record) && IsStale(*record)) {
            LogRefusal(kStaleRefusal);
            m_withheld.push_back(record);
            continue;
        }
        // A record the seat forbids is refused as it comes (Handle), never held.
        if (screens && IsPeersRecord(*record) && !SeatRefusal(*record) &&
            (released || m_pace.MustWait(*record, m_inventory, m_timeline))) {
            const double now = AgentGameTime();
            // A record the pace will not hold is refused as too fast. Each held record gets an
            // arrival (where he may stand now, the time, its stamp) in the order the pace holds
            // them, which ReleaseWaiting relies on when it pairs them again.
            if (m_pace.Hold(*record, now))
                m_arrivals.push_back({StandsNow(), now, record->Sent});
            else
                LogRefusal(kTooFastRefusal);
            m_withheld.push_back(record);
            continue;
        }
        // The flag is reset around each Handle, so a refusal marks only this record as withheld.
        m_refusedNow = false;
        Handle(*record);
        if (m_refusedNow)
            m_withheld.push_back(record);
    }
    m_refusedNow = false;
    // His records of the next frame come after every status taken so far.
    m_heard = m_timeline.Newest();
    // The statuses that bound them and the records still held stay kept.
    CTransmissionStamp earliest = m_heard;
    for (const Arrival& arrival : m_arrivals)
        if (arrival.sent.IsStamped() &&
            (!earliest.IsStamped() || CHunterTimeline::IsAtOrBefore(arrival.sent, earliest)))
            earliest = arrival.sent;
    m_timeline.KeepFrom(earliest);
}

// Only fire, projectile, hit and bottle hit records can be stale, and only when both stamps exist;
// one sent before the newest status taken by the end of the last pass is refused.
bool CHunterMessages::IsStale(const EventStatusRecord& r) const {
    using E = EventStatusRecord;
    if (r.Kind != E::kFire && r.Kind != E::kProjectile && r.Kind != E::kHit &&
        r.Kind != E::kBottleHit)
        return false;
    if (!r.Sent.IsStamped() || !m_heard.IsStamped())
        return false;
    return r.Sent.IsBefore(m_heard) || r.Sent.SecondsSince(m_heard) < 0.0f;
}

bool CHunterMessages::IsWithheld(const CAgentEvent& record) const {
    return std::find(m_withheld.begin(), m_withheld.end(), &record) != m_withheld.end();
}

void CHunterMessages::Refuse(const std::string& what) {
    LogRefusal(what);
    m_refusedNow = true;
}

// Held records come out of the pace in order, each paired with the arrival at the front of
// m_arrivals; a record with no arrival left is judged as having come now with no known stands. The
// arrival is popped before the late checks, so the two queues stay in step even for dropped
// records. Returns whether any released record was handled without refusal.
bool CHunterMessages::ReleaseWaiting() {
    using Wait = CHunterShotPace::Wait;
    Wait late = Wait::kNone;
    bool passedOn = false;
    while (std::unique_ptr<EventStatusRecord> record =
               m_pace.TakeNext(m_inventory, m_timeline, AgentGameTime(), &late)) {
        Arrival arrival{{}, AgentGameTime(), record->Sent};
        if (!m_arrivals.empty()) {
            arrival = std::move(m_arrivals.front());
            m_arrivals.pop_front();
        }
        // Records the pace reports late for the hand or the weapon are refused and dropped, never
        // handled.
        if (late == Wait::kHand) {
            LogRefusal(kNotInHandRefusal);
            continue;
        }
        if (late == Wait::kWeapon) {
            LogRefusal(kTooFastRefusal);
            continue;
        }
        if (!HandleLetGo(std::move(record), &arrival))
            passedOn = true;
    }
    return passedOn;
}

// The record moves into the hunter's event queue, where the pass in HandleAll finds it on
// m_released and skips it. m_releasedArrival is set only for the Handle call, so CameAt and
// StartRefusal judge it from when and where it arrived rather than now. Returns true when handling
// refused it.
bool CHunterMessages::HandleLetGo(std::unique_ptr<EventStatusRecord> record,
                                  const Arrival* arrival) {
    // On the list before it is handled, so what handling it posts follows it.
    const EventStatusRecord& taken = *record;
    m_released.push_back(&taken);
    m_self.Post(std::move(record));
    m_refusedNow = false;
    m_releasedArrival = arrival;
    Handle(taken);
    m_releasedArrival = nullptr;
    const bool withheld = m_refusedNow;
    if (withheld)
        m_withheld.push_back(&taken);
    m_refusedNow = false;
    return withheld;
}

// Claims the clock and TrophyClaimTurn allow are handled now; a claim marked reached sets
// m_reachedClaim, which exempts exactly that record from the afar refusal in TrophyTaken. Claims
// that expired are logged as refused from afar.
void CHunterMessages::RetryTrophyClaims() {
    CHunterTrophyClaims::Tried tried = m_trophyClaims.Try(
        HunterMatchClock(), [this](const EventStatusRecord& r) { return TrophyClaimTurn(r); });
    for (CHunterTrophyClaims::Taken& taken : tried.taken) {
        m_reachedClaim = taken.reached ? taken.claim.get() : nullptr;
        HandleLetGo(std::move(taken.claim), nullptr);
        m_reachedClaim = nullptr;
    }
    if (tried.expired > 0)
        LogRefusal(kAfarRefusal);
}

// kVoid drops a claim whose animal is gone or no longer on the kill list; only a claim still out
// of reach waits.
CHunterTrophyClaims::Turn CHunterMessages::TrophyClaimTurn(const EventStatusRecord& r) {
    using Turn = CHunterTrophyClaims::Turn;
    CHunterHost* host = GetHunterHost();
    CAgent* agent = host ? host->FindAgent(r.Target) : nullptr;
    const CHuntedAnimal* animal = AsHuntedAnimal(agent);
    const std::vector<CObjectRef>& kills = m_bag.KillList();
    if (!animal || std::find(kills.begin(), kills.end(), r.Target) == kills.end())
        return Turn::kVoid;
    // Any other refusal is the record's own, named as it is handled.
    return TrophyRefusal(*agent, *animal) == kAfarRefusal ? Turn::kWait : Turn::kTake;
}

// Without a host every record counts as a peer's.
bool CHunterMessages::IsPeersRecord(const EventStatusRecord& record) const {
    CHunterHost* host = GetHunterHost();
    return !host || record.SenderId != host->GetLocalPeerId();
}

// Indices at or past the hand count change nothing; -1 empties the hands, and SetCurrentIndex
// ignores other negatives, so -3 leaves the item in hand as it was. Only a real hand index ends
// the other items' aim and fills its use ramp.
CHunterItem* CHunterMessages::Select(int32_t hand) {
    CHunterInventory& inventory = m_inventory;
    if (hand < inventory.GetHandCount()) {
        inventory.SetCurrentIndex(hand);
        if (hand >= 0)
            inventory.SelectItem(hand);
    }
    return inventory.GetCurrentItem();
}

// Null for any negative or too large index, even when an item stays in hand (as with -3), so
// handlers act only on the item the record named.
CHunterItem* CHunterMessages::SelectHandItem(int32_t hand) {
    if (hand >= m_inventory.GetHandCount())
        return nullptr;
    CHunterItem* item = Select(hand);  // -1 empties the hands
    return hand >= 0 ? item : nullptr;
}

CHunterItem* CHunterMessages::ItemAt(int32_t index) const {
    return m_inventory.GetItem(index);
}

// Screening happens only on the authority's copy of a hunter that is not local.
bool CHunterMessages::ScreensRecords() const {
    return !m_self.IsLocal() && IsAuthority();
}

bool CHunterMessages::ScoresOrKills(int kind) {
    using E = EventStatusRecord;
    return kind == E::kFire || kind == E::kHit || kind == E::kTrophyTaken ||
           kind == E::kBottleHit || kind == E::kPeopleShooter;
}

// The hunter's player must still resolve to an agent of the player type; a player no longer found
// makes this false.
bool CHunterMessages::PlayerInMatch() const {
    CHunterHost* host = GetHunterHost();
    const CAgent* player = host ? host->FindAgent(m_player) : nullptr;
    return player && player->GetType(-1) == kAgentPlayer;
}

// A null set leaves the current one; a shared set makes all its holders log a given refusal text
// once between them.
void CHunterMessages::ShareRefusalsLogged(std::shared_ptr<RefusalsLogged> logged) {
    if (logged)
        m_refusalsLogged = std::move(logged);
}

// The set is dereferenced without a check, so one must be in place before the first refusal; a
// text already in it is not logged again.
void CHunterMessages::LogRefusal(const std::string& what) {
    if (!m_refusalsLogged->insert(what).second)
        return;
    if (CLog* log = GetGameLog()) {
        const char* player = HunterPlayerName(m_player);
        log->Normal("*** Refused %s from \"%s\".", what.c_str(), player ? player : "");
    }
}

// The checks run in a fixed order: the record's own contents on every copy, then, only while
// screening, the seat, the player's presence, the lateness of shots and hits and the holder rules.
// A refused record changes nothing; the holder screen is told of each holder record handled, with
// where the body stood before it.
void CHunterMessages::Handle(const EventStatusRecord& r) {
    // A peer's record may carry infinite floats (only what is not a number is refused
    // on reading) or places far outside the level; such a record places nothing.
    if (const char* why = EventRefusal(r)) {
        if (ScreensRecords())
            Refuse(why);
        return;
    }
    if (ScreensRecords() && IsPeersRecord(r))
        if (const char* why = SeatRefusal(r)) {
            Refuse(why);
            return;
        }
    // A hunter whose player is not in the match does nothing that scores or kills.
    if (ScreensRecords() && ScoresOrKills(r.Kind) && !PlayerInMatch()) {
        Refuse(kNoPlayerRefusal);
        return;
    }
    // A shot or hit its sender held back is judged from where he stood long before.
    if (ScreensRecords() && IsPeersRecord(r) &&
        (r.Kind == EventStatusRecord::kFire || r.Kind == EventStatusRecord::kHit ||
         r.Kind == EventStatusRecord::kBottleHit) &&
        r.Sent.lateSeconds > kMostLate) {
        Refuse(kLateRefusal);
        return;
    }
    // Where the match is decided, another peer's hunter gets into and out of his
    // holders only within his reach and speed.
    const bool holder = ScreensRecords() && CHunterHolderScreen::IsHolderRecord(r.Kind);
    if (holder)
        if (const char* why = m_holders.RecordRefusal(r)) {
            Refuse(why);
            return;
        }
    const CFPSBody* body = m_self.Body();
    const vec3 before = body ? body->GetPosition() : vec3();
    HandleKind(r);
    if (holder)
        m_holders.Handled(before, r.Sent);
}

// Kinds not listed here are ignored.
void CHunterMessages::HandleKind(const EventStatusRecord& r) {
    using E = EventStatusRecord;
    switch (r.Kind) {
        case E::kUseItem:
        case E::kFire:
        case E::kReload:
            UseItem(r);
            break;
        case E::kProjectile:
            // The shot's start is judged before the projectile flies: a refused start still fires
            // it here, but marks its shot so the hits it brings are refused.
            if (ScreensRecords())
                ShotGoesOff(r);
            if (CHunterItem* item = ItemAt(r.ItemIndex))
                item->FireProjectile(r.Seed, r.Vector1, r.Vector2);
            break;
        case E::kLeaveVehicle:
            m_inventory.LeaveVehicle(r.Vector1);
            break;
        case E::kLeaveConcealment:
            m_inventory.LeaveHolder(r.Vector1);
            break;
        case E::kEnterBlind:
        case E::kCreateBlind:
        case E::kMountConcealment:
            ConcealmentRecord(r);
            break;
        case E::kTrophyTaken:
            TrophyTaken(r);
            break;
        case E::kShotReported:
            ShotReported(r);
            break;
        case E::kKillReported:
            KillRecord(r);
            break;
        case E::kHit:
            Hit(r);
            break;
        case E::kZoomIn:
        case E::kZoomOut:
            // Zoom records first make their hand item the item in hand, then set the level.
            if (CHunterItem* item = SelectHandItem(r.HandIndex))
                item->SetZoomLevel(r.ZoomLevel);
            break;
        case E::kOutOfHunt:
            OutOfHunt(r);
            break;
        case E::kTaunt:
            m_taunts.PlayTaunt(r.Taunt, 1);
            break;
        case E::kItemVectors:
            if (CHunterItem* item = ItemAt(r.ItemIndex))
                item->VectorOperation(r.Vector1, r.Vector2);
            break;
        case E::kItemOperation:
            if (CHunterItem* item = ItemAt(r.ItemIndex))
                item->SecondOperation();
            break;
        case E::kCall:
            // A call record selects its hand item and attracts only when the item's class at depth
            // 1 is a call.
            if (CHunterItem* item = SelectHandItem(r.HandIndex);
                item && item->GetType(1) == kItemCall)
                item->Attract(r.CallMode);
            break;
        case E::kPeopleShooter:
            PeopleShooter();
            break;
        case E::kBottleHit:
            BottleHit(r);
            break;
        default:
            break;
    }
}

void CHunterMessages::UseItem(const EventStatusRecord& r) {
    // Every kind first makes the record's hand item the item in hand; a record naming no hand item
    // is ignored.
    CHunterItem* item = SelectHandItem(r.HandIndex);
    if (!item)
        return;
    if (r.Kind == EventStatusRecord::kUseItem) {
        item->Use();
        return;
    }
    // Fire and reload go further only for items whose class at depth 1 is a weapon.
    if (item->GetType(1) != kItemWeapon)
        return;
    // A fire record is a shot when a round was loaded before it (an empty weapon
    // only clicks): the hits it may bring are checked against it.
    bool shot = r.Kind == EventStatusRecord::kFire && item->GetBulletCount() > 0;
    // While screening, the pace decides whether a round was there, overriding the local count; a
    // refusal there stops the record before any count or program changes.
    if (ScreensRecords() && !PaceWeaponRecord(r, *item, &shot))
        return;
    // Each shot is remembered with as many hits as its profile has pellets, 1 to 64 (a profile
    // giving 0 yields 1), and the oldest shots are dropped past kMostShotsKept.
    if (shot) {
        const CItemResource* profile = item->GetProfile();
        const int pellets = profile ? std::clamp(profile->GetShotsPerFire(), 1, 64) : 1;
        Shot fired;
        fired.item = item->GetId();
        fired.time = HunterMatchClock();
        fired.sent = r.Sent;
        fired.window = ShotWindow(*item);
        fired.hitsLeft = pellets;
        m_shots.push_back(fired);
        while (m_shots.size() > kMostShotsKept) m_shots.pop_front();
    }
    // The count is set only after the shot was judged, so `shot` reflects the rounds loaded before
    // this fire.
    item->SetBulletCount(r.Count);
    if (r.Kind == EventStatusRecord::kFire)
        item->StartUseProgram();
    else
        item->StartReloadProgram();
}

// Another peer's weapon: the rounds are those this side counts, whatever the
// record's count says.
bool CHunterMessages::PaceWeaponRecord(const EventStatusRecord& r, const CHunterItem& weapon,
                                       bool* shot) {
    if (r.Kind == EventStatusRecord::kReload) {
        m_pace.Reload(weapon, r.Count);
        return true;
    }
    // kShot and kDry settle whether it was a shot; kNoRound falls through to refuse the record.
    switch (m_pace.Fire(weapon, r.Count)) {
        case CHunterShotPace::Shot::kShot:
            *shot = true;
            return true;
        case CHunterShotPace::Shot::kDry:
            *shot = false;
            return true;
        case CHunterShotPace::Shot::kNoRound:
            break;
    }
    Refuse(kNoRoundRefusal);
    return false;
}

void CHunterMessages::ConcealmentRecord(const EventStatusRecord& r) {
    // The local copy did these itself and ignores the record; a hunter with no blind item ignores
    // it too. Creating and entering both place the blind at the record's position and orientation
    // first.
    if (m_self.IsLocal())
        return;
    CHunterItem* blind = m_inventory.FindBlindItem();
    if (!blind)
        return;
    if (r.Kind == EventStatusRecord::kMountConcealment) {
        blind->Mount();
        return;
    }
    blind->CreateBlind(r.Vector1, r.Orientation);
    if (r.Kind == EventStatusRecord::kEnterBlind)
        m_inventory.EnterBlind(blind);
}

void CHunterMessages::TrophyTaken(const EventStatusRecord& r) {
    CHunterHost* host = GetHunterHost();
    CAgent* agent = host ? host->FindAgent(r.Target) : nullptr;
    CHuntedAnimal* animal = AsHuntedAnimal(agent);
    std::vector<CObjectRef>& kills = m_bag.KillList();
    auto it = std::find(kills.begin(), kills.end(), r.Target);
    // Only an animal still on this hunter's kill list yields a trophy; anything else is ignored
    // without a refusal.
    if (!animal || it == kills.end())
        return;
    // Trophy screening applies only when the animal lives on this side; the claim
    // RetryTrophyClaims found in reach is spared the afar refusal.
    if (ScreensRecords() && agent->IsLocal())
        if (const char* why = TrophyRefusal(*agent, *animal);
            why && !(why == kAfarRefusal && &r == m_reachedClaim)) {
            // A claim from beyond reach may have come before the statuses that
            // take his copy there: it waits for them, passed on only once taken.
            if (why == kAfarRefusal && IsPeersRecord(r) &&
                m_trophyClaims.Keep(r, HunterMatchClock())) {
                m_refusedNow = true;
                return;
            }
            Refuse(why);
            return;
        }
    // Where the match is decided the animal gives its trophy first: a claim it
    // refuses leaves the kill on the list, to be claimed again.
    const bool counts = CountsTrophies();
    std::unique_ptr<EventStatusRecord> record;
    if (counts && IsAuthority()) {
        record = NewRecord(EventStatusRecord::kKillReported);
        if (!animal->FillKillRecord(&record->Trophy, m_self.Ref())) {
            if (ScreensRecords())
                Refuse(kNotHisKillRefusal);
            return;
        }
    }
    // On other copies, and for hunters whose trophies do not count, the kill simply leaves the
    // list.
    kills.erase(it);
    if (!counts)
        return;
    // The local copy takes one from its bag's antlered or antlerless trophy counter.
    if (m_self.IsLocal())
        m_bag.AddToBagCounter(
            animal->IsAntlered() ? CHunterBag::kTrophiesAntlered : CHunterBag::kTrophiesAntlerless,
            -1);
    if (!record)
        return;
    // The trophy is copied out before the record moves into the queue. A record exists only when
    // IsAuthority held, which needs a host, so host is not null here.
    const TrophyRecord trophy = record->Trophy;
    Post(std::move(record));
    host->RemoveAgent(r.Target);
    host->OnLocalAgentEvent(&m_self.Agent(), trophy);
}

void CHunterMessages::ShotReported(const EventStatusRecord& r) {
    CHunterHost* host = GetHunterHost();
    CHuntedAnimal* animal = AsHuntedAnimal(host ? host->FindAgent(r.Target) : nullptr);
    // On the authority, for a hunter without an infraction: a protected animal puts him out; a
    // counted one takes one from the antlered or antlerless shot counter, and a counter below 0
    // puts him out for the bag limit (1 becomes 0 and passes, 0 becomes -1 and fails).
    if (animal && IsAuthority() && m_bag.GetInfraction() == CHunterBag::kNotIllegal) {
        if (animal->IsProtected()) {
            SetOut(CHunterBag::kProtectedSpecieKilled);
        } else if (animal->IsCounted()) {
            m_bag.AddToBagCounter(
                animal->IsAntlered() ? CHunterBag::kShotsAntlered : CHunterBag::kShotsAntlerless,
                -1);
            if (m_bag.GetBagCounter(CHunterBag::kShotsAntlered) < 0 ||
                m_bag.GetBagCounter(CHunterBag::kShotsAntlerless) < 0)
                SetOut(CHunterBag::kBagLimitExceeded);
        }
    }
    // Every copy adds the target to the kill list, whether or not it resolves to an animal.
    m_bag.KillList().push_back(r.Target);
}

void CHunterMessages::KillRecord(const EventStatusRecord& r) {
    // Every copy adds the trophy to the bag and tells the host.
    m_bag.AddTrophy(r.Trophy);
    if (CHunterHost* host = GetHunterHost())
        host->OnTrophy(m_self.Ref(), r.Trophy);
}

// A hit is applied where the match is decided: the animals live there, and the
// shooter's own copy on a client could never wound them.
void CHunterMessages::Hit(const EventStatusRecord& r) {
    CHunterHost* host = GetHunterHost();
    CAgent* target = host ? host->FindAgent(r.Target) : nullptr;
    CHuntedAnimal* animal = AsHuntedAnimal(target);
    if (!animal || !IsAuthority())
        return;
    if (ScreensRecords() && target->IsLocal())
        if (const char* why = HitRefusal(r, *target)) {
            Refuse(why);
            return;
        }
    animal->ApplyHit(m_self.Ref(), r.ItemIndex, r.HitValue, r.HitKind, r.Vector1, r.Vector2,
                     static_cast<float>(r.HitPart), r.HitGrade);
    // After the hit, a counted, unprotected animal whose water value is above 1 puts a hunter
    // without an infraction out.
    if (m_bag.GetInfraction() == CHunterBag::kNotIllegal && !animal->IsProtected() &&
        animal->IsCounted() && animal->GetWaterValue() > 1.0f)
        SetOut(CHunterBag::kKilledAnimalOnWater);
}

void CHunterMessages::OutOfHunt(const EventStatusRecord& r) {
    // Values outside 0..kInfractionCount-1 are ignored. Every copy with a host reports the
    // infraction; copies other than the authority store it through SetOut, which posts nothing
    // there.
    if (r.OutValue < 0 || r.OutValue >= CHunterBag::kInfractionCount)
        return;
    CHunterHost* host = GetHunterHost();
    if (host)
        host->OnInfraction(m_self.Ref(), r.OutValue);
    if (!IsAuthority())
        SetOut(r.OutValue);
}

void CHunterMessages::PeopleShooter() {
    CHunterHost* host = GetHunterHost();
    if (!host)
        return;
    // Only the authority kicks, and only with auto-kick on; every copy with a host reports the
    // shooter by name.
    if (host->IsAutoKickOn() && IsAuthority())
        host->KickPlayer(m_player);
    host->OnPeopleShooter(HunterPlayerName(m_player));
}

// A bottle breaks where the match is decided, and only by a shot as a hit on an
// animal would be (BottleHitRefusal).
void CHunterMessages::BottleHit(const EventStatusRecord& r) {
    CHunterHost* host = GetHunterHost();
    if (!host || !IsAuthority())
        return;
    CAgent* agent = host->FindAgent(r.Target);
    // The agent type is checked before the cast, so only bottle agents shatter.
    auto* bottle =
        agent && agent->GetType(-1) == kAgentBottle ? dynamic_cast<CBottleAgent*>(agent) : nullptr;
    if (!bottle)
        return;
    if (ScreensRecords())
        if (const char* why = BottleHitRefusal(r, *bottle)) {
            Refuse(why);
            return;
        }
    bottle->Shatter();
}

namespace {

// Where an agent is: its body's position, else its movable status's.
bool HunterMessagesPlace(CAgent& agent, vec3* at) {
    if (auto* movable = dynamic_cast<CMovableAgent*>(&agent); movable && movable->GetBody()) {
        *at = movable->GetBody()->GetPosition();
        return true;
    }
    const CAgentStatus* status = agent.GetStatus();
    const CMovableStatus* movable = status ? status->AsMovable() : nullptr;
    if (!movable)
        return false;
    *at = movable->Position;
    return true;
}

}  // namespace

// The afar case returns kAfarRefusal itself, which callers compare by pointer; a hunter without a
// body counts as afar, so his claim may be kept rather than refused.
const char* CHunterMessages::TrophyRefusal(const CAgent& agent, const CHuntedAnimal& animal) {
    if (animal.GetLifeStatus() != CHuntedAnimal::kDead)
        return "a trophy of an animal that is not dead";
    const CFPSBody* body = m_self.Body();
    if (!body || !WithinTrophyReach(agent, body->GetPosition()))
        return kAfarRefusal;
    return nullptr;
}

// An animal without a known place is never within reach; the distance is in metres, world units
// divided by kWorldUnitsPerMetre.
bool CHunterMessages::WithinTrophyReach(const CAgent& animal, const vec3& place) {
    vec3 lies;
    return HunterMessagesPlace(const_cast<CAgent&>(animal), &lies) &&
           Vec3Length(lies - place) / kWorldUnitsPerMetre <= kTrophyReach;
}

void CHunterMessages::TakeReport(const CHunterStatus& status, const CTransmissionStamp& sent,
                                 float topSpeed) {
    // The status enters the timeline with its arrival time and top speed; kept trophy claims whose
    // animal lies within reach of the reported position are marked heard.
    m_timeline.Take(status, sent, AgentGameTime(), topSpeed);
    CHunterHost* host = GetHunterHost();
    m_trophyClaims.Heard([&](const EventStatusRecord& claim) {
        const CAgent* animal = host ? host->FindAgent(claim.Target) : nullptr;
        return animal && WithinTrophyReach(*animal, status.Position);
    });
    // A shot that went off before a status of his after it came is judged again by
    // the first that comes: one that puts him out of reach of its start refuses the
    // hits it has yet to bring.
    for (Shot& shot : m_shots) {
        if (!shot.awaitsLater || !m_timeline.Knows(shot.goneOff))
            continue;
        shot.awaitsLater = false;
        // A start already refused stays refused; one the newly known status puts out of reach
        // refuses the hits still to come.
        if (!shot.startRefusal &&
            m_timeline.Reaches(shot.goneOff, shot.came, shot.start, kStartSlack) ==
                CHunterTimeline::Reach::kOutOfReach)
            shot.startRefusal = kStartRefusal;
    }
}

// Returns the sequence number of the first peer record sent before `sent` that the pace still
// holds or that waits in the queue, the pace's first held one checked first; 0 when there is none,
// the stamp is missing or this copy does not screen.
uint32_t CHunterMessages::StatusWaitsFor(const CTransmissionStamp& sent) const {
    if (!sent.IsStamped() || !ScreensRecords())
        return 0;
    auto blocks = [&](const CAgentEvent* event) {
        const auto* record = dynamic_cast<const EventStatusRecord*>(event);
        return record && record->Sent.IsStamped() && IsPeersRecord(*record) &&
               record->Sent.IsBefore(sent);
    };
    if (const EventStatusRecord* held = m_pace.FirstHeld(); held && blocks(held))
        return held->Sent.sequence;
    for (int i = 0; i < m_self.EventCount(); ++i)
        if (blocks(m_self.Event(i)))
            return m_self.Event(i)->Sent.sequence;
    return 0;
}

// Where he may stand now: his body's position and, while screening, the latest reported status;
// empty when neither is known.
std::vector<CHunterMessages::Stand> CHunterMessages::StandsNow() const {
    std::vector<Stand> stands;
    if (const CFPSBody* body = m_self.Body())
        stands.push_back({body->GetPosition()});
    Stand reported;
    if (ScreensRecords() && m_timeline.Latest(&reported))
        stands.push_back(reported);
    return stands;
}

double CHunterMessages::CameAt() const {
    // A released record came when its arrival says; anything else came now.
    return m_releasedArrival ? m_releasedArrival->came : AgentGameTime();
}

// His statuses around the shot bound where it may start: he could be anywhere his
// speed took him between them, and his facing, which he alone decides, counts for
// nothing. One that is not stamped (or from a time none is kept of) is held to
// where he stood when it came.
const char* CHunterMessages::StartRefusal(const EventStatusRecord& r) const {
    switch (m_timeline.Reaches(r.Sent, CameAt(), r.Vector1, kStartSlack)) {
        case CHunterTimeline::Reach::kReached:
            return nullptr;
        case CHunterTimeline::Reach::kOutOfReach:
            return kStartRefusal;
        case CHunterTimeline::Reach::kUnknown:
            break;
    }
    const std::vector<Stand> stands = m_releasedArrival ? m_releasedArrival->stands : StandsNow();
    const bool near = std::any_of(stands.begin(), stands.end(), [&](const Stand& stand) {
        return Vec3Length(r.Vector1 - stand.from) <= kStartSlack;
    });
    // A start within kStartSlack of any known stand passes; with no stand known at all the start
    // is not refused.
    return near || stands.empty() ? nullptr : kStartRefusal;
}

void CHunterMessages::ShotGoesOff(const EventStatusRecord& r) {
    for (Shot& shot : m_shots) {
        if (shot.fired || shot.item != r.ItemIndex)
            continue;
        if (r.Sent.IsStamped() && shot.sent.IsStamped() &&
            (r.Sent.IsBefore(shot.sent) || !(r.Sent.SecondsSince(shot.sent) <= shot.window)))
            continue;
        shot.fired = true;
        shot.start = r.Vector1;
        shot.way = r.Vector2;
        shot.goneOff = r.Sent;
        shot.came = CameAt();
        shot.awaitsLater = r.Sent.IsStamped() && !m_timeline.Knows(r.Sent);
        shot.startRefusal = StartRefusal(r);
        return;
    }
}

// How long after the fire its hits may be sent: the flight time over range plus kRangeSlack,
// capped at kLongestFlight, plus the use latency held to 0..5 seconds, plus kHitSlack. A shot
// speed of 0 gives no flight time.
float CHunterMessages::ShotWindow(const CHunterItem& weapon) {
    const CItemResource* profile = weapon.GetProfile();
    const float range = profile ? profile->GetWeaponFloat(CItemResource::kMaxRange) : 0.0f;
    const float latency = profile ? profile->GetFloat(CItemResource::kUseLatency) : 0.0f;
    const float speed = weapon.GetShotSpeed();
    // A bolt loses speed as it flies (each second by its Friction's share), so it
    // reaches its range later than its launch speed would; one its friction stops
    // short of the range flies until its flight ends.
    const float friction = profile ? FiniteOr(profile->GetFloat(CItemResource::kFriction), 0.0f)
                                   : 0.0f;
    const float way = std::max(range, 0.0f) + kRangeSlack;
    float flight = 0.0f;
    if (speed > 0.0f && friction > 0.0f)
        flight = way * friction < speed ? -std::log(1.0f - way * friction / speed) / friction
                                        : kLongestFlight;
    else if (speed > 0.0f)
        flight = way / speed;
    // A flight that is not finite counts as none.
    if (!std::isfinite(flight))
        flight = 0.0f;
    return std::min(flight, kLongestFlight) + std::clamp(FiniteOr(latency, 0.0f), 0.0f, 5.0f) +
           kHitSlack;
}

std::vector<CHunterMessages::Shot*> CHunterMessages::ShotsFor(int32_t item,
                                                              const CTransmissionStamp& sent) {
    // Item -1 takes shots of any item, as bottle hits do. Only fired shots with hits left count.
    // With both stamps the hit must be sent 0..window seconds after the fire; otherwise the match
    // clock since the fire was recorded must lie within the window plus kUnstampedSlack. The
    // negated comparisons also reject NaN.
    const float now = HunterMatchClock();
    std::vector<Shot*> shots;
    for (Shot& s : m_shots) {
        if ((item >= 0 && s.item != item) || s.hitsLeft <= 0 || !s.fired)
            continue;
        if (sent.IsStamped() && s.sent.IsStamped()) {
            const float after = sent.SecondsSince(s.sent);
            if (sent.IsBefore(s.sent) || !(after >= 0.0f && after <= s.window))
                continue;
        } else if (!(now - s.time >= 0.0f && now - s.time <= s.window + kUnstampedSlack)) {
            continue;
        }
        shots.push_back(&s);
    }
    return shots;
}

CHunterMessages::Reach CHunterMessages::ReachFrom(const Shot& shot, const vec3& target,
                                                  float range, float* metres) {
    // Beyond range plus kRangeSlack, or not finite, is out of range. Within kLineFreeDistance
    // metres across the ground any direction fits; farther, the ground-plane angle between the
    // shot's way and the target must be within kLineDegrees. A way with no ground part gives
    // cosine -1, off line. Example: a target straight ahead gives cosine 1 and fits; one at right
    // angles gives 0.
    const vec3 apart = target - shot.start;
    *metres = Vec3Length(apart) / kWorldUnitsPerMetre;
    if (!std::isfinite(*metres) || !std::isfinite(range) || *metres > range + kRangeSlack)
        return Reach::kBeyondRange;
    const vec3 across(apart.x, 0.0f, apart.z);
    const float acrossLength = Vec3Length(across);
    if (!(acrossLength / kWorldUnitsPerMetre > kLineFreeDistance))
        return Reach::kFits;
    const vec3 way(shot.way.x, 0.0f, shot.way.z);
    const float wayLength = Vec3Length(way);
    const float cosine =
        wayLength > 0.0f ? Vec3Dot(way, across) / (wayLength * acrossLength) : -1.0f;
    return cosine >= std::cos(kLineDegrees * 3.14159265f / 180.0f) ? Reach::kFits
                                                                    : Reach::kOffLine;
}

const char* CHunterMessages::HitFrom(const Shot& shot, const EventStatusRecord& r,
                                     const vec3& target, float range) const {
    // A refused start decides first. The hit value, the distance reported, must be at least 0, no
    // more than range plus kRangeSlack and no less than the true distance less kDistanceSlack and
    // a quarter of it: at 100 m it may be as low as 75 m less kDistanceSlack. NaN fails the first
    // test.
    if (shot.startRefusal)
        return shot.startRefusal;
    float metres = 0.0f;
    const Reach reach = ReachFrom(shot, target, range, &metres);
    if (reach == Reach::kBeyondRange)
        return "a hit from beyond the weapon's range";
    if (!(r.HitValue >= 0.0f) || r.HitValue > range + kRangeSlack ||
        r.HitValue < metres - kDistanceSlack - 0.25f * metres)
        return "a hit value beyond the weapon";
    if (reach == Reach::kOffLine)
        return "a hit off the line of the shot";
    return nullptr;
}

const char* CHunterMessages::HitRefusal(const EventStatusRecord& r, const CAgent& animal) {
    // Only a wounding weapon with a profile, held by a hunter with a body, may hit.
    CHunterItem* item = ItemAt(r.ItemIndex);
    CAnimalWeapon* weapon = dynamic_cast<CAnimalWeapon*>(item);
    const CItemResource* profile = item ? item->GetProfile() : nullptr;
    if (!item || item->GetType(1) != kItemWeapon || !weapon || weapon->DoesNotWound() || !profile)
        return "a hit with an item that is not a weapon";
    if (!m_self.Body())
        return "a hit from a hunter out of the hunt";
    // Each shot brings as many hits as it has pellets, whatever becomes of them.
    const std::vector<Shot*> shots = ShotsFor(r.ItemIndex, r.Sent);
    if (shots.empty())
        return "a hit without a shot";
    vec3 target;
    if (!HunterMessagesPlace(const_cast<CAgent&>(animal), &target)) {
        // An animal with no place refuses the hit, still using a pellet of the first shot.
        --shots.front()->hitsLeft;
        return "a hit on an animal without a place";
    }
    const float range = profile->GetWeaponFloat(CItemResource::kMaxRange);
    // The first candidate shot the hit fits takes one of its pellets; when none fits, the first
    // shot is charged anyway and its refusal returned.
    for (Shot* shot : shots)
        if (!HitFrom(*shot, r, target, range)) {
            --shot->hitsLeft;
            return nullptr;
        }
    Shot& first = *shots.front();
    --first.hitsLeft;
    return HitFrom(first, r, target, range);
}

const char* CHunterMessages::SeatRefusal(const EventStatusRecord& r) const {
    uint32_t flags = 0;
    // Item records are refused when the hunter may not use items now, or when his status at the
    // record's stamp had the vehicle bit; kinds other than item use, shots and hits always pass.
    const bool rodeThen = r.Sent.IsStamped() && m_timeline.FlagsAt(r.Sent, &flags) &&
                          (flags & CHunterStatus::kVehicleBit);
    if (m_inventory.MayUseItems() && !rodeThen)
        return nullptr;
    using E = EventStatusRecord;
    switch (r.Kind) {
        case E::kUseItem:
        case E::kZoomIn:
        case E::kZoomOut:
        case E::kItemVectors:
        case E::kItemOperation:
        case E::kCall:
            return kVehicleUseRefusal;
        case E::kFire:
        case E::kReload:
        case E::kProjectile:
            return kVehicleShotRefusal;
        case E::kHit:
        case E::kBottleHit:
            return kVehicleHitRefusal;
        default:
            return nullptr;
    }
}

const char* CHunterMessages::BottleHitRefusal(const EventStatusRecord& r,
                                              const CBottleAgent& bottle) {
    if (!m_self.Body())
        return "a bottle hit from a hunter out of the hunt";
    // The bottle takes one of the shot's hits: one shot breaks no more bottles than
    // it has pellets.
    const std::vector<Shot*> shots = ShotsFor(-1, r.Sent);
    if (shots.empty())
        return "a bottle hit without a shot";
    vec3 target;
    // The bottle's place comes from its scene object, else from its creation data; without either
    // the hit is refused and charged to the first shot.
    const auto* data = dynamic_cast<const CBottleInitData*>(bottle.GetInitData());
    if (const C3DObject* object = bottle.GetObject()) {
        target = object->GetPosition();
    } else if (data) {
        target = data->Position;
    } else {
        --shots.front()->hitsLeft;
        return "a bottle hit from beyond the weapon's range";
    }
    // A shot's range comes from its own item's profile, 0 when it has none.
    auto rangeOf = [&](const Shot& shot) {
        const CHunterItem* item = ItemAt(shot.item);
        const CItemResource* profile = item ? item->GetProfile() : nullptr;
        return profile ? profile->GetWeaponFloat(CItemResource::kMaxRange) : 0.0f;
    };
    float metres = 0.0f;
    // The first shot with an unrefused start that fits the bottle takes a pellet. When none does,
    // the first shot is charged and the reason is its start refusal, else off line or beyond
    // range.
    for (Shot* shot : shots)
        if (!shot->startRefusal && ReachFrom(*shot, target, rangeOf(*shot), &metres) == Reach::kFits) {
            --shot->hitsLeft;
            return nullptr;
        }
    Shot& first = *shots.front();
    --first.hitsLeft;
    if (first.startRefusal)
        return first.startRefusal;
    return ReachFrom(first, target, rangeOf(first), &metres) == Reach::kOffLine
               ? "a bottle hit off the line of the shot"
               : "a bottle hit from beyond the weapon's range";
}
