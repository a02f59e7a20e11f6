/*
 * Runs a level's weather from the match's values each frame. CreateWeather loads the cloud layers,
 * the rain or snow emitter and the rainbow as world objects and keeps their ids. UpdateWeather
 * then sets their opacity, emission and place, advances the sky, and starts, stops or sets the
 * volume of the looped sounds. Every object and sound is held by an id or handle that is -1 when
 * absent; StopWeatherSounds releases them all before ResetWeatherState forgets them. PlayThunder
 * adds lightning flashes, which later frames fade out and remove by the match clock that the last
 * frame stored.
 */
#include "world/WeatherEffects.h"

#include <algorithm>
#include <cmath>

#include "common/GameSettings.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "common/SoundHelpers.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

using G = CGlobalsResource;

// NaN fails the first test and so becomes 0, the same as any negative value.
float WeatherClamp01(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The cloud layers in creation order: kind and the message of a failed load.
const struct {
    // type selects the cloud file in the globals. Layers come in pairs of one kind: an even index
    // is a kind's first layer and the odd index after it is its second.
    int type;
    int kind;
    const char* failure;
} kLayers[CWeatherEffects::kCloudLayers] = {
    {G::kCloudLight1, CWeatherEffects::kLight, "*** Could not create clouds light #1!"},
    {G::kCloudLight2, CWeatherEffects::kLight, "*** Could not create clouds light #2!"},
    {G::kCloudMedium1, CWeatherEffects::kMedium, "*** Could not create clouds medium #1!"},
    {G::kCloudMedium2, CWeatherEffects::kMedium, "*** Could not create clouds medium #2!"},
    {G::kCloudHard1, CWeatherEffects::kHard, "*** Could not create clouds hard #1!"},
    {G::kCloudHard2, CWeatherEffects::kHard, "*** Could not create clouds hard #2!"},
};

// The sample rates of "Audio Quality" 0..3.
constexpr int kSampleRates[4] = {11025, 22050, 44100, 44100};

}  // namespace

// The handle arrays have no member initializers, so they must be filled before anything reads
// them. m_levelValue keeps its default of 1.
CWeatherEffects::CWeatherEffects(CPlayableLevel& level, CRandom& random)
    : m_level(level), m_random(random) {
    std::fill(std::begin(m_clouds), std::end(m_clouds), -1);
    std::fill(std::begin(m_loops), std::end(m_loops), -1);
    ResetWeatherState();
}

// Releases the world objects and stops the sounds this instance still holds.
CWeatherEffects::~CWeatherEffects() {
    StopWeatherSounds();
}

CWorldServices& CWeatherEffects::World() const {
    return *m_level.GetContext().world;
}

CSndfx* CWeatherEffects::Sound() const {
    return m_level.GetContext().sound;
}

// A level resource weather value of 1 means snow. Every other value counts as rain.
int CWeatherEffects::IsSnow() const {
    return m_level.GetResource().GetWeather() == 1;
}

// A negative id yields null without asking the world, so every -1 handle reads as no object.
C3DObject* CWeatherEffects::Object(int id) const {
    return id >= 0 ? World().GetObject(id) : nullptr;
}

C3DObject* CWeatherEffects::GetCloud(int layer) const {
    return layer >= 0 && layer < kCloudLayers ? Object(m_clouds[layer]) : nullptr;
}

C3DObject* CWeatherEffects::GetPrecipitation() const {
    return Object(m_precipitation);
}

C3DObject* CWeatherEffects::GetRainbow() const {
    return Object(m_rainbow);
}

// Setting the id to -1 makes a second call do nothing, so an object is never released twice.
void CWeatherEffects::ReleaseObject(int* id) {
    if (*id >= 0)
        World().ReleaseObject(*id);
    *id = -1;
}

// Only forgets the ids and handles; it releases nothing. Call it bare only when nothing is held,
// otherwise go through StopWeatherSounds.
void CWeatherEffects::ResetWeatherState() {
    std::fill(std::begin(m_clouds), std::end(m_clouds), -1);
    std::fill(std::begin(m_loops), std::end(m_loops), -1);
    m_precipitation = m_rainbow = -1;
    m_rainLoop = m_windSound = -1;
    m_frogsFade = 0.0f;
    m_skyPhase = 0.0f;
    m_firstFrame = 1;
    m_gain = 0.0f;
    m_flashes.clear();
    m_skyPeriod = kSkyPeriods[3];
}

