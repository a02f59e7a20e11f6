/*
 * GLSL 3.30 sources for the renderer's programs: models (placed by one matrix or per instance,
 * optionally skinned), far tree pictures, terrain, the sky grid, the sun's disc and sprites. The
 * mesh, picture and terrain vertex stages splice in QR_LIGHT_AND_FOG and hand their fragment
 * stages a light colour and a fog factor. The fragment stages apply these to the sampled colour
 * and mix it toward uFogColour; sprites fog per pixel instead. Attribute locations and uniform
 * names must match what the C++ side binds and sets by name.
 */
#include "engine/render/detail/Shaders.h"

// The light and fog every surface shares, worked out per vertex: the light of a
// face is the same at each of its corners (faceted surfaces carry their face's
// normal at every corner), and the fog follows the distance closely enough
// across a triangle. The fragment stages then only sample and mix.
#define QR_LIGHT_AND_FOG                                                                     \
    "uniform vec3 uSunDir;\n"                                                                \
    "uniform vec3 uSunColour;\n"                                                             \
    "uniform vec3 uAmbient;\n"                                                               \
    "uniform vec3 uEye;\n"                                                                   \
    "uniform vec2 uFogRange;\n"                                                              \
    "vec3 Light(vec3 n) {\n"                                                                 \
    "    return uAmbient + uSunColour * max(dot(n, -uSunDir), 0.0);\n"                       \
    "}\n"                                                                                    \
    "float Fog(vec3 world) {\n"                                                              \
    "    float d = length(uEye - world);\n"                                                  \
    "    return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);\n" \
    "}\n"

// aBone holds a one-based bone index, with 0 for none: 3.0 gives b = 2, which is used only below
// uBoneCount, and the array is sized to the renderer's 64-bone palette. Instanced draws build the
// world position from the instance axes scaled by iScaleOpacity.x and rotate the normal without
// scaling it; other draws use uModel. Light adds the sun by max(dot(n, -uSunDir), 0). Fog ramps
// from uFogRange.x to uFogRange.y, with the span floored at 1: range (100, 300) at distance 200
// gives 0.5.
const char* const kMeshVertexShader =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec2 aUV;\n"
    "layout(location = 2) in float aBone;\n"
    "layout(location = 3) in vec3 iPos;\n"
    "layout(location = 4) in vec3 iU;\n"
    "layout(location = 5) in vec3 iV;\n"
    "layout(location = 6) in vec3 iN;\n"
    "layout(location = 7) in vec2 iScaleOpacity;\n"
    "layout(location = 8) in vec3 aNormal;\n"
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uModel;\n"
    "uniform int uInstanced;\n"
    "uniform mat4 uBones[64];\n"
    "uniform int uBoneCount;\n"
    "out vec2 vUV;\n"
    "out vec3 vLight;\n"
    "out float vFog;\n"
    "out float vOpacity;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 n = aNormal;
    int b = int(aBone + 0.5) - 1;
    if (b >= 0 && b < uBoneCount) {
        p = uBones[b] * p;
        n = mat3(uBones[b]) * n;
    }
    vec3 w;
    if (uInstanced != 0) {
        w = iPos + (iU * p.x + iV * p.y + iN * p.z) * iScaleOpacity.x;
        n = iU * n.x + iV * n.y + iN * n.z;
        vOpacity = iScaleOpacity.y;
    } else {
        w = (uModel * p).xyz;
        n = mat3(uModel) * n;
        vOpacity = 1.0;
    }
    // Both sides of a face are lit: the side towards the eye.
    n = normalize(n);
    if (dot(n, uEye - w) < 0.0)
        n = -n;
    vLight = Light(n);
    vFog = Fog(w);
    vUV = aUV;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The tint's alpha carries an object's shown opacity and vOpacity an instance's; both multiply the
// texture's alpha.
const char* const kMeshFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec3 vLight;
in float vFog;
in float vOpacity;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform vec3 uFogColour;
out vec4 oColour;
void main() {
    vec4 t = texture(uTex, vUV);
    oColour = vec4(mix(t.rgb * uTint.rgb * vLight, uFogColour, vFog), t.a * uTint.a * vOpacity);
}
)";

// A far tree's picture (render/detail/Impostors.h): an upright quad about the
// instance's trunk turned to the eye, lit at its corners as a round crown
// would be (the side and the top facing the light brighter).
const char* const kImpostorVertexShader =
    "#version 330 core\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "layout(location = 3) in vec3 iPos;\n"
    "layout(location = 7) in vec2 iScaleOpacity;\n"
    "uniform mat4 uViewProj;\n"
    "uniform vec3 uExtent;\n"
    "out vec2 vUV;\n"
    "out vec3 vLight;\n"
    "out float vFog;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec3 toEye = uEye - iPos;
    toEye.y = 0.0;
    float away = length(toEye);
    vec3 f = away > 1e-4 ? toEye / away : vec3(0.0, 0.0, 1.0);
    vec3 right = vec3(f.z, 0.0, -f.x);
    float s = iScaleOpacity.x;
    vec3 w = iPos + right * (aCorner.x * uExtent.x * s) +
             vec3(0.0, mix(uExtent.y, uExtent.z, aCorner.y) * s, 0.0);
    vec3 n = normalize(f * 0.6 + right * (aCorner.x * 0.7) + vec3(0.0, aCorner.y * 0.9 - 0.3, 0.0));
    vLight = Light(n);
    vFog = Fog(w);
    vUV = vec2(aCorner.x * 0.5 + 0.5, aCorner.y);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Its vertex stage turns the quad about the vertical toward the eye on the ground plane, falling
