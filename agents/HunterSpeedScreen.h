#pragma once
// CHunterSpeedScreen: where the match is decided, how fast another peer's hunter
// may move. Every status that peer sends for its hunter is held to what the hunter's
// stance, profile and holder allow before this side takes it:
// - its velocity to TopSpeed (kept in its direction, "a hunter velocity beyond its
//   stance and profile");
// - how far it moved across the ground since the status before, to the way the
//   hunter could have come at TopSpeed in the game time between the two, with a
//   store of kStoreSeconds of it and kMostJump for the few metres a holder moves
//   its rider at once (its seat, where it sets him down); a status that moved
//   farther is taken that far along its way ("a hunter move beyond its speed").
// Heights are taken as they come: a fall or a tree stand moves the hunter up or down
// at once. The copy's own walker limit (which this side ramps from the statuses'
// stance and running bits, and sets for a holder) counts too, so a hunter slowing
// down is never held below what his peer's walker still allowed him.
#include <cstdint>

#include "engine/core/Math.h"

class CHunterInventory;
class CHunterSelf;
class CHunterStatus;
class CHunterTuning;

class CHunterSpeedScreen {
public:
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterInventory& inventory;
    };
    explicit CHunterSpeedScreen(const Links& links)
        : m_self(links.self), m_tuning(links.tuning), m_inventory(links.inventory) {}

    // The walker's strafe and turn let its speed run past its limit for a moment
    // (up to the square root of two of it); the factor and a metre a second more
    // leave an honest hunter room.
    static constexpr float kSpeedFactor = 1.5f;
    static constexpr float kSpeedSlack = 10.0f;  // world units a second
    // A horse gallops up to this much of its profile's speed (its rider's skill).
    static constexpr float kMostGallop = 1.1f;
    static constexpr float kStoreSeconds = 3.0f;
    static constexpr float kMostJump = 100.0f;  // world units (10 m)
    static constexpr const char* kFastVelocity = "a hunter velocity beyond its stance and profile";
    static constexpr const char* kFastMove = "a hunter move beyond its speed";

    // What a status's flags say of the hunter's gait: his stance (CHunterTuning's),
    // whether he runs, whether he rides a vehicle or horse.
    struct Gait {
        int32_t stance = 0;
        bool running = false;
        bool riding = false;
    };

    // The fastest the hunter may move in a gait (world units a second): the speed of
    // the stance walking or running times the Hardiness boost, the vehicle's or
    // horse's top speed (a horse's gallop) while he rides, and this copy's walker
    // limit, whichever is highest, times kSpeedFactor plus kSpeedSlack.
    float TopSpeed(const Gait& gait) const;
    // Holds a status of the hunter's peer in that gait, received at the game time
    // `now` (seconds), to TopSpeed as above: kHeldVelocity and kHeldMove for what
    // was held, 0 when it is taken as it came.
    static constexpr int kHeldVelocity = 1;
    static constexpr int kHeldMove = 2;
    int Hold(CHunterStatus& status, const Gait& gait, double now);

private:
    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterInventory& m_inventory;
    bool m_started = false;
    vec3 m_place;          // where the last status taken put the hunter
    double m_time = 0.0;   // when it came
    float m_store = 0.0f;  // the way the hunter may still go at once (world units)
};