// Objects are released even without sound; the loops are stopped only when a sound system exists.
void CWeatherEffects::StopWeatherSounds() {
    for (int& id : m_clouds) ReleaseObject(&id);
    ReleaseObject(&m_precipitation);
    ReleaseObject(&m_rainbow);
    for (CLightningFlash& flash : m_flashes) ReleaseObject(&flash.objectId);
    if (CSndfx* sound = Sound()) {
        sound->StopPlayback(m_rainLoop);
        for (int handle : m_loops) sound->StopPlayback(handle);
    }
    ResetWeatherState();
}

// Both coordinates are drawn before the file is checked, so the generator advances by two draws
// whether or not the object loads. This keeps later draws in step across peers.
int CWeatherEffects::CreateSkyObject(const char* file) {
    const float x = m_random.NextSignedFloat() * kSkySpread;
    const float z = m_random.NextSignedFloat() * kSkySpread;
    const int id = file && file[0] ? World().CreateObject(file, vec3(x, 0.0f, z), mat3()) : -1;
    return Object(id) ? id : -1;
}

// Stopping first means a repeated call replaces the sky instead of stacking objects. An index
// outside 0..3 is clamped, so 7 gives kSkyPeriods[3] = 5 s. A cloud failure returns before the
// emitter is made.
int CWeatherEffects::CreateWeather(int dayNightIndex, int cloudLayers, int weatherFx) {
    StopWeatherSounds();
    m_skyPeriod = kSkyPeriods[std::clamp(dayNightIndex, 0, 3)];
    if (cloudLayers != 0 && !CreateClouds(cloudLayers))
        return 0;
    if (weatherFx != 0 && !CreatePrecipitation())
        return 0;
    return 1;
}

int CWeatherEffects::CreateClouds(int cloudLayers) {
    const CGlobalsResource& g = *m_level.GetContext().globals;
    // With cloudLayers 1 (or any value below 2, negatives included) only layers 0, 2 and 4 are
    // made, one of each kind; with 2 or more all six are made. The first failure stops the loop,
    // and the layers made before it are kept.
    for (int i = 0; i < kCloudLayers; ++i) {
        if (i % 2 == 1 && cloudLayers < 2)
            continue;  // the second layer of a kind
        m_clouds[i] = CreateSkyObject(g.GetCloudFile(kLayers[i].type).c_str());
        if (m_clouds[i] < 0) {
            World().Log().Error("%s", kLayers[i].failure);
            return 0;
        }
    }
    return 1;
}

// A missing rainbow is logged but still counts as success; only the emitter is required. The
// rainbow is turned by the angles (0, 90, 0) and starts fully transparent until a frame's
// rainbowAmount shows it.
int CWeatherEffects::CreatePrecipitation() {
    const std::string& file = m_level.GetContext().globals->GetPrecipitationFile(IsSnow() ? 1 : 0);
    const int id = file.empty() ? -1 : World().CreateObject(file.c_str(), vec3(), mat3());
    if (!Object(id)) {
        World().Log().Error("*** Could not create rain/snow \"%s\"!", file.c_str());
        return 0;
    }
    m_precipitation = id;
    const std::string& rainbow = m_level.GetContext().globals->GetRainbowFile();
    const int rainbowId =
        rainbow.empty() ? -1 : World().CreateObject(rainbow.c_str(), vec3(), mat3());
    C3DObject* bow = Object(rainbowId);
    if (!bow) {
        World().Log().Error("*** Could not create rainbow!");
        return 1;
    }
    mat3 frame;
    AnglesDegToUVN(0.0f, 90.0f, 0.0f, &frame);
    bow->SetOrientation(frame);
    bow->SetOpacity(0.0f);
    m_rainbow = rainbowId;
    return 1;
}

// Light clouds peak at w 0.333, medium at 0.666 and hard at about 1, so the sky darkens in stages.
// Example w 0.75: light 0, medium 1 - 0.084/0.166 = 0.494, hard 0.084/0.333 = 0.252. Values just
// past each falling end come out slightly negative and clamp to 0.
float CWeatherEffects::CloudOpacity(int kind, float w) {
    // The breakpoints are single-precision 0.333, 0.166, 0.666 and 0.833.
    float v = 0.0f;
    if (kind == kLight) {
        if (w <= 0.333f)
            v = w / 0.333f;
        else if (w <= 0.5f)
            v = 1.0f - (w - 0.333f) / 0.166f;
    } else if (kind == kMedium) {
        if (w >= 0.333f && w <= 0.666f)
            v = (w - 0.333f) / 0.333f;
        else if (w > 0.666f && w <= 0.833f)
            v = 1.0f - (w - 0.666f) / 0.166f;
    } else if (w >= 0.666f) {
        v = (w - 0.666f) / 0.333f;
    }
    return WeatherClamp01(v);
}

