#pragma once
// CDynamicObjects: the ground cover of a level (grass, bushes) that the level data
// does not store. It is grown cell by cell in a window of terrain cells around the
// camera from the level's kinds (data/DynamicObjectProfile.h), as dense as the
// terrain's texture layers under each cell ask, drawn as instanced copies of one
// model per kind, faded out with distance and bent by moving bodies (benders).
//
// A cell grows from its own seed (its index), so leaving a cell and coming back
// grows the same copies again. The window spans n cells around the camera's cell on
// each side (one more on the low side), n = creation radius x radius factor / cell
// size + 1, the creation radius being the largest kind's; cells that leave it are
// dropped, cells that enter it are grown. Nothing is done while the camera stays in
// its cell.
//
// Each frame every copy within its kind's creation radius is drawn: fully opaque
// within the kind's full-opacity distance, fading linearly to the radius, left out
// at or below 2/255. A copy whose sphere meets a bender's is drawn bent instead
// (when the kind has a bend model and bending is on): the kind's bend model, leaning
// away from the bender by up to the kind's bend angle, the deeper the overlap the
// more; it stands up again as the bender moves off.
//
// The quality level (0..3) gives the radius and density factors 0, 0.5, 0.75, 1.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DynamicObjectProfile.h"
#include "engine/core/BufferMemBlocks.h"
#include "engine/core/Math.h"
#include "engine/world/InstanceRenderer.h"

class CLevel;
class CTerrain;
class CWorldServices;

class CDynamicObjects {
public:
    static constexpr int kLayerCount = 8;
    // Copies at or below this opacity are not drawn.
    static constexpr float kLeastOpacity = 2.0f / 255.0f;

    explicit CDynamicObjects(CWorldServices& world);
    ~CDynamicObjects();
    CDynamicObjects(const CDynamicObjects&) = delete;
    CDynamicObjects& operator=(const CDynamicObjects&) = delete;

    // Reads one "DynamicObject" section body into a new kind. false with the reason in
    // GetError (the kind is not added).
    bool LoadDynamicObjectProfiles(const char* body);
    // Adds a kind read before (a level profile's, CLevelResource::GetDynamicObjectKinds).
    void AddDynamicObjectProfile(const CDynamicObjectProfile& profile);
    const std::string& GetError() const { return m_error; }
    // Drops every kind (and what was created from them).
    void ClearProfiles();

    // Takes the level's terrain, finds each kind's layers and loads its models. false
    // with the reason in GetError (nothing stays created): no kinds read, a layer the
    // terrain lacks or has marked invalid, a model that cannot be loaded.
    bool CreateDynamicObjects(CLevel* level);
    // Releases the models and every grown cell; the kinds stay.
    void UnloadDynamicObjects();
    // Once per frame: the window around the camera, then the draw lists.
    void UpdateDynamicObjects();

    // Quality 0..3 (other values are ignored); a change regrows the cells.
    void SetDynamicObjectDensityLevel(int level);
    // Whether bodies bend the ground cover ("Bending Grass").
    void SetBending(int on) { m_bending = on ? 1 : 0; }

    // Moving spheres that bend the ground cover. Ids run from 0; an id that is not
    // registered is ignored.
    int AddDynamicObjectBender(const vec3& centre, float radius);
    void MoveDynamicObjectBender(int id, const vec3& centre, float radius);
    void RemoveDynamicObjectBender(int id);

    // What stands now.
    int GetKindCount() const { return int(m_kinds.size()); }
    const CDynamicObjectProfile& GetProfile(int kind) const {
        return m_kinds[size_t(kind)].profile;
    }
    const CInstanceRenderer* GetRenderer(int kind) const;
    const CInstanceRenderer* GetBendRenderer(int kind) const;
    // Copies held in the grown cells of a kind.
    int GetLiveCount(int kind) const;
    int GetCellCount() const { return int(m_cells.size()); }
    // The copies of a kind in a grown cell (x + y x cells across); null when the cell
    // is not grown.
    const std::vector<CInstance>* GetCellInstances(int cellIndex, int kind) const;
    // The window, inclusive (all -1 before the first update).
    void GetWindow(int* x0, int* x1, int* y0, int* y1) const;
    float GetRadiusFactor() const { return m_radiusFactor; }
    float GetDensityFactor() const { return m_densityFactor; }
    // The largest kind's creation radius in world units.
    float GetCreationRadius() const { return m_creationRadius; }
    int GetBenderCount() const { return int(m_benders.size()); }
    int GetFrameCount() const { return m_frames; }
    bool IsCreated() const { return m_terrain != nullptr; }

private:
    struct Kind {
        CDynamicObjectProfile profile;
        float factor[kLayerCount] = {};
        float minimum[kLayerCount] = {};
        int model = -1;
        int bendModel = -1;
        float modelRadius = 0.0f;
        vec3 boundsMin, boundsMax;
        std::unique_ptr<CInstanceRenderer> renderer;
        std::unique_ptr<CInstanceRenderer> bendRenderer;
        int live = 0;
        std::unique_ptr<CBufferMemBlocks> blocks;
        CInstance* list = nullptr;
        int count = 0;
        CInstance* bent = nullptr;
        int bentCount = 0;
    };
    struct Bender {
        vec3 centre;
        float radius = 0.0f;
    };
    // The copies of one grown cell, by kind.
    using Cell = std::vector<std::vector<CInstance>>;

    bool Fail(const std::string& reason);
    bool FindLayers(Kind& kind);
    bool LoadModels(Kind& kind);
    void MoveWindow(int x0, int x1, int y0, int y1);
    void GrowCell(int x, int y, int index);
    void LayerWeights(int x, int y, float weights[kLayerCount]) const;
    float Coverage(const Kind& kind, const float weights[kLayerCount]) const;
    // One copy at (x, z) of a cell, with the cell's generator's draws; false when the
    // kind's water rule leaves it out.
    bool MakeInstance(const Kind& kind, class CRandom& random, float cellX, float cellZ,
                      CInstance* out) const;
    void SettleOnGround(const Kind& kind, CInstance* instance) const;
    void StartDrawLists();
    void DrawCell(const Cell& cell, const vec3& camera);
    void DrawBent(Kind& kind, const CInstance& instance, const Bender& bender);
    void FinishDrawLists();
    void RelateBenders(const vec3& camera);

    CWorldServices& m_world;
    std::vector<Kind> m_kinds;
    std::string m_error;
    CLevel* m_level = nullptr;
    const CTerrain* m_terrain = nullptr;
    int m_cellsX = 0;
    int m_cellsY = 0;
    float m_cellSize = 0.0f;
    float m_creationRadius = 0.0f;
    int m_x0 = -1, m_x1 = -1, m_y0 = -1, m_y1 = -1;
    int m_quality = 3;
    float m_radiusFactor = 1.0f;
    float m_densityFactor = 1.0f;
    int m_bending = 1;
    std::unordered_map<int, Cell> m_cells;
    std::map<int, Bender> m_benders;
    int m_nextBender = 0;
    std::vector<Bender> m_nearBenders;  // this frame's benders near the camera
    int m_frames = 0;
};
