#pragma once
// One game control's key binding, as a player profile keeps it and the match
// controller reads it. The 29 game controls run from "Move Forward" (0) to "Hunt
// Intro" (28); controls 24-28 are fixed controls whose value is stored in the
// binding itself (the low 16 bits of its first word).
#include <cstdint>

struct ControlBinding {
    int32_t primary = -1;  // keyboard scan code, -1 unbound
    int32_t secondary = -1;
    bool operator==(const ControlBinding&) const = default;
};

constexpr int kGameControlCount = 29;
constexpr int kFirstFixedControl = 24;

// The game controls by number.
enum GameControl : int {
    kControlMoveForward = 0,
    kControlMoveBackward = 1,
    kControlMoveLeft = 2,
    kControlMoveRight = 3,
    kControlTurnLeft = 4,
    kControlTurnRight = 5,
    kControlLookUp = 6,
    kControlLookDown = 7,
    kControlStrafe = 8,
    kControlCrouchProne = 9,
    kControlStandUp = 10,
    kControlWalkRun = 11,
    kControlUseItem = 12,
    kControlDoAction = 13,
    kControlGesture = 14,
    kControlReloadWeapon = 15,
    kControlCallInventory = 16,
    kControlNextItem = 17,
    kControlPrevItem = 18,
    kControlZoomIn = 19,
    kControlZoomOut = 20,
    kControlChangeCamera = 21,
    kControlSendMessage = 22,
    kControlSendTeamMessage = 23,
    kControlUseMouse = 24,
    kControlInvertMouse = 25,
    kControlMouseSpeed = 26,
    kControlVehicleFreeLook = 27,
    kControlHuntIntro = 28,
};
