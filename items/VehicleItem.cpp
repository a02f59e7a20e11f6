// The vehicle's life: its objects in the world, getting on and off, its engine,
// and its frame.
#include "items/VehicleItem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "agents/AgentContext.h"
#include "agents/FPSWalker.h"
#include "agents/HunterAgent.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"
#include "world/PlayableLevel.h"

namespace {

// Lowercases a copy of text, with null read as empty, and searches it for part. Part itself is not
// lowercased, so callers pass lowercase patterns such as "wheel_fl" or "1.tex".
bool VehicleContainsNoCase(const char* text, const char* part) {
    std::string a = text ? text : "";
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(part) != std::string::npos;
}

}  // namespace

// Helper names in Wheel enum order. FindWheels logs each missing one, but only "wheel_fl" decides
// whether the vehicle has wheels and which meshes give the wheel diameter.
const char* const CVehicleItem::kWheelHelpers[kWheelCount] = {"wheel_fl", "wheel_fr", "wheel_rl",
                                                              "wheel_rr"};

CVehicleItem::~CVehicleItem() {
    // The qualified call runs this class's Release, so the engine sound, the smoke and the second
    // object are let go before the holder's own release.
    CVehicleItem::Release();
}

void CVehicleItem::Release() {
    // The engine stops first because StopEngine needs GetWorldObject to unlink the smoke. The
    // second object is then released and reset to -1, so a repeated Release skips it.
    StopEngine();
    if (CWorldServices* world = ItemWorld(); world && m_second >= 0)
        world->ReleaseObject(m_second);
    m_second = -1;
    CHunterHolderItem::Release();
}

C3DObject* CVehicleItem::GetSecondObject() const {
    CWorldServices* world = ItemWorld();
    // Null when there is no world or no second model was made (m_second stays -1).
    return world && m_second >= 0 ? world->GetObject(m_second) : nullptr;
}

float CVehicleItem::TopSpeed() const {
    // Reads the profile's max velocity and scales it by kSpeedFactor. A missing profile or a NaN,
    // infinite, zero or negative value gives 0, which Update turns into a load of 0 and
    // ApplyRideLimits into the walker's speed limit.
    const float kmh = GetProfile() ? GetProfile()->GetFloat(CItemResource::kMaxVelocity) : 0.0f;
    return std::isfinite(kmh) && kmh > 0.0f ? kmh * kSpeedFactor : 0.0f;
}

int CVehicleItem::CreateAnim(CItemResource& profile) {
    // Returns 0 if the base set-up fails or a named Model cannot be made. With an empty Model no
    // objects are created, and the later steps find no world object.
    if (!CItemKind::CreateAnim(profile))
        return 0;
    if (!profile.GetString(CItemResource::kModel).empty() && !CreateObjects(profile))
        return 0;
    // Only the plain vehicle type looks up wheel helpers; another kind such as the horse keeps
    // m_hasWheels at 0.
    if (GetType(-1) == kItemVehicle)
        FindWheels();
    UpdateWheelsAndHandlebar();
    UpdateGround();
    ApplySkins(profile);
    return 1;
}

// The vehicle stands 5 metres along x from the hunter, on the ground.
int CVehicleItem::CreateObjects(const CItemResource& profile) {
    CWorldServices* world = ItemWorld();
    CItemOwner* owner = GetOwner();
    // The start point is the owner's position moved kBesideHunter along x (the origin with no
    // owner). With a playable level its y becomes the terrain height there plus HeightAdjust;
    // otherwise it keeps the owner's y.
    vec3 start = (owner ? owner->GetPosition() : vec3()) + vec3(kBesideHunter, 0.0f, 0.0f);
    if (CPlayableLevel* level = ItemPlayableLevel())
        start.y = level->GetTerrainHeight(start.x, start.z, 0) +
                  profile.GetFloat(CItemResource::kHeightAdjust);
    const std::string& model = profile.GetString(CItemResource::kModel);
    // With no world the id is -1 and the error path below runs.
    const int id = world ? world->CreateObject(model.c_str(), start, mat3()) : -1;
    if (id < 0) {
        if (CLog* log = ItemLog())
            log->Error("Creating object \"%s\" on \"%s\" initialization.", model.c_str(),
                       profile.GetName());
        return 0;
    }
    SetWorldObject(id);
    m_position = start;
    const std::string& second = profile.GetString(CItemResource::kModel2);
    // Here world is non-null, since the id was valid. A failed second object leaves m_second
    // negative, which GetSecondObject and Release treat as no object.
    if (!second.empty())
        m_second = world->CreateObject(second.c_str(), start, mat3());
    if (CLevelServices* level = ItemLevel()) {
        // The horse gets 0 marks and the vehicle -1. The behaviour goes on the object and on each
        // object its child iteration yields.
        const int marks = GetType(-1) == kItemHorse ? kHorseHitMarks : kHitMarks;
        C3DObject* object = world->GetObject(id);
        level->AttachHitMarksBehavior(object, marks);
        for (C3DObject* child = object->GetFirstChild(); child; child = object->GetNextChild(child))
            level->AttachHitMarksBehavior(child, marks);
    }
    return 1;
}

