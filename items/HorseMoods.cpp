// The horse's moods (whinny, sniff, blink, tail), its swaying bones, and what its
// gaits leave behind: hoof sounds and marks, dust and breath.
#include <algorithm>
#include <cmath>
#include <string>

#include "agents/AgentContext.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterHost.h"
#include "animals/AnimalFrame.h"
#include "common/Geometry.h"
#include "common/ProgramContext.h"
#include "common/Rounding.h"
#include "common/SoundHelpers.h"
#include "data/GlobalsResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "items/HorseItem.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"
#include "world/LevelAgent.h"
#include "world/PlayableLevel.h"
#include "world/TimedEffect.h"

namespace {

// For channels marked true, UpdateMoods stores 1 only on a frame when the signal changed sign and
// 0 otherwise. The other channels pass their smooth value straight through.
constexpr bool kTriggers[CHorseItem::kChannelCount] = {
    false, false, false, true, true, true, true, true, false, false, false, false, false};
// Indexed by the level's ground type. PlayFootstep maps types outside 0..6 to index 0.
const char* const kGroundNames[7] = {"GRASS", "SAND", "GRAVEL", "ROCK", "WATER", "SNOW", "WOOD"};
constexpr float kEffectSeconds = 2.0f;
// The size and angle given to every hoof mark.
constexpr float kMarkSize = 1.0f;
constexpr float kMarkAngle = 180.0f;

// Starts an effect at a point that goes when its time is up; null when it could
// not be made.
C3DObject* StartEffect(const char* file, const vec3& at) {
    CWorldServices* world = ItemWorld();
    const int id = world ? world->CreateObject(file, at, mat3()) : -1;
    C3DObject* effect = id >= 0 ? world->GetObject(id) : nullptr;
    if (effect)
        effect->SetBehavior(new CTimedEffect(*world, kEffectSeconds));
    return effect;
}

}  // namespace

// Logs when the sound is unknown, when there is no world object, or when playback fails.
void CHorseItem::PlayOnHorse(const char* file) {
    const std::string path = SoundPath(file);
    CSndfx* sndfx = GetGameSndfx();
    C3DObject* object = GetWorldObject();
    const int sound = sndfx ? sndfx->GetSoundId(path.c_str()) : -1;
    if (sound < 0 || !object || sndfx->Playback(sound, nullptr, object->GetId()) < 0)
        if (CLog* log = ItemLog())
            log->Error("OBJECT NOT FOUND! (%s)", path.c_str());
}

