#include "engine/world/InstanceRenderer.h"

void CInstanceRenderer::Draw(const CInstance* instances, int count) {
    if (!instances || count < 1) {
        m_last.clear();
        return;
    }
    m_last.assign(instances, instances + count);
    ++m_draws;
}