void CVehicleItem::FindWheels() {
    // Cleared first, so a vehicle without a world object or without the "wheel_fl" helper ends
    // with no wheels.
    m_hasWheels = 0;
    C3DObject* object = GetWorldObject();
    if (!object)
        return;
    CLog* log = ItemLog();
    for (int w = 0; w < kWheelCount; ++w)
        if (object->FindHelper(kWheelHelpers[w]) < 0 && log)
            log->Error("Missing helper %s on vehicle %s", kWheelHelpers[w],
                       GetProfile()->GetName());
    if (object->FindHelper(kWheelHelpers[kFrontLeft]) < 0)
        return;
    m_hasWheels = 1;
    m_wheelDiameter = 0.0f;
    // The diameter is the y extent of the box of a mesh whose name contains "wheel_fl", and the
    // last such mesh wins. For example, mn.y -0.3 and mx.y 0.4 give 0.7. With no matching mesh it
    // stays 0.
    for (int mesh = 0; mesh < object->GetMeshCount(); ++mesh) {
        vec3 mn, mx;
        if (VehicleContainsNoCase(object->GetMeshName(mesh), kWheelHelpers[kFrontLeft]) &&
            object->GetMeshBoxBounds(mesh, &mn, &mx))
            m_wheelDiameter = mx.y - mn.y;
    }
    for (int w = 0; w < kWheelCount; ++w) {
        // Each wheel starts at a random whole-degree angle from NextMod(360), with no steer and no
        // suspension offset.
        m_wheelAngle[w] = static_cast<float>(ItemRandom().NextMod(360));
        m_wheelSteer[w] = 0.0f;
        m_wheelOffset[w] = 0.0f;
    }
    // This helper is only reported when missing; it does not affect m_hasWheels.
    if (object->FindHelper("@guidão") < 0 && log)
        log->Error("Missing helper %s on vehicle %s", "@guidão", GetProfile()->GetName());
}

void CVehicleItem::ApplySkins(const CItemResource& profile) {
    const std::vector<int>& skins = profile.GetSkins();
    // With zero or one skin the textures are left as they are.
    if (skins.size() <= 1)
        return;
    // For example, with 3 skins and skin 5, the skin is clamped to 2 and stored. skins[2] then
    // replaces every material texture whose name contains "1.tex" to "4.tex", with at most one
    // replacement per material thanks to the break.
    const int skin = std::clamp(GetSkin(), 0, static_cast<int>(skins.size()) - 1);
    SetSkin(skin);
    for (C3DObject* object : {GetSecondObject(), GetWorldObject()}) {
        for (int mesh = 0; object && mesh < object->GetMeshCount(); ++mesh)
            for (int m = 0; m < object->GetMaterialCount(mesh); ++m) {
                const char* texture = object->GetMaterialTexture(mesh, m);
                for (const char* part : {"1.tex", "2.tex", "3.tex", "4.tex"})
                    if (VehicleContainsNoCase(texture, part)) {
                        object->ReplaceMaterialTexture(mesh, m, skins[static_cast<size_t>(skin)]);
                        break;
                    }
            }
    }
}

vec3 CVehicleItem::GetHunterHelper(int hands) {
    const char* name = hands ? "@hunter_Hands" : "@hunter";
    C3DHelper helper;
    // The second object is searched first, so its helper wins; with neither holding it, the
    // holder's default answers.
    for (C3DObject* object : {GetSecondObject(), GetWorldObject()})
        if (object && object->GetHelper(name, &helper))
            return helper.position;
    return CHunterHolderItem::GetHunterHelper(hands);
}

