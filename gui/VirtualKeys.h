#pragma once
// The keys as the interface compares them: the virtual-key code a window's key
// message carries in its wParam (engine/gfx/WindowMessages.h; CInput's table
// gives each scan code its one). A digit's and a letter's code is its character
// (the capital letter). Included by the sources of the controls and the screens
// only, so a test's own names of the same keys never meet these.

enum VirtualKey : int {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkEnter = 0x0D,
    kVkShift = 0x10,
    kVkCtrl = 0x11,
    kVkPause = 0x13,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPageUp = 0x21,
    kVkPageDown = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkDelete = 0x2E,
    kVk0 = 0x30,
    kVk1 = 0x31,
    kVk9 = 0x39,
    kVkN = 0x4E,
    kVkY = 0x59,
    kVkF1 = 0x70,
    kVkF2 = 0x71,
    kVkF3 = 0x72,
    kVkF5 = 0x74,
    kVkF8 = 0x77,
    kVkF9 = 0x78,
};
