#pragma once
// One game control's key binding, as a player profile keeps it and the match
// controller reads it, and the one table of the game controls. The 29 game
// controls run from "Move Forward" (0) to "Hunt Intro" (28); controls 24-28 are
// fixed controls whose value is stored in the binding itself (the low 16 bits of
// its first word).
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

// A game control as the player sees it: its name (as the player's bindings show
// it, and the key of its "[Control_Desc_<name>]" text) and its binding in a new
// profile (engine scan codes: 0x11 W, 0xC8 the up arrow, 0xF0 and 0xF1 the left
// and right mouse buttons; a fixed control's value).
struct GameControlEntry {
    const char* name;
    ControlBinding defaultBinding;
};

// The game controls in GameControl order: the one list of their names and
// default keys.
inline constexpr GameControlEntry kGameControls[kGameControlCount] = {
    {"Move Forward", {0x11, 0xC8}},
    {"Move Backward", {0x1F, 0xD0}},
    {"Move Left", {0x1E, -1}},
    {"Move Right", {0x20, -1}},
    {"Turn Left", {-1, 0xCB}},
    {"Turn Right", {-1, 0xCD}},
    {"Look Up", {-1, 0xC9}},
    {"Look Down", {-1, 0xD1}},
    {"Strafe", {0x38, 0xB8}},
    {"Crouch / Prone", {0x2D, 0xCF}},
    {"Stand up", {0x2E, 0xC7}},
    {"Walk / Run", {0x2A, 0x36}},
    {"Use Item", {0xF0, 0x1D}},
    {"Do Action", {0x0B, 0x1C}},
    {"Gesture", {0x22, -1}},
    {"Reload Weapon", {0x13, 0xD2}},
    {"Call Inventory", {0xF1, 0x39}},
    {"Next Item", {0x0F, 0x34}},
    {"Prev Item", {0x3A, 0x33}},
    {"Zoom In", {0x0D, 0x32}},
    {"Zoom Out", {0x0C, 0x31}},
    {"Change Camera", {0x2F, -1}},
    {"Send Message", {0x14, -1}},
    {"Send Team Message", {0x15, -1}},
    {"Use Mouse", {1, 0}},
    {"Invert Mouse", {0, 0}},
    {"Mouse Speed", {50, 0}},
    {"Vehicle Free Look", {0, 0}},
    {"Hunt Intro", {1, 0}},
};
