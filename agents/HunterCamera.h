#pragma once
// CHunterCamera: what the player sees through the hunter, worked out every frame on
// every copy (unless the hunter is attached): the first-person eye with its sway,
// bob and landing dip; the three third-person cameras, kept out of walls by a scene
// ray, and the steady eye they aim and shoot from; the hunt-intro fly-in; the shakes
// and the aiming tremor; the field of view; and the places of the hands and the
// body models.
//
// Camera modes: 0 "1st Person", 1 "3rd Person Hunting" (over the shoulder),
// 2 "3rd Person #1", 3 "3rd Person #2", and 4, no view at all (a new hunter's mode,
// until the screens or the hunt intro choose one). Each mode keeps a pitch, a yaw
// and a distance; the profile gives only mode 1's distance (ThirdPersonHuntDist),
// the others start from the values below.
//
// The camera also keeps the view's offsets from the body's heading and pitch (a
// taunt, another peer's status, a vehicle's look), how far the hunter has come to a
// stop (the bob weakens) and whether it stood on the ground the frame before (a
// landing dips the eye).
#include <cstdint>

#include "agents/HunterViewShake.h"
#include "engine/core/Math.h"

class CHunterAnimator;
class CHunterControls;
class CHunterInventory;
class CHunterModels;
class CHunterMotion;
class CHunterSeat;
class CHunterSelf;
class CHunterTuning;

class CHunterCamera {
public:
    enum CameraMode : int32_t {
        kFirstPerson = 0,
        kHunting = 1,
        kThirdPerson1 = 2,
        kThirdPerson2 = 3,
        kNoView = 4,
        kModeCount = 4,
    };
    static const char* const kModeNames[kModeCount];

    struct CameraSetting {
        float pitch = 0.0f;     // degrees, negative looks down on the hunter
        float yaw = 0.0f;       // degrees, 0 behind the hunter
        float distance = 0.0f;  // world units
    };
    // The starting settings of the modes; mode 1 takes its distance from the profile.
    static constexpr CameraSetting kDefaultSettings[kModeCount] = {
        {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 35.0f}, {-15.0f, 0.0f, 40.0f}, {-30.0f, 270.0f, 65.0f}};
    // The hunt intro's camera and timer.
    static constexpr float kIntroPitch = -30.0f;
    static constexpr float kIntroYaw = 270.0f;
    static constexpr float kIntroTimer = 100.0f;
    // Camera distances: a wall never brings the camera nearer than kMinDistance nor
    // lets it farther than kMaxRayDistance; the wheel keeps it within kMinDistance ..
    // kMaxWheelDistance.
    static constexpr float kMinDistance = 6.0f;
    static constexpr float kMaxRayDistance = 200.0f;
    static constexpr float kMaxWheelDistance = 65.0f;

