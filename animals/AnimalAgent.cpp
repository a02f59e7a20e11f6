/*
 * Runs one animal agent. Init finds the animal's profile resource by name, derives gender, model
 * scale and quality from the creation data, and then builds the status, model, skin, antlers,
 * animations, gaits, body and behaviour in that order, stopping at the first failure. Done
 * releases what Init made and clears every link. Other agents reported by the peer are kept as raw
 * pointers (group mates, leader, level agent, local hunter), and each one is cleared when that
 * agent is removed. FillStatus packs move mode, alert, death and hit state into the shared status,
 * ApplyStatus unpacks it on copies, and HandleMessages applies kill, hit and dropping events on
 * copies that are not local.
 */
#include "animals/AnimalAgent.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalHunter.h"
#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "animals/AnimalSkin.h"
#include "animals/Antler.h"
#include "common/ExactCast.h"
#include "common/ProgramContext.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "model/3DAnim.h"
#include "world/HitMarksBehavior.h"
#include "world/LevelAgent.h"

CAnimalAgent::CAnimalAgent(CLocalPeer* peer) : CMovableAgent(peer) {}

// The qualified call runs this class's Done, which ends by running CMovableAgent::Done.
CAnimalAgent::~CAnimalAgent() {
    CAnimalAgent::Done();
}

const char* CAnimalAgent::GetName() const {
    // Until Init has found the resource, or when it failed to, the base name is reported.
    return m_resource ? m_resource->GetName() : CMovableAgent::GetName();
}

const CAnimalInitData* CAnimalAgent::GetAnimalData() const {
    return dynamic_cast<const CAnimalInitData*>(GetInitData());
}

C3DObject* CAnimalAgent::GetObject() const {
    // Falls back to the agent context when the cached frame holds none. An id of -1 always yields
    // null.
    CWorldServices* world = m_frame.context ? m_frame.context->GetWorldServices() : nullptr;
    if (!world) {
        CAgentContext* context = GetAgentContext();
        world = context ? context->GetWorldServices() : nullptr;
    }
    return world && m_objectId >= 0 ? world->GetObject(m_objectId) : nullptr;
}

void CAnimalAgent::LogError(const char* format, ...) const {
    CLog* log = GetGameLog();
    if (!log)
        return;
    // vsnprintf cuts lines longer than 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    log->Error("%s", line);
}

void CAnimalAgent::LogSense(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    LogSenseLine(true, format, args);
    va_end(args);
}

// When named is set, the line is prefixed with species, gender name and agent index. m_gender can
// index the name table because Init clamps it to 0..2. Nothing is logged unless the senses tweak
// is on.
void CAnimalAgent::LogSenseLine(bool named, const char* format, va_list args) const {
    CLog* log = GetGameLog();
    if (!log || !m_frame.Tweak(CGlobalsResource::kLogAnimalSenses))
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (named)
        log->Debug("*** %s_%s(%d) %s", GetName(), kAnimalGenderNames[m_gender], GetRef().index,
                   text);
    else
        log->Debug("%s", text);
}

// ---- Init