// Each channel is sampled at the match clock and its value or trigger stored in m_values.
void CHorseItem::UpdateMoods() {
    const float t = ItemMatchClock(), dt = ItemFrameTime();
    for (int i = 0; i < kChannelCount && i < static_cast<int>(m_channels.size()); ++i) {
        CNoiseChannel& channel = m_channels[static_cast<size_t>(i)];
        // Tail channels 10, 11 and 12 sample 0.2, 0.4 and 0.6 s in the past, so Tail1 to Tail3
        // follow one signal one after another.
        const float value = channel.Update(i >= 10 ? t - 0.2f * float(i - 9) : t);
        m_values[i] = kTriggers[i] ? (channel.signChanged ? 1.0f : 0.0f) : value;
    }
    // The moods run in a chain: a missing whinny skips the sniffs, blinks and tail requests, and a
    // missing sniff skips the blinks and tail requests.
    AnimState* whinny = Find("whinny.mtg");
    if (!whinny)
        return;
    // A whinny trigger restarts the whinny as a loop from frame 0 and holds it for kWhinnySeconds.
    if (m_values[4] != 0.0f) {
        whinny->mode = kAnimLoop;
        whinny->position = 0.0f;
        whinny->weight = 1.0f;
        whinny->speed = 30.0f;
        m_whinnyTimer = kWhinnySeconds;
        PlayOnHorse("whinny.wav");
    }
    UpdateWhinny(dt);
    AnimState* sniff = Find("smell.mtg");
    if (!sniff)
        return;
    // Sniffs start only when riderless or when the rider nearly stands. If NextFloat stays below
    // 1, this gives one or two: a draw of 0.7 gives int(2.4), which is 2.
    if (m_values[6] != 0.0f && (!IsOccupied() || RiderSpeed() < 0.1f))
        m_sniffs = static_cast<int32_t>(2.0f * ItemRandom().NextFloat() + 1.0f);
    // The timer starts below 0, so the first sniff plays at once. Each later one waits
    // kSniffSeconds. When the sniffs run out, the timer stays below 0.
    if (m_sniffs > 0 && m_sniffTimer < 0.0f) {
        sniff->mode = kAnimPlay;
        sniff->position = 0.0f;
        sniff->weight = 1.0f;
        sniff->speed = 20.0f;
        m_sniffTimer = kSniffSeconds;
        --m_sniffs;
        PlayOnHorse("smell.wav");
    } else if (m_sniffTimer >= 0.0f) {
        m_sniffTimer -= dt;
    }
    AnimState* blinks[2] = {Find("blink_l.mtg"), Find("blink_r.mtg")};
    if (!blinks[0] || !blinks[1])
        return;
    // Both eyes blink together on a trigger. Once a blink has played out and stopped, its weight
    // is set to 0.
    for (AnimState* blink : blinks) {
        if (m_values[5] != 0.0f) {
            blink->mode = kAnimPlay;
            blink->position = 0.0f;
            blink->weight = 1.0f;
            blink->speed = 30.0f;
        } else if (blink->mode == kAnimStopped) {
            blink->weight = 0.0f;
        }
    }
    const bool swishing = m_tails[0] && m_tails[1] &&
                          (m_tails[0]->mode != kAnimStopped || m_tails[1]->mode != kAnimStopped);
    // A swish is asked for only when both tails exist, neither is moving and no request is
    // waiting. Channel 8 picks the side: above 0 is left. Update runs UpdateGaits first, so the
    // request is taken next frame.
    if (m_values[3] != 0.0f && m_tails[0] && !swishing && m_tailRequest == 0)
        m_tailRequest = m_values[8] > 0.0f ? 1 : -1;
}

// The whinny loops while its timer runs. It is then switched to play once, so it ends at its last
// frame, and its weight is zeroed when it stops.
void CHorseItem::UpdateWhinny(float dt) {
    AnimState* whinny = Find("whinny.mtg");
    if (!whinny)
        return;
    if (m_whinnyTimer > 0.0f)
        m_whinnyTimer -= dt;
    else if (whinny->mode == kAnimLoop)
        whinny->mode = kAnimPlay;  // the whinny plays out to its end
    if (whinny->mode == kAnimStopped)
        whinny->weight = 0.0f;
}

// Turns the degree angles into a rotation and sets it as the bone's extra rotation on skeleton
// controller 0. It logs the bone name when there is no skeleton or the bone is not set.
void CHorseItem::TurnBone(const char* bone, const vec3& angles) {
    C3DObject* object = GetWorldObject();
    CSkeletonController* skeleton = object ? object->GetSkeletonController(0) : nullptr;
    mat3 rotation;
    AnglesDegToUVN(angles.x, angles.y, angles.z, &rotation);
    if (!skeleton || !skeleton->SetBoneExtraRotation(bone, rotation))
        if (CLog* log = ItemLog())
            log->Error("BONE NOT FOUND! (HORSE, BONE = %s)", bone);
}

// A rising heading turns the head towards -1 and a falling one towards +1.
void CHorseItem::UpdateBones() {
    const float d = GetHeading() - GetPreviousHeading();
    float direction = d == 0.0f ? 0.0f : (d > 0.0f ? -1.0f : 1.0f);
    // Example: a heading going from 359 to 1 gives a difference of -358. Flipping the sign matches
    // the real 2-degree turn.
    if (std::abs(FloatToInt(d)) > 180)
        direction = -direction;  // the heading wrapped
    if (m_reversing)
        direction = -direction;
    m_headTurn = ApproachValue(m_headTurn, direction, ItemFrameTime() * 5.0f);
    // The head turn is still smoothed while the horse is unseen; only the bones are skipped.
    if (!m_visible || !GetWorldObject())
        return;
    // The head and neck sway only while m_headTurn is not 0; otherwise both are set straight.
    const vec3 head =
        m_headTurn != 0.0f
            ? vec3(m_values[1] * 3.0f, m_values[0] * 3.0f + m_headTurn * 15.0f, m_values[2])
            : vec3();
    TurnBone("Neck1", head);
    TurnBone("Head", head);
    // Multiplying by the tail fade stills the tail bones mid-swish, while the swish animation
    // carries the tail.
    TurnBone("Tail", vec3(0.0f, m_values[9] * 40.0f * m_tailFade, 0.0f));
    static const char* const kTail[3] = {"Tail1", "Tail2", "Tail3"};
    for (int i = 0; i < 3; ++i)
        TurnBone(kTail[i], vec3(0.0f, 0.0f, -m_values[10 + i] * 20.0f * m_tailFade));
}

