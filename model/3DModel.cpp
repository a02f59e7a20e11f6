/*
 * Keeps a set of engine resource handles and, for each model handle, a table from animation handle
 * to the binding that model's skeleton controller made. AddResource loads a file through the world
 * services and dispatches on its kind. A model is bound against every animation already held, an
 * animation against every model already held, and other kinds are only recorded. Each binding is
 * made on a temporary object created from the model and released right after. A handle enters
 * m_handles only after all its bindings succeed; otherwise AddResource releases it, and Release
 * empties the tables before handing every handle back.
 */
#include "model/3DModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"

C3DModel::C3DModel(CWorldServices* world) : m_world(world) {}

C3DModel::~C3DModel() {
    Release();
}

// Only an empty set takes a new world, because Release hands the held handles back to m_world,
// which must be the world that loaded them.
void C3DModel::SetWorld(CWorldServices* world) {
    if (m_handles.empty())
        m_world = world;
}

bool C3DModel::Contains(int handle) const {
    return std::find(m_handles.begin(), m_handles.end(), handle) != m_handles.end();
}

int C3DModel::FindHandle(const char* fileName) const {
    if (!m_world || !fileName || !*fileName)
        return -1;
    // The engine's lookup may know the file from outside this set, so the handle counts only when
    // this set holds it.
    const int handle = m_world->FindResource(fileName);
    return handle >= 0 && Contains(handle) ? handle : -1;
}

int C3DModel::GetBindingCount() const {
    int count = 0;
    // Sums the table sizes over all models; for example, two models each bound to three animations
    // give 6.
    for (const auto& [model, table] : m_translations) count += static_cast<int>(table.size());
    return count;
}

int C3DModel::AddResource(const char* fileName) {
    if (!fileName || !*fileName) {
        if (m_world)
            m_world->Log().Error("*** Can't read resource with null filename!!!");
        return -1;
    }
    if (!m_world)
        return -1;
    CLog& log = m_world->Log();
    // Checked before LoadResource, so a duplicate is refused without another load call.
    if (FindHandle(fileName) >= 0) {
        log.Debug("*** Resource \"%s\" already processed in this 3DModel!!!", fileName);
        return -1;
    }
    const int handle = m_world->LoadResource(fileName, nullptr, 0);
    if (handle < 0) {
        log.Error("*** Load resource \"%s\" error while adding it to a 3DModel!!!", fileName);
        return -1;
    }
    // A null resource after a successful load is treated like a failed translation, so the handle
    // is released below.
    CResource* resource = m_world->GetResource(handle);
    bool ok = resource != nullptr;
    if (ok) {
        switch (resource->GetKind()) {
            case kResourceModel:
                ok = TranslateModel(handle, resource);
                break;
            case kResourceBonesAnimation:
            case kResourceMorphAnimation:
                ok = TranslateAnimation(handle, resource);
                break;
            default:
                // Kinds other than models and the two animation kinds are kept without any
                // binding.
                m_handles.push_back(handle);
                break;
        }
    }
    if (!ok) {
        log.Error("*** Could not add \"%s\" to a 3DModel!!!", fileName);
        // Undoing the load is enough, because both Translate methods leave m_handles and
        // m_translations as they were when they fail.
        m_world->ReleaseResource(handle);
        return -1;
    }
    return handle;
}

int C3DModel::CreateTemporaryObject(int modelHandle, const char* modelName) {
    // The object is placed at the origin with identity orientation, since only its skeleton
    // controller is used; callers release it.
    const int id = m_world->CreateObjectFromResource(modelHandle, vec3(), Mat3Identity());
    if (id < 0)
        m_world->Log().Error("*** Object creation error while translating \"%s\" in a 3DModel!!!",
                             modelName);
    return id;
}

