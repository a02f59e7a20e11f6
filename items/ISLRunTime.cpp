/*
 * Executes a compiled item script against the item's first- and third-person models and animation
 * controllers. Start resets the state and arms the program. Run is then called repeatedly and
 * executes instructions until the program waits for a bones frame, yields, ends, fails or exceeds
 * the step limit, handing back the events the script raised. The state shared between calls is the
 * instruction pointer, three script variables, the bones animation channels (one per view, the
 * last standing for all), a pending frame wait, an optional variable that drives the bones frame,
 * and a set of J3D objects whose frame follows the bones animation. Any failing instruction stops
 * the program and resets its animations.
 */
#include "items/ISLRunTime.h"

#include <algorithm>
#include <cmath>

#include "common/SoundHelpers.h"
#include "data/ISLCompiler.h"
#include "data/ItemResource.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/ISLObject.h"
#include "items/ItemServices.h"
#include "model/3DAnim.h"
#include "model/3DModel.h"

namespace {

// Indexed by result code, so the order must follow the result code numbering; GetResultText
// answers a fixed text for any code outside it.
const char* const kResultTexts[ISLRunTime::kResultCount] = {
    "Success!",
    "Unknown bones animation.",
    "Could not link object.",
    "Could not unlink object.",
    "Helper not found.",
    "Could not play sound.",
    "Bones frame out of range.",
    "J3D animation not found.",
    "Infinite loop detected.",
    "Program not running.",
    "Program not previously compiled.",
    "Command not implemented.",
    "Bones animation not playing.",
    "Could not eject object.",
};

// Parameters by position and kind; a missing one (an optional parameter left out)
// or one of another kind answers the empty value.
const ISLParameter* Param(const ISLInstruction& in, int i, int kind) {
    const ISLParameter* p = in.GetParameter(i);
    // A parameter that is present but of another kind counts as missing, so a label slot holding a
    // string makes Jump end the program.
    return p && p->GetKind() == kind ? p : nullptr;
}
std::string Text(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLStringParameter*>(Param(in, i, kISLString));
    return p ? p->value : std::string();
}
float Float(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLFloatParameter*>(Param(in, i, kISLFloat));
    return p ? p->value : 0.0f;
}
int Integer(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLIntegerParameter*>(Param(in, i, kISLInteger));
    return p ? p->value : 0;
}
int Bool(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLBoolParameter*>(Param(in, i, kISLBool));
    return p ? p->value : 0;
}
// A variable number 0..2, -1 for anything else.
int Variable(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLVariableParameter*>(Param(in, i, kISLVariable));
    // An out-of-range number gives -1, which GetVariable reads as 0 and SetVariable and
    // Increase/Decrease ignore, so a bad variable acts as a zero that never changes.
    return p && p->value >= 0 && p->value < ISLRunTime::kVariableCount ? p->value : -1;
}
int EventNumber(const ISLInstruction& in, int i) {
    auto* p = static_cast<const ISLEventParameter*>(Param(in, i, kISLEvent));
    // A missing event parameter gives -1, which ExecuteAction still appends to the events.
    return p ? p->value : -1;
}

bool IslFinite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float IslClamp01(float v) {
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;  // NaN gives 0
}

int IslLastFrame(const AnimState& s) {
    // A frame count of 0 or 1 gives 0, so a caller that divides by it has to test for zero first,
    // as UpdateJ3D does; 11 frames give a last frame of 10.
    return s.frameCount > 1 ? s.frameCount - 1 : 0;
}

void LogError(const char* fmt, const char* a, const char* b, const char* c = "") {
    if (CLog* log = ItemLog())
        log->Error(fmt, a, b, c);
}

// The objects of a hierarchy made from a file (without regard to case).
void CollectByFile(C3DObject* object, const std::string& file, std::vector<C3DObject*>* out) {
    if (!object)
        return;
    // The recursion visits a parent before its children, so nested links are found too, in that
    // order.
    if (profile_text::EqualsNoCase(object->GetName(), file.c_str()))
        out->push_back(object);
    for (C3DObject* c = object->GetFirstChild(); c; c = object->GetNextChild(c))
        CollectByFile(c, file, out);
}

}  // namespace

const char* ISLRunTime::GetResultText(int code) {
    return code >= 0 && code < kResultCount ? kResultTexts[code] : "Unknown result.";
}

