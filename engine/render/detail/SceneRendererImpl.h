#pragma once
// The renderer's state and passes (engine/render/SceneRenderer.h says what is
// drawn and in which order).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/Grfx.h"
#include "engine/gfx/RenderContext.h"
#include "engine/gfx/detail/GlProgram.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/detail/Atmosphere.h"
#include "engine/render/detail/Impostors.h"
#include "engine/render/detail/ModelMeshes.h"
#include "engine/render/detail/RenderMath.h"
#include "engine/render/detail/SpriteBatch.h"
#include "engine/render/detail/TerrainMesh.h"
#include "engine/render/detail/TextureCache.h"
#include "engine/world/InstanceRenderer.h"

class C3DObject;
class CLevel;
class CModel;

// How much of an object shows: 0 when it or a parent is hidden or transparent,
// else the product of their opacities and visibilities (each at most 1).
float ShownOpacity(const C3DObject& object);

// One scene draw: the camera, the view, the light.
struct CFrameView {
    int sceneId = 0;
    int width = 0, height = 0;
    vec3 eye;
    mat3 frame;
    float fov = 60.0f;
    // What a distance counts as when a level of detail is chosen: the distance
    // times the zoom against a 60 degree view (a scope's narrow view shows far
    // things as near ones, so they keep their detail).
    float detailScale = 1.0f;
    CMat4 viewProjection;
    std::unique_ptr<CFrustum> frustum;
    CAtmosphere air;
    double clock = 0.0;
};

struct CSceneRenderer::Impl {
    std::unique_ptr<CRenderContext> context;
    CGrfx* grfx = nullptr;
    CGlProgram mesh, impostor, terrain, sky, sun, sprite;
    CGlVertexArray emptyArray;  // the sky's and the sun's corners come from their ids
    CGlFramebuffer target;
    CGlRenderbuffer colour, depth;
    int targetWidth = 0, targetHeight = 0;
    // Targets of other sizes drawn into lately, the oldest first: the scene's view
    // and the interface's model views take turns every frame.
    struct SpareTarget {
        CGlFramebuffer framebuffer;
        CGlRenderbuffer colour, depth;
        int width = 0, height = 0;
    };
    static constexpr size_t kSpareTargets = 3;
    std::vector<SpareTarget> spareTargets;
    // In a window's context: the target of the world view, whose colour the
    // window shows (a texture, kept until the next world draw).
    CGlFramebuffer worldTarget;
    CGlTexture worldColour;
    CGlRenderbuffer worldDepth;
    int worldWidth = 0, worldHeight = 0;
    CTextureCache textures;
    CModelMeshes models;
    std::unique_ptr<CImpostors> impostors;
    std::unordered_map<int, std::unique_ptr<CTerrainMesh>> terrains;  // by level handle
    struct TreeSet {
        int modelHandle = -1;
        const CImpostor* picture = nullptr;  // the far level, when the model has one
        std::vector<CInstance> all;
    };
    std::unordered_map<int, std::vector<TreeSet>> trees;  // by level handle
    int64_t freedSeen = -1;  // the world's count of freed resources at the last look
    CSpriteBatch sprites;
    std::vector<CInstance> scratch;
    std::vector<std::pair<float, int>> order;  // distance, index
    std::vector<C3DObject*> objects;
    std::vector<std::pair<float, C3DObject*>> blended;
    CRenderStats stats;
    bool countFragments = false;
    CGlQuery fragmentQuery;
    // Headless: the frame's world picture and where it lies, which a model view
    // drawn later in the same frame lets show where its scene left it clear (a
    // window shows its world view through the interface's hole the same way).
    struct ShownWorld {
        std::shared_ptr<CPixelImage> image;
        int x = 0, y = 0;
        int present = -1;  // the graphics service's present count when it was drawn
    } shownWorld;
    void LayOverWorld(CPixelImage& view, int x, int y) const;
    // Pictures handed out, reused once nobody else holds them.
    static constexpr size_t kImagePool = 4;
    std::vector<std::shared_ptr<CPixelImage>> images;

