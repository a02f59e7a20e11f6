#pragma once
// The GLSL sources of the renderer's programs (GLSL 3.30 core).
//   mesh     models and instances: rigid bones (one per vertex, index + 1 in the
//            third attribute, 0 none), per-instance pose (pose, frame rows,
//            scale and opacity) when instanced, faceted lighting from the
//            surface's own slope, texture times tint, linear fog, alpha cut
//   terrain  the ground: smooth normals, up to eight tiled layers blended by
//            the level's blend maps; its fragment stage is compiled per count of
//            layers a level uses (the caller puts "#version 330 core" and
//            "#define QR_LAYERS n" before it), so a pixel samples only those
//   sky      one triangle over the view: zenith to horizon by the view ray, the
//            sun's disc and glow
//   sprite   coloured, textured triangles made each frame: particles, decals,
//            ground layers and water
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kTerrainVertexShader;
extern const char* const kTerrainFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;