ISLRunTime::ISLRunTime(const ISLCompiler* program, const CItemResource* profile,
                       C3DAnim* firstAnims, C3DAnim* thirdAnims, C3DObject* firstObject,
                       C3DObject* thirdObject, std::string modelName)
    : m_program(program),
      m_profile(profile),
      m_anims{firstAnims, thirdAnims},
      m_objects{firstObject, thirdObject},
      m_modelName(std::move(modelName)) {}

// The animations are the hunter's and may be gone already: nothing is touched.
ISLRunTime::~ISLRunTime() = default;

AnimState* ISLRunTime::Animation(const Channel& channel) const {
    // Views 0 and 1 use the first-person controller and views 2 and 3 the third-person one. The
    // state is looked up by file name on every call, so a controller that no longer has the
    // animation gives nullptr.
    C3DAnim* anims = m_anims[channel.view / 2];
    return anims ? anims->FindAnimationByName(channel.file.c_str()) : nullptr;
}

AnimState* ISLRunTime::Current() const {
    // The last channel added stands for the whole animation: its position drives waits, frame
    // checks, sync and J3D frames.
    return m_channels.empty() ? nullptr : Animation(m_channels.back());
}

AnimState* ISLRunTime::GetChannelAnimation(int i) const {
    return i >= 0 && i < static_cast<int>(m_channels.size())
               ? Animation(m_channels[static_cast<size_t>(i)])
               : nullptr;
}

const char* ISLRunTime::ProfileName() const {
    return m_profile ? m_profile->GetName() : "";
}

float ISLRunTime::GetVariable(int index) const {
    return index >= 0 && index < kVariableCount ? m_variables[index] : 0.0f;
}

void ISLRunTime::SetVariable(int index, float value) {
    if (index >= 0 && index < kVariableCount)
        m_variables[index] = value;
}

void ISLRunTime::SetContext(const float context[kVariableCount]) {
    for (int i = 0; i < kVariableCount; ++i) m_variables[i] = context[i];
}

int ISLRunTime::Start(const float context[kVariableCount]) {
    // Stopping first means a restarted program leaves nothing of the previous run playing; Stop
    // does nothing when the program is not running.
    Stop();
    if (!m_program || !m_program->IsCompiled())
        return kProgramNotCompiled;
    if (m_program->GetInstructionCount() == 0)
        return kSuccess;
    SetContext(context);
    m_waitFrame = -1;
    m_waitBackwards = 0;
    // Stop only resets the channel animations and keeps the list; this forgets the channels
    // themselves.
    ClearChannels();
    ClearJ3D();
    m_syncVariable = -1;
    m_ip = 0;
    m_running = 1;
    return kSuccess;
}

void ISLRunTime::Stop() {
    if (!m_running)
        return;
    // Each channel's animation goes back to frame 0 and stopped. The channel list and the J3D
    // state stay as they are until the next Start, or, for the channels, the next PlayBones.
    for (const Channel& c : m_channels)
        if (AnimState* a = Animation(c)) {
            a->mode = kAnimStopped;
            a->position = a->played = 0.0f;
        }
    m_running = 0;
}

void ISLRunTime::ClearChannels() {
    for (const Channel& c : m_channels)
        if (AnimState* a = Animation(c)) {
            a->mode = kAnimStopped;
            a->position = a->played = 0.0f;
        }
    m_channels.clear();
}

void ISLRunTime::ClearJ3D() {
    m_j3dName.clear();
    m_j3dFirst = m_j3dLast = 0;
    m_j3dBackwards = 0;
    m_j3dObjects.clear();
}

int ISLRunTime::Fail(int code) {
    // Every failing instruction comes through here, so an error always halts the program and
    // resets its animations.
    Stop();
    return code;
}

void ISLRunTime::UpdateSync() {
    if (m_syncVariable < 0)
        return;
    // Sync needs a channel; without one it logs and leaves the animations alone.
    if (!Current()) {
        if (CLog* log = ItemLog())
            log->Error("The animation is not running, so cannot update bones sync.");
        return;
    }
    // The variable picks a frame of the animation; a value outside 0..1 (a bullet
    // count, say) holds at the first or the last frame.
    const float frame =
        static_cast<float>(IslLastFrame(*Current())) * IslClamp01(m_variables[m_syncVariable]);
    // For example, 11 frames give a last frame of 10: a variable of 0.5 puts every channel on
    // frame 5, and a variable of 3 puts them on frame 10. Speed 0 and stopped keep the controller
    // from moving them away from that frame before the next call.
    for (const Channel& c : m_channels)
        if (AnimState* a = Animation(c)) {
            a->position = a->played = frame;
            a->mode = kAnimStopped;
            a->speed = 0.0f;
        }
}

