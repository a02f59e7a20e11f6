#pragma once
// The GLSL sources of the renderer's programs (GLSL 3.30 core).
//   mesh     models and instances: rigid bones (one per vertex, index + 1 in the
//            third attribute, 0 none), per-instance pose (pose, frame rows,
//            scale and opacity) when instanced, faceted lighting from the face
//            normal every corner of a face carries, lit and fogged per vertex,
//            texture times tint
//   impostor a far tree's picture on an upright quad turned to the eye, cut out
//            where the picture is empty, lit at its corners
//   terrain  the ground: smooth normals lit per vertex, the ground's colour
//            from the one texture the level's layers were blended into
//            (render/detail/TerrainMesh.h), linear fog
//   sky      a grid of cells over the view: zenith to horizon by the view ray
//            and the sun's glow at the cells' corners
//   sun      the sun's disc, added over the sky per pixel on a square around it
//   sprite   coloured, textured triangles made each frame: particles, decals,
//            ground layers and water
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kImpostorVertexShader;
extern const char* const kImpostorFragmentShader;
extern const char* const kTerrainVertexShader;
extern const char* const kTerrainFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;
extern const char* const kSunVertexShader;
extern const char* const kSunFragmentShader;
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;
