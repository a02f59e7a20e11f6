#pragma once
// CWeatherEffects: the weather of a running level. Six cloud layers whose opacity
// follows the match's weather amount, a rain or snow emitter, a rainbow, lightning
// flashes that fade out, the sky's per-frame values, a sun glare drawn over the
// scene, thunder, and the looped sounds of rain, wind, wind in the trees, crickets,
// frogs and the level's own ambience, whose volumes follow the weather, the wind,
// the day and what lies around the camera.
//
// The playable level owns it (created with the level unless the match runs a
// dedicated server or the globals' DontCreateWeatherFX is set). The match
// controller updates it each frame with the match agent's values (CWeatherFrame) and
// draws its overlay after the scene; the match agent calls PlayThunder.
//
// Every random draw comes from the generator given at construction: the game gives
// the program's second generator, which the match agent seeds with the match's seed,
// so the clouds, thunder and lightning of a match repeat from its seed.
//
// A thunder clap sounds at once, with its lightning flash when it is strong.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;
class CGrfx;
class CPlayableLevel;
class CRandom;
class CSndfx;
class CWorldServices;

// What the weather reads each frame from the running match.
struct CWeatherFrame {
    float weatherAmount = 0.0f;            // w, 0..1
    float windStrength = 0.0f;             // 0..1
    vec3 windDirection{0.0f, 0.0f, 1.0f};  // horizontal unit vector
    float dayFraction = 0.0f;              // 0 at 06:00, 1 at 18:00
    float matchClock = 0.0f;               // seconds since the match started
    float frameTime = 0.0f;                // seconds of this frame
    float rainbowAmount = 0.0f;            // 0..1, the rainbow's opacity
    // Multiplies every loop and the thunder: 1 while the level is shown, 0 when not.
    float soundGain = 1.0f;
};

// One lightning flash while it fades.
struct CLightningFlash {
    int objectId = -1;
    float start = 0.0f;     // match clock
    float duration = 0.0f;  // seconds
    float peak = 0.0f;      // opacity at the start
};

class CWeatherEffects {
public:
    enum CloudKind { kLight = 0, kMedium = 1, kHard = 2 };
    // The looped sounds besides the rain.
    enum Loop { kLoopWind, kLoopWindOnTrees, kLoopAmbience, kLoopCrickets, kLoopFrogs, kLoopCount };
    static constexpr int kCloudLayers = 6;
    // Sky period by "Day/Night FX" 0..3.
    static constexpr float kSkyPeriods[4] = {20.0f, 15.0f, 10.0f, 5.0f};
    // Clouds and flashes stand within this distance of the sky's centre.
    static constexpr float kSkySpread = 1000.0f;

    CWeatherEffects(CPlayableLevel& level, CRandom& random);
    ~CWeatherEffects();
    CWeatherEffects(const CWeatherEffects&) = delete;
    CWeatherEffects& operator=(const CWeatherEffects&) = delete;

    // Builds the sky: StopWeatherSounds, the sky period of dayNightIndex, the cloud
    // layers (0, 1 or 2 of each kind by cloudLayers) and, unless weatherFx is 0, the
    // rain or snow emitter and the rainbow. 1, or 0 after logging a cloud or emitter
    // that cannot be made (what was made stays until the next StopWeatherSounds).
    int CreateWeather(int dayNightIndex, int cloudLayers, int weatherFx);
    // Removes every weather object and stops every loop, then ResetWeatherState.
    void StopWeatherSounds();
    // Everything back to nothing: no objects, no sounds, gain 0, no flashes, sky
    // phase 0 with the first-frame flag, period 5 s.
    void ResetWeatherState();
    // One frame: clouds, flashes, precipitation with the rain loop, sky, ambient loops.
    void UpdateWeather(const CWeatherFrame& frame);
    // After the scene: the sun glare of the lights, by the weather and the day.
    void DrawWeatherOverlay(CGrfx& grfx, const CWeatherFrame& frame);
    // A thunder clap of strength 0..1; above 0.5 with a lightning flash. Nothing on a
    // snowy level.
    void PlayThunder(float strength);

    // Opacity of a cloud kind at weather amount w (the first layer of the kind; the
    // second shows half of it).
    static float CloudOpacity(int kind, float w);
    // The emitter's emission factor at weather amount w with "Weather FX" weatherFx.
    static float Emission(float w, int weatherFx);
    // A loop's final value from its target: target^(1/8); 0 stays 0.
    static float LoopValue(float target);

    C3DObject* GetCloud(int layer) const;
    C3DObject* GetPrecipitation() const;
    C3DObject* GetRainbow() const;
    const std::vector<CLightningFlash>& GetFlashes() const { return m_flashes; }
    int GetRainLoop() const { return m_rainLoop; }
    int GetLoop(int loop) const { return loop >= 0 && loop < kLoopCount ? m_loops[loop] : -1; }
    float GetFrogsFade() const { return m_frogsFade; }
    float GetSkyPhase() const { return m_skyPhase; }
    float GetSkyPeriod() const { return m_skyPeriod; }
    float GetSoundGain() const { return m_gain; }
    // The interface's level value (0..1): 0 while the main menu is over the
    // match, 1 while the game is shown; it scales the sound gain of every frame
    // (the weather is heard only in the game). 1 until the interface sets it;
    // ResetWeatherState keeps it.
    void SetLevelValue(float value);
    float GetLevelValue() const { return m_levelValue; }

private:
    CWorldServices& World() const;
    CSndfx* Sound() const;
    int IsSnow() const;
    C3DObject* Object(int id) const;
    void ReleaseObject(int* id);
    // Loads a sky object at a random spot of the sky; its id or -1.
    int CreateSkyObject(const char* file);
    int CreateClouds(int cloudLayers);
    int CreatePrecipitation();
    void UpdateClouds(float w);
    void UpdateFlashes(float clock);
    void UpdatePrecipitation(const CWeatherFrame& frame);
    void UpdateSky(const CWeatherFrame& frame);
    void UpdateLoops(const CWeatherFrame& frame);
    // The target of each loop this frame.
    float WindTarget(const CWeatherFrame& frame) const;
    float WindOnTreesTarget(const CWeatherFrame& frame) const;
    float CricketsTarget(const CWeatherFrame& frame) const;
    float FrogsTarget(const CWeatherFrame& frame);
    // Starts, stops or sets the volume of a loop by its final value.
    void DriveLoop(int* handle, const char* file, float value);
    vec3 CameraForwardOnGround() const;

    CPlayableLevel& m_level;
    CRandom& m_random;

    int m_clouds[kCloudLayers];
    int m_precipitation = -1;
    int m_rainbow = -1;
    std::vector<CLightningFlash> m_flashes;
    int m_rainLoop = -1;
    int m_loops[kLoopCount];
    int m_windSound = -1;
    float m_frogsFade = 0.0f;
    float m_skyPhase = 0.0f;
    float m_skyPeriod = kSkyPeriods[3];
    int32_t m_firstFrame = 1;
    float m_gain = 0.0f;
    float m_levelValue = 1.0f;
    int m_weatherFx = 0;
    float m_clock = 0.0f;  // the match clock of the last frame
};
