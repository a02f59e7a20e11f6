/*
 * Drives a hunter's item: it builds one ISLRunTime per script the profile has, links the item
 * model into the owner's two models and updates the use and aim ramps each frame. Use starts the
 * USE program and Update runs it, stopping it and clearing the in-use flag once the profile's
 * UseLatency has passed and the program has ended. A program that fails to start or run is logged
 * and its run-time deleted, so from then on GetProgram answers null for it. Linked models are kept
 * only as object ids and looked up through the world each time.
 */
#include "items/Item.h"

#include <cctype>
#include <cstring>
#include <string>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ISLRunTime.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"

namespace {

// Only the text is lowered, so part must already be lower case; a null text counts as empty.
bool ContainsNoCase(const char* text, const char* part) {
    std::string a = text ? text : "", b = part;
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

}  // namespace

CItem::CItem(CItemOwner* owner, int32_t slot, int32_t skin)
    : m_owner(owner), m_slot(slot), m_skin(skin), m_id(slot) {}

CItem::~CItem() {
    // Called by name, so a destructor runs this class's Release and no subclass override.
    CItem::Release();
}

// ---- programs

ISLRunTime* CItem::GetProgram(int program) const {
    // Indexes outside 0..kProgramCount-1 answer null, not a run-time.
    return program >= 0 && program < kProgramCount ? m_programs[program].get() : nullptr;
}

void CItem::DeleteProgram(int program) {
    m_programs[program].reset();
}

void CItem::LogProgramError(const char* what, int program, int result) {
    if (CLog* log = ItemLog())
        log->Error("*** ISLRunTime[%s] %s error: %s", kISLProgramNames[program], what,
                   ISLRunTime::GetResultText(result));
}

int CItem::StartProgram(int program) {
    ISLRunTime* run = GetProgram(program);
    if (!run)
        return ISLRunTime::kProgramNotRunning;
    Context context;
    GetISLContext(context);
    // A run-time with no instructions answers kSuccess without running, so success does not mean
    // IsRunning.
    const int result = run->Start(context);
    if (result != ISLRunTime::kSuccess) {
        LogProgramError("start", program, result);
        // Deleting here makes later Use calls skip the program.
        DeleteProgram(program);
    }
    return result;
}

int CItem::RunProgram(int program, std::vector<int>* events) {
    // The list is emptied even when nothing runs, so a caller never handles a previous frame's
    // events twice.
    events->clear();
    ISLRunTime* run = GetProgram(program);
    if (!run || !run->IsRunning())
        return ISLRunTime::kProgramNotRunning;
    const int result = run->Run(events, GetCarrierVelocity());
    if (result != ISLRunTime::kSuccess) {
        LogProgramError("run", program, result);
        DeleteProgram(program);
    }
    return result;
}

// ---- virtual operations

void CItem::GetISLContext(Context context) {
    context[0] = context[1] = context[2] = 0.0f;
}

void CItem::HandleISLEvents(const std::vector<int>& events) {
    for (int e : events)
        if (e == 0 && m_owner && m_owner->IsShooter())
            if (std::unique_ptr<EventStatusRecord> record = CreateEventStatusRecord())
                m_owner->PostItemEvent(std::move(record));
}

int CItem::GetType(int depth) const {
    return kBaseType;  // the base's own depth answers 18 as well
}

void CItem::AdoptOwner(std::unique_ptr<CItemOwner> owner) {
    m_ownedOwner = std::move(owner);
    // Set after the move so m_owner points at the owned object, not the moved-from pointer.
    m_owner = m_ownedOwner.get();
}

int CItem::CreateAnim(CItemResource& resource) {
    CItemResource* profile = &resource;
    m_profile = profile;
    for (int p = 0; p < kProgramCount; ++p) {
        // Programs the profile has no script for end up null, so a re-setup leaves no stale
        // run-time behind.
        m_programs[p].reset();
        if (const ISLCompiler* program = profile->GetScript(p))
            m_programs[p] = std::make_unique<ISLRunTime>(
                program, profile, m_owner ? m_owner->GetAnimations(0) : nullptr,
                m_owner ? m_owner->GetAnimations(1) : nullptr,
                m_owner ? m_owner->GetModel(0) : nullptr, m_owner ? m_owner->GetModel(1) : nullptr,
                profile->GetString(CItemResource::kModel));
    }
    m_anim = std::make_unique<C3DAnim>(profile->GetModelSet());
    // On failure the run-times made above stay in place; only the controller is dropped.
    if (!m_anim->Init()) {
        if (CLog* log = ItemLog())
            log->Error("*** Could not init \"C3DAnim\" of item \"%s\"!!!", profile->GetName());
        m_anim.reset();
        return 0;
    }
    if (LinksIntoHands())
        LinkModels();  // a link that fails is logged; the item works without it
    return 1;
}

int CItem::LinkParts() {
    return 1;
}

void CItem::Release() {
    // Run-times go first since they hold pointers to the owner's animations and models.
    for (auto& program : m_programs) program.reset();
    m_anim.reset();
    UnlinkModels();
}

void CItem::Use() {
    SetUseRampFull();
    if (GetProgram(kUse))
        StartProgram(kUse);
    m_inUse = 1;
    m_useStartTime = ItemMatchClock();
}

int CItem::IsInUse() const {
    return m_inUse;
}

void CItem::EndAim() {
    m_useAmount = 0.0f;
    m_useRate = 0.0f;
    m_aimAmount = 0.0f;
}

int CItem::IsIdle() const {
    return m_useAmount == 0.0f && m_useRate == 0.0f;
}

float CItem::GetFOV() const {
    const float aimFov = m_profile ? m_profile->GetFloat(CItemResource::kAimFOV) : 0.0f;
    if (aimFov == 0.0f)
        return kDefaultFOV;
    // Blends by aim amount: AimFOV 20 at aim 0.5 gives 0.5*20 + 0.5*60 = 40 degrees.
    return m_aimAmount * aimFov + (1.0f - m_aimAmount) * kDefaultFOV;
}

void CItem::UpdateOwnerView() {
    if (m_owner)
        m_owner->PushItemView();
}

int CItem::AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) {
    return 0;
}

