#include "engine/render/detail/Shaders.h"

// The light and fog every surface shares.
#define QR_LIGHT_AND_FOG                                                                 \
    "uniform vec3 uSunDir;\n"                                                            \
    "uniform vec3 uSunColour;\n"                                                         \
    "uniform vec3 uAmbient;\n"                                                           \
    "uniform vec3 uEye;\n"                                                               \
    "uniform vec3 uFogColour;\n"                                                         \
    "uniform vec2 uFogRange;\n"                                                          \
    "vec3 Lit(vec3 c, vec3 n) {\n"                                                       \
    "    return c * (uAmbient + uSunColour * max(dot(n, -uSunDir), 0.0));\n"             \
    "}\n"                                                                                \
    "vec3 Fogged(vec3 c, vec3 world) {\n"                                                \
    "    float d = length(uEye - world);\n"                                              \
    "    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);\n" \
    "    return mix(c, uFogColour, f);\n"                                                \
    "}\n"

const char* const kMeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in float aBone;
layout(location = 3) in vec3 iPos;
layout(location = 4) in vec3 iU;
layout(location = 5) in vec3 iV;
layout(location = 6) in vec3 iN;
layout(location = 7) in vec2 iScaleOpacity;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform int uInstanced;
uniform mat4 uBones[64];
uniform int uBoneCount;
out vec3 vWorld;
out vec2 vUV;
out float vOpacity;
void main() {
    vec4 p = vec4(aPos, 1.0);
    int b = int(aBone + 0.5) - 1;
    if (b >= 0 && b < uBoneCount)
        p = uBones[b] * p;
    vec3 w;
    if (uInstanced != 0) {
        w = iPos + (iU * p.x + iV * p.y + iN * p.z) * iScaleOpacity.x;
        vOpacity = iScaleOpacity.y;
    } else {
        w = (uModel * p).xyz;
        vOpacity = 1.0;
    }
    vWorld = w;
    vUV = aUV;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

const char* const kMeshFragmentShader =
    "#version 330 core\n"
    "in vec3 vWorld;\n"
    "in vec2 vUV;\n"
    "in float vOpacity;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec4 uTint;\n"
    "out vec4 oColour;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uEye - vWorld) < 0.0)
        n = -n;
    vec4 t = texture(uTex, vUV);
    float a = t.a * uTint.a * vOpacity;
    oColour = vec4(Fogged(Lit(t.rgb * uTint.rgb, n), vWorld), a);
}
)";

const char* const kTerrainVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vWorld = aPos;
    vNormal = aNormal;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kTerrainFragmentShader =
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "uniform sampler2D uLayer0, uLayer1, uLayer2, uLayer3, uLayer4, uLayer5, uLayer6, uLayer7;\n"
    "uniform sampler2D uBlendA;\n"
    "uniform sampler2D uBlendB;\n"
    "uniform vec2 uGridOrigin;\n"
    "uniform vec2 uGridSize;\n"
    "uniform float uTile;\n"
    "out vec4 oColour;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec2 g = (vWorld.xz - uGridOrigin) / uGridSize;
    vec2 t = vWorld.xz / uTile;
    vec3 c = texture(uLayer0, t).rgb;
#if QR_LAYERS > 1
    vec4 a = texture(uBlendA, g);
    c = mix(c, texture(uLayer1, t).rgb, a.r);
#endif
#if QR_LAYERS > 2
    c = mix(c, texture(uLayer2, t).rgb, a.g);
#endif
#if QR_LAYERS > 3
    c = mix(c, texture(uLayer3, t).rgb, a.b);
#endif
#if QR_LAYERS > 4
    c = mix(c, texture(uLayer4, t).rgb, a.a);
    vec3 b = texture(uBlendB, g).rgb;
    c = mix(c, texture(uLayer5, t).rgb, b.r);
#endif
#if QR_LAYERS > 6
    c = mix(c, texture(uLayer6, t).rgb, b.g);
#endif
#if QR_LAYERS > 7
    c = mix(c, texture(uLayer7, t).rgb, b.b);
#endif
    oColour = vec4(Fogged(Lit(c, normalize(vNormal)), vWorld), 1.0);
}
)";

const char* const kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uU;
uniform vec3 uV;
uniform vec3 uN;
uniform vec2 uTan;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
out vec4 oColour;
void main() {
    vec3 d = normalize(uN + uU * (vNdc.x * uTan.x) + uV * (vNdc.y * uTan.y));
    float up = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.55));
    if (d.y < 0.0)
        c = uHorizon * (1.0 + 0.5 * d.y);
    float s = max(dot(d, -uSunDir), 0.0);
    c += uSunColour * (pow(s, 900.0) * 4.0 + pow(s, 12.0) * 0.25);
    oColour = vec4(c, 1.0);
}
)";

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

const char* const kSpriteFragmentShader =
    "#version 330 core\n"
    "in vec3 vWorld;\n"
    "in vec2 vUV;\n"
    "in vec4 vColour;\n"
    "uniform sampler2D uTex;\n"
    "out vec4 oColour;\n" QR_LIGHT_AND_FOG
    R"(void main() {
    vec4 t = texture(uTex, vUV) * vColour;
    if (t.a < 0.01)
        discard;
    oColour = vec4(Fogged(t.rgb, vWorld), t.a);
}
)";