void CVehicleItem::ApplyRideLimits() {
    CHunterAgent* rider = Rider();
    CFPSWalker* walker = rider ? rider->Walker() : nullptr;
    const CItemResource* p = GetProfile();
    // Without a walker or a profile the body keeps its limits. Non-finite profile values read as
    // 0, and lengths are scaled by kLengthFactor.
    if (!walker || !p)
        return;
    auto value = [&](int field) {
        const float v = p->GetFloat(field);
        return std::isfinite(v) ? v : 0.0f;
    };
    CFPSWalkerParams& limits = walker->Params();
    limits.SpeedLimit = TopSpeed();
    limits.MinPitch = value(CItemResource::kPitchMin);
    limits.MaxPitch = value(CItemResource::kPitchMax);
    // The radius changes only for a positive profile value; otherwise the walker keeps its own.
    if (value(CItemResource::kRadius) > 0.0f)
        limits.Radius = value(CItemResource::kRadius) * kLengthFactor;
    limits.Friction = value(CItemResource::kFriction);
    limits.Acceleration = value(CItemResource::kAcceleration);
    limits.MaxWaterDepth = value(CItemResource::kMaxWaterHeight) * kLengthFactor;
    // A negative hunter height counts as 0, and then the height offset is left alone.
    const float seat = std::max(value(CItemResource::kHunterHeight), 0.0f) * kLengthFactor;
    if (seat > 0.0f) {
        // The feet are found under the old offset, the offset grows by the seat, and the walker is
        // moved so his feet stay put. For example, an offset of 1.7 with a seat of 0.5 becomes
        // 2.2, and the walker rises by 0.5.
        const vec3 feet = walker->GetPosition() - vec3(0.0f, limits.HeightOffset, 0.0f);
        limits.HeightOffset += seat;
        walker->SetPosition(feet + vec3(0.0f, limits.HeightOffset, 0.0f));
    }
}

int CVehicleItem::Enter() {
    // Runs before the base Enter, because ComeUnderCopiedRider acts only while the vehicle is not
    // yet occupied.
    ComeUnderCopiedRider();
    if (!CHunterHolderItem::Enter())
        return 0;
    // After a successful base Enter the rider is used without a null check.
    CHunterAgent* rider = Rider();
    rider->Seat().SetSeatMode(0, 0.0f);
    m_freeLook = 0.0f;
    ApplyRideLimits();
    StartEngine();
    rider->Seat().SetRideObject(GetWorldObjectId());
    return 1;
}

void CVehicleItem::ComeUnderCopiedRider() {
    CHunterAgent* rider = Rider();
    // A body is used only for a rider who is not local and only while the vehicle is still empty;
    // otherwise nothing moves.
    CFPSBody* body = rider && !rider->IsLocal() && !IsOccupied() ? rider->GetBody() : nullptr;
    if (body)
        StandUnderRider(body->GetPosition(), body->GetHeading());
}

void CVehicleItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    // Read before the base Leave, so the steps after it still know whether he was riding.
    const int wasIn = IsOccupied();
    // The rider gets off where he sat (the place his leave record carries): the
    // vehicle stays there on every peer and in a playback, whatever his copy's
    // status did before the record came.
    if (wasIn)
        StandUnderRider(near, GetHeading());
    CHunterHolderItem::Leave(near);
    StopEngine();
    if (rider && wasIn)
        rider->Seat().SetRideObject(-1);
}

void CVehicleItem::StartEngine() {
    const CItemResource* p = GetProfile();
    C3DObject* object = GetWorldObject();
    if (!p || !object)
        return;
    // Smoke is linked only when the profile names a Smoke object and the model has a "smoke"
    // helper. The link id is kept for StopEngine to undo.
    const std::string& smoke = p->GetString(CItemResource::kSmoke);
    const int helper = object->FindHelper("smoke");
    if (!smoke.empty() && helper >= 0)
        m_smoke = object->LinkObject(smoke.c_str(), helper, 0);
    CSndfx* sndfx = GetGameSndfx();
    const std::string loop = SoundPath("Loop.wav");
    // The loop sound plays looped on the world object's id. m_engine keeps the playback channel,
    // or -1 when the sound is unknown.
    const int sound = sndfx ? sndfx->GetSoundId(loop.c_str()) : -1;
    if (sound >= 0) {
        tagPlaybackSettings looped;
        looped.loop = 1;
        m_engine = sndfx->Playback(sound, &looped, object->GetId());
    }
}

void CVehicleItem::StopEngine() {
    if (C3DObject* object = GetWorldObject(); object && m_smoke >= 0)
        object->UnlinkObject(m_smoke);
    // Both ids go back to -1 even when the world or the sound system is gone, so later calls do
    // nothing.
    m_smoke = -1;
    if (CSndfx* sndfx = GetGameSndfx(); sndfx && m_engine >= 0)
        sndfx->StopPlayback(m_engine);
    m_engine = -1;
}

