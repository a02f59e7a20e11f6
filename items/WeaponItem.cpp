/*
 * Runs a hunter's weapon: a bullet count changed by events its ISL programs emit, the use, reload
 * and aim programs, an optional scope, and the shot itself. Update runs the base update, then the
 * aim-in, aim-out and reload programs, and hands their events to HandleISLEvents in one batch. A
 * reload waits until the aim has settled to the owner's stance. A shot reseeds m_shotRandom from
 * the seed it is given, spreads each pellet, and traces it along the drop curve segment by segment
 * through the world's scene query. Each hit is classified, answered, and given sounds, effects or
 * target marks. m_lastShot records the outcome.
 */
#include "items/WeaponItem.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "common/SoundHelpers.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/Ballistics.h"
#include "items/ISLObject.h"
#include "items/ISLRunTime.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "items/ScopeItem.h"
#include "items/ShotImpact.h"
#include "items/ShotTarget.h"

namespace {

// Event numbers the ISL programs emit; HandleISLEvents ignores any other value.
enum WeaponEvent : int {
    kFire = 0,
    kDryFire = 1,
    kNewBullet = 2,
    kAllBullets = 3,
    kUseBullet = 4,
    kNoBullets = 5,
};

const char* const kSoundHitGround = "Data\\Weapons\\Common\\Sounds\\BulletHitGround.wav";
const char* const kSoundHitWood = "Data\\Weapons\\Common\\Sounds\\BulletHitWood.wav";
const char* const kSoundHitBody = "Data\\Weapons\\Common\\Sounds\\BulletHitBody.wav";
const char* const kSoundFlyBy[2] = {"Data\\Weapons\\Common\\Sounds\\BulletFlyBy1.wav",
                                    "Data\\Weapons\\Common\\Sounds\\BulletFlyBy2.wav"};
const char* const kEffectDust = "Data\\CommonFX\\BulletHit\\HitDust.par";
const char* const kEffectBlood = "Data\\CommonFX\\BulletHit\\HitBlood.par";

// Each impact kind has one flag per shot, so its sound plays at most once however many pellets
// hit.
void PlayOnce(const char* sound, const vec3& at, bool* played) {
    if (*played)
        return;
    *played = true;
    PlaySound3D(sound, at, 1.0f, 1.0f);
}

void ShowEffect(const char* file, const vec3& at, const vec3& normal) {
    CWorldServices* world = ItemWorld();
    if (!world)
        return;
    mat3 frame;
    // A zero-length normal falls back to straight up, so the effect still gets a frame.
    CreateUVNFromVector(&frame, Vec3Length(normal) > 0.0f ? normal : vec3(0, 1, 0));
    CISLObject::Create(*world, file, at, frame, vec3(), 0.0f, CISLObject::kEffectSeconds);
}

}  // namespace

CWeaponItem::CWeaponItem(CItemOwner* owner, int32_t slot, int32_t skin)
    : CItemKind(owner, slot, skin), m_shotRandom(CRandom::kDefaultSeed) {}

CWeaponItem::~CWeaponItem() {
    CWeaponItem::Release();
}

int32_t CWeaponItem::MaxLoad() const {
    // Without a profile the maximum is 0, which pins the bullet count at 0.
    return GetProfile() ? GetProfile()->GetMaxLoad() : 0;
}

void CWeaponItem::GetISLContext(Context context) {
    // Slots read by the programs: 0 is the loaded bullets, 1 is the maximum load, 2 is the aim
    // amount.
    context[0] = static_cast<float>(m_loadedBullets);
    context[1] = static_cast<float>(MaxLoad());
    context[2] = GetAimAmount();
}

void CWeaponItem::SetBulletCount(int count) {
    // For example, with a maximum of 5, a count of 7 becomes 5 and -2 becomes 0. A negative
    // maximum counts as 0.
    m_loadedBullets = std::clamp(count, 0, std::max(MaxLoad(), 0));
}

int CWeaponItem::CanReload() const {
    return m_loadedBullets < MaxLoad();
}

int CWeaponItem::IsInUse() const {
    // A reload counts as use even though StartReloadProgram clears the in-use flag.
    return GetInUseFlag() || m_reloading;
}

int CWeaponItem::CreateAnim(CItemResource& profile) {
    return CItem::CreateAnim(profile);
}