void ISLRunTime::UpdateJ3D() {
    // Nothing to follow without synced objects or a bones channel.
    if (m_j3dObjects.empty() || !Current())
        return;
    CWorldServices* world = ItemWorld();
    if (!world)
        return;
    const int last = IslLastFrame(*Current());
    // The bones position as a fraction of the last frame, clamped to 0..1. A one-frame animation
    // gives 0 instead of dividing by zero.
    const float t = last > 0 ? IslClamp01(Current()->position / static_cast<float>(last)) : 0.0f;
    const float from = static_cast<float>(m_j3dBackwards ? m_j3dLast : m_j3dFirst);
    const float to = static_cast<float>(m_j3dBackwards ? m_j3dFirst : m_j3dLast);
    // For example, with first 0 and last 20, bones at 2.5 of a last frame of 10 give t 0.25 and
    // frame 5, or frame 15 when backwards. Objects are looked up by id on each pass, so one
    // released meanwhile is skipped. The frame is clamped to each object's own range.
    for (int id : m_j3dObjects)
        if (C3DObject* o = world->GetObject(id)) {
            const float top = static_cast<float>(std::max(o->GetFrameCount() - 1, 0));
            o->SetFrame(std::clamp(from + (to - from) * t, 0.0f, top));
        }
}

bool ISLRunTime::WaitIsOver() const {
    const float frame = Current() ? Current()->position : 0.0f;
    const float wait = static_cast<float>(m_waitFrame);
    // A forward wait is over once the position reaches the frame; a backward wait is over once the
    // position is at or below it.
    return m_waitBackwards ? frame <= wait : frame >= wait;
}

int ISLRunTime::Run(std::vector<int>* events, const vec3* carrierVelocity) {
    if (!m_running)
        return kProgramNotRunning;
    // Cleared on each call, so the caller gets only this call's events.
    events->clear();
    m_yield = false;
    const int count = m_program->GetInstructionCount();
    for (int executed = 0;;) {
        // Refreshed before every instruction, so a variable changed by one instruction has moved
        // the frames before the next one runs.
        UpdateSync();
        UpdateJ3D();
        if (m_waitFrame >= 0) {
            // The wait is dropped when nothing can move the frame (no sync variable and the
            // animation stopped or at speed 0), because otherwise it would hold the program
            // forever. With a sync variable the frame moves with the variable, so the wait is
            // kept.
            if (m_syncVariable < 0 && Current() &&
                (Current()->mode == kAnimStopped || Current()->speed == 0.0f)) {
                m_waitFrame = -1;
            } else if (!WaitIsOver()) {
                return kSuccess;
            } else {
                m_waitFrame = -1;
            }
        }
        // An instruction pointer out of range executes nothing; that happens past the end while a
        // wait is still pending.
        if (m_ip >= 0 && m_ip < count) {
            const int result = Execute(m_program->GetInstruction(m_ip), events, carrierVelocity);
            if (result != kSuccess)
                return Fail(result);
        }
        // The program stops only when the pointer is past the end and no wait is pending, so a
        // WaitBonesFrame as the last instruction is still waited out before the program stops and
        // its animations are reset.
        if ((m_ip < 0 || m_ip >= count) && m_waitFrame < 0) {
            Stop();
            return kSuccess;
        }
        // Every pass counts, including the passes where a wait ends. A Goto to itself reaches
        // kStepLimit within one call and fails with kInfiniteLoop.
        if (++executed >= kStepLimit)
            return Fail(kInfiniteLoop);
        // A yield returns right after the instruction that asked for it, with the pointer already
        // on the next one.
        if (m_yield)
            return kSuccess;
    }
}

int ISLRunTime::Jump(const ISLParameter* label) {
    const auto* l = static_cast<const ISLLabelParameter*>(label);
    // A missing label sends the pointer to the instruction count, which ends the program just as
    // EndScript does.
    m_ip = l ? l->instruction : m_program->GetInstructionCount();
    return kSuccess;
}

int ISLRunTime::CheckFrame(int frame) const {
    if (!Current())
        return kBonesAnimationNotPlaying;
    // A frame is valid from 0 to frameCount - 1 of the current channel.
    if (frame < 0 || frame >= Current()->frameCount)
        return kBonesFrameOutOfRange;
    return kSuccess;
}

