#pragma once
// CHunterHolderItem (item type 3, never made on its own): the items that carry the
// hunter instead of being carried, the vehicle (and the horse) and the blind (and
// the tripod and the tree stand). A holder stands in the world with an object of
// its own; the hunter gets in (Enter), and while he is in, the holder may drive
// his body (the vehicle) or only seat him; he gets out (Leave) beside it.
//
// Positions: the holder's position is its place on the ground (its object's
// origin); while the hunter is in a vehicle it is the ground under his body.
// Getting in puts the body on the ground at the holder (facing its heading),
// stopped, and keeps the body's movement limits, which a holder then changes and
// getting out gives back. Getting out picks the first free point beside the
// holder (right, left, behind), else the holder's own place.
//
// Sounds of a holder lie in "<profile folder>Sounds\": "Enter.wav", "Leave.wav",
// "Loop.wav" and the horse's; the profile's SoundMount and SoundUnmount, when
// given, are the getting-in and getting-out sounds.
#include <string>

#include "agents/FPSWalker.h"
#include "items/ItemKind.h"

class CHunterAgent;

class CHunterHolderItem : public CItemKind<CItem, kItemHunterHolder, 1> {
public:
    // Profile lengths are metres, speeds km/h (world units: decimetres).
    static constexpr float kLengthFactor = 10.0f;
    static constexpr float kSpeedFactor = 2.777778f;

    using CItemKind::CItemKind;
    ~CHunterHolderItem() override;

    // ---- CItem
    // The holder record: while the hunter is in, only that; else heading and place.
    void WriteState(ItemStateRecord& record) const override;
    // Heading and place of a holder standing free; a record of an occupied one
    // changes nothing.
    void ReadState(const ItemStateRecord& record) override;
    // The base release, and the holder's object leaves the world.
    void Release() override;

    // ---- the holder operations
    // The world position of the hunter's place on the holder: the holder's own
    // place here (hands: 0 the seat, 1 the hands' place).
    virtual vec3 GetHunterHelper(int hands);
    vec3 GetPosition() const override { return m_position; }
    virtual void SetPosition(const vec3& position);
    // Takes the hunter in (1), or refuses (0: no hunter, or already in).
    int Enter() override;
    // Lets the hunter out beside the holder (near: where his own copy was).
    void Leave(const vec3& near) override;
    int IsOccupied() const override { return m_occupied; }
    float GetHeading() const { return m_heading; }
    void SetHeading(float heading);
    float GetPreviousHeading() const { return m_previousHeading; }
    // The holder's object in the world, null while it has none.
    C3DObject* GetWorldObject() const;

protected:
    bool LinksIntoHands() const override { return false; }
    // The hunter agent the holder carries (null for an owner that is no agent).
    CHunterAgent* Rider() const;
    // "<profile folder>Sounds\<name>".
    std::string SoundPath(const char* name) const;
    // A positioned sound when the file is there (holder sounds are optional).
    void PlayHolderSound(const std::string& file, const vec3& at) const;
    // The ground height under a point (a ray from just above it, else the terrain).
    float GroundUnder(const vec3& point) const;
    // The hunter's body on its feet at a ground point, facing heading, stopped.
    void PutBody(const vec3& feet, float heading);
    // Keeps the body's movement limits and gives them back.
    void SaveRideLimits();
    void RestoreRideLimits();
    // The point beside the holder where the hunter gets out.
    vec3 ChooseDismountPoint() const;
    // The world object of the holder (its old one leaves the world).
    void SetWorldObject(int objectId);
    int GetWorldObjectId() const { return m_objectId; }
    void SetOccupied(int occupied) { m_occupied = occupied; }
    // Stores the heading without remembering the one before.
    void KeepHeading(float heading) { m_heading = heading; }
    void StepHeading(float heading);

    vec3 m_position;

private:
    // Whether the segment between two points of the level is free of the ground,
    // objects and trees.
    static bool IsClear(const vec3& from, const vec3& to);

    int32_t m_occupied = 0;
    float m_heading = 0.0f;
    float m_previousHeading = 0.0f;
    int m_objectId = -1;
    CFPSWalkerParams m_saved;
    bool m_hasSaved = false;
};