// The scope is the item right after the weapon in the hunter's list; a weapon
// that cannot take it goes without one (the scope says why when a model link
// failed).
int CWeaponItem::LinkParts() {
    CItemOwner* owner = GetOwner();
    // Only the item with the next id is tried. It links only when it is a scope and no scope is
    // attached yet, and 1 is returned either way.
    auto* scope = owner ? dynamic_cast<CScopeItem*>(owner->GetOwnerItem(GetId() + 1)) : nullptr;
    if (scope && !m_scope)
        scope->LinkTo(*this);
    return 1;
}

void CWeaponItem::Release() {
    // The scope is told to drop this weapon before the pointer is cleared. This also runs from the
    // destructor.
    if (auto* scope = dynamic_cast<CScopeItem*>(m_scope))
        scope->ForgetWeapon();
    m_scope = nullptr;
    CItem::Release();
}

// ---- events

void CWeaponItem::HandleISLEvents(const std::vector<int>& events) {
    CItemOwner* owner = GetOwner();
    CLog* log = ItemLog();
    // Events are handled in the order given, so a USE_BULLET after an ALL_BULLETS in one batch
    // leaves one fewer than the maximum.
    for (int e : events) {
        switch (e) {
            case kFire:
                // Fire goes to the base handler alone, as a one-event list.
                CItem::HandleISLEvents({kFire});
                break;
            case kDryFire:
                if (owner)
                    owner->MakeSound(kSoundDryFire, owner->GetPosition());
                break;
            case kNewBullet:
            case kAllBullets:
                // For example, with 5 of 5 loaded, NEW_BULLET makes 6. That is cut back to 5 with
                // the error logged, and the loading sound still plays.
                m_loadedBullets = e == kAllBullets ? MaxLoad() : m_loadedBullets + 1;
                if (m_loadedBullets > MaxLoad()) {
                    m_loadedBullets = MaxLoad();
                    if (log)
                        log->Error(
                            "*** ISLEvent[%s] run error: Trying to reload more than "
                            "\"MaxLoad\".",
                            "NEW_BULLET");
                }
                if (owner)
                    owner->MakeSound(kSoundLoading, owner->GetPosition());
                break;
            case kUseBullet:
                // Taking a bullet from an empty weapon keeps 0 and logs the error.
                if (--m_loadedBullets < 0) {
                    m_loadedBullets = 0;
                    if (log)
                        log->Error(
                            "*** ISLEvent[%s] run error: Trying to decrease number of "
                            "bullets to a negative value.",
                            "USE_BULLET");
                }
                break;
            case kNoBullets:
                m_loadedBullets = 0;
                break;
            default:
                break;
        }
    }
}

// ---- programs

void CWeaponItem::StartUseProgram() {
    // Clearing m_reloading makes the next UpdateReload stop any running reload. The match clock is
    // stored as both the last use and the use start.
    SetUseRampFull();
    if (GetProgram(kUse))
        StartProgram(kUse);
    m_reloading = 0;
    SetInUse(1);
    m_lastUseTime = ItemMatchClock();
    SetUseStartTime(m_lastUseTime);
}

void CWeaponItem::StartReloadProgram() {
    SetUseRampFull();
    CItemOwner* owner = GetOwner();
    // Owner state 2 is the aiming stance that UpdateReload also waits for.
    if (owner && owner->GetStateValue() == 2)
        AimIn();
    else
        AimOut();
    if (ISLRunTime* reload = GetProgram(kReload)) {
        // The reload speed is 1 + 0.2 × the owner's attribute 6; for example, a value of 2 runs it
        // at 1.4. The program only advances later, in UpdateReload.
        reload->SetSpeedFactor(1.0f + 0.2f * (owner ? owner->GetAttribute(6) : 0.0f));
        StartProgram(kReload);
    }
    SetInUse(0);
    m_reloading = 1;
}

void CWeaponItem::AimIn() {
    CItem::AimIn();
    // Stops a running aim-out so the two aim programs never run together, and starts aim-in only
    // when it is not already running.
    if (ISLRunTime* out = GetProgram(kAimOut); out && out->IsRunning())
        out->Stop();
    if (ISLRunTime* in = GetProgram(kAimIn); in && !in->IsRunning())
        StartProgram(kAimIn);
}

void CWeaponItem::AimOut() {
    // Does nothing unless aiming in or fully aimed, so repeated calls do not restart AIM_OUT.
    if (!IsAimingIn() && !IsFullyAimed())
        return;
    CItem::AimOut();
    if (ISLRunTime* in = GetProgram(kAimIn); in && in->IsRunning())
        in->Stop();
    if (ISLRunTime* out = GetProgram(kAimOut); out && !out->IsRunning())
        StartProgram(kAimOut);
}

