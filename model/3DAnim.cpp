/*
 * Implements the per-object animation controller. Init builds one playback state per bones or
 * morph resource of the model, in a monotonic block, and numbers the states in name order for
 * lookup by slot. Update first builds the blend order by index, once, and resets the skeleton. It
 * can normalise weights, applies each weighted state's two blend frames through the engine, then
 * advances playing states and collects passed events. GetAnimations marks the slots stale, and
 * they are renumbered on the next lookup. NoteStatesSpan and Prefetch let a caller warm the states
 * before Update.
 */
#include "model/3DAnim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/Prefetch.h"
#include "common/Rounding.h"
#include "engine/core/Log.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"
#include "model/3DModel.h"

namespace {

// Last valid frame index; 0 for animations of 0 or 1 frame.
int LastFrame(const AnimState& s) {
    return s.frameCount > 1 ? s.frameCount - 1 : 0;
}

// NaN fails both comparisons and yields 0.
float Clamp01(float v) {
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;  // NaN gives 0
}

// Frame A: the position minus 0.4999, rounded, within 0..last.
int FrameA(float position, int last) {
    // Acts close to a floor of position. Position 3.0 gives x = 2.5001, which rounds to 3.
    // Position 3.99 gives 3.4901, also 3. Negative or NaN x gives 0, and x at or past last gives
    // last.
    const float x = position - 0.4999f;
    if (!(x >= 0.0f))
        return 0;
    if (x >= static_cast<float>(last))
        return last;
    return std::min(FloatToInt(x), last);
}

// What one state takes in its table's block: the pair and the map's node links.
constexpr size_t kStateBytes = sizeof(std::pair<const std::string, AnimState>) + 4 * sizeof(void*);

// The bones and morph animations among a model set's resources.
size_t CountAnimations(C3DModel& model, CWorldServices* world) {
    size_t n = 0;
    for (int handle : model.GetHandles()) {
        const CResource* r = world ? world->GetResource(handle) : nullptr;
        if (r &&
            (r->GetKind() == kResourceBonesAnimation || r->GetKind() == kResourceMorphAnimation))
            ++n;
    }
    return n;
}

}  // namespace

// At least one state's room is asked for, since monotonic_buffer_resource needs a nonzero initial
// size.
C3DAnim::StateTable::StateTable(size_t count) : block(kStateBytes * std::max<size_t>(count, 1)) {}

C3DAnim::C3DAnim(C3DModel& model) : m_model(model), m_table(std::make_unique<StateTable>(0)) {}

// The version is bumped first, so slots found earlier are invalid even if Init fails. The old
// table and its block are replaced, so earlier state pointers do not survive.
int C3DAnim::Init() {
    ++m_version;
    m_slots.clear();
    m_slotsStale = false;
    m_order.clear();
    m_fired.clear();
    m_built = false;
    m_statesFrom = nullptr;
    m_statesBytes = 0;
    CWorldServices* world = m_model.GetWorld();
    m_table = std::make_unique<StateTable>(CountAnimations(m_model, world));
    int animations = 0;
    for (int handle : m_model.GetHandles()) {
        CResource* r = world ? world->GetResource(handle) : nullptr;
        // A handle with no resource discards the whole table, leaving it empty, and Init returns
        // 0.
        if (!r) {
            if (world)
                world->Log().Error("*** Could not locate resource pointer in \"C3DAnim::Init\"!!!");
            m_table = std::make_unique<StateTable>(0);
            return 0;
        }
        if (r->GetKind() != kResourceBonesAnimation && r->GetKind() != kResourceMorphAnimation)
            continue;
        AnimState s;
        // Index counts only kept animations, in handle order, which sets the first blend order.
        // States are keyed by name, so a repeated name overwrites the earlier state while the
        // index still counts on.
        s.index = static_cast<float>(animations++);
        s.frameCount = r->GetFrameCount();
        s.handle = handle;
        s.kind = r->GetKind();
        s.resource = r;
        m_table->states[r->GetName()] = std::move(s);
    }
    // Slots follow map (name) order, so a slot and an index usually differ.
    Reindex();
    NoteStatesSpan();
    return 1;
}