int CAnimalAgent::Init(const CSerializable* initData, int isLocal) {
    // RefreshFrame must come first because the database lookup below reads m_frame.host.
    RefreshFrame();
    const auto* data = dynamic_cast<const CAnimalInitData*>(initData);
    CDatabase* database = m_frame.host ? m_frame.host->GetDatabase() : nullptr;
    // data is null when initData is not animal creation data.
    const char* name = data ? data->Name.c_str() : "";
    m_resource = database ? dynamic_cast<CAnimalResource*>(database->Find(kProfileAnimals, name))
                          : nullptr;
    if (!m_resource) {
        LogError("*** \"CAnimalResource\" named \"%s\" not found!!!", name);
        return 0;
    }
    // Gender is clamped to 0..2 because it indexes the per-gender scales, models and names.
    m_gender = std::clamp<int32_t>(data->Value1, 0, 2);
    // A NaN size factor becomes 0, the smallest size. For example, f = 0.5 with scales 0.8 and 1.2
    // gives a model scale of 1.0.
    const float f = std::isfinite(data->Value4) ? std::clamp(data->Value4, 0.0f, 1.0f) : 0.0f;
    const AnimalSize& size = m_resource->Size();
    m_modelScale = size.MinModelScale[m_gender] +
                   f * (size.MaxModelScale[m_gender] - size.MinModelScale[m_gender]);
    // A zero scale is refused here because the inverse below would become infinite.
    if (m_modelScale == 0.0f || !std::isfinite(m_modelScale)) {
        LogError("*** Animal \"%s\" using void model scale!!!", GetName());
        return 0;
    }
    m_invModelScale = 1.0f / m_modelScale;
    // Larger animals play their animations slower: a scale of 2 gives a speed factor of 0.5.
    m_animSpeedFactor = m_invModelScale;
    // lround rounds halves away from zero. f = 0.5 gives lround(1.5) = 2, f = 0.1 gives 0, and f =
    // 1 gives 3.
    m_quality = std::clamp(static_cast<int32_t>(std::lround(f * 3.0f)), 0, 3);
    if (!CMovableAgent::Init(initData, isLocal)) {
        LogError("*** Error while calling \"CMoveableAgent::Init\"!!!");
        return 0;
    }
    std::unique_ptr<CAnimalStatus> status = CreateStatus();
    if (!status) {
        LogError("*** Could not create animal status!!!");
        return 0;
    }
    SetOwnStatus(std::move(status));
    if (!m_resource->LoadResources(nullptr)) {
        LogError("*** Error while loading animal resource data \"%s\"!!!", GetName());
        return 0;
    }
    // Each step logs its own failure. InitSkin and InitAntler work on the object that InitModel
    // made.
    if (!InitModel() || !InitSkin() || !InitAntler() || !InitAnimations())
        return 0;
    // The gaits are built only after the animations, because Build asks whether each animation has
    // loaded.
    if (!CheckAnimations()) {
        LogError("*** Not enough move animations to init animal \"%s\"!!!", GetName());
        return 0;
    }
    if (!CreateBody(kBodySimpleMover, 1)) {
        LogError("*** Error while calling \"CMovableAgent::CreateBody\"!!!");
        return 0;
    }
    // Done clears this cached body pointer.
    m_body = GetBody();
    if (!InitBehavior()) {
        LogError("*** Error while calling \"CAnimalAgent::InitBehavior\"!!!");
        return 0;
    }
    AddFootstepEvents();
    InitBonesAndZones();
    UpdateGroundOrientation();
    return 1;
}

// Makes the 3D object of the gender's model, with the hit marks it keeps (the
// default count), and the swimming offset of its "@water" helper.
int CAnimalAgent::InitModel() {
    // An empty model list gives index -1, so no object is made and Init fails. Otherwise Value2 is
    // clamped into the list.
    const auto& models = m_resource->General().Models[m_gender];
    const CAnimalInitData* data = GetAnimalData();
    const int index = models.empty() ? -1 : std::clamp<int32_t>(data->Value2, 0,
                                                                 int32_t(models.size()) - 1);
    CWorldServices* world = m_frame.context->GetWorldServices();
    const char* file = index >= 0 ? models[size_t(index)].file.c_str() : "";
    mat3 frame;
    AnglesDegToUVN(0.0f, data->Heading, 0.0f, &frame);
    m_objectId = world && index >= 0 ? world->CreateObject(file, vec3(data->X, 0.0f, data->Z), frame)
                                     : -1;
    C3DObject* object = GetObject();
    if (!object) {
        // The id is reset so that Done does not release an object this agent never got.
        m_objectId = -1;
        LogError("*** Could not create animal object \"%s\"!!!", file);
        return 0;
    }
    object->SetScale(m_modelScale);
    AttachHitMarksBehavior(*world, object, -1);
    C3DHelper water;
    // Placement is reset to the origin and identity before the helper is read, so the world
    // placement does not offset the helper's position.
    object->SetPosition(vec3());
    object->SetOrientation(mat3());
    if (object->GetHelper("@water", &water))
        m_swimOffset = water.position.y - object->GetLowestPoint() * m_modelScale;
    return 1;
}