// d is 0 up to w 0.5 and reaches 1 at w 1. Example weatherFx 2 at w 0.8: d 0.6 and 0.75 × 0.6 =
// 0.45. A weatherFx outside 0..3 gives 0.
float CWeatherEffects::Emission(float w, int weatherFx) {
    const float d = w < 0.5f ? 0.0f : 2.0f * (w - 0.5f);
    static constexpr float kShare[4] = {0.0f, 0.5f, 0.75f, 1.0f};
    return weatherFx >= 0 && weatherFx < 4 ? kShare[weatherFx] * d : 0.0f;
}

// NaN and negative targets give 0. Three square roots give the eighth root, which lifts quiet
// targets a lot: 0.5 becomes 0.917, which DriveLoop turns into a volume of about -830.
float CWeatherEffects::LoopValue(float target) {
    if (!(target > 0.0f))
        return 0.0f;
    return std::sqrt(std::sqrt(std::sqrt(target)));
}

void CWeatherEffects::SetLevelValue(float value) {
    m_levelValue = WeatherClamp01(value);
}

// The gain and clock are stored first because the loops and the rain read m_gain, and PlayThunder
// between frames stamps new flashes with m_clock.
void CWeatherEffects::UpdateWeather(const CWeatherFrame& frame) {
    m_clock = frame.matchClock;
    m_gain = WeatherClamp01(frame.soundGain) * m_levelValue;
    UpdateClouds(frame.weatherAmount);
    UpdateFlashes(frame.matchClock);
    UpdatePrecipitation(frame);
    UpdateSky(frame);
    UpdateLoops(frame);
    if (C3DObject* bow = GetRainbow())
        bow->SetOpacity(WeatherClamp01(frame.rainbowAmount));
}

// A kind's second layer (odd index) shows half the opacity of its first.
void CWeatherEffects::UpdateClouds(float w) {
    for (int i = 0; i < kCloudLayers; ++i)
        if (C3DObject* cloud = GetCloud(i))
            cloud->SetOpacity(CloudOpacity(kLayers[i].kind, w) * (i % 2 ? 0.5f : 1.0f));
}

// The index only advances when the flash is kept, because erase shifts the next flash into slot i.
// A flash is dropped once elapsed reaches its duration, when elapsed is NaN, or when its object is
// gone. Halfway through, its opacity is sqrt(0.5) = 0.707 of the peak.
void CWeatherEffects::UpdateFlashes(float clock) {
    for (size_t i = 0; i < m_flashes.size();) {
        CLightningFlash& flash = m_flashes[i];
        const float elapsed = clock - flash.start;
        C3DObject* object = Object(flash.objectId);
        if (!object || !(elapsed < flash.duration)) {
            ReleaseObject(&flash.objectId);
            m_flashes.erase(m_flashes.begin() + long(i));
            continue;
        }
        object->SetOpacity(std::sqrt(WeatherClamp01(1.0f - elapsed / flash.duration)) * flash.peak);
        ++i;
    }
}

// The emitter is moved to the camera each frame so the rain or snow always falls around the
// viewer. Emission reads the level's Weather FX setting each frame.
void CWeatherEffects::UpdatePrecipitation(const CWeatherFrame& frame) {
    C3DObject* emitter = GetPrecipitation();
    if (!emitter)
        return;
    const float w = frame.weatherAmount;
    emitter->SetEmission(Emission(w, LevelSetting(m_level.GetContext(), SettingWeatherFX)));
    emitter->SetOrientation(mat3());
    emitter->SetPosition(World().GetCameraPosition());
    CSndfx* sound = Sound();
    if (IsSnow() || !sound)
        return;
    // The rain loop starts silent (attenuation -10000) above w 0.5 and stops at or below it.
    // Example w 0.7 with gain 1: sqrt(0.4) = 0.632 gives a volume of about -3675; at w 1 it is 0.
    if (m_rainLoop < 0 && w > 0.5f) {
        const std::string& file = m_level.GetContext().globals->GetRainLoopSoundFile();
        tagPlaybackSettings loop;
        loop.attenuation = -10000;
        loop.loop = 1;
        m_rainLoop = sound->Playback(sound->GetSoundId(file.c_str()), &loop, -1);
    } else if (m_rainLoop >= 0 && !(w > 0.5f)) {
        sound->StopPlayback(m_rainLoop);
        m_rainLoop = -1;
    }
    if (m_rainLoop >= 0)
        sound->SetVolume(m_rainLoop,
                         FloatToInt((1.0f - std::sqrt(2.0f * (w - 0.5f)) * m_gain) * -10000.0f));
}