int ISLRunTime::PlaySyncBones(const ISLInstruction& in) {
    if (!Current())
        return kBonesAnimationNotPlaying;
    // Variable -1, or any out-of-range number, turns sync off.
    m_syncVariable = Variable(in, 0);
    // Updated at once, so the frame matches the variable before the next instruction.
    UpdateSync();
    return kSuccess;
}

int ISLRunTime::WaitBonesFrame(const ISLInstruction& in) {
    const int frame = Integer(in, 0);
    if (const int result = CheckFrame(frame); result != kSuccess)
        return result;
    m_waitFrame = frame;
    m_waitBackwards = Bool(in, 1);
    // Yields when the position is below the frame; otherwise the next pass of Run's loop decides
    // whether to wait or go on within the same call.
    if (Current()->position < static_cast<float>(frame))
        m_yield = true;
    return kSuccess;
}

int ISLRunTime::SetBonesFrame(const ISLInstruction& in) {
    const int frame = Integer(in, 0);
    if (const int result = CheckFrame(frame); result != kSuccess)
        return result;
    // Moves every channel but leaves any wait in place; an active sync variable sets the frame
    // again on the next pass.
    for (const Channel& c : m_channels)
        if (AnimState* a = Animation(c))
            a->position = a->played = static_cast<float>(frame);
    return kSuccess;
}

int ISLRunTime::Execute(const ISLInstruction& in, std::vector<int>* events,
                        const vec3* carrierVelocity) {
    // These commands set the instruction pointer themselves, so Execute must not advance it for
    // them.
    switch (in.command) {
        case kISLCmdIfNotVarGoto:
        case kISLCmdIfVarGoto:
        case kISLCmdGoto:
        case kISLCmdEndScript:
        case kISLCmdIfVarsEqualGoto:
        case kISLCmdIfVarsNotEqualGoto:
            return ExecuteFlow(in);
        default:
            break;
    }
    // The next index is taken before acting. It is stored only on success, so a failure leaves the
    // pointer on the failing instruction when Run stops.
    const int next = m_ip + 1;
    const int result = ExecuteAction(in, events, carrierVelocity);
    if (result == kSuccess)
        m_ip = next;
    return result;
}

// The commands that move the instruction pointer themselves: jumps and the end.
int ISLRunTime::ExecuteFlow(const ISLInstruction& in) {
    switch (in.command) {
        case kISLCmdIfNotVarGoto:
        case kISLCmdIfVarGoto: {
            // An invalid variable reads as 0 and so counts as zero.
            const bool zero = GetVariable(Variable(in, 0)) == 0.0f;
            // IfNotVarGoto jumps when the variable is zero and IfVarGoto when it is not. For
            // example, IfVarGoto on a variable of 2 gives zero false and a command test false; the
            // two match, so it jumps.
            if (zero == (in.command == kISLCmdIfNotVarGoto))
                return Jump(Param(in, 1, kISLLabel));
            break;
        }
        case kISLCmdGoto:
            return Jump(Param(in, 0, kISLLabel));
        case kISLCmdEndScript:
            // Clearing the wait lets Run's end check stop the program on this same call.
            m_ip = m_program->GetInstructionCount();
            if (Current()) {
                m_waitFrame = -1;
                m_yield = true;
            }
            return kSuccess;
        case kISLCmdIfVarsEqualGoto:
        case kISLCmdIfVarsNotEqualGoto: {
            // Compares variables 0 and 1; the label is parameter 2, and invalid variables both
            // read 0 and so compare equal.
            const bool equal = GetVariable(Variable(in, 0)) == GetVariable(Variable(in, 1));
            if (equal == (in.command == kISLCmdIfVarsEqualGoto))
                return Jump(Param(in, 2, kISLLabel));
            break;
        }
        default:
            return kCommandNotImplemented;
    }
    ++m_ip;  // a condition that does not hold goes on with the next instruction
    return kSuccess;
}