// Gives the materials of the model the skin of the creation data.
int CAnimalAgent::InitSkin() {
    // A missing skin or object is not an error, and Init goes on with the model's own materials.
    const AnimalSkin* skin = m_resource->GetSkin(GetAnimalData()->Value3);
    C3DObject* object = GetObject();
    if (!skin || !object)
        return 1;
    const AnimalSkinCount applied = ApplyAnimalSkin(*object, skin->texture, skin->alpha);
    const int colour = applied.colour, alpha = applied.alpha;
    const int model = GetAnimalData()->Value2;
    // There is one pattern per material kind. A kind whose applied count is zero is logged, and a
    // nonzero count yields null and is skipped. This is debug only and never fails Init.
    for (const char* pattern : {colour ? nullptr : "*1.tex", alpha ? nullptr : "*1_a.tex"})
        if (pattern)
            if (CLog* log = GetGameLog())
                log->Debug("*** Could not found skin material \"%s\" on model %d (%s) for animal "
                           "\"%s\" creation",
                           pattern, model, object->GetName(), GetName());
    return 1;
}

int CAnimalAgent::InitAntler() {
    const AntlerLevelParams& params = m_resource->GetAntlerParams(m_frame.gameplayLevel);
    // Antlers are built only for gender 0, and only when the gameplay level's main beam scale
    // minimum is nonzero.
    if (params.MainBeamScale.min == 0.0f || m_gender != 0)
        return 1;
    m_antler = std::make_unique<CAntler>(m_frame.context->GetWorldServices());
    // Value5 of the creation data is the seed, so the same data rebuilds the same antlers at the
    // same level.
    if (!BuildAntler(*m_antler, GetAnimalData()->Value5, m_frame.gameplayLevel)) {
        // A failed build is dropped so that no half-made antler stays attached.
        m_antler.reset();
        LogError("*** Could not create animal antlers of animal \"%s\"", GetName());
        return 0;
    }
    return 1;
}

// The animation controller of the gender's model set, and the states of the
// animations and morph targets found once by their paths.
int CAnimalAgent::InitAnimations() {
    m_anim = std::make_unique<C3DAnim>(m_resource->GetModel(m_gender));
    if (!m_anim->Init()) {
        LogError("*** Could not init \"C3DAnim\" of animal \"%s\"!!!", GetName());
        return 0;
    }
    // Animations that are missing leave null entries. CheckAnimations and RequireAnimation decide
    // which absences matter.
    for (int a = 0; a < kAnimCount; ++a)
        m_boneAnims[a] =
            m_anim->FindAnimationByName(m_resource->GetAnimationPath(m_gender, a).c_str());
    for (int m = 0; m < kMorphCount; ++m)
        m_morphs[m] =
            m_anim->FindAnimationByName(m_resource->GetMorphTargetPath(m_gender, m).c_str());
    return 1;
}

// An index outside 0..kAnimCount-1 yields null, which counts as a missing animation.
AnimState* CAnimalAgent::AnimationState(int animation) const {
    return animation >= 0 && animation < kAnimCount ? m_boneAnims[animation] : nullptr;
}

int CAnimalAgent::CheckAnimations() {
    // The gait table is built from the profile and the model scale. Only animations present in
    // m_boneAnims may take part.
    const CAnimalGaits::Result result = m_gaits.Build(
        *m_resource, m_gender, m_modelScale,
        [this](int animation) { return AnimationState(animation) != nullptr; });
    switch (result) {
    case CAnimalGaits::kBuilt:
        return 1;
    case CAnimalGaits::kNoGait:
        LogError("*** Animal \"%s\" doesn't have enough animations!!!", GetName());
        return 0;
    case CAnimalGaits::kNoStopFirst:
        LogError("*** Animal \"%s\" doesn't have the STOP animation!!! (%s)", GetName(),
                 "still.skl");
        return 0;
    case CAnimalGaits::kStopNotDeclared:
        LogError("*** Animal \"%s\" doesn't have %s animation, which is required!!!", GetName(),
                 "STOP");
        return 0;
    // Any other result counts as failure, with nothing logged.
    default:
        return 0;
    }
}

