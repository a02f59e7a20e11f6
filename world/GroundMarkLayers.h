#pragma once
// CGroundMarkLayers: the looks of the ground marks (footprints, tracks, blood drops)
// and their drawing. A mark's layer is the engine resource handle of its ".lay" file,
// which callers find by the file's name here (loaded once, held until the level
// agent goes). Each frame the marks near the camera are drawn as copies of their
// layer: flat on the ground at the mark's place, turned from its direction by its
// angle, as large as its size.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/InstanceRenderer.h"

class CGroundMarks;
class CWorldServices;

class CGroundMarkLayers {
public:
    explicit CGroundMarkLayers(CWorldServices& world) : m_world(world) {}
    ~CGroundMarkLayers();
    CGroundMarkLayers(const CGroundMarkLayers&) = delete;
    CGroundMarkLayers& operator=(const CGroundMarkLayers&) = delete;

    // The layer of a ".lay" file (its resource handle), loaded the first time it is
    // asked for; -1 when it cannot be loaded (the engine logs why).
    int Find(const char* layerFile);
    // Draws the marks within radius of centre, each through its layer's renderer; a
    // layer without marks near draws nothing this frame.
    void Draw(CGroundMarks& marks, const vec3& centre, float radius);
    // The renderer of a layer, null before it drew anything.
    const CInstanceRenderer* GetRenderer(int layer) const;

private:
    CWorldServices& m_world;
    std::vector<std::pair<std::string, int>> m_loaded;  // file, handle
    std::map<int, std::unique_ptr<CInstanceRenderer>> m_renderers;
    std::map<int, std::vector<CInstance>> m_lists;  // this frame's copies by layer
};