// s stays 1 up to w 0.5 and falls to 0.5 at w 1, so the first sky argument runs from 1 down to
// 0.75. A non-finite or non-positive frame time leaves the phase where it was. The very first
// frame always passes phase 1.
void CWeatherEffects::UpdateSky(const CWeatherFrame& frame) {
    const float w = frame.weatherAmount;
    const float s = w < 0.5f ? 1.0f : 1.0f - (w - 0.5f);
    if (std::isfinite(frame.frameTime) && frame.frameTime > 0.0f)
        m_skyPhase += frame.frameTime;
    if (m_skyPhase > m_skyPeriod)
        m_skyPhase -= m_skyPeriod;
    const float phase = m_firstFrame ? 1.0f : m_skyPhase / m_skyPeriod;
    m_firstFrame = 0;
    if (CLevel* level = m_level.GetLevel())
        level->UpdateSky(frame.dayFraction, phase, 0.5f * s + 0.5f, s, s, w);
}

// Drops the camera's vertical component so that looking up or down does not change how much the
// wind faces the camera.
vec3 CWeatherEffects::CameraForwardOnGround() const {
    vec3 f = World().GetCameraOrientation().n;
    f.y = 0.0f;
    return Vec3Normalize(f);
}

// c is 1 when the camera faces against windDirection and 0 when it looks along it or across it.
// Example: wind volume 80%, strength 0.5, c 1, gain 1 gives 0.8 × (0.25 + 0.25) = 0.4.
float CWeatherEffects::WindTarget(const CWeatherFrame& frame) const {
    const float wind = float(LevelSetting(m_level.GetContext(), SettingWindVol)) * 0.01f;
    if (wind == 0.0f || m_gain == 0.0f)
        return 0.0f;
    const float c = WeatherClamp01(-Vec3Dot(CameraForwardOnGround(), frame.windDirection));
    const float s = frame.windStrength;
    return wind * (0.5f * s + 0.5f * s * c) * m_gain;
}

// Heard only at Audio Quality 2 or 3 (44100 Hz). The loudness follows the share of trees near the
// camera, sampled with the globals' distance times 10.
float CWeatherEffects::WindOnTreesTarget(const CWeatherFrame& frame) const {
    const CLevelContext& context = m_level.GetContext();
    const float wind = float(LevelSetting(context, SettingWindVol)) * 0.01f;
    const int quality = std::clamp(LevelSetting(context, SettingAudioQuality), 0, 3);
    const CTreeDensitySystem* density = m_level.GetTreeDensitySystem();
    if (wind == 0.0f || kSampleRates[quality] < 44100 || m_gain == 0.0f || !density)
        return 0.0f;
    const float half = context.globals->GetLevelValue(G::kWindOnTreesSoundDistanceFromVegetation);
    const float trees = density->FractionInSquare(World().GetCameraPosition(), half * 10.0f,
                                                  CTreeDensitySystem::kTrees);
    return wind * frame.windStrength * trees * m_gain;
}

// c is 1 at t 0 and falls to 0 at the first day fraction; after the last fraction it rises to 1 at
// t 1. The != checks avoid dividing by zero. Example: first 0.2 at t 0.1 gives 0.5. More weather
// makes the crickets quieter.
float CWeatherEffects::CricketsTarget(const CWeatherFrame& frame) const {
    const CLevelContext& context = m_level.GetContext();
    const float env = float(LevelSetting(context, SettingEnvironmentVol)) * 0.01f;
    const int quality = std::clamp(LevelSetting(context, SettingAudioQuality), 0, 3);
    if (env == 0.0f || kSampleRates[quality] < 44100 || m_gain == 0.0f || IsSnow())
        return 0.0f;
    const float t = frame.dayFraction;
    const float first = context.globals->GetLevelValue(G::kCricketsSoundInitialDayPercent);
    const float last = context.globals->GetLevelValue(G::kCricketsSoundFinalDayPercent);
    float c = 0.0f;
    if (t < first && first != 0.0f)
        c = 1.0f - t / first;
    else if (t > last && last != 1.0f)
        c = (t - last) / (1.0f - last);
    return env * (1.0f - frame.weatherAmount) * c * m_gain;
}