bool CAnimalAgent::RequireAnimation(int animation, const char* name) {
    if (AnimationState(animation))
        return true;
    LogError("*** Animal \"%s\" doesn't have %s animation, which is required!!!", GetName(), name);
    return false;
}

bool CAnimalAgent::RequireVelocity(int velocityType, const char* name) {
    const float velocity = m_resource->Physics().Velocity[velocityType];
    // A zero or non-finite velocity counts as undefined. A negative one passes.
    if (velocity != 0.0f && std::isfinite(velocity))
        return true;
    LogError("*** Animal \"%s\" doesn't have defined a valid %s velocity, which is required!!!",
             GetName(), name);
    return false;
}

// The footstep frames of the profile become frame events of each loaded
// animation: footsteps carry the animation's index, dust -1, breath -2.
void CAnimalAgent::AddFootstepEvents() {
    const AnimalTracks& tracks = m_resource->Tracks();
    for (int a = 0; a < kAnimCount; ++a) {
        AnimState* state = m_boneAnims[a];
        if (!state)
            continue;
        for (int frame : tracks.FootstepFrames[a]) state->events.push_back({float(frame), a});
        for (int frame : tracks.DustFXFrames[a]) state->events.push_back({float(frame), -1});
        for (int frame : tracks.BreathFrames[a]) state->events.push_back({float(frame), -2});
    }
}

// Bones by skeleton area, the kill-zone meshes and the helpers: found by name
// once here, never in a frame.
void CAnimalAgent::InitBonesAndZones() {
    C3DObject* object = GetObject();
    if (!object)
        return;
    CSkeletonController* skeleton = object->GetSkeletonController(0);
    const AnimalSkeleton& bones = m_resource->Skeleton();
    for (int area = 0; area < kSkeletonAreaCount; ++area) {
        m_bones[area] = -1;
        // An area without bone names, or an object without a skeleton, keeps -1 silently. Only a
        // named bone that cannot be found is logged.
        if (bones.Bones[area].empty() || !skeleton)
            continue;
        const std::string& bone = bones.Bones[area].front();
        m_bones[area] = skeleton->FindBone(bone.c_str());
        if (m_bones[area] < 0)
            LogError("*** Animal bone not found!!! (%s -> %s)", GetName(), bone.c_str());
    }
    auto bonesOf = [skeleton](const std::vector<std::string>& names, std::vector<int32_t>* out) {
        out->clear();
        // Each name yields exactly one entry, -1 when the bone is missing, so every list keeps the
        // profile's order and length.
        for (const std::string& name : names) out->push_back(skeleton ? skeleton->FindBone(name.c_str()) : -1);
    };
    std::vector<int32_t> head, tail, spine;
    bonesOf(bones.HeadMoveBones, &head);
    bonesOf(bones.TailMoveBones, &tail);
    bonesOf(bones.SpineMoveBones, &spine);
    m_bodyLanguage.SetBones(std::move(head), std::move(tail), std::move(spine));
    for (int mesh = 0; mesh < object->GetMeshCount(); ++mesh)
        for (int m = 0; m < object->GetMaterialCount(mesh); ++m) {
            const char* material = object->GetMaterialName(mesh, m);
            // The match is a case-insensitive substring test. Primary is tested first, so a
            // material naming both counts as primary. A mesh is pushed once for every matching
            // material it has.
            if (material && strcasestr(material, "@Prim_KillZone"))
                m_primaryZoneMeshes.push_back(mesh);
            else if (material && strcasestr(material, "@Sec_KillZone"))
                m_secondaryZoneMeshes.push_back(mesh);
        }
    m_marks.FindHelpers(*object);
}

int CAnimalAgent::FindBone(int area) const {
    return area >= 0 && area < kSkeletonAreaCount ? m_bones[area] : -1;
}

int CAnimalAgent::BuildAntler(CAntler& antler, uint32_t seed, int gameplayLevel) {
    return antler.Create(&m_resource->GetAntlerPieces(), GetObject(), seed, gameplayLevel);
}

