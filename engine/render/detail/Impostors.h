#pragma once
// Far trees as pictures of themselves: the last level of detail of a level's
// trees. Once per tree model the renderer draws the model's nearest meshes
// (its finest crown and its trunk) unlit from the side into a texture, the
// empty texels around the shape filled with the colour of the shape nearest
// them, so the smaller mipmaps keep its colour at the edges. From the distance
// at which a texel of that picture is no more than half a pixel of a 1024 pixel
// wide, 60 degree view (times the zoom, as every level of detail), a tree is
// drawn as one upright quad turned to the eye about its trunk, cut out where
// the picture is empty and lit per corner as the round crown would be: the sun
// side brighter, the top more than the foot. Two triangles stand in for the
// crown's hundreds, whose small faces cost the software driver most.
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/gfx/detail/GlProgram.h"

class CModel;
struct CGpuModel;

struct CImpostor {
    CGlTexture texture;
    CGlVertexArray vertexArray;  // the quad's corners and the model's instance buffer
    float halfWidth = 0.0f;      // around the model's vertical axis (model units)
    float bottom = 0.0f, top = 0.0f;
    float from = 0.0f;  // the detail distance from which the picture is drawn (scale 1)
};

class CImpostors {
public:
    CImpostors();
    // The picture of a model, made now when new: the mesh program draws it
    // (it is left in use), into a framebuffer of its own (the caller binds
    // its own again). Null when the model has no surface to picture.
    const CImpostor* Get(const CModel& model, int handle, const CGpuModel& gpu,
                         const CGlProgram& meshProgram);

    // Lets go of the pictures of the model handles `gone` names, with the
    // context current.
    void Forget(const std::function<bool(int handle)>& gone);
    int GetCount() const { return static_cast<int>(m_made.size()); }

private:
    std::unique_ptr<CImpostor> Make(const CModel& model, const CGpuModel& gpu,
                                    const CGlProgram& meshProgram);
    CGlVertexArray QuadWithPoses(const CGpuModel& gpu) const;
    std::unordered_map<int, std::unique_ptr<CImpostor>> m_made;  // by model handle
    CGlBuffer m_corners;
};
