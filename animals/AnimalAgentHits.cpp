// Shots on the animal: the kill zone a ray reaches (shooter side), the hit with
// its damage, death thresholds and log line (authority side), the slow death,
// Die and the kill record.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "animals/Antler.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "world/HitMarksBehavior.h"
#include "world/LevelAgent.h"

namespace {

// Indexed by life status; LogHit clamps the status to 0..2 first, so any status maps to one of
// these three names.
const char* const kLifeStatusNames[3] = {"Alive", "Dying", "Dead"};

// Zones from outside go through the wounds' own ZoneOrOut before use, both in ApplyHit and in
// MakeKillRecord.
int32_t ZoneOrOut(int zone) {
    return CAnimalWounds::ZoneOrOut(zone);
}

}  // namespace

// Every primary sphere is tried before any secondary one, so a ray through both reports primary. A
// sphere counts when the ray starts inside it, or when the point where the ray enters it lies
// within the penetration of the impact point. Nothing found, or an empty sphere list, gives
// kZoneOutside.
int CAnimalAgent::ResolveKillZone(const std::vector<ZoneSphere>& spheres, const vec3& rayStart,
                                  const vec3& rayEnd, const vec3& impactPoint, float penetration) {
    const vec3 ray = rayEnd - rayStart;
    const float length = Vec3Length(ray);
    // A zero-length or non-finite ray has no direction, so dir stays the zero vector and only a
    // sphere the ray starts in can count.
    const bool hasDirection = length > 0.0f && std::isfinite(length);
    const vec3 dir = hasDirection ? ray * (1.0f / length) : vec3();
    // Passes are matched against sphere.zone, which ResolveHitPoint fills with 0 for primary
    // meshes and 1 for secondary ones.
    for (int pass = kZonePrimary; pass <= kZoneSecondary; ++pass)
        for (const ZoneSphere& sphere : spheres) {
            if (sphere.zone != pass)
                continue;
            float t = 0.0f;
            if (!SphereRaytrace(rayStart, dir, sphere.centre, sphere.radius, &t))
                continue;
            if (t <= 0.0f)
                return pass;  // the ray starts inside the zone
            if (!hasDirection)
                continue;
            const vec3 entry = rayStart + dir * t;
            // Squared distances avoid a root: with penetration 0.5, an entry 0.3 from the impact
            // gives 0.09 < 0.25 and the zone counts; an entry 0.6 away gives 0.36 and the next
            // sphere is tried.
            if (Vec3DistanceSquared(entry, impactPoint) < penetration * penetration)
                return pass;
        }
    return kZoneOutside;
}

// Shooter side: works out the zone, the nearest bone and the hit's point and direction in that
// bone's frame, then posts the report to the shooter and returns it. No damage is done here;
// ApplyHit, which acts only on a local animal, does that.
CAnimalHitReport CAnimalAgent::ResolveHitPoint(CAnimalHunter& shooter, int weaponIndex,
                                               const CAnimalWeapon& weapon,
                                               const vec3& impactPoint,
                                               const vec3& shooterPosition, const vec3& rayStart,
                                               const vec3& rayEnd) {
    RefreshFrame();
    CAnimalHitReport report;
    report.animal = GetRef();
    report.weaponIndex = weaponIndex;
    const float distance = Vec3Distance(shooterPosition, impactPoint);
    // A non-finite distance becomes 0, and a finite one is scaled by 0.1; this scaled distance
    // also feeds the weapon's penetration below.
    report.distance = std::isfinite(distance) ? distance * 0.1f : 0.0f;
    C3DObject* object = GetObject();
    std::vector<ZoneSphere> spheres;
    if (object) {
        // Pass 0 collects the primary zone meshes and pass 1 the secondary ones. A mesh whose
        // sphere cannot be read is left out, and without an object no sphere is collected, so the
        // zone is outside.
        for (int pass = 0; pass < 2; ++pass)
            for (int mesh : pass ? m_secondaryZoneMeshes : m_primaryZoneMeshes) {
                ZoneSphere sphere;
                sphere.zone = pass;
                if (object->GetMeshSphere(mesh, &sphere.centre, &sphere.radius))
                    spheres.push_back(sphere);
            }
    }
    // The penetration is scaled by 0.1 as well; a non-finite value is passed as 0, and then only a
    // ray that starts inside a sphere finds a zone.
    const float penetration = weapon.GetPenetrationAtDistance(report.distance) * 0.1f;
    report.zone = ResolveKillZone(spheres, rayStart, rayEnd, impactPoint,
                                  std::isfinite(penetration) ? penetration : 0.0f);
    report.bone = BoneNearest(impactPoint);
    const vec3 ray = rayEnd - rayStart;
    vec3 base;
    mat3 frame;
    BoneFrame(report.bone, &base, &frame);
    // The transposed frame takes the world offset from the bone's base into the bone's axes, the
    // bone-local form in which hit marks are placed.
    report.localPoint = Mat3ApplyTransposed(frame, impactPoint - base);
    report.localDirection = Mat3ApplyTransposed(frame, Vec3Normalize(ray));
    shooter.PostAnimalHit(report);
    return report;
}