// The engine sounds from its own pitch at rest to 1.5 times it at top speed.
void CVehicleItem::UpdateEngineSound() {
    CSndfx* sndfx = GetGameSndfx();
    if (m_engine < 0 || !sndfx)
        return;
    // A playback that has ended is forgotten and not restarted, so later frames return early.
    if (!sndfx->IsPlaying(m_engine)) {
        m_engine = -1;
        return;
    }
    const tagSound* sound = sndfx->GetSound(sndfx->GetPlaybackSound(m_engine));
    if (!sound)
        return;
    const float base = static_cast<float>(sound->frequency);
    // The frequency is base × (1 + 0.5 × load). For example, 22050 at load 0.4 gives 22050 + 4410
    // = 26460.
    sndfx->SetFrequency(m_engine, static_cast<int>(base + base * 0.5f * m_load));
}

void CVehicleItem::EmitPresence() {
    const CItemResource* p = GetProfile();
    // Does nothing unless the profile has ConstantEmitSounds. The timer starts at 0, so the first
    // call already emits.
    if (!p || !p->GetBool(CItemResource::kConstantEmitSounds))
        return;
    m_emitTimer -= ItemFrameTime();
    if (m_emitTimer > 0.0f)
        return;
    // Resets to one second rather than adding to the remainder, so a long frame does not cause
    // catch-up sounds.
    m_emitTimer = 1.0f;
    if (CItemOwner* owner = GetOwner())
        owner->MakeSound(kSoundPresence, m_position);
}

void CVehicleItem::Update() {
    CItem::Update();
    CHunterAgent* rider = Rider();
    CFPSBody* body = CarryingBody();
    if (body) {
        const float top = TopSpeed();
        // For example, speed 10 with top speed 40 gives load 0.25. Faster than the top speed
        // clamps to 1, and no top speed gives 0.
        m_load = top > 0.0f ? std::clamp(body->GetSpeed() / top, 0.0f, 1.0f) : 0.0f;
        // rider is used unchecked, relying on CarryingBody giving a body only while he rides.
        const uint32_t flags = rider->GetMovementFlags();
        // Steering is 0 for left, 1 for right and 2 for none, with left winning when both are
        // held. Drive is 1 for forward, 0 for back and 2 for none, with forward winning.
        m_steering =
            flags & CHunterAgent::kFlagLeft ? 0 : (flags & CHunterAgent::kFlagRight ? 1 : 2);
        m_drive =
            flags & CHunterAgent::kFlagForward ? 1 : (flags & CHunterAgent::kFlagBackward ? 0 : 2);
        StepHeading(body->GetHeading());
        EmitPresence();
    } else {
        m_load = 0.0f;
    }
    UpdateGround();
    AnimateObject();
    mat3 frame;
    AnglesDegToUVN(0.0f, -GetHeading(), 0.0f, &frame);
    // frame.n is the heading's forward axis. Moving faster than 1 with velocity not pointing
    // forward (dot ≤ 0) counts as reversing.
    m_reversing =
        body && body->GetSpeed() > 1.0f && Vec3Dot(body->GetVelocity(), frame.n) <= 0.0f ? 1 : 0;
    // The steering amount aims at 0 for left, 1 for right and 0.5 for straight. It moves by a step
    // of frame time × 5, so at a 0.02 s frame the step is 0.1 and centre to full left takes 5
    // frames.
    const float target = m_steering == 0 ? 0.0f : (m_steering == 1 ? 1.0f : 0.5f);
    UpdateEngineSound();
    m_steeringAmount = ApproachValue(m_steeringAmount, target, ItemFrameTime() * 5.0f);
}

void CVehicleItem::AnimateObject() {
    C3DObject* object = GetWorldObject();
    CWorldServices* world = ItemWorld();
    if (!object || !world)
        return;
    // The view test uses a sphere of the scaled bounding radius plus 10 at the object's world
    // position. The result goes to the animation update in both flag slots.
    const float reach = object->GetBoundingRadius() * object->GetScale() + 10.0f;
    m_visible = world->IsSphereInView(object->GetWorldPosition(), reach) ? 1 : 0;
    if (C3DAnim* anim = GetAnimation())
        anim->Update(object, ItemFrameTime(), m_visible, m_visible, 1);
}