// The commands that act and then go on with the next instruction when they succeed.
int ISLRunTime::ExecuteAction(const ISLInstruction& in, std::vector<int>* events,
                              const vec3* carrierVelocity) {
    switch (in.command) {
        case kISLCmdPlayBones:
            // A missing speed reads 0, which starts the channels standing still.
            return PlayBones(Text(in, 0), Float(in, 1));
        case kISLCmdPlaySyncBones:
            return PlaySyncBones(in);
        case kISLCmdWaitBonesFrame:
            return WaitBonesFrame(in);
        case kISLCmdSetBonesFrame:
            return SetBonesFrame(in);
        case kISLCmdLinkObject:
            return LinkObject(in);
        case kISLCmdUnlinkObject:
            return UnlinkObject(Text(in, 0), Bool(in, 1));
        case kISLCmdPlaySound:
            return PlaySound(in);
        case kISLCmdPlaySyncJ3D:
            return PlaySyncJ3D(in);
        case kISLCmdEvent:
            // Events are appended in script order.
            events->push_back(EventNumber(in, 0));
            return kSuccess;
        case kISLCmdDecrease:
        case kISLCmdIncrease: {
            const int v = Variable(in, 0);
            // Steps by exactly one; an invalid variable is skipped without error.
            if (v >= 0)
                m_variables[v] += in.command == kISLCmdIncrease ? 1.0f : -1.0f;
            return kSuccess;
        }
        case kISLCmdSetJ3DFrame:
            return SetJ3DFrame(Text(in, 0), Float(in, 1));
        case kISLCmdEjectObject:
            return EjectObject(in, carrierVelocity);
        default:
            return kCommandNotImplemented;
    }
}

// ---- bones animations

int ISLRunTime::PlayBones(const std::string& name, float speed) {
    // A new animation cancels any pending wait and stops and forgets the old channels before the
    // name is checked, so an unknown name still leaves nothing playing.
    m_waitFrame = -1;
    m_waitBackwards = 0;
    ClearChannels();
    int file = -1;
    // Compared without regard to case, and the loop does not break, so the last matching entry of
    // kAnimationFiles wins.
    for (int a = 0; a < CItemResource::kAnimationCount; ++a)
        if (profile_text::EqualsNoCase(name.c_str(), CItemResource::kAnimationFiles[a]))
            file = a;
    if (file < 0) {
        LogError("*** ISL Run-time error: Unknown bones animation name \"%s\" in \"%s\"!!!",
                 name.c_str(), ProfileName());
        return kUnknownBonesAnimation;
    }
    int frames = -1;
    // Without a profile no view is tried and the result is kUnknownBonesAnimation. Views are added
    // in order until one refuses, and views before it keep their channels.
    for (int view = 0; view < kViewCount && m_profile; ++view)
        if (!AddChannel(view, m_profile->GetAnimationPath(view, file),
                        CItemResource::kAnimationFiles[file], &frames))
            break;
    for (const Channel& c : m_channels)
        if (AnimState* a = Animation(c)) {
            a->position = a->played = 0.0f;
            // The script speed is scaled by m_speedFactor; repeats 0 is set on every channel.
            a->speed = speed * m_speedFactor;
            a->mode = kAnimPlay;
            a->repeats = 0;
        }
    // Fails when no view gave a channel, for example when the animation is loaded for neither
    // controller.
    return m_channels.empty() ? kUnknownBonesAnimation : kSuccess;
}

// Adds the animation of one view to the channels. False when looking at further
// views must stop (the animation is missing or its frames differ).
bool ISLRunTime::AddChannel(int view, const std::string& file, const char* name, int* frames) {
    C3DAnim* anims = m_anims[view / 2];
    CWorldServices* world = anims ? anims->GetModel().GetWorld() : nullptr;
    // True skips this view and goes on with the next: there is no controller or world for it, no
    // path, or the file is not loaded.
    if (!world || file.empty() || world->FindResource(file.c_str()) < 0)
        return true;  // no such animation loaded, or no controller for the view
    AnimState* state = anims->FindAnimationByName(file.c_str());
    // The file is loaded but this controller lacks the animation: the error stops the search, and
    // the views added so far stay.
    if (!state) {
        LogError(view < 2 ? "*** ISL Run-time error: 1st person model doesn't have bones "
                            "animation \"%s\" in \"%s\"!!!"
                          : "*** ISL Run-time error: 3rd person model doesn't have bones "
                            "animation \"%s\" in \"%s\"!!!",
                 file.c_str(), ProfileName());
        return false;
    }
    // The first channel added fixes the frame count that every later view must match.
    if (*frames < 0)
        *frames = state->frameCount;
    // For example, a first-person animation of 12 frames and a third-person one of 10 stop the
    // search, and only the first-person channel plays.
    if (state->frameCount != *frames) {
        LogError(
            "*** ISL Run-time error: Animations named \"*%s\" in \"%s\" have different "
            "number of frames!!!",
            name, ProfileName());
        return false;
    }
    m_channels.push_back({view, file});
    return true;
}

