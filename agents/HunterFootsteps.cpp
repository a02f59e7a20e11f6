/*
 * Plays one step of the hunter: an animal-audible sound at the feet, scaled down by a stealth
 * term, and then, except on a dedicated server, a ground-specific sound file plus, now and then, a
 * foot mark. The ground type comes from a short downward scene ray that skips the hunter's own
 * models. Marks alternate between the right and the left foot, and each foot's mark layer is
 * loaded on first use and kept until Release.
 */
#include "agents/HunterFootsteps.h"

#include <cstdio>

#include "agents/AgentContext.h"
#include "agents/FPSBody.h"
#include "agents/HunterHost.h"
#include "agents/HunterModels.h"
#include "agents/HunterMotion.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTuning.h"
#include "agents/LevelGround.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/SoundHelpers.h"
#include "engine/core/Util.h"
#include "engine/world/Level.h"
#include "engine/world/Model.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {

// The ray that finds what the feet stand on starts this far above them and ends this
// far below (the level's own test counts 2 units above the ground as ground).
constexpr float kProbeAbove = 1.0f;
constexpr float kProbeBelow = 2.0f;

// Null when there is no agent context; callers then skip loading, releasing and querying.
CWorldServices* FootstepsWorld() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetWorldServices() : nullptr;
}

}  // namespace

const char* const CHunterFootsteps::kGroundNames[kGroundCount] = {"GRASS", "SAND", "GRAVEL", "ROCK",
                                                                  "WATER", "SNOW", "WOOD"};

CHunterFootsteps::~CHunterFootsteps() {
    Release();
}

// A layer is released only when it was loaded and a world exists, but it is always reset to -1, so
// a second Release (the destructor calls it too) does nothing and Layer loads it again.
void CHunterFootsteps::Release() {
    CWorldServices* world = FootstepsWorld();
    for (int32_t& layer : m_layers) {
        if (layer >= 0 && world)
            world->ReleaseResource(layer);
        layer = -1;
    }
}

// Substring match in table order, so the earlier name wins: "ROCK SAND" gives SAND (1), not ROCK
// (3). Null text gives 0.
int CHunterFootsteps::GroundFromProperty(const char* text) {
    for (int i = 0; text && i < kGroundCount; ++i)
        if (stristr(text, kGroundNames[i]))
            return i;
    return 0;
}

// An out-of-range ground, such as -1, drops the ground name: "Walk", ground 2, digit 3 gives the
// folder + "WalkGRAVEL3.wav"; ground -1 gives "Walk3.wav".
void CHunterFootsteps::FileName(char* out, int size, const char* baseName, int ground, int digit) {
    const char* groundName = ground >= 0 && ground < kGroundCount ? kGroundNames[ground] : "";
    std::snprintf(out, static_cast<size_t>(size), "%s%s%s%d.wav", kFolder, baseName ? baseName : "",
                  groundName, digit);
}

int CHunterFootsteps::GroundTypeAt(const vec3& feet) const {
    CHunterHost* host = GetHunterHost();
    CLevelGround* ground = host ? host->GetLevelGround() : nullptr;
    CWorldServices* world = FootstepsWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    if (!ground || !ground->HasPlayableLevel() || !query || !IsFiniteVector(feet))
        return kNoGround;
    // The query is reset and the hands and body objects are ignored, so the ray cannot stop on the
    // hunter himself.
    query->Reset();
    query->SetMode(1);
    query->SetScene(ground->GetGroundSceneId());
    query->IgnoreObject(m_models.GetFirstPersonObject());
    query->IgnoreObject(m_models.GetThirdPersonObject());
    if (!query->TestSegment(feet + vec3(0.0f, kProbeAbove, 0.0f),
                            feet - vec3(0.0f, kProbeBelow, 0.0f)))
        return kNoGround;  // standing on nothing
    const CSceneHit& hit = query->GetHit();
    // An object hit uses the model's property first and otherwise the level's type, which may be
    // kNoGround (silence). A terrain hit of no type falls back to 0 instead.
    if (hit.type == kHitObject) {
        const C3DObject* object = world->GetObject(hit.objectId);
        const CModel* model = object ? object->GetModel() : nullptr;
        if (const char* text = model ? model->GetProperty("@footsteps") : nullptr)
            return GroundFromProperty(text);
        return ground->GetGroundTypeAt(feet);
    }
    const int type = ground->GetGroundTypeAt(feet);
    return type == kNoGround ? 0 : type;
}