void C3DAnim::NoteStatesSpan() {
    if (m_slots.empty())
        return;
    // For example, three states lying within 3 * kStateBytes are prefetched as one span. A wider
    // spread is left without a span.
    const auto [low, high] = std::minmax_element(m_slots.begin(), m_slots.end());
    const auto from = reinterpret_cast<uintptr_t>(*low);
    const auto end = reinterpret_cast<uintptr_t>(*high) + sizeof(AnimState);
    // The block holds the states one after another; a span wider than that (a
    // table laid out elsewhere) is not fetched.
    if (end - from <= m_slots.size() * kStateBytes) {
        m_statesFrom = *low;
        m_statesBytes = end - from;
    }
}

void C3DAnim::Prefetch() const {
    PrefetchBytes(m_statesFrom, m_statesBytes);
    PrefetchBytes(m_order.data(), m_order.size() * sizeof(AnimState*));
}

void C3DAnim::Reindex() {
    m_slots.clear();
    for (auto& [name, state] : m_table->states) {
        state.slot = static_cast<int>(m_slots.size());
        m_slots.push_back(&state);
    }
    m_slotsStale = false;
}

AnimState* C3DAnim::FindAnimationByName(const char* name) {
    if (!name)
        return nullptr;
    auto it = m_table->states.find(name);
    return it == m_table->states.end() ? nullptr : &it->second;
}

// Renumbers stale slots before reading one. FindAnimationByName needs no slots.
int C3DAnim::FindAnimation(const char* name) {
    if (!name)
        return -1;
    if (m_slotsStale)
        Reindex();
    auto it = m_table->states.find(name);
    return it == m_table->states.end() ? -1 : it->second.slot;
}

// With 10 frames: position 12.5 becomes 2.5, 25 takes fmod and becomes 5, and -3 becomes fmod -3
// plus last frame 9, giving 6.
void C3DAnim::Wrap(AnimState& s) const {
    // A loop of 0 or 1 frame has nowhere to go.
    if (s.frameCount <= 1) {
        s.position = 0.0f;
        return;
    }
    // Within one loop past the end the remainder is the exact difference (which
    // is what the remainder computes there); anything else takes the remainder.
    const float count = static_cast<float>(s.frameCount);
    if (s.position >= 0.0f && s.position < count)
        return;
    if (s.position >= count && s.position < 2.0f * count)
        s.position -= count;
    else
        s.position = std::fmod(s.position, count);
    if (s.position < 0.0f)
        s.position += static_cast<float>(LastFrame(s));
}

// A non-finite step, from an infinite speed or dt, moves nothing. In play mode with 10 frames and
// repeats 1, position 10.5 uses up the repeat and wraps to 0.5. With repeats 0 it clamps to 9 and
// stops.
void C3DAnim::Advance(AnimState& s, float dt) {
    float delta = dt * s.speed;
    if (!std::isfinite(delta))
        delta = 0.0f;
    s.position += delta;
    if (s.mode == kAnimLoop) {
        s.played += delta;
        Wrap(s);
        return;
    }
    const float last = static_cast<float>(LastFrame(s));
    if (s.position > last) {
        if (s.repeats <= 0) {
            s.position = last;
            s.mode = kAnimStopped;
        } else {
            --s.repeats;
            Wrap(s);
        }
    }
    // Backward play past frame 0 follows the same rule, clamping to 0.
    if (s.position < 0.0f) {
        if (s.repeats <= 0) {
            s.position = 0.0f;
            s.mode = kAnimStopped;
        } else {
            --s.repeats;
            Wrap(s);
        }
    }
    s.played = s.position;
}