// ---- links

int ISLRunTime::LinkObject(const ISLInstruction& in) {
    const std::string object = Text(in, 0), point = Text(in, 1), target = Text(in, 2);
    const int quiet = Bool(in, 3);
    // Bool 4 chooses between the two flag values passed to the owner's LinkObject.
    const int flags = Bool(in, 4) ? 48 : 32;
    // The first-person object is linked before the third-person one; a failure on the first leaves
    // the second unlinked.
    for (int view = 0; view < 2; ++view) {
        const int result = LinkInto(view, object, point, target, quiet, flags);
        if (result != kSuccess)
            return result;
    }
    return kSuccess;
}

int ISLRunTime::LinkInto(int view, const std::string& object, const std::string& point,
                         const std::string& target, int quiet, int flags) {
    C3DObject* model = m_objects[view];
    // A view without a model is not an error.
    if (!model)
        return kSuccess;
    const char* who = view == 0 ? "1st person object" : "3rd person object";
    C3DObject* owner = nullptr;
    int helper = -1;
    // The helper can be on any object of the hierarchy; owner is the object that holds it. In
    // quiet mode a missing helper gives success without linking.
    if (!model->FindHelperInHierarchy(point.c_str(), &owner, &helper)) {
        if (quiet)
            return kSuccess;
        // "who" is spliced into the format, leaving three %s for the helper, the object and the
        // profile name.
        std::string line = "*** ISL Run-time error: Helper \"%s\" to link \"%s\" not found in ";
        LogError((line + who + " of \"%s\"!!!").c_str(), point.c_str(), object.c_str(),
                 ProfileName());
        return kCouldNotLinkObject;
    }
    int targetHelper = -1;
    // The target helper is optional (an empty name skips it) and is looked up on the owner found
    // above, not on the whole hierarchy.
    if (!target.empty() && (targetHelper = owner->FindHelper(target.c_str())) < 0) {
        if (quiet)
            return kSuccess;
        std::string line =
            "*** ISL Run-time error: Target helper \"%s\" to link \"%s\" not found in ";
        LogError((line + who + " of \"%s\"!!!").c_str(), target.c_str(), object.c_str(),
                 ProfileName());
        return kCouldNotLinkObject;
    }
    // In quiet mode a failed link is neither logged nor reported, so the result is success.
    if (owner->LinkObject(object.c_str(), helper, flags, 0, targetHelper) < 0 && !quiet) {
        LogError(
            "*** ISL Run-time error: Error linking object \"%s\" to \"%s\". Maybe this file "
            "isn't preloaded!!!",
            object.c_str(), ProfileName());
        return kCouldNotLinkObject;
    }
    return kSuccess;
}

int ISLRunTime::UnlinkObject(const std::string& object, int quiet) {
    bool failed = false;
    for (C3DObject* model : m_objects) {
        if (!model)
            continue;
        std::vector<C3DObject*> found;
        CollectByFile(model, object, &found);
        bool unlinked = false;
        // Only the first match that has a parent is unlinked; a match without a parent is passed
        // over.
        for (C3DObject* o : found)
            if (C3DObject* parent = o->GetParent()) {
                parent->UnlinkObject(o->GetId());
                unlinked = true;
                break;
            }
        // A model with nothing unlinked counts as a failure; a missing model does not.
        failed = failed || !unlinked;
    }
    return failed && !quiet ? kCouldNotUnlinkObject : kSuccess;
}

// ---- sounds, J3D animations, ejected objects

int ISLRunTime::PlaySound(const ISLInstruction& in) {
    std::vector<std::string> names;
    // Parameters 0 to 3 give up to four candidate sounds; empty or missing ones are left out.
    for (int i = 0; i < 4; ++i) {
        std::string name = Text(in, i);
        if (!name.empty())
            names.push_back(std::move(name));
    }
    if (names.empty())
        return kCouldNotPlaySound;
    // One candidate is chosen by ItemRandom().NextMod over the number of candidates.
    const std::string& name =
        names[static_cast<size_t>(ItemRandom().NextMod(static_cast<int32_t>(names.size())))];
    // Sounds at the third-person object's world position, or at the origin without it.
    const vec3 at = m_objects[1] ? m_objects[1]->GetWorldPosition() : vec3();
    return PlaySound3D(name.c_str(), at, 1.0f, 1.0f) < 0 ? kCouldNotPlaySound : kSuccess;
}