// ---- Done

void CAnimalAgent::Done() {
    // Without a world, the object is not released, but the id is still reset and the local state
    // is cleared.
    CAgentContext* context = GetAgentContext();
    CWorldServices* world = context ? context->GetWorldServices() : nullptr;
    m_marks.Release(world);
    m_steering.ReleaseDebugRays(world);
    if (world && m_objectId >= 0)
        world->ReleaseObject(m_objectId);
    m_objectId = -1;
    m_antler.reset();
    // The state pointers are nulled before m_anim is reset, so no entry outlives the controller
    // they were found in.
    std::fill(std::begin(m_boneAnims), std::end(m_boneAnims), nullptr);
    std::fill(std::begin(m_morphs), std::end(m_morphs), nullptr);
    m_anim.reset();
    m_senses.Clear();
    m_mates.clear();
    m_groupLeader = nullptr;
    m_levelAgent = nullptr;
    m_localHunter = nullptr;
    m_localHunterAgent = nullptr;
    m_body = nullptr;
    // The base Done runs last, after everything this class made is gone.
    CMovableAgent::Done();
}

std::unique_ptr<CAnimalStatus> CAnimalAgent::CreateStatus() {
    return std::make_unique<CAnimalStatus>();
}

// ---- body

void CAnimalAgent::FillBodyParameters(CFPSBody* body) {
    if (auto* mover = dynamic_cast<CFPSSimpleMover*>(body); mover && m_resource) {
        const AnimalPhysics& physics = m_resource->Physics();
        CFPSSimpleMoverParams& p = mover->Params();
        // Profile sizes are multiplied by 10 and by the model scale, with a floor of 1. For
        // example, radius 0.5 at scale 1.2 gives 6.
        p.Radius = std::max(physics.BodyRadius * 10.0f * m_modelScale, 1.0f);
        p.HeightOffset = std::max(physics.BodyHeight * 10.0f * m_modelScale, 1.0f);
        // The gaits' top speed is used, with a floor of 1.
        p.SpeedLimit = std::max(m_gaits.GetTopSpeed(), 1.0f);
        // Non-positive profile values fall back to fixed defaults: acceleration 10 and friction 6.
        p.Acceleration = physics.Acceleration > 0.0f ? physics.Acceleration : 10.0f;
        p.Friction = physics.Friction > 0.0f ? physics.Friction : 6.0f;
    }
    CMovableAgent::FillBodyParameters(body);
}

vec3 CAnimalAgent::BodyPosition() const {
    CFPSBody* body = Body();
    return body ? body->GetPosition() : vec3();
}

float CAnimalAgent::BodySpeed() const {
    CFPSBody* body = Body();
    return body ? body->GetSpeed() : 0.0f;
}

float CAnimalAgent::BodyHeading() const {
    CFPSBody* body = Body();
    return body ? body->GetHeading() : 0.0f;
}

// ---- gait, group

void CAnimalAgent::SetGroupReference(const CObjectRef& ref) {
    // Setting a group reference makes this animal a follower, so leadership is cleared.
    m_groupRef = ref;
    m_leadsGroup = 0;
}

CObjectRef CAnimalAgent::GetGroupReference() const {
    // A leader reports its own ref. Leader and followers therefore compare equal in the group
    // checks below.
    return m_leadsGroup ? GetRef() : m_groupRef;
}

const SeasonBehavior& CAnimalAgent::Behavior() const {
    return m_resource->Behavior(m_frame.season);
}

float CAnimalAgent::GetChannel(int channel) const {
    return channel >= 0 && channel < kChannelCount ? m_animEvents[channel] : 0.0f;
}

// ---- the other agents, as the peer tells of them

