#pragma once
// CVehicleItem (item type 2): the all-terrain vehicle, and the base of the horse.
// It stands in the world as its Model (and a second object of Model2), made 5
// metres beside the hunter when he gets his items. The hunter gets on (Enter:
// the body takes the vehicle's speed, pitch, radius, friction, acceleration and
// water limits, the engine loops and smokes), drives it (UpdateDriveInput:
// forward and back; UpdateCamera: steering, free look, looking up and down), and
// gets off. While he drives, the vehicle follows his body every frame, tilted to
// the ground, its wheels rolling and steering, its engine sound rising with the
// speed to 1.5 times its pitch, a presence sound the animals hear once a second
// (with ConstantEmitSounds).
//
// Turning: a vehicle turns only while it moves, the faster the faster it goes
// (turn x load, load = speed / top speed); backing up turns the other way and
// rolls the wheels backwards. With "Vehicle Free Look" held the mouse turns the
// driver's head (at most 45 degrees each side) and no longer steers.
#include <string>

#include "items/HunterHolderItem.h"

class CVehicleItem : public CItemKind<CHunterHolderItem, kItemVehicle, 2> {
public:
    enum Wheel : int { kFrontLeft, kFrontRight, kRearLeft, kRearRight, kWheelCount };
    static const char* const kWheelHelpers[kWheelCount];
    static constexpr float kBesideHunter = 50.0f;
    static constexpr float kMaxFreeLook = 45.0f;
    // The hit-mark counts of the objects in the world (the object and each of its
    // children): the vehicle's the default capacity (20); the horse's none, so a
    // mark or a bolt on a horse goes at once.
    static constexpr int kHitMarks = -1;
    static constexpr int kHorseHitMarks = 0;

    using CItemKind::CItemKind;
    ~CVehicleItem() override;

    // ---- CItem
    // The base set-up, then the vehicle's object(s) in the world beside the hunter
    // ("Creating object ..." and 0 when the model cannot be made), its wheels,
    // its first ground update and its skin.
    int CreateAnim(CItemResource& profile) override;
    void Release() override;
    void Update() override;

    // ---- the holder operations
    vec3 GetHunterHelper(int hands) override;
    // The base getting in, then the vehicle's limits on the body and its engine.
    int Enter() override;
    void Leave(const vec3& near) override;
    // Poses the driver with his "turn.skl" of one set (0: his first-person
    // arms', 1: his body's), at its whole weight, its frame the handlebar's;
    // seen from outside (1) the wheels roll.
    void UpdateRiderPose(int thirdPerson) override;
    int UpdateDriveInput(float factor) override;
    int UpdateCamera(float factor) override;
    float GetSeatValue() const override { return 0.0f; }
    int IsDrivable() const override { return 1; }

    // ---- readings
    float GetLoad() const { return m_load; }
    int GetSteeringState() const { return m_steering; }
    int GetDriveState() const { return m_drive; }
    float GetSteeringAmount() const { return m_steeringAmount; }
    int IsReversing() const { return m_reversing; }
    int HasWheels() const { return m_hasWheels; }
    float GetWheelAngle(int wheel) const { return m_wheelAngle[wheel]; }
    float GetWheelSteer(int wheel) const { return m_wheelSteer[wheel]; }
    // How far a wheel's hub hangs below its place in the model (the suspension's
    // travel, within the profile's wheel heights).
    float GetWheelOffset(int wheel) const { return m_wheelOffset[wheel]; }
    float GetWheelDiameter() const { return m_wheelDiameter; }
    float GetFreeLookYaw() const { return m_freeLook; }
    int GetEngineChannel() const { return m_engine; }
    int IsVisibleNow() const { return m_visible; }
    C3DObject* GetSecondObject() const;

protected:
    // The profile's top speed, world units a second.
    float TopSpeed() const;
    // The body's limits while riding: speed, pitch, radius, friction,
    // acceleration, water (and the rider's seat height).
    virtual void ApplyRideLimits();
    // Steering and looking: the turn from keys and mouse (turn rate x direction),
    // the free look and the pitch; answers the turn before it is scaled by speed.
    float SteerAndLook(float factor);
    // The ground under the vehicle: place, tilt, models (the rider's body at
    // "@hunter", his first-person arms at "@hunter_Hands").
    void UpdateGround();
    // The rider's body while the vehicle carries it (null otherwise).
    CFPSBody* CarryingBody() const;
    // The ground height under the rider's feet (a ray from above them, else the
    // terrain) and its normal.
    float GroundUnderFeet(const vec3& feet, vec3* normal) const;
    // The vehicle on the ground under the rider whose body is at a point (his
    // eye), facing heading.
    void StandUnderRider(const vec3& bodyPosition, float heading);
    // Another peer's copy of the rider gets on where his status put him: the
    // vehicle comes under him (his own copy goes to the vehicle instead).
    void ComeUnderCopiedRider();
    void UpdateWheelsAndHandlebar();
    // Runs the item's animations on the vehicle's object (bones only while seen).
    void AnimateObject();
    // A helper point of the second object, else of the world object.
    bool FindVehicleHelper(const char* name, C3DObject** object, int* helper) const;
    int32_t m_steering = 2;
    int32_t m_drive = 2;
    float m_load = 0.0f;
    float m_steeringAmount = 0.5f;
    int32_t m_reversing = 0;
    float m_freeLook = 0.0f;
    int32_t m_visible = 0;

private:
    int CreateObjects(const CItemResource& profile);
    void FindWheels();
    // With more than one skin in the profile: the item's skin number held to them and
    // kept, and its texture on every "1.tex" to "4.tex" layer of both objects.
    void ApplySkins(const CItemResource& profile);
    void StartEngine();
    void StopEngine();
    void UpdateEngineSound();
    void ProbeWheel(int wheel, float minHeight, float maxHeight);
    void EmitPresence();

    int m_second = -1;
    int32_t m_hasWheels = 0;
    float m_wheelAngle[kWheelCount] = {};
    float m_wheelSteer[kWheelCount] = {};
    float m_wheelOffset[kWheelCount] = {};
    float m_wheelDiameter = 0.0f;
    vec3 m_groundNormal{0.0f, 1.0f, 0.0f};
    int m_engine = -1;
    int m_smoke = -1;
    float m_emitTimer = 0.0f;
    float m_keyRamp = 0.0f;
};
