#pragma once
// The GL copies of model surfaces: per model resource one vertex array with the
// corners of every face of every mesh (position, texture coordinates, bone + 1,
// the face's normal) and the triangles sorted into one draw per mesh and
// material, plus a buffer of instance poses wired to the same vertex array for
// instanced drawing. Each draw knows whether its mesh is a closed surface, whose
// back faces may be culled. Built on first use and kept while the resource is
// loaded; handles are never reused, so a handle names one model for good.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/gfx/detail/GlProgram.h"
#include "engine/render/detail/TextureCache.h"

class CModel;
class CDisk;
class CLog;
struct CInstance;

struct CGpuDraw {
    int mesh = 0;        // the model's mesh
    int material = -1;   // the mesh's material, -1 for faces without one
    GLuint texture = 0;  // the material's texture (the white one for none)
    vec3 tint{1, 1, 1};
    GLsizei first = 0;  // first index
    GLsizei count = 0;  // indices
    // The mesh's surface: closed and wound counter-clockwise (+1) or clockwise
    // (-1) seen from outside, or open (0) (render/detail/ClosedSurface.h).
    int outer = 0;
    // A sphere around the mesh's corners (model space, as they stand unskinned).
    vec3 centre;
    float radius = 0.0f;
};

struct CGpuModel {
    CGlVertexArray vertexArray;
    CGlBuffer vertices, indices, instances;
    size_t instanceRoom = 0;  // instances the instance buffer holds
    std::vector<CGpuDraw> draws;
    int triangles = 0;
    bool empty = true;  // no surface at all (nothing to draw)
};

class CModelMeshes {
public:
    // The GL copy of a model (made now when it is new); never null.
    CGpuModel& Get(const CModel& model, int handle, CDisk& disk, CLog& log,
                         CTextureCache& textures);
    // Lets go of the copies of the handles `gone` names (their resources were
    // freed), with the context current.
    void Forget(const std::function<bool(int handle)>& gone);
    int GetCount() const { return static_cast<int>(m_models.size()); }
    // Puts instance poses into the model's instance buffer.
    static void LoadInstances(CGpuModel& gpu, const CInstance* instances, int count);

private:
    std::unordered_map<int, std::unique_ptr<CGpuModel>> m_models;
};