// Shows a stored hit with every mark of the hitting weapon's AnimalHitMarks, in
// order: an image as a decal pressed on the body, anything else (an arrow, a
// bolt) as a model stuck in it. A mark that is not loaded stops the rest. 1 when
// every mark was applied; 0 without the weapon's item profile.
int CAnimalAgent::ShowHitMark(const HitMark& mark) {
    CHitMarksBehavior* marks = GetHitMarks(GetObject());
    CWorldServices* world = m_frame.context ? m_frame.context->GetWorldServices() : nullptr;
    CDatabase* database = m_frame.host ? m_frame.host->GetDatabase() : nullptr;
    // Shows nothing without hit marks, world services or database, and in run mode 2, which also
    // keeps Fright from playing the alert sound.
    if (!marks || !world || !database || m_frame.runMode == 2)
        return 0;
    const auto* item =
        dynamic_cast<const CItemResource*>(database->Find(kProfileItems, mark.weaponName.c_str()));
    if (!item)
        return 0;
    for (const std::string& path : item->GetAnimalHitMarks()) {
        const CResource* resource = world->GetResource(world->FindResource(path.c_str()));
        // Marks placed before an unloaded one stay placed; only the rest are skipped, and 0 is
        // returned.
        if (!resource)
            return 0;
        if (resource->GetKind() == kResourceTexture)
            marks->PlaceLocalHitMark(path.c_str(), mark.localPoint, mark.localDirection, mark.bone,
                                     CHitMarksBehavior::kAnimalMarkSize, 1.0f, 0);
        else
            marks->StickLocalObject(path.c_str(), mark.localPoint, mark.localDirection, mark.bone);
    }
    return 1;
}

// The bone of a skeleton area nearest to a world point; -1 without bones.
int CAnimalAgent::BoneNearest(const vec3& point) const {
    C3DObject* object = GetObject();
    const CSkeletonController* skeleton = object ? object->FindSkeletonController() : nullptr;
    int best = -1;
    // Near the largest float, so any finite distance beats it and the first bone tried becomes the
    // best.
    float bestDistance = 3.4e38f;
    for (int area = 0; skeleton && area < kSkeletonAreaCount; ++area) {
        if (m_bones[area] < 0 || area == kSkeletonAreaCount - 1)
            continue;  // the last area is the one shots ignore
        vec3 base;
        mat3 frame;
        BoneFrame(m_bones[area], &base, &frame);
        const float d = Vec3DistanceSquared(base, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = m_bones[area];
        }
    }
    return best;
}

// The base point and frame of a bone (the object's own for -1), as the hit marks
// store hits.
void CAnimalAgent::BoneFrame(int bone, vec3* base, mat3* frame) const {
    // Starts from the object's position and orientation; without an object it starts from the body
    // position and a default mat3, with no bone applied.
    C3DObject* object = GetObject();
    *base = object ? object->GetPosition() : BodyPosition();
    *frame = object ? object->GetOrientation() : mat3();
    const CSkeletonController* skeleton = object ? object->FindSkeletonController() : nullptr;
    vec3 p;
    mat3 r;
    // A bone is applied only when its transform can be read. Its offset is turned by the object
    // frame and scaled by the object's scale, while the frame composes the object and bone
    // rotations without scale. A failed read leaves the object's own base and frame.
    if (bone >= 0 && skeleton && skeleton->GetBoneTransform(bone, &p, &r)) {
        *base = *base + Mat3Apply(*frame, p) * object->GetScale();
        *frame = MatrixMul(*frame, r);
    }
}

