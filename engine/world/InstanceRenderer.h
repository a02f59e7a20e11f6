#pragma once
// Instanced drawing of one model (or ground layer): many copies of it, each with
// its own pose, scale and opacity, handed over as one list a frame (ground cover,
// footprints). It keeps books of the list it was last given and of how many
// lists it has drawn, which tests read; the 3D renderer, when there is one, draws
// the last list of every live instance renderer into the world scene (scene 0).
#include <functional>
#include <vector>

#include "engine/core/Math.h"

// One copy of the model: 14 floats, 56 bytes, in this order.
struct CInstance {
    vec3 position;
    mat3 orientation;
    float scale = 1.0f;
    float opacity = 1.0f;
};
static_assert(sizeof(CInstance) == 56, "an instance is 14 floats");

class CInstanceRenderer {
public:
    // modelHandle: the model resource drawn (its holder keeps it loaded).
    // Registered among the live instance renderers until destroyed.
    explicit CInstanceRenderer(int modelHandle);
    ~CInstanceRenderer();
    CInstanceRenderer(const CInstanceRenderer&) = delete;
    CInstanceRenderer& operator=(const CInstanceRenderer&) = delete;

    int GetModelHandle() const { return m_model; }
    // This frame's copies; a null list or a count below 1 draws nothing this frame.
    void Draw(const CInstance* instances, int count);

    // The books: the copies of the last frame (empty when it drew nothing), and how
    // many frames drew at least one copy.
    const std::vector<CInstance>& GetLastDrawn() const { return m_last; }
    int GetDrawCount() const { return m_draws; }

    // Calls fn with every live instance renderer of the process, oldest first
    // (under a lock: fn must not make or destroy one).
    static void ForEach(const std::function<void(const CInstanceRenderer&)>& fn);

private:
    int m_model;
    std::vector<CInstance> m_last;
    int m_draws = 0;
};
