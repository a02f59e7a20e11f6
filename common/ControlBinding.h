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