// back to +Z straight overhead. It places corner x from -1 to 1 at u from 0 to 1 across halfWidth
// times scale, and mixes bottom to top by corner y. Texels below half alpha are discarded so the
// cut-out writes no depth; the rest is opaque.
const char* const kImpostorFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec3 vLight;
in float vFog;
uniform sampler2D uTex;
uniform vec3 uFogColour;
out vec4 oColour;
void main() {
    vec4 t = texture(uTex, vUV);
    if (t.a < 0.5)
        discard;
    oColour = vec4(mix(t.rgb * vLight, uFogColour, vFog), 1.0);
}
)";

// Ground coordinates span the grid: origin (0, 0) and size (1024, 1024) put x = 512 at 0.5.
// Positions are already world ones.
const char* const kTerrainVertexShader =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "uniform mat4 uViewProj;\n"
    "uniform vec2 uGridOrigin;\n"
    "uniform vec2 uGridSize;\n"
    "out vec2 vGround;\n"
    "out vec3 vLight;\n"
    "out float vFog;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vGround = (aPos.xz - uGridOrigin) / uGridSize;
    vLight = Light(normalize(aNormal));
    vFog = Fog(aPos);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opaque: no alpha is taken from the ground texture.
const char* const kTerrainFragmentShader = R"(#version 330 core
in vec2 vGround;
in vec3 vLight;
in float vFog;
uniform sampler2D uGround;
uniform vec3 uFogColour;
out vec4 oColour;
void main() {
    oColour = vec4(mix(texture(uGround, vGround).rgb * vLight, uFogColour, vFog), 1.0);
}
)";

// The sky's colour by the view ray, worked out at the corners of a grid of
// cells over the view (it changes slowly across a cell); the sun's disc, which
// is sharp, is drawn over it per pixel by the sun program.
const char* const kSkyVertexShader = R"(#version 330 core
uniform vec3 uU;
uniform vec3 uV;
uniform vec3 uN;
uniform vec2 uTan;
uniform ivec2 uCells;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
out vec3 vColour;
const ivec2 kCorner[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0),
                                  ivec2(1, 1), ivec2(0, 1));
void main() {
    int cell = gl_VertexID / 6;
    ivec2 at = ivec2(cell % uCells.x, cell / uCells.x) + kCorner[gl_VertexID % 6];
    vec2 p = vec2(at) / vec2(uCells) * 2.0 - 1.0;
    vec3 d = normalize(uN + uU * (p.x * uTan.x) + uV * (p.y * uTan.y));
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
    if (d.y < 0.0)
        c = uHorizon * (1.0 + 0.5 * d.y);
    float s = max(dot(d, -uSunDir), 0.0);
    vColour = c + uSunColour * (pow(s, 12.0) * 0.25);
    // Upside down, as every scene is drawn (the view-projection matrix flips
    // the others).
    gl_Position = vec4(p.x, -p.y, 1.0, 1.0);
}
)";

// The sky vertex stage draws two triangles per cell, so a 16 by 12 grid takes 1152 vertices;
// vertex 7 is cell 1's corner (1, 0), at grid column 2, so p.x = -0.75. Each corner's ray is N
// plus U and V scaled by the half-field tangents. Below the horizon the colour darkens, to 0.9 of
// it at d.y = -0.2. Depth 1 keeps the sky at the far plane.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec3 vColour;
out vec4 oColour;
void main() {
    oColour = vec4(vColour, 1.0);
}
)";

// A square of directions around the sun's, at the far plane, added onto the sky.
const char* const kSunVertexShader = R"(#version 330 core
uniform mat4 uViewProj;
uniform vec3 uSunDir;
uniform float uSpread;
out vec3 vDir;
const vec2 kCorner[6] = vec2[6](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1),
                                vec2(1, 1), vec2(-1, 1));
void main() {
    vec3 s = -uSunDir;
    vec3 a = normalize(abs(s.y) < 0.99 ? cross(s, vec3(0, 1, 0)) : cross(s, vec3(1, 0, 0)));
    vec3 b = cross(s, a);
    vec2 c = kCorner[gl_VertexID];
    vDir = s + (a * c.x + b * c.y) * uSpread;
    gl_Position = (uViewProj * vec4(vDir, 0.0)).xyww;
}
)";

// Its vertex stage spans the square with two axes perpendicular to the sun's direction, at w = 0
// so the eye's position drops out, and .xyww pins the square to the far plane. The power of 900
// keeps the disc sharp: 0.05 radians off the sun, at cosine 0.99875, gives about 0.32 before the
// factor of 4.
const char* const kSunFragmentShader = R"(#version 330 core
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
out vec4 oColour;
void main() {
    float s = max(dot(normalize(vDir), -uSunDir), 0.0);
    oColour = vec4(uSunColour * (pow(s, 900.0) * 4.0), 1.0);
}
)";

// Passes the world position on so that fog is worked out per pixel.
const char* const kSpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColour;
void main() {
    vWorld = aPos;
    vUV = aUV;
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Takes QR_LIGHT_AND_FOG only for Fog. Pixels under 0.01 alpha, after the vertex colour is
// applied, are discarded.
const char* const kSpriteFragmentShader =
    "#version 330 core\n"
    "in vec3 vWorld;\n"
    "in vec2 vUV;\n"
    "in vec4 vColour;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec3 uFogColour;\n"
    "out vec4 oColour;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec4 t = texture(uTex, vUV) * vColour;
    if (t.a < 0.01)
        discard;
    oColour = vec4(mix(t.rgb, uFogColour, Fog(vWorld)), t.a);
}
)";
