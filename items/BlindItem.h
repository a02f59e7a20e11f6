#pragma once
// CBlindItem (item type 11): a blind the hunter carries folded, sets up at a spot
// of the level, sits in and takes down again; the base of the tripod chair and the
// tree stand (ChairItem.h, TreeStandItem.h).
//
// Using it (on the hunter's own copy) sets it up 3 metres ahead of him, on the
// ground, facing where he looks, when the spot passes four checks (each refusal is
// told to the player by its message code): 1 outside the hunting area, 2 steep
// slope, 3 under water, 4 a tree or object within the blind's Radius. Using it
// again within 8 metres of it takes it down (farther: message 0). Setting up,
// getting in and taking down travel as the hunter's concealment records, so every
// copy has the structure where it stands ("Mount" is the taking down there).
//
// Set up and occupied it hides the hunter (Stealth + SkillBonusActive); carried it
// weighs on him (Hardiness + SkillBonusInactive); set up and empty, nothing.
//
// Inside a blind the hunter sits (crouched, seat mode 1) and cannot walk; he gets
// out where he sat.
#include "items/HunterHolderItem.h"

class CBlindItem : public CItemKind<CHunterHolderItem, kItemBlind, 2> {
public:
    // The spot is this far ahead of the hunter; a structure is taken down from
    // nearer than the square root of kTakeDownReachSquared (on the ground plane: the
    // hunter's eye height does not count).
    static constexpr float kPlaceDistance = 30.0f;
    static constexpr float kTakeDownReachSquared = 6400.0f;
    // Placement message codes (the in-game error texts 0-4).
    enum Message : int {
        kTooFarToTakeDown = 0,
        kOutsideArea = 1,
        kSteepSlope = 2,
        kUnderWater = 3,
        kObstacles = 4,
    };
    // The hit-mark count of the structure's object: the default capacity (20), as
    // every placed structure's.
    static constexpr int kHitMarks = -1;

    using CItemKind::CItemKind;
    ~CBlindItem() override;

    // ---- CItem
    // The placeable record: occupied with the seat, set up with the structure's
    // place and orientation. Applying one sets the structure up (or takes it
    // down), then lets the hunter in.
    void WriteState(ItemStateRecord& record) const override;
    void ReadState(const ItemStateRecord& record) override;
    void Release() override;
    // Raised (the base use); on the hunter's own copy: set up or taken down.
    void Use() override;
    void ApplySkillBonus(float* skills) override;
    // Another copy's taking down of the structure.
    void Mount() override { TakeDown(); }
    int IsPlaced() const override { return GetWorldObject() != nullptr; }
    int CanEnter() const override { return IsPlaced() && !IsOccupied(); }

    // ---- the holder operations
    vec3 GetPosition() const override;
    void SetPosition(const vec3& position) override;
    int Enter() override;
    void Leave(const vec3& near) override;

    // ---- the blind's own, in their order
    // Sets up at the spot ahead of the hunter, or refuses with a message code.
    virtual void Place(const vec3& position, const vec3& facing);
    // The structure at a place (made when it is not there yet).
    void CreateBlind(const vec3& position, const mat3& orientation) override;
    // Lets the hunter out first when he is in, then folds the structure.
    virtual void TakeDown();

    // Set up or taken down on the hunter's own copy (Use calls it): place and facing
    // of the hunter.
    void Activate(const vec3& position, const vec3& facing);
    // The check of a spot: -1 when it passes, else the message code.
    int CheckSpot(const vec3& spot) const;
    const vec3& GetSeatPosition() const { return m_seat; }
    const mat3& GetOrientation() const { return m_orientation; }

protected:
    // Tells the hunter's own player (a refused spot).
    void Tell(int message) const;
    // The spot ahead of the hunter on the ground, facing flattened.
    vec3 SpotAhead(const vec3& position, const vec3& facing, vec3* flat) const;
    // Posts a concealment record of the hunter's own copy with the structure.
    void PostConcealment(int kind) const;
    // Keeps the body's limits and holds it still (speed 0).
    void HoldBody();
    // The structure's heading (degrees) from its orientation.
    float StructureHeading() const;

    // ---- the stands (tripod, tree stand): the hunter sits up on them
    // Where the hunter's feet are on a stand: the structure's helper point of that
    // name, else HunterHeight above the structure's place.
    vec3 StandSeat(const char* helper) const;
    // Seats the hunter with his feet at a point up on a stand: the body neither falls
    // nor collides nor walks there, and he sits (crouched).
    void SeatUp(const vec3& feet);
    // Back on his feet on the ground at a point, his limits given back.
    void SeatDown(const vec3& feet);
    // Holds the view within the profile's MinYawLook..MaxYawLook around the stand's
    // heading and MinPitchLook..MaxPitchLook.
    void HoldLook();
    // The item animations of the hunter's body ("TP_" and "TPP_") stop.
    void StopSeatAnimations();
    // Posts the getting-in record (kind 6) of the hunter's own copy.
    void PostEntered() const;

    vec3 m_seat;
    mat3 m_orientation;
};
