#pragma once
// What the match controller asks of the game-event listener that the caller of a
// match start hands it. The screens' game-event listener implements it; the
// controller depends only on this interface.
#include <cstdint>

class CMatchEventListener {
public:
    virtual ~CMatchEventListener() = default;
    // The value of one input code (a key is 0 or 1, a mouse axis its signed motion).
    virtual int16_t IsKeyDown(int input) = 0;
};
