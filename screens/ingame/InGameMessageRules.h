#pragma once
// The in-game screen's rules of fading and distance, apart so they can be read
// (and tested) as numbers.

// A message line's opacity at an age in seconds: 1 up to 5 s, then down to 0 over
// one second.
float MessageLineOpacity(float age);
// Whether a line of that age is dropped (6 s or more).
bool IsMessageLineExpired(float age);
// The opacity (0..255) of a name tag at a squared distance from the camera, or -1
// when the player gets none: 10 units or nearer, or at the far clip distance or
// beyond.
int NameTagAlpha(float distanceSquared, float farDistance);
