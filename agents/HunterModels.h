#pragma once
// CHunterModels: the hunter's two models in the engine's world and their animation
// controllers: the first-person hands ("Hands" of the profile) and the third-person
// body of the creation data's model, with its skin. The taunts blend after every
// other animation of the body, and the profile's footstep frames are events of the
// body's common animations. The hunter agent owns them and hands them to its parts
// and items.
#include <cstdint>
#include <memory>

class C3DAnim;
class C3DObject;
class CHunterResource;

class CHunterModels {
public:
    CHunterModels();
    ~CHunterModels();
    CHunterModels(const CHunterModels&) = delete;
    CHunterModels& operator=(const CHunterModels&) = delete;

    // The profile's model of that name: its index (kept), -1 when it has none.
    int FindModel(const CHunterResource& profile, const char* name);
    int GetModelIndex() const { return m_modelIndex; }
    // The hands and the found model's body with their controllers, the skin (0..2)
    // on the body. 1, or 0 after logging why.
    int CreateObjects(CHunterResource& profile, int skin);
    // Both controllers initialised, the taunts put last and the footstep events
    // registered. 1, or 0 after logging why.
    int InitAnimations(const CHunterResource& profile);
    // The controllers and the objects let go.
    void Release();

    // Null before CreateObjects, after Release, and without an engine world.
    C3DObject* GetFirstPersonObject() const;
    C3DObject* GetThirdPersonObject() const;
    C3DAnim* GetFirstPersonAnim() const { return m_firstPersonAnim.get(); }
    C3DAnim* GetThirdPersonAnim() const { return m_thirdPersonAnim.get(); }

private:
    int CreateObject(CHunterResource& profile, const char* file, const char* modelName,
                     int firstPerson);
    static void ApplySkin(C3DObject* object, int skinHandle);
    void RegisterFootstepEvents(const CHunterResource& profile);

    int32_t m_firstPersonId = -1;
    int32_t m_thirdPersonId = -1;
    std::unique_ptr<C3DAnim> m_firstPersonAnim;
    std::unique_ptr<C3DAnim> m_thirdPersonAnim;
    int32_t m_modelIndex = -1;
};