std::unique_ptr<EventStatusRecord> CItem::CreateEventStatusRecord() {
    if (!m_owner)
        return nullptr;
    vec3 position, direction;
    m_owner->GetCameraVectors(&position, &direction);
    return EventStatusRecord::MakeProjectile(m_owner->GetLocalPeerId(), m_id, ItemRandom(),
                                             position, direction);
}

// ---- the base update

void CItem::UpdateShownAmounts() {
    const bool drivable = m_owner && m_owner->IsOnDrivableHolder();
    const bool firstPerson = m_owner && m_owner->IsFirstPersonView();
    if (C3DObject* first = GetLink(0))
        first->SetVisibility(drivable || !firstPerson ? 0.0f : (IsIdle() ? 0.0f : 1.0f));
    if (C3DObject* third = GetLink(1))
        third->SetVisibility(drivable || firstPerson ? 0.0f : m_useAmount * m_useAmount);
}

void CItem::Update() {
    UpdateShownAmounts();
    std::vector<int> events;
    ISLRunTime* use = GetProgram(kUse);
    if (!m_inUse) {
        if (use)
            use->Stop();
    } else {
        if (use && use->IsRunning())
            RunProgram(kUse, &events);
        // Fetched again because RunProgram deletes a failed run-time, which would leave the old
        // pointer dangling.
        use = GetProgram(kUse);
        const float latency = m_profile ? m_profile->GetFloat(CItemResource::kUseLatency) : 0.0f;
        // In use lasts at least UseLatency: started at 10 with latency 0.5, the flag cannot clear
        // before 10.5, and not while USE still runs.
        if (ItemMatchClock() - m_useStartTime >= latency && (!use || !use->IsRunning())) {
            m_inUse = 0;
            if (use)
                use->Stop();
        }
    }
    // Handled after the stop checks, so events from the run that ended the program still count.
    HandleISLEvents(events);
    if (IsAimingIn() || IsFullyAimed())
        m_aimHoldTime += ItemFrameTime();
    else
        m_aimHoldTime = 0.0f;
}

// ---- ramps

int CItem::HasAimTime() const {
    return m_profile && m_profile->GetFloat(CItemResource::kAimSecs) != 0.0f;
}

bool CItem::StepRamp(float* amount, float* rate, float seconds) {
    if (*rate == 0.0f)
        return false;
    // A ramp time of 0 (or less) completes the step at once.
    const float step = seconds > 0.0f ? ItemFrameTime() * *rate / seconds : *rate;
    *amount += step;
    // Only a falling ramp reaching 0 answers true; UpdateAim uses it to detect a finished aim-out.
    if (*rate < 0.0f && *amount <= 0.0f) {
        *amount = *rate = 0.0f;
        return true;
    }
    if (*rate > 0.0f && *amount >= 1.0f) {
        *amount = 1.0f;
        *rate = 0.0f;
    }
    return false;
}

void CItem::AimIn() {
    // While a re-aim is pending, aiming in is left to UpdateAim.
    if (m_reAimPending)
        return;
    if (!HasAimTime()) {
        m_aimAmount = 1.0f;
        m_aimRate = 0.0f;
    } else if (m_aimAmount < 1.0f) {
        m_aimRate = 1.0f;
    }
}

