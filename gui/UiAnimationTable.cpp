/*
 * Keeps a map from integer handles to animation records, each holding a skeleton binding, the
 * object it poses, the loaded animation resource and a time in seconds. Create loads the resource
 * and translates it against the object's skeleton controller by bone or morph kind. Advance later
 * looks up the same resource and object by id to pose the skeleton and move the time on. Handles
 * come from a counter that moves only on success. Records are torn down by Free, one at a time
 * through Release or all at once in the destructor.
 */
#include "gui/UiAnimationTable.h"

#include <cmath>

#include "engine/EngineInterface.h"
#include "engine/core/Util.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"

UiAnimationTable::~UiAnimationTable() {
    // Each record still holding a resource gives it back to the engine; the map itself is
    // destroyed afterwards.
    for (auto& [handle, r] : m_records) Free(r);
}

// Drops the binding before the resource it was translated from, then marks the resource as -1 so a
// second Free on the same record releases nothing.
void UiAnimationTable::Free(Record& r) {
    r.binding.reset();
    if (m_engine && r.resource >= 0)
        m_engine->ReleaseResource(r.resource);
    r.resource = -1;
}

int UiAnimationTable::Create(const char* file, int object) {
    if (!m_engine || !file || !*file)
        return -1;
    C3DObject* o = m_engine->GetObject(object);
    CSkeletonController* skeleton = o ? o->GetSkeletonController() : nullptr;
    if (!skeleton)
        return -1;
    const int resource = m_engine->LoadResource(file, nullptr, 0);
    if (resource < 0)
        return -1;
    const CResource* animation = m_engine->GetResource(resource);
    CAnimBindingPtr binding;
    // Only bone and morph animations can bind; any other kind, or a resource the engine cannot
    // return, leaves the binding empty.
    if (animation && animation->GetKind() == kResourceBonesAnimation)
        binding = skeleton->TranslateBones(animation);
    else if (animation && animation->GetKind() == kResourceMorphAnimation)
        binding = skeleton->TranslateMorph(animation);
    // A failed binding gives the loaded resource back, so nothing is held for a handle that was
    // never issued.
    if (!binding) {
        m_engine->ReleaseResource(resource);
        return -1;
    }
    // The counter advances only here, after every check has passed, so failed calls consume no
    // handle.
    const int handle = m_next++;
    m_records[handle] = Record{std::move(binding), object, resource, 0.0f};
    return handle;
}

void UiAnimationTable::Release(int handle) {
    auto it = m_records.find(handle);
    if (it == m_records.end())
        return;
    Free(it->second);
    m_records.erase(it);
}

void UiAnimationTable::Advance(int handle, float seconds) {
    auto it = m_records.find(handle);
    if (it == m_records.end() || !m_engine)
        return;
    Record& r = it->second;
    const CResource* animation = m_engine->GetResource(r.resource);
    const int frames = animation ? animation->GetFrameCount() : 0;
    if (frames <= 0)
        return;
    const float duration = static_cast<float>(frames) / 30.0f;
    // The time becomes a fractional frame: with 60 frames the duration is 2 s, so a time of 0.55 s
    // gives f = 16.5, frame 16, next 17, blend 0.5.
    const float f = r.time != 0.0f ? r.time / duration * static_cast<float>(frames) : 0.0f;
    const int frame = static_cast<int>(f);
    // The last frame blends toward frame 0, so the loop closes on itself.
    const int next = frame == frames - 1 ? 0 : frame + 1;
    const float blend = f - static_cast<float>(frame);
    if (C3DObject* o = m_engine->GetObject(r.object)) {
        CSkeletonController* skeleton = o->GetSkeletonController();
        if (skeleton && r.binding->kind == kResourceBonesAnimation)
            skeleton->ApplyBonesFrames(r.binding.get(), animation, frame, next, blend, 1.0f);
        else if (skeleton)
            skeleton->ApplyMorphFrames(r.binding.get(), animation, frame, next, blend, 1.0f);
    }
    // These are written even when the object or its skeleton is gone and nothing was posed.
    lastFrame = frame;
    lastNext = next;
    lastBlend = blend;
    // The pose above used the time before this step; fmod wraps the new time at the duration, and
    // a non-finite result, as from an infinite step, restarts at 0.
    const float t = std::fmod(r.time + seconds, duration);
    r.time = std::isfinite(t) ? t : 0.0f;
}

float UiAnimationTable::GetTime(int handle) const {
    auto it = m_records.find(handle);
    return it == m_records.end() ? 0.0f : it->second.time;
}

void UiAnimationTable::SetTime(int handle, float seconds) {
    auto it = m_records.find(handle);
    if (it != m_records.end())
        it->second.time = seconds;
}