// Authority side: returns 0 with nothing changed when the animal is remote or has no resource, the
// shooter is no hunter, or the weapon is missing or does not wound. Otherwise returns 1. A dead
// animal takes no damage here but still gets the hit mark and the hit event.
int CAnimalAgent::ApplyHit(const CObjectRef& shooter, int weaponIndex, float distance, int zone,
                           const vec3& hitPoint, const vec3& direction, int hitValue,
                           int hitReaction) {
    RefreshFrame();
    if (!IsLocal() || !m_resource)
        return 0;
    CAgent* shooterAgent = FindAgent(shooter);
    auto* hunter = dynamic_cast<CAnimalHunter*>(shooterAgent);
    CAnimalWeapon* weapon = hunter ? hunter->GetAnimalWeapon(weaponIndex) : nullptr;
    if (!weapon || weapon->DoesNotWound())
        return 0;
    zone = ZoneOrOut(zone);
    if (!std::isfinite(distance) || distance < 0.0f)
        distance = 0.0f;
    if (!m_wounds.IsDead()) {
        // Energy at the distance is the damage; a negative or non-finite energy becomes 0, which
        // still records the hit but sets no wounded flag.
        float damage = weapon->GetEnergyAtDistance(distance);
        const float penetration = weapon->GetPenetrationAtDistance(distance);
        if (!std::isfinite(damage) || damage < 0.0f)
            damage = 0.0f;
        // The clean shot is settled before the hit may kill, so that the kill's line
        // and record know whether every hit came in one frame.
        m_wounds.AddDamage(damage, m_frameCounter);
        bool killed = false;
        const AnimalKillZones& zones = m_resource->KillZones();
        // Fast death is tested first and only while the animal is not dead. Die makes the status
        // dead, so the slow-death test after it then fails, while a dying animal can still be
        // killed outright by a later hit.
        if (m_wounds.PastThreshold(zones.FastDeath, m_gender, zone) &&
            m_wounds.GetLifeStatus() < kDead) {
            m_wounds.RecordKiller(shooter, weaponIndex, distance, zone);
            killed = true;
            Die();
        }
        // Slow death needs the status still alive, so a slow death already running is not
        // restarted; the killer is recorded at the hit that crosses a threshold.
        if (m_wounds.PastThreshold(zones.SlowDeath, m_gender, zone) &&
            m_wounds.GetLifeStatus() == kAlive) {
            m_wounds.RecordKiller(shooter, weaponIndex, distance, zone);
            killed = true;
            // The slow death lasts a uniform time between the table's minimum and maximum: 10 and
            // 30 with a draw of 0.25 give 15. An animal that takes no slow death dies at once.
            if (TakesSlowDeath())
                m_wounds.StartSlowDeath(zones.SlowDeathMinSecs +
                                        GetGlobalRandom().NextFloat() *
                                            (zones.SlowDeathMaxSecs - zones.SlowDeathMinSecs));
            else
                Die();
        }
        // Logged after the thresholds, so the status in the line is the one this hit left.
        LogHit(zone, distance, damage, penetration);
        if (killed)
            PostKilledEvent();
        // Only a hit with damage marks a surviving animal as wounded, while any hit that leaves it
        // not dead makes it flee, even a dying one.
        if (damage > 0.0f && !m_wounds.IsDead())
            m_wounds.SetWounded(1);
        if (!m_wounds.IsDead())
            FleeFromHit(*shooterAgent, hitReaction);
    }
    auto event = std::make_unique<CAnimalEvent>();
    event->SenderId = GetRef().id;
    event->SubKind = kEventHit;
    event->Index = zone;
    // The hit value travels in one byte: 0..254 as given and anything else as 255, which the mark
    // stores as bone -1. For example, 12 gives bone 12, and 300 or -3 give -1.
    event->Byte1 = hitValue >= 0 && hitValue < 255 ? hitValue : 255;
    event->Text = weapon->GetWeaponName() ? weapon->GetWeaponName() : "";
    event->Vector1 = IsFiniteVector(hitPoint) ? hitPoint : vec3();
    event->Vector2 = IsFiniteVector(direction) ? direction : vec3();
    HitMark mark{event->Text, zone, event->Vector1, event->Vector2,
                 event->Byte1 == 255 ? -1 : event->Byte1};
    // Stored in the wounds, from which FillTrophyAnimal later copies the trophy's hits, then shown
    // here at once.
    m_wounds.AddHitMark(mark);
    ShowHitMark(mark);
    PostEvent(std::move(event));
    return 1;
}