void CHorseItem::HandleAnimEvents() {
    C3DAnim* anim = GetAnimation();
    const CItemResource* p = GetProfile();
    if (!anim || !p)
        return;
    // The volume rises with m_load: 0.4 gives 0.7.
    const float volume = kMinFootstepVolume + (kMaxFootstepVolume - kMinFootstepVolume) * m_load;
    const int variations = p->GetFootstepSoundsVariations();
    for (const AnimEvent* e : anim->GetFiredEvents()) {
        // Events from a gait blended below 0.3 are ignored, so faint gaits make no sound.
        if (!e->owner || e->owner->weight < 0.3f)
            continue;
        // The values are those RegisterGaitEvents stored. Footsteps of the walk, turn and stop
        // gaits all play "Walk".
        if (e->value == -2)
            PlayBreath();
        else if (e->value == -1)
            PlayDust();
        else if (e->value == kRun)
            PlayFootstep("Run", variations, 1, 1, volume);
        else
            PlayFootstep("Walk", variations, 1, 0, volume);
    }
}

void CHorseItem::PlayFootstep(const char* name, int variations, int withGround, int run,
                              float volume) {
    CHunterAgent* rider = Rider();
    const CItemResource* p = GetProfile();
    // Only a ridden horse makes footsteps.
    if (!IsOccupied() || !rider || !p)
        return;
    ++m_footsteps;
    const CGlobalsResource* globals = HunterGlobals();
    const int type = run ? kSoundFastFootstep : kSoundSlowFootstep;
    // The noise reaches the global radius for that sound type, scaled by volume.
    rider->PlaySoundAt(type, m_position, (globals ? globals->GetSoundRadius(type) : 0.0f) * volume);
    CHunterHost* host = GetHunterHost();
    auto* local = host ? dynamic_cast<CHunterAgent*>(host->GetLocalHunter()) : nullptr;
    // The audible sound and the marks need a local hunter with a body, and a run mode other than
    // 2.
    if (ItemRunMode() == 2 || !local || !local->GetBody())
        return;
    CPlayableLevel* level = ItemPlayableLevel();
    int ground = level ? level->GetGroundType(m_position) : CPlayableLevel::kGroundNone;
    if (ground < 0 || ground > 6)
        ground = 0;
    std::string folder = p->GetFootstepSoundsFolder();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    // A count below 1 counts as 1, so the variation is 1..max(variations, 1).
    const int variation = ItemRandom().NextMod(std::max(variations, 1)) + 1;
    // Example: "Run", ground 2 and variation 3 give "<folder>RunGRAVEL3.wav". Variation 10 is
    // written as "0".
    const std::string file = folder + name + (withGround ? kGroundNames[ground] : "") +
                             std::to_string(variation % 10) + ".wav";
    const std::vector<std::string>& marks = p->GetFootstepMarks();
    CLevelGround* levelGround = host->GetLevelGround();
    // The local hunter's skill 0 sets the chance of a mark: 0.5 gives 0.5, 0 gives 0.25.
    const float chance = 0.5f * local->Tuning().Skill(0) + 0.25f;
    if (ItemRandom().NextFloat() < chance && !marks.empty() && levelGround) {
        const std::string& mark =
            marks[static_cast<size_t>(ItemRandom().NextMod(static_cast<int32_t>(marks.size())))];
        C3DObject* object = GetWorldObject();
        const mat3 frame = object ? object->GetOrientation() : mat3();
        // Marks sit 1.5 units to one side along the object's u axis. The side swaps after each
        // mark.
        levelGround->AddGroundMark(m_position + frame.u * (m_footSide * 1.5f), frame.n, kMarkSize,
                                   kMarkAngle, levelGround->GetMarkLayer(mark.c_str()));
        m_footSide = -m_footSide;
    }
    // Played with 0.25 + 0.75 × m_load (0.25 standing) and a random factor of 0.9 plus up to 0.2.
    PlaySound3D(file.c_str(), m_position, 0.75f * m_load + 0.25f,
                0.9f + 0.2f * ItemRandom().NextFloat());
}