CAnimBindingPtr C3DModel::Bind(int objectId, CResource* animation, const char* modelName) {
    C3DObject* object = m_world->GetObject(objectId);
    // Only skeleton controller 0 is asked; an object without one yields a null binding and the
    // error below.
    CSkeletonController* skeleton = object ? object->GetSkeletonController(0) : nullptr;
    CAnimBindingPtr binding;
    // Every kind other than bones is treated as morph; callers pass only the two animation kinds.
    const bool bones = animation->GetKind() == kResourceBonesAnimation;
    if (skeleton)
        binding = bones ? skeleton->TranslateBones(animation) : skeleton->TranslateMorph(animation);
    if (!binding)
        m_world->Log().Error(bones ? "*** Could not translate bones from \"%s\" to \"%s\" in a "
                                     "3DModel!!!"
                                   : "*** Could not translate morph target from \"%s\" to \"%s\" "
                                     "in a 3DModel!!!",
                             animation->GetName(), modelName);
    return binding;
}

CResource* C3DModel::SetResource(int handle, const char* name) {
    CResource* r = m_world->GetResource(handle);
    if (!r)
        m_world->Log().Error("*** Error while translating \"%s\" to a 3DModel!!!", name);
    return r;
}

bool C3DModel::TranslateModel(int handle, CResource* model) {
    const char* name = model->GetName();
    // The new model is not in m_handles yet, so the loop sees only earlier resources; for example,
    // with handles [animation 3, texture 4], a new model 5 gets the table {3: binding} and the
    // texture is skipped.
    const int object = CreateTemporaryObject(handle, name);
    if (object < 0)
        return false;
    Table table;
    bool ok = true;
    for (int h : m_handles) {
        CResource* r = SetResource(h, name);
        if (!r) {
            ok = false;
            break;
        }
        if (r->GetKind() != kResourceBonesAnimation && r->GetKind() != kResourceMorphAnimation)
            continue;
        CAnimBindingPtr binding = Bind(object, r, name);
        if (!binding) {
            ok = false;
            break;
        }
        table[h] = AnimTranslation{std::move(binding), r};
    }
    // Released on both paths before the early return, so the temporary object does not outlive the
    // call.
    m_world->ReleaseObject(object);
    if (!ok)
        return false;  // the bindings made so far go with the table
    // The table is stored, even when empty, and the handle is added only after every binding
    // succeeded, which leaves the set unchanged on failure.
    m_translations[handle] = std::move(table);
    m_handles.push_back(handle);
    return true;
}

bool C3DModel::TranslateAnimation(int handle, CResource* animation) {
    const char* name = animation->GetName();
    std::vector<int> boundModels;  // models that got a binding in this call
    bool ok = true;
    for (int h : m_handles) {
        CResource* r = SetResource(h, name);
        if (!r) {
            ok = false;
            break;
        }
        // Only models receive this animation; other animations and plain resources are skipped.
        if (r->GetKind() != kResourceModel)
            continue;
        auto table = m_translations.find(h);
        // TranslateModel stores a table for every model it accepts, so a missing table fails the
        // add.
        if (table == m_translations.end()) {
            m_world->Log().Error(
                "*** Error while translating \"%s\" to a 3DModel!!! (missing translation pointer "
                "of J3D)",
                name);
            ok = false;
            break;
        }
        const int object = CreateTemporaryObject(h, r->GetName());
        if (object < 0) {
            ok = false;
            break;
        }
        CAnimBindingPtr binding = Bind(object, animation, r->GetName());
        // Released before the check, so the failure path does not keep the temporary object.
        m_world->ReleaseObject(object);
        if (!binding) {
            ok = false;
            break;
        }
        table->second[handle] = AnimTranslation{std::move(binding), animation};
        boundModels.push_back(h);
    }
    if (!ok) {
        // Removes only this animation's entries, and only from the models bound in this call;
        // earlier bindings stay intact.
        for (int h : boundModels) {
            Table& table = m_translations[h];
            table.erase(handle);
        }
        return false;
    }
    m_handles.push_back(handle);
    return true;
}

const AnimTranslation* C3DModel::GetTranslation(int modelHandle, int animHandle) const {
    // Both levels use find, so a lookup never inserts an empty table the way operator[] would.
    auto table = m_translations.find(modelHandle);
    if (table == m_translations.end())
        return nullptr;
    auto it = table->second.find(animHandle);
    return it == table->second.end() ? nullptr : &it->second;
}

void C3DModel::Release() {
    // Bindings are dropped first, while the resources they were made from are still loaded.
    m_translations.clear();
    // Without a world the handles are only forgotten.
    if (m_world)
        for (int h : m_handles) m_world->ReleaseResource(h);
    m_handles.clear();
}