// A hit that does not kill: the animal flees from the shooter at once.
void CAnimalAgent::FleeFromHit(CAgent& shooter, int hitReaction) {
    m_wounds.TakeHitReaction(hitReaction);
    m_senses.SetAttention(1.0f);
    // The flee point becomes the shooter's body position only for a movable shooter with a body;
    // otherwise the previous flee point stays.
    if (auto* movable = dynamic_cast<CMovableAgent*>(&shooter); movable && movable->GetBody())
        m_fleeFrom = movable->GetBody()->GetPosition();
    const SeasonBehavior& b = Behavior();
    m_aiState = kFleeing;
    m_fleeingTime =
        b.MinFleeingTime + GetGlobalRandom().NextFloat() * (b.MaxFleeingTime - b.MinFleeingTime);
    ChooseMoveDirection(nullptr);
    UpdateMoveSpeed(1);
}

void CAnimalAgent::PostKilledEvent() {
    auto event = std::make_unique<CAnimalEvent>();
    event->SenderId = GetRef().id;
    event->SubKind = kEventKilled;
    event->Ref = m_wounds.GetKiller();
    const int32_t weapon = m_wounds.GetKillerWeapon();
    // The weapon index fits a byte as in the hit event: 0..254 is kept and anything else becomes
    // 255.
    event->Byte1 = weapon >= 0 && weapon < 255 ? weapon : 255;
    event->Value = m_wounds.GetKillDistance();
    event->Byte2 = m_wounds.GetCleanShot();
    event->Byte3 = m_wounds.GetKillZone();
    PostEvent(std::move(event));
}

void CAnimalAgent::LogHit(int zone, float distance, float damage, float penetration) const {
    CLog* log = GetGameLog();
    if (!log || !m_frame.Tweak(CGlobalsResource::kLogWeaponShotInfo))
        return;
    const char* status = kLifeStatusNames[std::clamp<int32_t>(m_wounds.GetLifeStatus(), 0, 2)];
    // A hit outside every zone is logged without penetration, and distance and penetration are
    // printed rounded to whole numbers.
    if (zone == kZoneOutside)
        log->Debug(
            "*** ANIMAL HIT: Zone = %s, Dist = %dm, This damage = %.02f, Total damage = "
            "%.02f, Status = %s",
            kKillZoneNames[zone], FloatToInt(distance), double(damage),
            double(m_wounds.GetTotalDamage()), status);
    else
        log->Debug(
            "*** ANIMAL HIT: Zone = %s, Dist = %dm, This damage = %.02f, Total damage = "
            "%.02f, Penetration = %dcm, Status = %s",
            kKillZoneNames[zone], FloatToInt(distance), double(damage),
            double(m_wounds.GetTotalDamage()), FloatToInt(penetration), status);
}

void CAnimalAgent::RunSlowDeath() {
    // Steps the slow death by the frame's dt, and when the step reports the end, the animal dies.
    if (m_wounds.StepSlowDeath(m_frame.dt))
        Die();
}

void CAnimalAgent::Die() {
    if (m_wounds.IsDead())
        return;  // an animal dies once
    // Marked dead first, so a Die reached again through the calls below returns at once.
    m_wounds.MarkDead(m_frame.now);
    TraceDeath();
    m_aiState = kUnaware;
    m_senses.StopAttraction();
    m_senses.ClearHeard();
    SetModeDead();
    // Every copy drops its AI state, attraction, heard sounds and gait. Only the local copy plays
    // the death, leaves blood, releases followers and reports the kill.
    if (!IsLocal())
        return;
    ChooseDeathAnimation();
    m_marks.CreateBloodPuddle();
    ReleaseFollowers();
    const CKillRecord record = MakeKillRecord();
    if (CAgentContext* context = GetAgentContext())
        context->OnAnimalKilled(*this, record);  // logs the kill and tells the shooter
    // A context that is also a CAnimalMatch hears of the kill through both calls, with the same
    // record.
    if (auto* match = dynamic_cast<CAnimalMatch*>(GetAgentContext()))
        match->ReportAnimalKilled(*this, record);
}