// Events fire on the half-open stretch (low, high]. A wrap is seen when the position moved against
// the speed. With 10 frames going forward, previous 8.5 and position 1.5, high becomes 11.5. An
// event at 9 fires directly, and one at 1 fires as 11. m_fired points into the states' event
// vectors.
void C3DAnim::FireEvents(AnimState& s, float previous) {
    const float count = static_cast<float>(s.frameCount);
    float low, high;
    bool wrapped;
    if (s.speed > 0.0f) {
        wrapped = s.position < previous;
        low = previous;
        high = s.position + (wrapped ? count : 0.0f);
    } else if (s.speed < 0.0f) {
        wrapped = previous < s.position;
        low = s.position;
        high = previous + (wrapped ? count : 0.0f);
    } else {
        return;
    }
    // After a wrap the frames at the start of the animation were passed too: they
    // lie one frame count further on the same stretch.
    for (AnimEvent& e : s.events) {
        const bool passed = (low < e.frame && e.frame <= high) ||
                            (wrapped && low < e.frame + count && e.frame + count <= high);
        if (passed) {
            e.owner = &s;
            m_fired.push_back(&e);
        }
    }
}

// With 10 frames in loop mode, position 9.3 gives A 9, B 0 and fraction 0.3. In play mode B stays
// 9.
void C3DAnim::GetBlendFrames(const AnimState& s, int* frameA, int* frameB, float* fraction) {
    const int last = LastFrame(s);
    const int a = FrameA(s.position, last);
    int b = a + 1;
    if (b > last)
        b = s.mode == kAnimLoop ? 0 : last;
    *frameA = a;
    *frameB = b;
    *fraction = Clamp01(s.position - static_cast<float>(a));
}

int C3DAnim::Update(C3DObject* object, float dt, int applyBones, int applyMorphs, int normalise) {
    // Cleared at the start, so only this call's events are listed, including those before an early
    // return.
    m_fired.clear();
    if (!object || object->GetKind() != kObjectModel)
        return 0;
    // Built once until InvalidateBlendOrder. stable_sort keeps name order among equal indexes.
    if (!m_built) {
        m_order.clear();
        for (auto& [name, s] : m_table->states) m_order.push_back(&s);
        std::stable_sort(
            m_order.begin(), m_order.end(),
            [](const AnimState* a, const AnimState* b) { return a->index < b->index; });
        m_built = true;
    }
    CSkeletonController* skeleton = nullptr;
    if (applyBones) {
        skeleton = object->GetSkeletonController(0);
        if (!skeleton)
            return 0;
        // Both resets run before any apply, so each frame's pose is built anew.
        skeleton->ResetBones();
        skeleton->ResetMorphs();
    }
    if (normalise) {
        // Earlier bones animations take precedence: each later one keeps only the
        // share the earlier ones leave.
        float remaining = 1.0f;
        // Two bones states of weight 0.5 get 0.5 and 0.25. Morph states keep their own weight.
        for (AnimState* s : m_order) {
            s->normalisedWeight = s->weight;
            if (s->kind != kResourceBonesAnimation)
                continue;
            s->normalisedWeight = s->weight * remaining;
            if (s->weight != 0.0f)
                remaining *= 1.0f - s->weight;
        }
    }
    const int modelHandle = object->GetModelHandle();
    bool firstBones = true;
    for (AnimState* s : m_order) {
        // A state of weight 0 is not applied but still advances below.
        if (applyBones && s->weight != 0.0f) {
            int a, b;
            float fraction;
            GetBlendFrames(*s, &a, &b, &fraction);
            const AnimTranslation* t = m_model.GetTranslation(modelHandle, s->handle);
            if (!t)
                return 0;
            if (s->kind == kResourceBonesAnimation) {
                const float w = firstBones ? 1.0f : s->weight;
                firstBones = false;
                if (!skeleton->ApplyBonesFrames(t->binding.get(), t->animation, a, b, fraction, w))
                    return 0;
            } else if (s->kind == kResourceMorphAnimation) {
                // Morph frames are applied only with applyMorphs; skeleton is set whenever
                // applyBones is.
                if (applyMorphs && !skeleton->ApplyMorphFrames(t->binding.get(), t->animation, a, b,
                                                               fraction, s->weight))
                    return 0;
            } else {
                return 0;
            }
        }
        // Advance runs after applying, so this frame shows the position from before dt.
        if (s->mode != kAnimStopped) {
            const float previous = s->position;
            Advance(*s, dt);
            if (!s->events.empty())
                FireEvents(*s, previous);
        }
    }
    return 1;
}