void CAnimalAgent::SenseTargetAdd(CAgent* agent) {
    // Null and this agent itself are ignored.
    if (!agent || agent == this)
        return;
    if (auto* level = dynamic_cast<CLevelAgent*>(agent)) {
        m_levelAgent = level;
        return;
    }
    if (auto* animal = dynamic_cast<CAnimalAgent*>(agent)) {
        const CObjectRef group = GetGroupReference();
        // Membership needs a valid group reference. The find keeps an agent from being listed
        // twice.
        if (group.IsValid() && animal->GetGroupReference() == group &&
            std::find(m_mates.begin(), m_mates.end(), animal) == m_mates.end())
            m_mates.push_back(animal);
        if (group.IsValid() && animal->GetRef() == group)
            m_groupLeader = animal;
        return;
    }
    auto* movable = dynamic_cast<CMovableAgent*>(agent);
    // Only non-spectator agents of the movable type become sense targets. Animals have already
    // returned above, so they never become targets.
    if (!movable || agent->GetType(1) != kAgentMovable || agent->IsSpectator())
        return;
    m_senses.AddTarget(movable, dynamic_cast<CAnimalHunter*>(agent));
    // Only a local hunter is kept as m_localHunter, together with its agent pointer.
    if (auto* hunter = dynamic_cast<CAnimalHunter*>(agent); hunter && agent->IsLocal()) {
        m_localHunter = hunter;
        m_localHunterAgent = agent;
    }
}

void CAnimalAgent::SenseTargetRemove(CAgent* agent) {
    if (!agent)
        return;
    // Every raw pointer that could refer to the agent is cleared here, so none kept by this agent
    // outlives the agent's removal.
    m_senses.RemoveTarget(agent);
    m_mates.erase(std::remove(m_mates.begin(), m_mates.end(), agent), m_mates.end());
    if (m_groupLeader == agent)
        m_groupLeader = nullptr;
    if (m_levelAgent == agent)
        m_levelAgent = nullptr;
    if (m_localHunterAgent == agent) {
        m_localHunterAgent = nullptr;
        m_localHunter = nullptr;
    }
}

void CAnimalAgent::CollectAgents(std::vector<CAgent*>* out) const {
    if (CLevelAgentHost* host = GetLevelAgentHost())
        host->GetAgents(out);
}

CAgent* CAnimalAgent::FindAgent(const CObjectRef& ref) const {
    // An invalid ref returns null without collecting any agents.
    if (!ref.IsValid())
        return nullptr;
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    // This is a linear search over every agent the host lists, on each call.
    for (CAgent* a : agents)
        if (a->GetRef() == ref)
            return a;
    return nullptr;
}

void CAnimalAgent::RefreshGroupLinks() {
    // The links are rebuilt from scratch, so stale mates and leaders are dropped first.
    m_mates.clear();
    m_groupLeader = nullptr;
    const CObjectRef group = GetGroupReference();
    if (!group.IsValid())
        return;
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    for (CAgent* a : agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(a);
        // This animal is skipped, so it is never its own mate or leader.
        if (!animal || animal == this)
            continue;
        if (animal->GetGroupReference() == group)
            m_mates.push_back(animal);
        if (animal->GetRef() == group)
            m_groupLeader = animal;
    }
}

// Every animal whose group reference equals this one's ref loses its group. That includes this
// animal when it leads, and it is cleared again below in any case.
void CAnimalAgent::ReleaseFollowers() {
    const CObjectRef own = GetRef();
    if (!own.IsValid())
        return;
    std::vector<CAgent*> agents;
    CollectAgents(&agents);
    for (CAgent* a : agents) {
        auto* animal = dynamic_cast<CAnimalAgent*>(a);
        if (!animal || animal->GetGroupReference() != own)
            continue;
        animal->m_groupRef = CObjectRef();
        animal->m_leadsGroup = 0;
        animal->m_groupLeader = nullptr;
        animal->m_mates.clear();
    }
    m_leadsGroup = 0;
    m_groupRef = CObjectRef();
    m_groupLeader = nullptr;
    m_mates.clear();
}

// ---- status and events