CKillRecord CAnimalAgent::MakeKillRecord() const {
    CKillRecord record;
    record.gender = m_gender;
    record.shooter = m_wounds.GetKiller();
    auto* hunter = dynamic_cast<CAnimalHunter*>(FindAgent(m_wounds.GetKiller()));
    const CAnimalWeapon* weapon =
        hunter ? hunter->GetAnimalWeapon(m_wounds.GetKillerWeapon()) : nullptr;
    // -1 when the killer is no longer a hunter or no longer has that weapon.
    record.weaponItemId = weapon ? weapon->GetItemId() : -1;
    record.distance = m_wounds.GetKillDistance();
    record.cleanShot = m_wounds.GetCleanShot();
    record.killZone = ZoneOrOut(m_wounds.GetKillZone());
    record.time = m_frame.context ? static_cast<float>(m_frame.context->GetGameTime()) : 0.0f;
    return record;
}

// A dead animal asks for no gait any more.
void CAnimalAgent::SetModeDead() {
    m_steering.SetTargetMoveMode(0);
    m_driveSpeed = 0.0f;
    m_driveFactor = 0.0f;
}

void CAnimalAgent::ChooseDeathAnimation() {
    m_wounds.ChooseDeathAnimation(*m_resource, m_gender, kAnimDiePri);
}

// Returns 0 unless there is a record, a resource, a valid killer with a weapon index of 0 or more,
// a killer that is still a hunter, and a first hunter profile.
int CAnimalAgent::FillKillRecord(TrophyRecord* record) {
    RefreshFrame();
    if (!record || !m_resource || !m_wounds.GetKiller().IsValid() || m_wounds.GetKillerWeapon() < 0)
        return 0;
    auto* hunter = dynamic_cast<CAnimalHunter*>(FindAgent(m_wounds.GetKiller()));
    if (!hunter) {
        m_wounds.ForgetKillerWeapon();
        return 0;
    }
    CDatabase* database = m_frame.host ? m_frame.host->GetDatabase() : nullptr;
    const auto* profile =
        database ? dynamic_cast<const CHunterResource*>(database->GetFirstOfKind(kProfileHunters))
                 : nullptr;
    if (!profile)
        return 0;
    FillTrophyAnimal(record);
    const CAnimalWeapon* weapon = hunter->GetAnimalWeapon(m_wounds.GetKillerWeapon());
    // All bonus slots start at 0. Slot 0 scores a weapon with no scope name (null or empty), slot
    // 1 a dangerous species and slot 2 a clean shot. The weapon's own bonus type then sets its
    // slot, which may be one of these three; without a weapon, kTrophyBonusCount fails the range
    // test.
    record->bonus.fill(0);
    if (weapon && (!weapon->GetScopeName() || !*weapon->GetScopeName()))
        record->bonus[0] = uint32_t(profile->GetTrophyBonusScore(0));
    if (m_resource->General().Dangerous)
        record->bonus[1] = uint32_t(profile->GetTrophyBonusScore(1));
    if (m_wounds.GetCleanShot())
        record->bonus[2] = uint32_t(profile->GetTrophyBonusScore(2));
    const int type = weapon ? weapon->GetTrophyBonusType() : kTrophyBonusCount;
    if (type >= 0 && type < kTrophyBonusCount)
        record->bonus[size_t(type)] = uint32_t(profile->GetTrophyBonusScore(type));
    record->weaponName = weapon && weapon->GetWeaponName() ? weapon->GetWeaponName() : "";
    record->secondName = weapon && weapon->GetScopeName() ? weapon->GetScopeName() : "";
    record->distance = m_wounds.GetKillDistance();
    // The date is the wall-clock date of the call, not game time.
    FillTrophyDate(record);
    return 1;
}