    bool Build(std::string* error);
    // Lets go of the copies of what the world no longer has: released levels'
    // terrain and trees (and the tree models they held), freed models and their
    // pictures. With the context current.
    void ForgetWhatWent(CWorldServices& world);
    bool EnsureTarget(int width, int height);
    bool EnsureWorldTarget(int width, int height);
    // The scene to draw at that size, with the context current; null when there
    // is none or the size is out of bounds.
    CScene* Begin(CWorldServices& world, int sceneId, int width, int height);
    // Draws the scene into a framebuffer of width x height (bound here).
    void Draw(CWorldServices& world, CScene& scene, GLuint framebuffer, int width, int height,
              float fov);
    // Draws a scene into the target and reads it back; null when it cannot.
    std::shared_ptr<CPixelImage> Render(CWorldServices& world, int sceneId, int width, int height,
                                        float fov);
    // Draws a scene into the world target (a window's context); its colour
    // texture, 0 when it cannot be drawn.
    GLuint RenderWorldView(CWorldServices& world, int sceneId, int width, int height, float fov);
    // The fragments counted in the last draw, when asked (waits for the driver).
    void TakeFragmentCount();
    std::shared_ptr<CPixelImage> FreeImage(int width, int height);
    std::shared_ptr<CPixelImage> ReadBack(int width, int height);
    void SetCommonUniforms(const CGlProgram& program, const CFrameView& view) const;

    // The level's trees by template, their models' pictures made on first use
    // (outside the scene's framebuffer).
    std::vector<TreeSet>& TreesOf(CWorldServices& world, const CLevel& level);

    // The passes (render/detail/ScenePasses.cpp).
    void DrawSky(const CFrameView& view);
    void DrawTerrain(CWorldServices& world, const CLevel& level, const CFrameView& view);
    void DrawTrees(CWorldServices& world, const CLevel& level, const CFrameView& view);
    void DrawObjects(CWorldServices& world, const CFrameView& view);
    void DrawGroundCover(CWorldServices& world, const CFrameView& view);
    void DrawBlended(CWorldServices& world, const CLevel* level, const CFrameView& view);

    // Helpers of the passes.
    const CModel* ModelOf(CWorldServices& world, int handle) const;
    void DrawModel(CWorldServices& world, const C3DObject& object, const CFrameView& view,
                   float opacity);
    GLuint DrawTexture(CWorldServices& world, const C3DObject& object, const CGpuDraw& draw);
    // Instances of a model at the detail their distance asks for; with a
    // picture, those beyond its distance as the picture.
    void DrawInstanced(CWorldServices& world, int modelHandle, const CInstance* list, int count,
                       const CFrameView& view, const CImpostor* picture = nullptr);
    void DrawPictures(const CImpostor& picture, CGpuModel& gpu, const CInstance* list, int count,
                      const CFrameView& view);
    // The instances of the list in view that `take(instance, detail distance)`
    // takes, nearest first, into `scratch`.
    template <typename Take>
    void GatherNearestFirst(const CInstance* list, int count, const CFrameView& view, float radius,
                            Take take);
    // The gathered instances with the model's meshes of one detail range.
    void DrawRange(const CModel& model, CGpuModel& gpu, float nearD, float farD,
                   const CFrameView& view);
    void AddEffects(CWorldServices& world, const C3DObject& object, const CFrameView& view);
    void AddParticles(CWorldServices& world, const C3DObject& object, const CFrameView& view);
    void AddLayer(CWorldServices& world, int layerHandle, const vec3& position, const mat3& frame,
                  float scale, float opacity, const CFrameView& view);
    void AddDecals(CWorldServices& world, const C3DObject& object, const CFrameView& view);
    void AddWater(const CLevel& level, const CFrameView& view);
};
