#pragma once
// The engine resources that make up one animated thing: one or more models
// (".j3d") and the bones (".skl") and morph-target (".mtg") animations that drive
// them. Every animation is bound ("translated") onto every model of the set when
// it is added, whatever the order of adding, so that the animation controller can
// find the binding of any animation for the model of the object it animates.
//
// Other resource kinds may be added to the set; they are kept and released with
// it but never bound. A file already in the set is refused (-1, one debug line).
// When a translation fails the new resource is released and every binding made
// for it so far is freed: the set is left exactly as it was.
#include <map>
#include <vector>

#include "engine/world/Skeleton.h"

class CWorldServices;
class CResource;

// The binding of one animation to one model: the engine's binding (owned by the
// C3DModel through its handle) and the animation resource.
struct AnimTranslation {
    CAnimBindingPtr binding;
    CResource* animation = nullptr;
};

class C3DModel {
public:
    // The engine interface object that loads, finds and releases the resources;
    // may be given later with SetWorld. Without one every add fails.
    explicit C3DModel(CWorldServices* world = nullptr);
    ~C3DModel();
    C3DModel(const C3DModel&) = delete;
    C3DModel& operator=(const C3DModel&) = delete;

    // Changes the engine interface object; only an empty set takes it.
    void SetWorld(CWorldServices* world);
    CWorldServices* GetWorld() const { return m_world; }

    // Adds one file: its resource handle, or -1 (logged) when the name is empty,
    // the file is in the set already, it does not load, or it cannot be bound.
    int AddResource(const char* fileName);
    // The binding of an animation for a model, or null when either is not in the
    // table.
    const AnimTranslation* GetTranslation(int modelHandle, int animHandle) const;
    // Frees every binding, releases every handle and empties the set.
    void Release();

    // The handles of the set in the order added (models and animations mixed).
    const std::vector<int>& GetHandles() const { return m_handles; }
    bool Contains(int handle) const;
    // The handle of a file of this set (found by the engine's name lookup), or -1.
    int FindHandle(const char* fileName) const;
    // The number of (model, animation) bindings held.
    int GetBindingCount() const;

private:
    using Table = std::map<int, AnimTranslation>;
    bool TranslateModel(int handle, CResource* model);
    bool TranslateAnimation(int handle, CResource* animation);
    // The resource of a handle of the set; null, logged as a failed translation
    // of name, when it is gone.
    CResource* SetResource(int handle, const char* name);
    // A temporary object of a model; its id or -1 (logged).
    int CreateTemporaryObject(int modelHandle, const char* modelName);
    // Binds one animation through the temporary object's skeleton controller;
    // null (logged) when the engine refuses.
    CAnimBindingPtr Bind(int objectId, CResource* animation, const char* modelName);

    CWorldServices* m_world;
    std::vector<int> m_handles;
    std::map<int, Table> m_translations;  // model handle -> animation handle -> binding
};