// The animal's part of the trophy: its creation data, weight, antler, the match's
// level and season, and its hits.
void CAnimalAgent::FillTrophyAnimal(TrophyRecord* record) const {
    const CAnimalInitData* data = GetAnimalData();
    record->speciesName = GetName();
    record->gender = m_gender;
    record->modelIndex = data->Value2 >= 0 && data->Value2 < 255 ? data->Value2 : 0;
    record->skinIndex = uint32_t(data->Value3);
    // The size factor is clamped to 0..1 (non-finite gives 0) and places the weight between the
    // gender's minimum and maximum: 60 and 100 with factor 0.25 give 70.
    const float f = std::isfinite(data->Value4) ? std::clamp(data->Value4, 0.0f, 1.0f) : 0.0f;
    record->sizeFactor = f;
    record->antlerData = data->Value5;
    record->hasAntlers = m_antler ? 1 : 0;
    const AnimalSize& size = m_resource->Size();
    record->weight = size.MinWeight[m_gender] + f * (size.MaxWeight[m_gender] - size.MinWeight[m_gender]);
    const AntlerDescription* antler = m_antler ? &m_antler->GetDescription() : nullptr;
    record->antlerValue = antler ? antler->type : 0;
    record->score = antler ? antler->score : 0.0f;
    record->recordFlag = antler ? IsWorldRecordAntler(*antler) : 0;
    // The level the antler was built at (held in the levels' range), so that the
    // record rebuilds the same antler.
    record->gameplayLevel = m_antler ? m_antler->GetGameplayLevel()
                                     : std::clamp(m_frame.gameplayLevel, 0, 2);
    // Antler types above 4 are capped at 4, and 4 is also used without an antler.
    record->antlerType = antler ? int32_t(std::min<uint32_t>(antler->type, 4)) : 4;
    const char* level = m_levelAgent ? m_levelAgent->GetName() : "";
    // Both location fields take the level agent's name, or an empty string without one.
    record->locationName = level;
    record->customLocation = 0;
    record->locationLength = 0;
    record->season = m_frame.season;
    record->quality = std::clamp(m_quality, 0, 3);
    record->locationText = level;
    record->hits.clear();
    // Each stored hit is copied, and a bone of -1 goes out as 0.
    for (const HitMark& mark : m_wounds.GetHitMarks())
        record->hits.push_back({mark.weaponName, mark.zone, mark.localPoint, mark.localDirection,
                                uint32_t(mark.bone < 0 ? 0 : mark.bone)});
}

// A world record: a typical or non-typical antler at its level's world-record score.
int CAnimalAgent::IsWorldRecordAntler(const AntlerDescription& antler) const {
    // The description is compared by address, so only this animal's own antler description can
    // count, and any other, even one with equal contents, gives 0.
    return m_antler && &m_antler->GetDescription() == &antler && m_antler->IsWorldRecord() ? 1 : 0;
}

void CAnimalAgent::FillTrophyDate(TrophyRecord* record) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local broken-down time whose years count from 1900 and months from 0,
    // hence the offsets.
    localtime_r(&now, &local);
    record->year = local.tm_year + 1900;
    record->month = local.tm_mon + 1;
    record->day = local.tm_mday;
    record->hour = local.tm_hour;
    record->minute = local.tm_min;
    record->second = local.tm_sec;
}

// ---- as the hunter sees it

int CAnimalAgent::ApplyHit(const CObjectRef& shooter, int weaponIndex, float distance, int zone,
                           const vec3& hitPoint, const vec3& direction, float hitValue,
                           int hitReaction) {
    // Non-finite values become 0 and finite ones are clamped to ±1e6 so lround stays in range. The
    // int overload then keeps 0..254 and sends the rest to 255: 12.6 rounds to 13, and 254.6
    // rounds to 255.
    const float held = std::isfinite(hitValue) ? std::clamp(hitValue, -1.0e6f, 1.0e6f) : 0.0f;
    const int value = static_cast<int>(std::lround(held));
    return ApplyHit(shooter, weaponIndex, distance, zone, hitPoint, direction, value, hitReaction);
}

int CAnimalAgent::FillKillRecord(TrophyRecord* record, const CObjectRef& shooter) {
    // Only the recorded killer gets a trophy record, and anyone else gets 0.
    if (shooter != m_wounds.GetKiller())
        return 0;
    return FillKillRecord(record);
}

// Both flags read the resource's general data and give 0 without a resource.
int CAnimalAgent::IsProtected() const {
    return m_resource && m_resource->General().IllegalKill ? 1 : 0;
}

int CAnimalAgent::IsCounted() const {
    return m_resource && m_resource->General().IsTrophy ? 1 : 0;
}
