/*
 * Reads little-endian 32-bit integers and floats from a setup record's byte array at a byte
 * offset. Any offset whose four bytes do not fit in the array answers 0.
 */
#include "engine/core/SetupData.h"

#include <cstring>

int32_t SetupDataInt(const tagSetupData& setup, int offset) {
    if (offset < 0 || offset > static_cast<int>(sizeof(setup.bytes)) - 4)
        return 0;
    const uint8_t* p = setup.bytes + offset;
    // Assembling the value byte by byte fixes little-endian order on any host and needs no
    // alignment.
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

float SetupDataFloat(const tagSetupData& setup, int offset) {
    if (offset < 0 || offset > static_cast<int>(sizeof(setup.bytes)) - 4)
        return 0.0f;
    const uint32_t bits = static_cast<uint32_t>(SetupDataInt(setup, offset));
    // memcpy reinterprets the integer's bits as a float without breaking aliasing rules.
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
