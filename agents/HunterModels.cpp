/*
 * Creates the hunter's first-person hands and third-person body as world objects, each with a
 * C3DAnim controller built over the profile's matching model set. FindModel stores the profile
 * model index that CreateObjects and InitAnimations then read, so the calls go FindModel,
 * CreateObjects, InitAnimations. Objects are kept as world ids and resolved through the agent
 * context on each access, and Release drops the controllers and the objects.
 */
#include "agents/HunterModels.h"

#include <string>

#include "agents/AgentContext.h"
#include "agents/HunterTuning.h"
#include "common/ProgramContext.h"
#include "data/HunterResource.h"
#include "engine/core/Util.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "model/3DAnim.h"

namespace {

CWorldServices* ModelsWorld() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetWorldServices() : nullptr;
}

}  // namespace

CHunterModels::CHunterModels() = default;

CHunterModels::~CHunterModels() = default;

// The index is stored even when it is -1, and the later calls index the profile's models with the
// stored value.
int CHunterModels::FindModel(const CHunterResource& profile, const char* name) {
    m_modelIndex = profile.FindModel(name);
    return m_modelIndex;
}

C3DObject* CHunterModels::GetFirstPersonObject() const {
    CWorldServices* world = ModelsWorld();
    return world && m_firstPersonId >= 0 ? world->GetObject(m_firstPersonId) : nullptr;
}

C3DObject* CHunterModels::GetThirdPersonObject() const {
    CWorldServices* world = ModelsWorld();
    return world && m_thirdPersonId >= 0 ? world->GetObject(m_thirdPersonId) : nullptr;
}

int CHunterModels::CreateObjects(CHunterResource& profile, int skin) {
    const CHunterResource::Model& model = profile.GetModels()[static_cast<size_t>(m_modelIndex)];
    // The hands are created first. If they fail, the body is not tried; if the body fails, the
    // hands object stays recorded until Release.
    if (!CreateObject(profile, CHunterResource::kHandsModel, model.name.c_str(), 1) ||
        !CreateObject(profile, model.file.c_str(), model.name.c_str(), 0))
        return 0;
    ApplySkin(GetThirdPersonObject(), model.skins[skin]);
    return 1;
}

int CHunterModels::CreateObject(CHunterResource& profile, const char* file, const char* modelName,
                                int firstPerson) {
    CWorldServices* world = ModelsWorld();
    // A missing world or a negative id counts as failure, which leaves the ids and controllers
    // untouched.
    const int id = world ? world->CreateObject(file, vec3(), Mat3Identity()) : -1;
    C3DObject* object = world && id >= 0 ? world->GetObject(id) : nullptr;
    if (!object) {
        LogGameError(std::string("*** Could not create ") + (firstPerson ? "1st" : "3rd") +
                     " person object \"" + file + "\" of hunter model \"" + modelName + "\"!!!");
        return 0;
    }
    (firstPerson ? m_firstPersonId : m_thirdPersonId) = id;
    CAgentContext* context = GetAgentContext();
    if (CLevelServices* level = context ? context->GetLevel() : nullptr)
        level->AttachHitMarksBehavior(object, 0);
    C3DModel& set = firstPerson ? profile.GetFirstPersonSet() : profile.GetThirdPersonSet();
    (firstPerson ? m_firstPersonAnim : m_thirdPersonAnim) = std::make_unique<C3DAnim>(set);
    return 1;
}

void CHunterModels::ApplySkin(C3DObject* object, int skinHandle) {
    if (!object || skinHandle < 0)
        return;
    // Only materials whose texture name contains 1.tex, 2.tex or 3.tex, as found by stristr, get
    // the skin; a negative handle changes nothing.
    for (int mesh = 0; mesh < object->GetMeshCount(); ++mesh) {
        for (int m = 0; m < object->GetMaterialCount(mesh); ++m) {
            const char* texture = object->GetMaterialTexture(mesh, m);
            if (texture && (stristr(texture, "1.tex") || stristr(texture, "2.tex") ||
                            stristr(texture, "3.tex")))
                object->ReplaceMaterialTexture(mesh, m, skinHandle);
        }
    }
}

int CHunterModels::InitAnimations(const CHunterResource& profile) {
    const char* modelName = profile.GetModels()[static_cast<size_t>(m_modelIndex)].name.c_str();
    // Needs both controllers from a successful CreateObjects; a failing first-person Init stops
    // before the third-person one is tried.
    if (!m_firstPersonAnim->Init()) {
        LogGameError(std::string("*** Could not init 1st person \"C3DAnim\" of hunter model \"") +
                     modelName + "\"!!!");
        return 0;
    }
    if (!m_thirdPersonAnim->Init()) {
        LogGameError(std::string("*** Could not init 3rd person \"C3DAnim\" of hunter model \"") +
                     modelName + "\"!!!");
        return 0;
    }
    // The taunts blend after every other animation of the model.
    const float count = static_cast<float>(m_thirdPersonAnim->GetAnimationCount());
    for (const CHunterResource::Taunt& taunt : profile.GetTaunts())
        for (const std::string& file : taunt.files)
            if (AnimState* state =
                    file.empty() ? nullptr : m_thirdPersonAnim->FindAnimationByName(file.c_str()))
                state->index += count;
    // Lets the controller rebuild its order from the changed indices.
    m_thirdPersonAnim->InvalidateBlendOrder();
    RegisterFootstepEvents(profile);
    return 1;
}

void CHunterModels::RegisterFootstepEvents(const CHunterResource& profile) {
    // Types whose file the body lacks are skipped. Each footstep frame becomes an event carrying
    // the type, with FiniteOr falling back to frame 0.
    for (int type = 0; type < CHunterResource::kAnimationCount; ++type) {
        AnimState* state =
            m_thirdPersonAnim->FindAnimationByName(CHunterResource::kAnimationFiles[type]);
        if (!state)
            continue;
        for (float frame : profile.GetFootsteps(type))
            state->events.push_back(AnimEvent{FiniteOr(frame, 0.0f), type, nullptr});
    }
}

void CHunterModels::Release() {
    m_firstPersonAnim.reset();
    m_thirdPersonAnim.reset();
    if (CWorldServices* world = ModelsWorld()) {
        if (m_firstPersonId >= 0)
            world->ReleaseObject(m_firstPersonId);
        if (m_thirdPersonId >= 0)
            world->ReleaseObject(m_thirdPersonId);
    }
    // The ids are reset even without a world, so the getters return null and a repeated Release
    // does nothing.
    m_firstPersonId = m_thirdPersonId = -1;
}
