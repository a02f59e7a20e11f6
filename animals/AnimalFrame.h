#pragma once
// What an animal reads of the running match in one frame, gathered once: the
// agents' context, the level's host and the animals' match (the match controller
// implements all three), the globals profile, the playable level, the clock, the
// season and gameplay level, the time of day, the wind and whether hunters
// frighten animals.
#include <typeinfo>

#include "engine/core/Math.h"

class CAgentContext;
class CAnimalMatch;
class CLevelAgentHost;
class CGlobalsResource;
class CPlayableLevel;

struct CAnimalFrame {
    CAgentContext* context = nullptr;
    // The context's class, which with its address decides the host.
    const std::type_info* contextClass = nullptr;
    CLevelAgentHost* host = nullptr;
    // The context seen as the animals' match (breath, cheats), null when it is none.
    CAnimalMatch* match = nullptr;
    const CGlobalsResource* globals = nullptr;
    CPlayableLevel* level = nullptr;
    float now = 0.0f;  // the match clock, seconds
    float dt = 0.0f;   // seconds of this frame
    int season = 0;    // 0 Pre-Rut, 1 Rut, 2 Post-Rut
    int gameplayLevel = 1;
    int dayPeriod = 0;  // 0 dawn, 1 morn, 2 noon, 3 dusk
    int runMode = 0;
    // The unit vector pointing where the wind comes from (the match's wind
    // heading as a direction), and its strength 0..1; zero without a wind.
    vec3 windFrom;
    float windStrength = 0.0f;
    // The wind heading windFrom was worked out from, when there was a wind: the
    // same heading (bit for bit) as the previous frame's gives the same direction
    // without its sine and cosine.
    bool windTaken = false;
    float windAngle = 0.0f;
    // False while the "No Fear Animals" cheat is on: nothing the animal perceives
    // of a hunter frightens it.
    bool huntersFrighten = true;

    // The globals' tweak (0 without globals).
    int Tweak(int tweak) const;
};

// The frame of the published context; every pointer null without a match. The
// host and the match are the context seen as a level agent host and as the
// animals' match (casts across the class tree, dear when every animal asks them
// every frame): taken from `previous` when its context is the same object of the
// same class.
CAnimalFrame TakeAnimalFrame(const CAnimalFrame* previous = nullptr);

// The day period of seconds since 06:00: the first of the hours 9, 12, 15, 18
// that the hour is below; 3 when none.
int DayPeriodOfSeconds(float daySeconds);
// The unit vector of a heading (degrees; 0 along +Z, turning toward +X), and the
// heading of a direction (its x and z); the direction (0, 0) gives 0.
vec3 YawToDirection(float yaw);
float DirectionToYaw(const vec3& direction);
// A body heading (the physics bodies turn the other way) and its direction.
vec3 BodyHeadingToDirection(float heading);
float DirectionToBodyHeading(const vec3& direction);