void CWeaponItem::PlayThrough(int program) {
    ISLRunTime* run = GetProgram(program);
    // Starts only a program that is not running and starts successfully. It is then run once
    // within this call, its events are discarded, and it is stopped.
    if (!run || run->IsRunning() || StartProgram(program) != ISLRunTime::kSuccess)
        return;
    std::vector<int> ignored;
    RunProgram(program, &ignored);
    if ((run = GetProgram(program)))
        run->Stop();
}

void CWeaponItem::StartAimStartProgram() {
    SetUseRampFull();
    // Sets the aim before playing AIM_START through in one call.
    SetAim(1.0f, 0.0f);
    PlayThrough(kAimStart);
}

void CWeaponItem::EndAim() {
    CItem::EndAim();
    PlayThrough(kAimEnd);
}

void CWeaponItem::RunForFrame(int program, std::vector<int>* frameEvents) {
    ISLRunTime* run = GetProgram(program);
    // Only running programs advance. The context is refreshed right before each run so the program
    // sees this frame's count and aim, and its events are appended to the frame's list.
    if (!run || !run->IsRunning())
        return;
    Context context;
    GetISLContext(context);
    run->SetContext(context);
    std::vector<int> events;
    RunProgram(program, &events);
    frameEvents->insert(frameEvents->end(), events.begin(), events.end());
}

void CWeaponItem::UpdateReload(std::vector<int>* frameEvents) {
    ISLRunTime* reload = GetProgram(kReload);
    // When not reloading, any leftover reload program is stopped and nothing else happens.
    if (!m_reloading) {
        if (reload)
            reload->Stop();
        return;
    }
    // The aim settles first: fully aimed in the aiming stance, fully out otherwise.
    CItemOwner* owner = GetOwner();
    const bool aiming = owner && owner->GetStateValue() == 2;
    // Outside the aiming stance the aim counts as settled only when both the aim amount and the
    // aim rate are exactly 0.
    const bool settled = aiming ? IsFullyAimed() : GetAimAmount() == 0.0f && GetAimRate() == 0.0f;
    if (!settled) {
        if (aiming)
            AimIn();
        else
            AimOut();
        return;
    }
    RunForFrame(kReload, frameEvents);
    reload = GetProgram(kReload);
    // The reload ends when its program stops on its own or is missing.
    if (!reload || !reload->IsRunning()) {
        m_reloading = 0;
        if (!reload)
            frameEvents->push_back(kAllBullets);  // without a program the magazine fills
        else
            reload->Stop();
    }
}

void CWeaponItem::Update() {
    // Aim-in runs before aim-out and reload comes last. Their events are handled only after all
    // three have run, so count changes land at the end of the frame.
    CItem::Update();  // runs USE and handles its events
    std::vector<int> frameEvents;
    RunForFrame(kAimIn, &frameEvents);
    RunForFrame(kAimOut, &frameEvents);
    UpdateReload(&frameEvents);
    HandleISLEvents(frameEvents);
}

// ---- scope

float CWeaponItem::GetFOV() const {
    // The scope decides the field of view and zoom; without one the base FOV holds and every zoom
    // query answers -1.
    return m_scope ? m_scope->GetFOV() : CItem::GetFOV();
}

int CWeaponItem::GetNextZoomLevel() const {
    return m_scope ? m_scope->GetNextZoomLevel() : -1;
}

int CWeaponItem::GetPreviousZoomLevel() const {
    return m_scope ? m_scope->GetPreviousZoomLevel() : -1;
}

void CWeaponItem::SetZoomLevel(int level) {
    if (m_scope)
        m_scope->SetZoomLevel(level);
}

int CWeaponItem::GetZoomLevel() const {
    return m_scope ? m_scope->GetZoomLevel() : -1;
}

void CWeaponItem::UpdateOwnerView() {
    if (m_scope)
        m_scope->UpdateOwnerView();
    else
        CItem::UpdateOwnerView();
}

// ---- the weapon as an animal's hit reads it

const char* CWeaponItem::GetWeaponName() const {
    // An empty name without a profile; the same holds for the scope name below.
    return GetProfile() ? GetProfile()->GetName() : "";
}

const char* CWeaponItem::GetScopeName() const {
    return m_scope && m_scope->GetProfile() ? m_scope->GetProfile()->GetName() : "";
}

int CWeaponItem::GetTrophyBonusType() const {
    // kTrophyBonusCount stands in as the bonus type when there is no profile.
    return GetProfile() ? GetProfile()->GetTrophyBonusType() : kTrophyBonusCount;
}

// ---- curves