// Not const because it advances m_frogsFade. At 0.2 a second, a full fade in or out takes 5 s
// while w stays inside or outside the globals' range. A negative distance means no water was
// found, so the ratio is 1 and the target is 0. Example: r 50 and water 10 away give 0.8. A target
// below 0 is turned into 0 by LoopValue.
float CWeatherEffects::FrogsTarget(const CWeatherFrame& frame) {
    const CLevelContext& context = m_level.GetContext();
    const float env = float(LevelSetting(context, SettingEnvironmentVol)) * 0.01f;
    if (env == 0.0f || m_gain == 0.0f || IsSnow())
        return 0.0f;  // the fade stays where it was
    const CGlobalsResource& g = *context.globals;
    const float w = frame.weatherAmount;
    const float step = 0.2f * (std::isfinite(frame.frameTime) ? frame.frameTime : 0.0f);
    if (w > g.GetLevelValue(G::kFrogsSoundMinWeatherAmount) &&
        w < g.GetLevelValue(G::kFrogsSoundMaxWeatherAmount))
        m_frogsFade = std::min(m_frogsFade + step, 1.0f);
    else
        m_frogsFade = std::max(m_frogsFade - step, 0.0f);
    const CTreeDensitySystem* density = m_level.GetTreeDensitySystem();
    if (m_frogsFade == 0.0f || !density)
        return 0.0f;
    const float r = g.GetLevelValue(G::kFrogsSoundDistanceFromWater) * 10.0f;
    const float e =
        density->NearestCellDistance(World().GetCameraPosition(), r, CTreeDensitySystem::kWater);
    const float ratio = r == 0.0f || e < 0.0f ? 1.0f : e / r;
    return env * m_frogsFade * (1.0f - ratio) * m_gain;
}

// Ambience drops to a quarter at w 1. The targets and files arrays must follow the Loop enum's
// order. FrogsTarget is called every frame so its fade keeps moving.
void CWeatherEffects::UpdateLoops(const CWeatherFrame& frame) {
    const CLevelContext& context = m_level.GetContext();
    const CGlobalsResource& g = *context.globals;
    const std::string& ambience = m_level.GetResource().GetAmbientLoopSoundFile();
    const float env = float(LevelSetting(context, SettingEnvironmentVol)) * 0.01f;
    float ambienceTarget = 0.0f;
    if (!ambience.empty() && env != 0.0f && m_gain != 0.0f)
        ambienceTarget = env * (1.0f - 0.75f * frame.weatherAmount) * m_gain;
    const float targets[kLoopCount] = {WindTarget(frame), WindOnTreesTarget(frame), ambienceTarget,
                                       CricketsTarget(frame), FrogsTarget(frame)};
    const std::string* files[kLoopCount] = {
        &g.GetWindLoopSoundFile(IsSnow() ? 1 : 0), &g.GetWindOnTreesLoopSoundFile(), &ambience,
        &g.GetCricketsLoopSoundFile(), &g.GetFrogsLoopSoundFile()};
    for (int i = 0; i < kLoopCount; ++i)
        DriveLoop(&m_loops[i], files[i]->c_str(), LoopValue(targets[i]));
    // The wind's pitch rises with its strength, up to twice the sound's own rate.
    CSndfx* sound = Sound();
    // Frequency is f × (1 + windStrength): a 22050 Hz sound at strength 0.5 plays at 33075.
    if (!sound || m_loops[kLoopWind] < 0)
        return;
    m_windSound = sound->GetPlaybackSound(m_loops[kLoopWind]);
    if (const tagSound* wind = sound->GetSound(m_windSound)) {
        const float f = float(wind->frequency);
        sound->SetFrequency(m_loops[kLoopWind], FloatToInt(f * frame.windStrength + f));
    }
}

// A new playback starts at -10000 and gets its real volume in the same call. A value of 1 gives
// volume 0; a value of 0 stops the loop. The volume is only set while GetPlaybackSettings still
// finds the playback.
void CWeatherEffects::DriveLoop(int* handle, const char* file, float value) {
    CSndfx* sound = Sound();
    if (!sound)
        return;
    if (*handle < 0 && value > 0.0f) {
        tagPlaybackSettings loop;
        loop.attenuation = -10000;
        loop.loop = 1;
        *handle = sound->Playback(sound->GetSoundId(file), &loop, -1);
    } else if (*handle >= 0 && value == 0.0f) {
        sound->StopPlayback(*handle);
        *handle = -1;
    }
    tagPlaybackSettings now;
    if (*handle >= 0 && sound->GetPlaybackSettings(*handle, &now))
        sound->SetVolume(*handle, FloatToInt((1.0f - value) * -10000.0f));
}

