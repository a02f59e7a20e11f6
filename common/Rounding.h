#pragma once
// The game's one rule for turning a float into a whole number: to the nearest
// integer, a tie going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Every place that rounds (sound pan, volume and frequency, skill points, profile
// counts and frame numbers, log distances) goes through it, so one value always
// rounds the same way. It never depends on the processor's rounding mode. Values
// beyond the int32 range saturate; a value that is not a number gives 0.
#include <cstdint>

int32_t FloatToInt(float value);
int32_t FloatToInt(double value);