float CWeaponItem::GetEnergyAtDistance(float distance) const {
    const CItemResource* p = GetProfile();
    // Both curves are read with the profile's shots per fire; without a profile they give 0.
    return p ? ballistics::CurveAtDistance(p->GetPoints(CItemResource::kEnergy), distance,
                                           p->GetShotsPerFire())
             : 0.0f;
}

float CWeaponItem::GetPenetrationAtDistance(float distance) const {
    const CItemResource* p = GetProfile();
    return p ? ballistics::CurveAtDistance(p->GetPoints(CItemResource::kPenetration), distance,
                                           p->GetShotsPerFire())
             : 0.0f;
}

// ---- the shot

float CWeaponItem::GetShotRange() const {
    const CItemResource* p = GetProfile();
    // The max range is in metres, scaled to units. A shorter frustum distance caps it, so a pellet
    // never travels past the view distance.
    float range =
        p ? p->GetWeaponFloat(CItemResource::kMaxRange) * ballistics::kUnitsPerMetre : 0.0f;
    if (CLevelServices* level = ItemLevel()) {
        const float view = level->GetFrustumDistance();
        if (view < range)
            range = view;
    }
    return range;
}

void CWeaponItem::MakeShotNoise() {
    if (CItemOwner* owner = GetOwner())
        owner->MakeSound(kSoundShot, owner->GetPosition());
}

int CWeaponItem::AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) {
    // The seed is set before the trace, so the pellets depend only on the seed given. The return
    // value is 1 when any pellet hit something.
    CItem::AlternateUse(origin, direction, seed);
    m_shotRandom.SetSeed(seed);
    MakeShotNoise();
    const CItemResource* p = GetProfile();
    if (CItemOwner* owner = GetOwner(); owner && p)
        owner->ShotNoiseEffect(p->GetWeaponFloat(CItemResource::kNoiseFXStrength),
                               p->GetWeaponFloat(CItemResource::kNoiseFXMinTime),
                               p->GetWeaponFloat(CItemResource::kNoiseFXMaxTime));
    return TraceShot(origin, direction);
}

void CWeaponItem::PrepareShotQuery() {
    CWorldServices* world = ItemWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    if (!query)
        return;
    // Reset for every segment test. Both of the owner's models are ignored so a shot cannot hit
    // its own shooter.
    query->Reset();
    query->SetMode(2, 1);
    if (CItemOwner* owner = GetOwner())
        for (int view : {CItemOwner::kThirdPerson, CItemOwner::kFirstPerson})
            if (C3DObject* model = owner->GetModel(view))
                query->IgnoreObject(model);
}

int CWeaponItem::TraceShot(const vec3& origin, const vec3& direction) {
    // The report is cleared first, so a shot with no profile or owner leaves it empty.
    m_lastShot = ShotReport();
    const CItemResource* p = GetProfile();
    if (!p || !GetOwner())
        return 0;
    bool soundPlayed[CShotImpact::kKindCount] = {};
    // At least one pellet is fired.
    const int pellets = p->GetShotsPerFire() > 0 ? p->GetShotsPerFire() : 1;
    const float spread = p->GetWeaponFloat(CItemResource::kSpreadAngle);
    const float aimUp = p->GetWeaponFloat(CItemResource::kAimUp);
    for (int i = 0; i < pellets; ++i) {
        // Three draws per pellet in a fixed order; reordering them changes the spread for the same
        // seed.
        const float r1 = m_shotRandom.NextSignedFloat();
        const float r2 = m_shotRandom.NextSignedFloat();
        const float r3 = m_shotRandom.NextSignedFloat();
        TracePellet(origin, ballistics::PelletDirection(direction, r1, r2, r3, spread, aimUp),
                    soundPlayed);
        ++m_lastShot.pellets;
    }
    // With no hit, the end lies on the straight line at the full profile range. It ignores both
    // the drop curve and the view cap.
    m_lastShot.end = m_lastShot.hits
                         ? m_lastShot.lastImpact
                         : origin + direction * (p->GetWeaponFloat(CItemResource::kMaxRange) *
                                                 ballistics::kUnitsPerMetre);
    PlayFlyBy(origin, m_lastShot.end);
    return m_lastShot.hits > 0;
}

void CWeaponItem::TracePellet(const vec3& origin, const vec3& direction, bool* soundPlayed) {
    CWorldServices* world = ItemWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    if (!query)
        return;
    // The profile is used unchecked; TraceShot has already returned when it is missing.
    const float range = GetShotRange();
    const ballistics::Points& drop = GetProfile()->GetPoints(CItemResource::kDrop);
    vec3 start = origin, end;
    for (int segment = 0; ballistics::DropSegmentEnd(drop, segment, range, origin, direction, &end);
         ++segment) {
        // A segment ending at the origin has no length and is skipped.
        if (!(end == origin)) {
            PrepareShotQuery();
            if (query->TestSegment(start, end)) {
                const CShotImpact impact = CShotImpact::Classify(*GetOwner(), query->GetHit());
                HandleImpact(impact, origin, start, end, soundPlayed);
            }
        }
        start = end;  // a pellet may hit once in each segment
    }
}