void CWeatherEffects::PlayThunder(float strength) {
    if (IsSnow() || !std::isfinite(strength))
        return;
    const CLevelContext& context = m_level.GetContext();
    const CGlobalsResource& g = *context.globals;
    const std::vector<std::string>& sounds = g.GetThunderSoundFiles();
    if (!sounds.empty() && context.runMode != 2) {
        const int pick = int(m_random.NextMod(int32_t(sounds.size())));
        const float volume = std::sqrt(WeatherClamp01(strength)) * m_gain;
        const float pitch = 1.0f + 0.1f * m_random.NextSignedFloat();
        if (CSndfx* sound = Sound(); sound && volume > 0.0f)
            PlayNamedSound(*sound, sounds[size_t(pick)].c_str(), volume, 0.0f, pitch);
    }
    // Only claps above 0.5 bring a flash. Its duration and peak opacity are scaled between the
    // globals' minimum and maximum by strength: min 0.2 s, max 0.6 s and s 0.75 give 0.5 s. The
    // yaw and x, z draws come in a fixed order so that a seed repeats the flash.
    if (!(strength > 0.5f))
        return;
    const std::vector<std::string>& files = g.GetLightningFiles();
    const int pick = int(m_random.NextMod(int32_t(files.size())));
    const int id =
        files.empty() ? -1 : World().CreateObject(files[size_t(pick)].c_str(), vec3(), mat3());
    C3DObject* flash = Object(id);
    if (!flash)
        return;
    const float s = WeatherClamp01(strength);
    const float t0 = g.GetLevelValue(G::kLightningFXMinTime);
    const float o0 = g.GetLevelValue(G::kLightningFXMinOpacity);
    CLightningFlash record{id, m_clock, t0 + (g.GetLevelValue(G::kLightningFXMaxTime) - t0) * s,
                           o0 + (g.GetLevelValue(G::kLightningFXMaxOpacity) - o0) * s};
    m_flashes.push_back(record);
    mat3 frame;
    AnglesDegToUVN(0.0f, m_random.NextFloat() * 360.0f, 0.0f, &frame);
    flash->SetOrientation(frame);
    const float x = m_random.NextSignedFloat() * kSkySpread;
    const float z = m_random.NextSignedFloat() * kSkySpread;
    flash->SetPosition(vec3(x, 0.0f, z));
    flash->SetOpacity(record.peak);
}

// a is 1 up to w 0.5 and falls to 0 at w 1. Each lit light's opacity is set even when the camera
// faces away from it.
void CWeatherEffects::DrawWeatherOverlay(CGrfx& grfx, const CWeatherFrame& frame) {
    CLevel* level = m_level.GetLevel();
    int width = 0, height = 0;
    if (!level || !grfx.GetVideoMode(&width, &height, nullptr))
        return;
    const float w = frame.weatherAmount;
    const float a = w <= 0.5f ? 1.0f : 1.0f - 2.0f * (w - 0.5f);
    const vec3 forward = World().GetCameraOrientation().n;
    for (int i = 0; i < level->GetLightCount(); ++i) {
        CLevelLight* light = level->GetLight(i);
        if (light->intensity == 0.0f)
            continue;
        light->opacity = a;
        // k is the cosine between the camera's view and the light; the 32nd power keeps the glare
        // narrow, so 0.9 becomes 0.034. The day factor is 1 at dayFraction 0.5 and 0 at 0 and 1.
        // The weights are the standard Rec. 709 luminance coefficients. Example: white light,
        // clear noon, k 0.034 gives a white full-screen wash of alpha about 9.
        float k = -Vec3Dot(forward, light->direction);
        if (!(k > 0.0f))
            continue;
        k = std::pow(k, 32.0f);
        const vec3& c = light->colour;
        const float luminance = 0.212671f * c.x + 0.71516f * c.y + 0.072169f * c.z;
        // The level's lights carry no alpha of their own: it counts as 1.
        const float g = WeatherClamp01(a * a * a * luminance * k *
                                       (1.0f - 2.0f * std::fabs(0.5f - frame.dayFraction)));
        if (g != 0.0f)
            grfx.Blit2D(-1, 0, 0, width, height, FloatToInt(g * 255.0f), 0, 255, 255, 255, 0,
                        nullptr, 0, 0, 0, 0, 0);
    }
}