    // What the camera reads and moves: the hunter's body and view, its tuning (eye
    // heights, camera distances, Weapons skill), its seat, its models, its controls,
    // its motion, its items (the item in hand, the vehicle of the hunt intro) and the
    // animator's model yaw.
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterSeat& seat;
        const CHunterModels& models;
        const CHunterControls& controls;
        const CHunterMotion& motion;
        CHunterInventory& inventory;
        const CHunterAnimator& animator;
    };
    explicit CHunterCamera(const Links& links);

    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode);
    int32_t GetPendingMode() const { return m_pending; }
    CameraSetting& Setting(int mode) { return m_settings[mode & 3]; }
    const CameraSetting& Setting(int mode) const { return m_settings[mode & 3]; }

    // The frame's view: false when the hunter has none (mode 4); else the view it
    // placed is GetViewPosition, GetViewFrame and GetViewFov, which the hunter
    // takes as its own.
    bool Update();
    const vec3& GetViewPosition() const { return m_viewPosition; }
    const mat3& GetViewFrame() const { return m_viewFrame; }
    float GetViewFov() const { return m_viewFov; }
    // The eye and view direction the items aim, shoot, range and place from: the
    // first person's eye in first person, the steady eye of the third-person modes
    // in those (never the camera behind or beside the hunter), and the hunter's
    // view while he has none (mode 4).
    void GetCameraVectors(vec3* position, vec3* direction) const;

    // The view's offsets from the body's heading and pitch (degrees, held within
    // +-360 and +-90).
    void SetViewOffsets(float yaw, float pitch);
    float GetViewYawOffset() const { return m_viewYawOffset; }
    float GetViewPitchOffset() const { return m_viewPitchOffset; }
    // How far the hunter has stopped (0 moving .. 1 stopped), moved on each frame by
    // the body's speed against the profile's stop speed.
    void StepStoppedBlend(float dt);
    float GetStoppedBlend() const { return m_stoppedBlend; }
    // Whether the body stood on the ground before this frame's movement.
    void SetWasOnGround(int onGround) { m_wasOnGround = onGround; }
    // The camera-mode switches of the items and holders, on the local copy only:
    // PushState4 takes a pending mode back; PopState4 leaves the over-the-shoulder
    // camera for first person and keeps it pending.
    void PushState4();
    void PopState4();

    // The hunt intro: started when "Hunt Intro" is held and none runs (single
    // player); ended when its timer runs out.
    void StartHuntIntro();
    void EndHuntIntro();
    float GetIntroTimer() const { return m_introTimer; }

    // A shake of a firing weapon.
    void AddShake(float strength, float minDuration, float maxDuration);
    const CHunterViewShake& Shake() const { return m_shake; }

    // The eye of the first person, the eye of the third-person modes (the first
    // person's without the bob and the sway: a steady roll, lowered as if he
    // stepped at an even pace) and the camera of the third-person modes.
    const vec3& GetEyePosition() const { return m_eyePosition; }
    const mat3& GetEyeFrame() const { return m_eyeFrame; }
    const vec3& GetThirdPersonEyePosition() const { return m_thirdEyePosition; }
    const mat3& GetThirdPersonEyeFrame() const { return m_thirdEyeFrame; }
    const vec3& GetCameraPosition() const { return m_cameraPosition; }
    const mat3& GetCameraFrame() const { return m_cameraFrame; }
    // 1.0 in a drivable holder; else 1 - the aim amount of the first optics item that
    // is aimed at all; 1.0 without one.
    float OpticsFactor() const;
    float GetBobPhase() const { return m_phase; }
    float GetLandingDip() const { return m_dip; }

    // The hands object at the eye, swaying; false without the object or its controller.
    bool PlaceFirstPersonObject();
    // The body model upright (or aligned to the ground lying down) at the feet.
    int PlaceThirdPersonObject();

    // The screen pixel of the point the weapon in hand aims at (over the shoulder,
    // aimed); 0 when there is none.
    int GetAimScreenPoint(int* x, int* y) const;

private:
    void ChangeCameraInput();
    void StepIntro(float dt);
    void UpdateShake();
    void UpdateFirstPersonEye(float dt);
    void UpdateThirdPersonEye();
    void UpdateThirdPerson();
    void UpdateHuntingCamera(float pitch, float distance);
    void UpdateOrbitCamera(float pitch, float yaw, float distance);
    void AdjustCamera(float dt);
    // The scene ray from `from` to `to` past the hunter's own objects; the hit
    // distance, or a negative value when nothing is in the way.
    float SceneRay(const vec3& from, const vec3& to) const;
    float EyeLowering(float bob) const;
    // The field of view of the first person: the aimed item's, else the default.
    float ItemFov() const;

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterSeat& m_seat;
    const CHunterModels& m_models;
    const CHunterControls& m_controls;
    const CHunterMotion& m_motion;
    CHunterInventory& m_inventory;
    const CHunterAnimator& m_animator;
    int32_t m_mode = kNoView;
    int32_t m_pending = kNoView;
    CameraSetting m_settings[kModeCount];
    float m_introTimer = 0.0f;
    float m_introYaw = 0.0f;
    float m_introPitch = 0.0f;
    float m_phase = 0.0f;
    float m_dip = 0.0f;
    CHunterViewShake m_shake;
    vec3 m_eyePosition;
    mat3 m_eyeFrame;
    vec3 m_thirdEyePosition;
    mat3 m_thirdEyeFrame;
    vec3 m_cameraPosition;
    mat3 m_cameraFrame;
    vec3 m_sway;
    vec3 m_lean;
    vec3 m_up{0.0f, 1.0f, 0.0f};
    // The aim's distance along the view, measured again once a second while the
    // aim point is read: a cache of the reading.
    mutable float m_aimDistance = 0.0f;
    mutable float m_aimMeasuredAt = -1.0e30f;
    vec3 m_viewPosition;
    mat3 m_viewFrame;
    float m_viewFov = 0.0f;
    float m_viewYawOffset = 0.0f;
    float m_viewPitchOffset = 0.0f;
    float m_stoppedBlend = 0.0f;
    int32_t m_wasOnGround = 0;
};
