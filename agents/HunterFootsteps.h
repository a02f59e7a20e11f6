#pragma once
// CHunterFootsteps: one footstep of the hunter. The animals hear every step (less
// for a stealthy hunter); the players hear "Data\Hunters\Common\Footsteps\" + the
// gait ("Walk", "Run", "Prone") + the ground type's name + a variant digit +
// ".wav"; and the ground keeps a foot mark now and then, alternately of the right
// and the left foot. A dedicated server only feeds the animals.
//
// The ground under the feet: the terrain's ground type, or for an object the type
// its model's "@footsteps" property names (the level's type where the model has
// none). Nothing under the feet, or ground of no type, makes no sound.
#include <cstdint>

#include "engine/core/Math.h"

class CHunterModels;
class CHunterMotion;
class CHunterSeat;
class CHunterSelf;
class CHunterTuning;

class CHunterFootsteps {
public:
    // Ground types in their order; kNoGround (7) for none.
    static constexpr int kGroundCount = 7;
    static constexpr int kNoGround = 7;
    static const char* const kGroundNames[kGroundCount];
    static constexpr const char* kFolder = "Data\\Hunters\\Common\\Footsteps\\";
    static constexpr const char* kRightFootLayer =
        "Data\\Hunters\\Common\\Footsteps\\RightFoot.lay";
    static constexpr const char* kLeftFootLayer = "Data\\Hunters\\Common\\Footsteps\\LeftFoot.lay";
    // A foot mark's size and angle, and how far it lies beside the feet.
    static constexpr float kMarkSize = 1.5f;
    static constexpr float kMarkAngle = 180.0f;
    static constexpr float kMarkOffset = 2.0f;

    // What a step reads: the hunter's body and its sounds, its tuning (Stealth), its
    // seat, its models (which the ground ray passes through) and its motion.
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterSeat& seat;
        const CHunterModels& models;
        const CHunterMotion& motion;
    };
    explicit CHunterFootsteps(const Links& links)
        : m_self(links.self),
          m_tuning(links.tuning),
          m_seat(links.seat),
          m_models(links.models),
          m_motion(links.motion) {}
    ~CHunterFootsteps();
    CHunterFootsteps(const CHunterFootsteps&) = delete;
    CHunterFootsteps& operator=(const CHunterFootsteps&) = delete;

    // One step: baseName the gait, variants the number of sound variants, useGround
    // whether the ground's name is part of the file name, sound the animals' sound
    // type (0 slow, 1 fast footstep), loudness its radius. Answers whether the sound
    // started (true when none was to play).
    bool PlayFootstep(const char* baseName, int variants, int useGround, int sound, float loudness);
    // The ground type under a point of the feet (0..6), or kNoGround.
    int GroundTypeAt(const vec3& feet) const;
    // The index of the first ground name a "@footsteps" text contains (no regard to
    // case), 0 when it names none.
    static int GroundFromProperty(const char* text);
    // The file of a step: folder, gait, ground name (when ground is 0..6), digit.
    static void FileName(char* out, int size, const char* baseName, int ground, int digit);

    int32_t GetNextSide() const { return m_side; }
    // Releases the two mark layers.
    void Release();

private:
    void LeaveMark(const vec3& feet);
    int Layer(int side);

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterSeat& m_seat;
    const CHunterModels& m_models;
    const CHunterMotion& m_motion;
    int32_t m_side = 1;  // +1 right, -1 left
    int32_t m_layers[2] = {-1, -1};
};
