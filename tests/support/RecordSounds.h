#pragma once
// A game keeps no books of the sounds it played; the tests that read them (what
// played, when, how loud) turn the engine's sound recorder on, once an engine
// for a test is made.
#include "engine/Zelvo.h"
#include "engine/gfx/Sndfx.h"

inline void RecordSounds(CZelvo& engine) {
    if (CSndfx* sndfx = engine.GetServices() ? engine.GetServices()->sndfx : nullptr)
        sndfx->SetRecording(true);
}
