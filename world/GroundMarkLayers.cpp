/*
 * Maps ".lay" file names to engine resource handles and draws ground marks through one instance
 * renderer per handle. Find loads each file once, matching names without regard to case, and the
 * destructor releases every handle it loaded. Each frame, Draw refills the per-layer copy lists
 * from a radius query, then hands each list to its renderer, which is made the first time that
 * layer has a list.
 */
#include "world/GroundMarkLayers.h"

#include "data/ProfileText.h"
#include "engine/world/WorldServices.h"
#include "world/GroundMarks.h"

CGroundMarkLayers::~CGroundMarkLayers() {
    for (const auto& [file, handle] : m_loaded) m_world.ReleaseResource(handle);
}

int CGroundMarkLayers::Find(const char* layerFile) {
    // Null or empty names answer -1 and never reach the engine.
    if (!layerFile || !layerFile[0])
        return -1;
    for (const auto& [file, handle] : m_loaded)
        if (profile_text::EqualsNoCase(file.c_str(), layerFile))
            return handle;
    const int handle = m_world.LoadResource(layerFile);
    // A failed load is not remembered, so a later Find for the same file tries to load it again.
    if (handle >= 0)
        m_loaded.emplace_back(layerFile, handle);
    return handle;
}

const CInstanceRenderer* CGroundMarkLayers::GetRenderer(int layer) const {
    auto it = m_renderers.find(layer);
    return it == m_renderers.end() ? nullptr : it->second.get();
}

void CGroundMarkLayers::Draw(CGroundMarks& marks, const vec3& centre, float radius) {
    // Lists are emptied but kept, so a layer that had marks before still draws this frame, with
    // zero copies.
    for (auto& [layer, list] : m_lists) list.clear();
    marks.Query(centre, radius, [this](const CGroundMark& mark) {
        // Marks with no layer or no position are not drawn.
        if (mark.layer < 0 || !mark.placed)
            return;
        vec3 along = mark.direction;
        // Only the horizontal part of the direction sets the heading; a vertical or zero direction
        // falls back to +z, and the copy lies flat with no pitch or roll.
        along.y = 0.0f;
        float pitch = 0.0f, heading = 0.0f;
        VectorToAngles(Vec3Length(along) > 0.0f ? along : vec3(0, 0, 1), &pitch, &heading);
        CInstance copy;
        copy.position = mark.position;
        AnglesDegToUVN(0.0f, heading + mark.angle, 0.0f, &copy.orientation);
        copy.scale = mark.size;
        m_lists[mark.layer].push_back(copy);
    });
    for (auto& [layer, list] : m_lists) {
        std::unique_ptr<CInstanceRenderer>& renderer = m_renderers[layer];
        if (!renderer)
            renderer = std::make_unique<CInstanceRenderer>(layer);
        renderer->Draw(list.data(), int(list.size()));
    }
}