void CWeaponItem::HandleImpact(const CShotImpact& impact, const vec3& origin, const vec3& start,
                               const vec3& end, bool* soundPlayed) {
    CItemOwner& owner = *GetOwner();
    // kindsHit keeps one bit per impact kind. The impact point, not the segment end, becomes the
    // report's last impact.
    ++m_lastShot.hits;
    m_lastShot.kindsHit |= 1 << impact.kind;
    m_lastShot.lastImpact = impact.hit.point;
    if (impact.CheckWater(owner, start))
        ++m_lastShot.splashes;
    // The impact answers first, then the local sounds and effects play, then the owner makes an
    // impact noise at the hit point.
    impact.Answer(*this, owner.GetPosition(), start, end);
    PlayBulletEffects(impact, start, end, soundPlayed);
    owner.MakeSound(kSoundBulletImpact, impact.hit.point);
}

void CWeaponItem::PlayBulletEffects(const CShotImpact& impact, const vec3& start, const vec3& end,
                                    bool* soundPlayed) {
    const vec3& at = impact.hit.point;
    bool* played = &soundPlayed[impact.kind];
    // Target-marked level objects get a wood sound and a hit mark; other level hits get a ground
    // sound and dust. Animals get blood only when the impact shows a hit effect.
    switch (impact.kind) {
        case CShotImpact::kLevel:
            if (impact.IsTarget()) {
                PlayOnce(kSoundHitWood, at, played);
                MarkTarget(impact, start, end);
            } else {
                PlayOnce(kSoundHitGround, at, played);
                ShowEffect(kEffectDust, at, impact.hit.normal);
            }
            break;
        case CShotImpact::kAnimal:
            if (impact.ShowsHitEffect()) {
                PlayOnce(kSoundHitBody, at, played);
                ShowEffect(kEffectBlood, at, impact.hit.normal);
            }
            break;
        case CShotImpact::kOther:
            PlayOnce(kSoundHitWood, at, played);
            break;
        default:
            break;  // hunters and bottles answer for themselves
    }
}

void CWeaponItem::MarkTarget(const CShotImpact& impact, const vec3& start, const vec3& end) {
    const std::vector<std::string>& marks = GetProfile()->GetTargetHitMarks();
    auto* receiver =
        impact.object ? dynamic_cast<CHitMarkReceiver*>(impact.object->GetBehavior()) : nullptr;
    const float length = Vec3Distance(start, end);
    // No mark is placed without mark files, without a hit-mark receiver of the target kind, or for
    // a segment of zero length.
    if (marks.empty() || !receiver ||
        receiver->GetHitMarkKind() != CHitMarkReceiver::kTargetMarks || !(length > 0.0f))
        return;
    const std::string& file =
        marks[static_cast<size_t>(ItemRandom().NextMod(static_cast<int32_t>(marks.size())))];
    // The mark file is chosen at random, and its direction is the unit vector from start to end.
    receiver->PlaceHitMark(file.c_str(), impact.hit.point, (end - start) * (1.0f / length));
}

void CWeaponItem::PlayFlyBy(const vec3& origin, const vec3& end) {
    CWorldServices* world = ItemWorld();
    if (!world)
        return;
    const vec3 listener = world->GetCameraPosition();
    const float quiet = kFlyByQuiet * kFlyByQuiet;
    // No fly-by plays when the camera is within kFlyByQuiet of the muzzle or the end point, or is
    // not closer than kFlyByDistance to the shot line.
    if (Vec3DistanceSquared(listener, origin) < quiet ||
        Vec3DistanceSquared(listener, end) < quiet ||
        !(DistanceToSegment(origin, end, listener) < kFlyByDistance))
        return;
    CRandom& random = ItemRandom();
    // One of the two fly-by sounds is picked at random and played at the line's point closest to
    // the camera, pitched at 1 + 0.2 × a random float.
    const char* sound = kSoundFlyBy[random.NextBit()];
    PlaySound3D(sound, GetClosestPointOnLine(origin, end, listener), 1.0f,
                1.0f + 0.2f * random.NextFloat());
    m_lastShot.flyBy = 1;
}
