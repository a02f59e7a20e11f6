#pragma once
// The animation controller of one 3D object: one playback state per bones or
// morph-target animation of its C3DModel, found by name. Its users start, stop,
// loop, weight and re-speed the animations by changing the states directly; once
// a frame Update advances every playing animation by the frame time, blends the
// weighted frames into the object's skeleton through the engine and lists the
// frame events that were passed.
//
// Blend order: ascending index (the animation's place among the set's
// animations, which users may raise to push an animation later). The first
// weighted bones animation of a frame is applied at full weight, the later ones
// at their own weight over it.
//
// Playing: mode 1 plays to the end (or, backwards, to frame 0) and then runs
// `repeats` more times before stopping; mode 2 loops for ever. A negative speed
// plays backwards. Events fire once when the position passes their frame,
// also across the wrap of a loop. Animations of 0 or 1 frame stay at frame 0.
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

class C3DModel;
class C3DObject;
class CResource;
struct AnimState;

enum AnimMode : int {
    kAnimStopped = 0,
    kAnimPlay = 1,  // play, then `repeats` more runs
    kAnimLoop = 2,
};

// A frame event registered by a user; `owner` is filled in when it fires.
struct AnimEvent {
    float frame = 0.0f;
    int value = 0;
    AnimState* owner = nullptr;
};

struct AnimState {
    float position = 0.0f;  // current frame (fractional)
    float played = 0.0f;    // loop mode: all frames advanced; else the position
    float weight = 0.0f;    // 0: not applied
    float normalisedWeight = 0.0f;
    int mode = kAnimStopped;
    int repeats = 0;
    float index = 0.0f;   // place in the blend order
    float speed = 30.0f;  // frames per second, negative backwards
    int frameCount = 0;
    int handle = -1;  // the animation's resource handle in the set
    int slot = -1;    // its place in the controller's table (C3DAnim::GetAnimation)
    int kind = 0;     // 21 bones, 22 morph target
    CResource* resource = nullptr;
    std::vector<AnimEvent> events;
};

class C3DAnim {
public:
    explicit C3DAnim(C3DModel& model);
    C3DAnim(const C3DAnim&) = delete;
    C3DAnim& operator=(const C3DAnim&) = delete;

    // Builds the table from the model set; every playback state starts over.
    // 1, or 0 (logged) when a handle of the set names no resource.
    int Init();
    // The state of an animation by its resource name (exact), or null.
    AnimState* FindAnimationByName(const char* name);
    // The place of an animation by its resource name (exact), or -1; and the state
    // at a place (null for -1 or a place outside the table). A place stays valid
    // until the next Init, which changes GetTableVersion: users that run every
    // frame find their animations by name once and by place after that.
    int FindAnimation(const char* name);
    AnimState* GetAnimation(int slot) {
        if (m_slotsStale)
            Reindex();
        return slot >= 0 && slot < static_cast<int>(m_slots.size()) ? m_slots[slot] : nullptr;
    }
    unsigned GetTableVersion() const { return m_version; }
    // Every state, by place (for changing them all; the table stays as it is).
    const std::vector<AnimState*>& GetStates() {
        if (m_slotsStale)
            Reindex();
        return m_slots;
    }
    // Advances and applies every animation for one frame; 1, or 0 when the object
    // is not a model object, the model lacks a binding or the engine refuses a
    // frame (nothing after that point is advanced).
    int Update(C3DObject* object, float frameSeconds, int applyBones, int applyMorphs,
               int normaliseWeights);
    // The events passed in the last Update, in blend order and, per animation, in
    // the order of its event list.
    const std::vector<AnimEvent*>& GetFiredEvents() const { return m_fired; }

    int GetAnimationCount() const { return static_cast<int>(m_table->states.size()); }
    // The table itself: its user may add or remove states, so the places found
    // before no longer hold (the version changes).
    using StateMap = std::pmr::map<std::string, AnimState>;
    StateMap& GetAnimations() {
        ++m_version;
        m_slotsStale = true;
        return m_table->states;
    }
    C3DModel& GetModel() { return m_model; }
    // The two frames an Update blends for a state and the fraction between them:
    // A = (position - 0.4999) rounded, B the frame after it (0 after the last in
    // loop mode, else the last again), all within the animation.
    static void GetBlendFrames(const AnimState& state, int* frameA, int* frameB, float* fraction);
    // Makes the next Update rebuild the blend order (after indexes changed).
    void InvalidateBlendOrder() { m_built = false; }
    // Starts fetching the states the next Update walks (the table's block as Init
    // laid it out, and the blend order), for a user that has other work to do
    // before it calls Update.
    void Prefetch() const;

private:
    void Advance(AnimState& s, float dt);
    void Wrap(AnimState& s) const;
    void FireEvents(AnimState& s, float previous);
    // Numbers the table's states in name order.
    void Reindex();
    // Notes the span of the block Init filled, for Prefetch.
    void NoteStatesSpan();

    // The states of one table lie together in one block, in the order Init made
    // them (the blend order): every frame's walk over all of them then reads
    // memory in sequence, where the processor's prefetching keeps up, instead of
    // one scattered node after another. A new table (Init) is a new block;
    // states a user adds later go into further blocks.
    struct StateTable {
        explicit StateTable(size_t count);  // room for this many states
        std::pmr::monotonic_buffer_resource block;
        StateMap states{&block};
    };

    C3DModel& m_model;
    std::unique_ptr<StateTable> m_table;
    // Where Init put the states: from the lowest address to past the highest.
    const void* m_statesFrom = nullptr;
    size_t m_statesBytes = 0;
    std::vector<AnimState*> m_slots;  // the table's states by place
    unsigned m_version = 0;
    bool m_slotsStale = false;
    std::vector<AnimState*> m_order;
    bool m_built = false;
    std::vector<AnimEvent*> m_fired;
};
