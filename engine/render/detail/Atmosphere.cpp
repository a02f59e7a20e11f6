/*
 * Works out a scene's light and air. For a level, the sky colours are blended between dawn/dusk
 * and noon by a smoothed daylight factor and greyed toward a storm by the weather, one level light
 * is taken as the sun and one as the ambient, and the fog range shrinks with the weather. A scene
 * without a level keeps the default studio values from CAtmosphere, tinted and turned by its first
 * shown light object. AtmosphereOf and AtmosphereOfScene are the two alternatives, chosen by
 * whether a level exists.
 */
#include "engine/render/detail/Atmosphere.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {

vec3 Mix(const vec3& a, const vec3& b, float t) {
    return a + (b - a) * t;
}

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

vec3 Scaled(const vec3& c, float s) {
    return vec3(c.x * s, c.y * s, c.z * s);
}

}  // namespace

CAtmosphere AtmosphereOf(const CLevel* constLevel) {
    CAtmosphere a;
    if (!constLevel)
        return a;
    CLevel* level = const_cast<CLevel*>(constLevel);  // the light accessor is not const
    const CSkyState& sky = level->GetSky();
    // A non-finite day fraction falls back to noon, and non-finite weather falls back to clear.
    const float day = std::isfinite(sky.dayFraction) ? std::clamp(sky.dayFraction, 0.0f, 1.0f) : 0.5f;
    const float weather = std::isfinite(sky.weather) ? std::clamp(sky.weather, 0.0f, 1.0f) : 0.0f;
    // 0 at the day's ends, 1 at noon; the light comes up fast after dawn.
    const float light = Smooth(0.0f, 0.45f, 1.0f - 2.0f * std::fabs(0.5f - day));
    a.zenith = Mix(vec3(0.36f, 0.46f, 0.72f), vec3(0.26f, 0.48f, 0.84f), light);
    a.horizon = Mix(vec3(0.95f, 0.76f, 0.58f), vec3(0.74f, 0.84f, 0.93f), light);
    // The storm grey darkens with the night: it is scaled by 0.55 in darkness and by 1.0 at full
    // light.
    const vec3 grey = Scaled(vec3(0.56f, 0.58f, 0.62f), 0.55f + 0.45f * light);
    a.zenith = Mix(a.zenith, grey, weather);
    a.horizon = Mix(a.horizon, Scaled(grey, 1.1f), weather);
    // At full light in a full storm the sun keeps 1.0 × 0.4 = 0.4 of its strength.
    const float sunShare = (0.55f + 0.45f * light) * (1.0f - 0.6f * weather);
    bool haveSun = false, haveAmbient = false;
    // The first light not named "Ambient" (in any case) becomes the sun. The first light not taken
    // as the sun becomes the ambient, whatever its name. Any later lights are ignored.
    for (int i = 0; i < level->GetLightCount(); ++i) {
        const CLevelLight* l = level->GetLight(i);
        const float strength = l->intensity * std::clamp(l->opacity, 0.0f, 1.0f);
        if (!haveSun && strcasecmp(l->name.c_str(), "Ambient") != 0) {
            a.sunDirection = Vec3Normalize(l->direction);
            a.sunColour = Scaled(l->colour, strength * sunShare * 0.85f);
            haveSun = true;
        } else if (!haveAmbient) {
            a.ambient = Scaled(l->colour, 0.9f + 0.4f * light);
            haveAmbient = true;
        }
    }
    // A zero sun direction would light nothing, so light then falls straight down.
    if (a.sunDirection == vec3())
        a.sunDirection = vec3(0.0f, -1.0f, 0.0f);
    const float start = level->GetSkyValue("FogRange", 0, 2000.0f);
    const float end = level->GetSkyValue("FogRange", 1, 9000.0f);
    // In a full storm the fog range shrinks to 0.3 of its size, e.g. the defaults 2000..9000
    // become 600..2700. The end always stays at least one unit past the start.
    const float thin = 1.0f - 0.7f * weather;
    a.fogStart = std::max(0.0f, start * thin);
    a.fogEnd = std::max(a.fogStart + 1.0f, end * thin);
    return a;
}

// A non-finite channel leaves that channel untinted. Otherwise each channel is the file colour
// times the object colour times the intensity, clamped to 0..4; e.g. file colour (1, 0.5, 1),
// white object, intensity 2 gives a tint of (2, 1, 2).
CAtmosphere StudioLightOf(const C3DObject& light) {
    CAtmosphere a;
    const float* c = light.GetColor();
    const float intensity =
        std::isfinite(light.GetLightIntensity()) ? light.GetLightIntensity() : 1.0f;
    const vec3& file = light.GetLightColour();
    const float channels[3] = {file.x * c[0], file.y * c[1], file.z * c[2]};
    float tint[3];
    for (int i = 0; i < 3; ++i)
        tint[i] =
            std::isfinite(channels[i]) ? std::clamp(channels[i] * intensity, 0.0f, 4.0f) : 1.0f;
    a.sunColour = vec3(a.sunColour.x * tint[0], a.sunColour.y * tint[1], a.sunColour.z * tint[2]);
    a.ambient = vec3(a.ambient.x * tint[0], a.ambient.y * tint[1], a.ambient.z * tint[2]);
    const vec3 way = Mat3Apply(light.GetWorldOrientation(), light.GetLightDirection());
    const float length = Vec3Length(way);
    // The default direction is kept when the turned vector is too short or not finite to
    // normalise.
    if (std::isfinite(length) && length > 1e-6f)
        a.sunDirection = Vec3Normalize(way);
    return a;
}

CAtmosphere AtmosphereOfScene(const CWorldServices& world, int sceneId) {
    std::vector<C3DObject*> objects;
    world.CollectObjects(sceneId, &objects);
    // The first visible light object in the collected order wins. Without one, the studio default
    // keeps its fog far beyond any view.
    for (const C3DObject* o : objects)
        if (o->GetKind() == kObjectLight && o->GetVisibility() > 0.0f)
            return StudioLightOf(*o);
    return CAtmosphere();
}