void CAnimalAgent::FillStatus() {
    CMovableAgent::FillStatus();
    // When there is no animal status, only the base fill applies.
    auto* status = m_animalStatus(GetStatus());
    if (!status)
        return;
    status->Code = m_steering.GetMoveMode();
    // The vector is zero when the animal is not alerted.
    status->Vector = m_bodyLanguage.IsAlerted() ? m_bodyLanguage.GetAlertPosition() : vec3();
    status->Fraction = m_wounds.GetDeathBlend();
    status->Mode = m_wounds.GetHitReaction();
    // The low six bits are cleared and set anew, and bits above them keep their value. At most one
    // death flag is set, in the order primary, secondary, out.
    uint32_t flags = status->Flags & ~0x3Fu;
    if (m_wounds.GetDeathAnimation() == kAnimDiePri)
        flags |= kStatusDiePri;
    else if (m_wounds.GetDeathAnimation() == kAnimDieSec)
        flags |= kStatusDieSec;
    else if (m_wounds.GetDeathAnimation() == kAnimDieOut)
        flags |= kStatusDieOut;
    if (m_bodyLanguage.IsAlerted())
        flags |= kStatusAlerted;
    if (m_bodyLanguage.IsSmelling())
        flags |= kStatusSmelling;
    if (m_wounds.HitMarksChanged())
        flags |= kStatusHitMarks;
    status->Flags = flags;
}

void CAnimalAgent::ApplyStatus() {
    CMovableAgent::ApplyStatus();
    auto* status = m_animalStatus(GetStatus());
    if (!status)
        return;
    // The peer's move mode is clamped to the gaits built here.
    m_steering.SetMoveMode(m_gaits.Clamp(status->Code));
    // A non-finite alert vector is ignored. The stimulus position is taken only while the alert
    // level is still 0.
    if (IsFiniteVector(status->Vector)) {
        m_bodyLanguage.SetAlertPosition(status->Vector);
        if (m_bodyLanguage.GetAlertLevel() == 0.0f)
            m_senses.SetStimulusPosition(status->Vector);
    }
    m_bodyLanguage.TakeSmelling((status->Flags & kStatusSmelling) != 0);
    m_wounds.TakeStatus(status->Fraction, status->Mode, (status->Flags & kStatusHitMarks) ? 1 : 0);
    m_bodyLanguage.SetAlerted((status->Flags & kStatusAlerted) ? 1 : 0);
    // A copy that is already dead takes no second death.
    if (m_wounds.IsDead())
        return;
    // Primary wins when both die flags are set. Out applies only when neither is set.
    if (status->Flags & (kStatusDiePri | kStatusDieSec)) {
        m_wounds.SetDeathAnimation((status->Flags & kStatusDiePri) ? kAnimDiePri : kAnimDieSec);
        Die();
    } else if (status->Flags & kStatusDieOut) {
        m_wounds.SetDeathAnimation(kAnimDieOut);
        Die();
    }
}

void CAnimalAgent::HandleMessages() {
    // The events this agent's copy received are posted on it by the peer; the
    // authority's own events are for the other peers.
    if (IsLocal())
        return;
    for (int i = 0; i < GetEventCount(); ++i) {
        const auto* event = dynamic_cast<const CAnimalEvent*>(GetEvent(i));
        if (!event)
            continue;
        if (event->SubKind == kEventKilled) {
            // A kill is applied only when the agent its Ref names is known here. A Byte1 of 255
            // means no bone and becomes -1.
            if (FindAgent(event->Ref))
                m_wounds.TakeKill(event->Ref, event->Byte1 == 255 ? -1 : event->Byte1, event->Value,
                                  event->Byte2 ? 1 : 0, event->Byte3);
        } else if (event->SubKind == kEventHit) {
            HitMark mark;
            mark.weaponName = event->Text;
            // The zone index goes through ZoneOrOut before use.
            mark.zone = CAnimalWounds::ZoneOrOut(event->Index);
            mark.localPoint = event->Vector1;
            mark.localDirection = event->Vector2;
            // 255 stands for no bone and becomes -1, as with kills.
            mark.bone = event->Byte1 == 255 ? -1 : event->Byte1;
            m_wounds.TakeHit(mark);
            ShowHitMark(mark);
        } else if (event->SubKind == kEventDropping) {
            // Droppings start with the event's Index.
            m_marks.StartDroppings(event->Index);
        }
    }
}
