#pragma once
// The engine's setup record and its two readers.
#include <cstdint>

// The 200-byte engine setup record built by the game from its settings: 32-bit
// little-endian fields at fixed offsets (video width 0, height 4, bits 8, gamma as
// float 24, audio sample rate 124, ...). The engine reads it with SetupDataInt/Float.
struct tagSetupData {
    uint8_t bytes[200] = {};
};
// The 32-bit field at a byte offset; 0 when the field does not lie inside the
// record.
int32_t SetupDataInt(const tagSetupData& setup, int offset);
float SetupDataFloat(const tagSetupData& setup, int offset);