void CHorseItem::PlayDust() {
    CPlayableLevel* level = ItemPlayableLevel();
    const int ground = level ? level->GetGroundType(m_position) : CPlayableLevel::kGroundNone;
    const char* effect = nullptr;
    // Ground 1 or 2 raises dust, 3 rock and 5 snow; other ground shows nothing. Only an effect
    // that starts is counted.
    if (ground == 1 || ground == 2)
        effect = "Data\\CommonFX\\Dust\\HitGroundDust.par";
    else if (ground == 3)
        effect = "Data\\CommonFX\\Rock\\Rock.par";
    else if (ground == 5)
        effect = "Data\\CommonFX\\Snow\\Snow.par";
    if (effect && StartEffect(effect, m_position))
        ++m_dusts;
}

// Every second breath shows, only where animals and horses breathe visibly and the
// horse is seen: a cloud at each breath helper that drifts with the wind (the
// match's wind direction x its strength x 10), and with the horse's own velocity
// while it carries its rider.
void CHorseItem::PlayBreath() {
    auto* match = dynamic_cast<CAnimalMatch*>(GetAgentContext());
    C3DObject* object = GetWorldObject();
    if (!match || !match->IsBreathVisible() || !object || !m_visible)
        return;
    // The toggle lets every other call through: the first call after a reset sets it to 1 and
    // returns.
    m_breathToggle = !m_breathToggle;
    if (m_breathToggle)
        return;
    vec3 drift;
    if (const CPlayableLevel* level = ItemPlayableLevel(); level && level->GetWind().present) {
        const CLevelWind& wind = level->GetWind();
        // A non-finite strength counts as 0, and any other is held to 0..1. A strength of 0.4 adds
        // 4 units along the wind's heading.
        const float strength =
            std::isfinite(wind.strength) ? std::clamp(wind.strength, 0.0f, 1.0f) : 0.0f;
        drift = YawToDirection(wind.angle) * (strength * 10.0f);
    }
    CHunterAgent* rider = Rider();
    if (CFPSBody* body = IsOccupied() && rider ? rider->GetBody() : nullptr)
        drift = drift + body->GetVelocity();
    C3DHelper helper;
    const int before = m_breaths;
    // Every helper whose name contains "breath" gets its own cloud.
    for (int i = 0; i < object->GetHelperCount(); ++i)
        if (object->GetHelperByIndex(i, &helper) &&
            std::string(helper.name).find("breath") != std::string::npos)
            if (C3DObject* cloud =
                    StartEffect("Data\\CommonFX\\Breath\\Breath.par", helper.position)) {
                cloud->SetEmitterVelocity(drift);
                cloud->SetEmission(1.0f);
                ++m_breaths;
            }
    // Traced only when at least one cloud started.
    if (m_breaths > before)
        TraceFirstBreath();
}

// The trace tells of the first cloud the horse breathes out under its rider and
// the first it breathes out without one.
void CHorseItem::TraceFirstBreath() {
    const int ridden = IsOccupied() ? 1 : 0;
    // The flag is set before the debug check, so each case is traced at most once, even if debug
    // output is off at that moment.
    if (m_breathTraced[ridden])
        return;
    m_breathTraced[ridden] = 1;
    CLog* log = ItemLog();
    const CItemResource* profile = GetProfile();
    if (!log || !(log->GetOutputMode() & CLog::kOutDebug))
        return;
    // Positions are scaled by 0.1 for metres: an x of 125 prints as 12.5.
    log->Debug("[trace] %s breathes out at %.1f, %.1f m, %s", profile ? profile->GetName() : "?",
               double(m_position.x * 0.1f), double(m_position.z * 0.1f),
               ridden ? "ridden" : "riderless");
}