bool CHunterFootsteps::PlayFootstep(const char* baseName, int variants, int useGround, int sound,
                                    float loudness) {
    CFPSBody* body = m_self.Body();
    // Returns true while in a holder or without a body, so a step there counts as nothing to play.
    if (m_seat.GetHolder() || !body)
        return true;
    const vec3 feet = body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f);
    // Loudness is scaled by 1 - stealth, e.g. Skill(1) 0.5 and SkillTuning(6) 0.4 give 0.2, so 80%
    // of the radius. Non-finite loudness becomes 0.
    const float stealth = m_tuning.Skill(1) * m_tuning.SkillTuning(6);
    m_self.PlaySoundAt(sound, feet, FiniteOr(loudness, 0.0f) * (1.0f - stealth));
    if (HunterRunMode() == RunModeDedicated)
        return true;
    const int ground = GroundTypeAt(feet);
    if (ground == kNoGround)
        return true;
    const float moveAmount = m_motion.GetMoveAmount();
    // No mark while prone or standing still (move amount at most 0.001).
    if (m_motion.GetStance() != CHunterTuning::kProne && moveAmount > 0.001f)
        LeaveMark(feet);
    CRandom& random = GetGlobalRandom();
    // The digit is NextMod(variants) + 1, and 1 when variants is 0 or negative.
    const int digit = variants > 0 ? random.NextMod(variants) + 1 : 1;
    char file[260];
    FileName(file, sizeof(file), baseName, useGround ? ground : -1, digit);
    // Volume runs from 0.5 when still to 1.0 at a move amount of 1; pitch is 0.9 plus a fifth of
    // NextFloat.
    const float pitch = 0.9f + random.NextFloat() * 0.2f;
    return PlaySound3D(file, feet, moveAmount * 0.5f + 0.5f, pitch) >= 0;
}

// The player's own hunter tracks: the better its tracking, the more marks every
// hunter leaves for it to see (without an own hunter, marks are left as if at best).
void CHunterFootsteps::LeaveMark(const vec3& feet) {
    CHunterHost* host = GetHunterHost();
    CLevelGround* ground = host ? host->GetLevelGround() : nullptr;
    CFPSBody* body = m_self.Body();
    if (!ground || !body)
        return;
    const float tracking = LocalHunterTracking();
    // The chance is tracking * 0.5 + 0.25, e.g. 0.25 at tracking 0 and 0.75 at 1. The negated test
    // also leaves no mark when tracking is NaN.
    if (!(GetGlobalRandom().NextFloat() < tracking * 0.5f + 0.25f))
        return;
    mat3 frame;
    AnglesDegToUVN(0.0f, -body->GetHeading(), 0.0f, &frame);
    // The mark lies kMarkOffset along the heading's sideways axis, +2 for the right foot and -2
    // for the left. The layer is taken before m_side flips, so it matches the offset.
    const vec3 position = feet + frame.u * (kMarkOffset * static_cast<float>(m_side));
    const int layer = Layer(m_side);
    m_side = -m_side;
    ground->AddGroundMark(position, frame.n, kMarkSize, kMarkAngle, layer);
}

// Index 0 holds the right foot's layer and index 1 the left's. Without a world it stays -1 and -1
// is returned.
int CHunterFootsteps::Layer(int side) {
    int32_t& layer = m_layers[side > 0 ? 0 : 1];
    if (layer < 0) {
        if (CWorldServices* world = FootstepsWorld())
            layer = world->LoadResource(side > 0 ? kRightFootLayer : kLeftFootLayer);
    }
    return layer;
}
