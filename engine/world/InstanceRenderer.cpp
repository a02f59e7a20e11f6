#include "engine/world/InstanceRenderer.h"

#include <algorithm>
#include <mutex>

namespace {

// The live instance renderers. They are made by game code with a model handle
// only, so the renderer finds them here; the list is the engine's, shared by the
// engines of one process, and the renderer draws the handles its own world knows.
struct LiveRenderers {
    std::mutex lock;
    std::vector<const CInstanceRenderer*> list;
};

LiveRenderers& Live() {
    static LiveRenderers live;
    return live;
}

}  // namespace

CInstanceRenderer::CInstanceRenderer(int modelHandle) : m_model(modelHandle) {
    LiveRenderers& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.list.push_back(this);
}

CInstanceRenderer::~CInstanceRenderer() {
    LiveRenderers& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.list.erase(std::remove(live.list.begin(), live.list.end(), this), live.list.end());
}

void CInstanceRenderer::ForEach(const std::function<void(const CInstanceRenderer&)>& fn) {
    LiveRenderers& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    for (const CInstanceRenderer* r : live.list) fn(*r);
}

void CInstanceRenderer::Draw(const CInstance* instances, int count) {
    if (!instances || count < 1) {
        m_last.clear();
        return;
    }
    m_last.assign(instances, instances + count);
    ++m_draws;
}
