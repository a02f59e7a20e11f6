#pragma once
// ISLRunTime: runs one compiled item program (data/ISLCompiler.h) for one item. It
// plays the item's bones animations on the hunter's two models, links and unlinks
// objects at their helper points, plays sounds, drives the frames of the item's own
// model animations (J3D) from the bones frame, ejects objects, keeps three float
// variables and hands the events it meets back to the item.
//
// The item starts a program (Start) and runs it once a frame (Run) until it ends,
// fails or is stopped. A Run executes instructions until the program waits for a
// bones frame, yields, ends or fails; at most kStepLimit instructions run in one
// Run, so a program that loops without waiting is stopped with kInfiniteLoop
// instead of hanging the frame.
//
// How the language is read here:
// - PlayBones plays its animation once and holds the last frame (the scripts wait
//   for frames near the end, and an aim pose must stay). A PlaySyncBones of the
//   program goes on: its variable drives the new animation's frame too, until
//   the program starts again.
// - The weights of the animations are the hunter's (it blends them by the item's
//   use and aim amounts); the program sets frames, speeds and play modes only.
// - Every frame a script names, and the frame a sync variable makes, lies inside
//   the animation: the variable is held to 0..1 before it picks a frame.
// - PlaySyncJ3D's flag plays the model's frames backwards (last to first); its text
//   is kept for the scripts and changes nothing.
// - EjectObject's launch values are metres a second along the helper point's right,
//   up and forward axes, added to the carrier's own velocity.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class C3DAnim;
class C3DObject;
class CItemResource;
class ISLCompiler;
class ISLParameter;
struct AnimState;
struct ISLInstruction;

class ISLRunTime {
public:
    enum Result : int {
        kSuccess = 0,
        kUnknownBonesAnimation = 1,
        kCouldNotLinkObject = 2,
        kCouldNotUnlinkObject = 3,
        kHelperNotFound = 4,
        kCouldNotPlaySound = 5,
        kBonesFrameOutOfRange = 6,
        kJ3DAnimationNotFound = 7,
        kInfiniteLoop = 8,
        kProgramNotRunning = 9,
        kProgramNotCompiled = 10,
        kCommandNotImplemented = 11,
        kBonesAnimationNotPlaying = 12,
        kCouldNotEjectObject = 13,
        kResultCount = 14,
    };
    // The text of a result code ("Success!" ... "Could not eject object."); codes
    // outside the table answer "Unknown result.".
    static const char* GetResultText(int code);
    // Instructions one Run executes at most.
    static constexpr int kStepLimit = 256;
    static constexpr int kVariableCount = 3;
    // The hunter's four views of an item animation, "FP_" .. "TPP_": the first two
    // play on the first-person controller, the last two on the third-person one.
    static constexpr int kViewCount = 4;

    // One animation a PlayBones started: its view and its file. The animation is
    // looked up in the hunter's controller each time, so a controller that rebuilds
    // its table leaves nothing dangling.
    struct Channel {
        int view;
        std::string file;
    };

    // program: the compiled program (not owned); profile: the item's profile (its
    // animation paths and its Name in messages; may be null); animations and
    // objects by view (0 first person, 1 third person; each may be null);
    // modelName: the profile's Model. Not running, no wait, no sync, speed 1.
    ISLRunTime(const ISLCompiler* program, const CItemResource* profile, C3DAnim* firstAnims,
               C3DAnim* thirdAnims, C3DObject* firstObject, C3DObject* thirdObject,
               std::string modelName);
    ~ISLRunTime();
    ISLRunTime(const ISLRunTime&) = delete;
    ISLRunTime& operator=(const ISLRunTime&) = delete;

    // Starts the program with the three variables CURRENT_BULLETS, MAX_BULLETS,
    // AIM_FX. kProgramNotCompiled when the program was not compiled; kSuccess without
    // running when it has no instructions.
    int Start(const float context[kVariableCount]);
    // Runs until the program waits, yields, ends or fails. *events receives (after
    // being emptied) the events the program met, in order. carrierVelocity (world
    // units a second, may be null) is added to ejected objects.
    int Run(std::vector<int>* events, const vec3* carrierVelocity);
    // Stops a running program: its channels stop at frame 0.
    void Stop();
    int IsRunning() const { return m_running; }

    float GetVariable(int index) const;
    void SetVariable(int index, float value);
    // Sets the three variables at once (the item hands its values over each frame).
    void SetContext(const float context[kVariableCount]);
    void SetSpeedFactor(float factor) { m_speedFactor = factor; }
    float GetSpeedFactor() const { return m_speedFactor; }

    const ISLCompiler* GetProgram() const { return m_program; }
    int GetInstructionPointer() const { return m_ip; }
    int GetWaitFrame() const { return m_waitFrame; }
    int GetSyncVariable() const { return m_syncVariable; }
    // The last animation PlayBones started, null when none (or gone).
    AnimState* GetCurrentAnimation() const { return Current(); }
    const std::vector<Channel>& GetChannels() const { return m_channels; }
    AnimState* GetChannelAnimation(int i) const;
    // The objects the last PlaySyncJ3D drives.
    const std::vector<int>& GetJ3DObjects() const { return m_j3dObjects; }

private:
    int Execute(const ISLInstruction& instruction, std::vector<int>* events,
                const vec3* carrierVelocity);
    int ExecuteFlow(const ISLInstruction& in);
    int ExecuteAction(const ISLInstruction& in, std::vector<int>* events,
                      const vec3* carrierVelocity);
    int Fail(int code);
    void UpdateSync();
    void UpdateJ3D();
    bool WaitIsOver() const;
    void ClearChannels();
    void ClearJ3D();
    int Jump(const ISLParameter* label);

    int PlayBones(const std::string& name, float speed);
    bool AddChannel(int view, const std::string& file, const char* name, int* frames);
    int CheckFrame(int frame) const;
    int PlaySyncBones(const ISLInstruction& in);
    int WaitBonesFrame(const ISLInstruction& in);
    int SetBonesFrame(const ISLInstruction& in);
    int LinkObject(const ISLInstruction& in);
    int LinkInto(int view, const std::string& object, const std::string& point,
                 const std::string& target, int quiet, int flags);
    int UnlinkObject(const std::string& object, int quiet);
    int PlaySound(const ISLInstruction& in);
    int PlaySyncJ3D(const ISLInstruction& in);
    int SetJ3DFrame(const std::string& name, float frame);
    void FindJ3DObjects(const std::string& name, std::vector<int>* out) const;
    int EjectObject(const ISLInstruction& in, const vec3* carrierVelocity);
    const char* ProfileName() const;
    AnimState* Animation(const Channel& channel) const;
    AnimState* Current() const;

    const ISLCompiler* m_program;
    const CItemResource* m_profile;
    C3DAnim* m_anims[2];
    C3DObject* m_objects[2];
    std::string m_modelName;

    int32_t m_running = 0;
    int32_t m_ip = 0;
    float m_variables[kVariableCount] = {};
    int32_t m_waitFrame = -1;
    std::vector<Channel> m_channels;
    int32_t m_waitBackwards = 0;
    // The J3D state: the model's name, its first and last frame, whether it runs
    // backwards, and the ids of the objects it drives.
    std::string m_j3dName;
    int32_t m_j3dFirst = 0;
    int32_t m_j3dLast = 0;
    int32_t m_j3dBackwards = 0;
    std::vector<int> m_j3dObjects;
    int32_t m_syncVariable = -1;
    float m_speedFactor = 1.0f;
    bool m_yield = false;
};
