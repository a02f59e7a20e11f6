#pragma once
// The light and air of a scene: the sun's direction and colour, the ambient
// light, the sky's zenith and horizon and the fog, from the level's lights and
// the sky values the weather gives it each frame (the day fraction: 0 at
// six in the morning, 0.5 at noon, 1 at the day's end; the weather amount 0 clear
// to 1 storm), and the level's "FogRange" sky value. A scene without a level (a
// model view, the trophy room) gets a plain studio light and no fog, unless it
// holds a light object of its own (a model view's ".lit"): that light turns the
// studio light its way and tints it, ambient included, with its colour.
#include "engine/core/Math.h"

class C3DObject;
class CLevel;
class CWorldServices;

struct CAtmosphere {
    vec3 sunDirection{-0.4f, -0.8f, 0.45f};  // the way the light travels (unit)
    vec3 sunColour{0.75f, 0.72f, 0.66f};
    vec3 ambient{0.45f, 0.46f, 0.5f};
    vec3 zenith{0.22f, 0.42f, 0.78f};
    vec3 horizon{0.7f, 0.8f, 0.9f};
    float fogStart = 1e9f;
    float fogEnd = 2e9f;
};

// The atmosphere of a level this frame, or the studio light for none.
CAtmosphere AtmosphereOf(const CLevel* level);
// The studio light of a scene without a level, lit by the first shown light
// object of the scene when it has one.
CAtmosphere AtmosphereOfScene(const CWorldServices& world, int sceneId);
// The studio light as one light object gives it: the direction of its file turned
// by the object's frame, and the file's colour times its intensity times the
// object's colour multiplying both the sun and the ambient.
CAtmosphere StudioLightOf(const C3DObject& light);