void ISLRunTime::FindJ3DObjects(const std::string& name, std::vector<int>* out) const {
    out->clear();
    std::vector<C3DObject*> found;
    // Searches both models; CollectByFile ignores a missing one.
    for (C3DObject* model : m_objects) CollectByFile(model, name, &found);
    // Ids are kept instead of pointers, so later updates look each object up again in the world.
    for (C3DObject* o : found) out->push_back(o->GetId());
}

int ISLRunTime::PlaySyncJ3D(const ISLInstruction& in) {
    if (!Current())
        return kBonesAnimationNotPlaying;
    const int first = Integer(in, 1), last = Integer(in, 2);
    // Both frames are checked against the bones animation, not the J3D object; UpdateJ3D later
    // clamps to each object's own range.
    if (first < 0 || first >= Current()->frameCount || last < 0 || last >= Current()->frameCount)
        return kBonesFrameOutOfRange;
    std::vector<int> objects;
    FindJ3DObjects(Text(in, 0), &objects);
    if (objects.empty())
        return kJ3DAnimationNotFound;
    m_j3dName = Text(in, 0);
    m_j3dFirst = first;
    m_j3dLast = last;
    m_j3dBackwards = Bool(in, 3);
    m_j3dObjects = std::move(objects);
    // Applied at once, so the objects match the bones before the next instruction.
    UpdateJ3D();
    return kSuccess;
}

int ISLRunTime::SetJ3DFrame(const std::string& name, float frame) {
    std::vector<int> objects;
    FindJ3DObjects(name, &objects);
    CWorldServices* world = ItemWorld();
    if (objects.empty() || !world)
        return kJ3DAnimationNotFound;
    for (int id : objects)
        if (C3DObject* o = world->GetObject(id)) {
            const float top = static_cast<float>(std::max(o->GetFrameCount() - 1, 0));
            // A non-finite frame gives 0 and the rest is clamped: frame 50 on a 31-frame object
            // gives 30. A running PlaySyncJ3D on the same objects sets their frame again on the
            // next pass of Run.
            o->SetFrame(std::isfinite(frame) ? std::clamp(frame, 0.0f, top) : 0.0f);
        }
    return kSuccess;
}

int ISLRunTime::EjectObject(const ISLInstruction& in, const vec3* carrierVelocity) {
    const std::string object = Text(in, 0), point = Text(in, 1);
    C3DObject* owner = nullptr;
    int helper = -1;
    // The first model holding the helper wins, the first-person one before the third-person one.
    for (C3DObject* model : m_objects)
        if (model && model->FindHelperInHierarchy(point.c_str(), &owner, &helper))
            break;
    C3DHelper at;
    // The helper must also resolve by index on its owner; otherwise the error is logged and
    // nothing is ejected.
    if (!owner || !owner->GetHelperByIndex(helper, &at)) {
        LogError(
            "*** ISL Run-time error: Helper \"%s\" to eject \"%s\" not found in object of "
            "\"%s\"!!!",
            point.c_str(), object.c_str(), ProfileName());
        return kCouldNotEjectObject;
    }
    // Parameters 3 to 5 are the launch vector; a missing one reads 0.
    const vec3 launch(Float(in, 3), Float(in, 4), Float(in, 5));
    // Rotated into the helper's orientation and scaled by 10: under no rotation, a launch of (0,
    // 1, 0) becomes (0, 10, 0). Adding the carrier's velocity then makes the object move on with
    // whatever carries the item.
    vec3 velocity = Mat3Apply(at.orientation, launch) * 10.0f;
    if (carrierVelocity)
        velocity += *carrierVelocity;
    // A non-finite result would break the object's motion, so it starts at rest instead.
    if (!IslFinite(velocity))
        velocity = vec3();
    CWorldServices* world = ItemWorld();
    // The object falls under kGravity for kEjectedSeconds; the command fails when there is no
    // world or the engine cannot make the object.
    if (!world || CISLObject::Create(*world, object.c_str(), at.position, at.orientation, velocity,
                                     CISLObject::kGravity, CISLObject::kEjectedSeconds) < 0)
        return kCouldNotEjectObject;
    return kSuccess;
}