void CItem::AimOut() {
    m_reAimPending = 0;
    if (!HasAimTime()) {
        m_aimAmount = 0.0f;
        m_aimRate = 0.0f;
    } else if (m_aimAmount > 0.0f) {
        m_aimRate = -1.0f;
    }
}

void CItem::UpdateAim() {
    const float seconds = m_profile ? m_profile->GetFloat(CItemResource::kAimSecs) : 0.0f;
    const bool out = StepRamp(&m_aimAmount, &m_aimRate, seconds);
    if (out && m_reAimPending) {
        // Cleared before AimIn, since AimIn returns at once while the flag is set.
        m_reAimPending = 0;
        if (IsUseRampFull() && m_owner && m_owner->AllowsAimAgain())
            AimIn();
    }
}

void CItem::StartUseRamp() {
    // An already full ramp gets rate 0, so a new raise does not restart it.
    m_useRate = m_useAmount == 1.0f ? 0.0f : 1.0f;
    if (m_profile && m_profile->GetBool(CItemResource::kAutoAim) &&
        m_profile->GetBool(CItemResource::kAimWhileHolding))
        AimIn();
}

void CItem::UpdateUseRamp() {
    // With no owner the raise time is 0, so the ramp completes in one step.
    StepRamp(&m_useAmount, &m_useRate, m_owner ? m_owner->GetRaiseTime() : 0.0f);
}

// ---- model links

C3DObject* CItem::GetLink(int view) const {
    CWorldServices* world = ItemWorld();
    return world && m_links[view] >= 0 ? world->GetObject(m_links[view]) : nullptr;
}

bool CItem::LinkModels() {
    if (!m_profile || m_profile->GetString(CItemResource::kHelper).empty() ||
        m_profile->GetString(CItemResource::kModel).empty())
        return true;
    // Unlinking first keeps a second call from leaving extra copies linked.
    UnlinkModels();
    for (int view = 0; view < 2; ++view)
        m_links[view] = LinkModel(m_owner ? m_owner->GetModel(view) : nullptr);
    return m_links[0] >= 0 && m_links[1] >= 0;
}

int CItem::LinkModel(C3DObject* target) {
    const std::string& model = m_profile->GetString(CItemResource::kModel);
    const std::string& helper = m_profile->GetString(CItemResource::kHelper);
    if (!target || model.empty())
        return -1;
    int helperId = -1;
    // An empty Helper links at helper -1; a named helper that is missing fails the link.
    if (!helper.empty() && (helperId = target->FindHelper(helper.c_str())) < 0) {
        if (CLog* log = ItemLog())
            log->Error("*** Item \"%s\" could not find helper \"%s\" in model named \"%s\"!!!",
                       m_profile->GetName(), helper.c_str(), target->GetName());
        return -1;
    }
    const int id = target->LinkObject(model.c_str(), helperId, kLinkFlags);
    C3DObject* linked = id >= 0 ? target->GetLinkedObject(id) : nullptr;
    if (!linked) {
        if (CLog* log = ItemLog())
            log->Error("*** Item \"%s\" could not be linked to model named \"%s\"!!!",
                       m_profile->GetName(), target->GetName());
        return -1;
    }
    // The new link shows frame 0 and the chosen skin before its first draw.
    linked->SetFrame(0.0f);
    ApplySkin(linked);
    return id;
}

void CItem::ApplySkin(C3DObject* linked) {
    const std::vector<int>& skins = m_profile->GetSkins();
    // With one skin or none there is nothing to choose, and m_skin stays as given.
    if (skins.size() <= 1)
        return;
    const int last = static_cast<int>(skins.size()) - 1;
    // Clamped and stored: with three skins, 5 becomes 2 and -1 becomes 0.
    m_skin = m_skin < 0 ? 0 : (m_skin > last ? last : m_skin);
    for (int mesh = 0; mesh < linked->GetMeshCount(); ++mesh)
        for (int m = 0; m < linked->GetMaterialCount(mesh); ++m)
            if (ContainsNoCase(linked->GetMaterialTexture(mesh, m), "skin")) {
                linked->ReplaceMaterialTexture(mesh, m, skins[static_cast<size_t>(m_skin)]);
                // Leaves only the material loop, so each mesh gets at most one skin texture.
                break;
            }
}

void CItem::UnlinkModels() {
    for (int& id : m_links) {
        // The view is the element's position in m_links: 0 first person, 1 third.
        if (C3DObject* linked = GetLink(static_cast<int>(&id - m_links)))
            if (C3DObject* parent = linked->GetParent())
                parent->UnlinkObject(id);
        // Reset even when the link was already gone, so GetLink answers null afterwards.
        id = -1;
    }
}
