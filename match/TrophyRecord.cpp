/*
 * Turns a trophy record into a versioned byte layout and back. Write packs the fields in a fixed
 * order through CPacker, and Read unpacks them in the same order through CUnpacker, so any change
 * to one must be made to the other. On read, byte-sized choice fields are clamped to their ranges.
 * The hit list is checked against the bytes left before any memory is reserved for it.
 */
#include "match/TrophyRecord.h"

#include <algorithm>

#include "common/Packing.h"

namespace {

// Caps a read byte at limit. For example, a gender byte of 7 with limit 2 becomes 2.
int32_t AtMost(uint8_t v, int32_t limit) {
    return std::min<int32_t>(v, limit);
}

}  // namespace

int TrophyRecord::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.U8(kVersion);
    p.String(speciesName);
    p.U8(static_cast<uint8_t>(gender));
    p.U8(static_cast<uint8_t>(modelIndex));
    p.U32(skinIndex);
    p.Float(sizeFactor);
    p.U8(static_cast<uint8_t>(hasAntlers));
    p.U32(antlerData);
    p.Float(weight);
    p.U32(antlerValue);
    p.Float(score);
    p.U8(static_cast<uint8_t>(recordFlag));
    for (uint32_t b : bonus) p.U32(b);
    p.U8(static_cast<uint8_t>(gameplayLevel));
    p.U8(static_cast<uint8_t>(antlerType));
    p.String(locationName);
    p.U8(static_cast<uint8_t>(customLocation));
    p.U32(locationLength);
    p.U8(static_cast<uint8_t>(season));
    p.U8(static_cast<uint8_t>(quality));
    p.String(locationText);
    p.String(secondName);
    p.String(weaponName);
    p.Float(distance);
    p.U32(static_cast<uint32_t>(hits.size()));
    for (const TrophyHit& h : hits) {
        // Writing of hits stops as soon as the packer reports a failure.
        if (!p.Ok())
            break;
        p.String(h.weaponName);
        p.U8(static_cast<uint8_t>(h.kind));
        p.Vector3(h.position);
        p.Vector3(h.direction);
        p.U32(h.part);
    }
    p.U16(static_cast<uint16_t>(year));
    p.U8(static_cast<uint8_t>(month));
    p.U8(static_cast<uint8_t>(day));
    p.U8(static_cast<uint8_t>(hour));
    p.U8(static_cast<uint8_t>(minute));
    p.U8(static_cast<uint8_t>(second));
    return p.Result();
}

// Returns -1 for a wrong version, a missing hit count, a count too large for the bytes left, or a
// failure inside the hits. Byte fields read through b are assigned only when their read succeeds,
// so a short buffer leaves their earlier values in place.
int TrophyRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t version = 0;
    if (!u.U8(version) || version != kVersion)
        return -1;
    uint8_t b = 0;
    u.String(speciesName);
    if (u.U8(b))
        gender = AtMost(b, 2);
    if (u.U8(b))
        modelIndex = b;
    u.U32(skinIndex);
    u.Float(sizeFactor);
    if (u.U8(b))
        hasAntlers = b;
    u.U32(antlerData);
    u.Float(weight);
    u.U32(antlerValue);
    u.Float(score);
    if (u.U8(b))
        recordFlag = b;
    for (uint32_t& v : bonus) u.U32(v);
    if (u.U8(b))
        gameplayLevel = AtMost(b, 2);
    if (u.U8(b))
        antlerType = AtMost(b, 4);
    u.String(locationName);
    if (u.U8(b))
        customLocation = b;
    u.U32(locationLength);
    if (u.U8(b))
        season = AtMost(b, 2);
    if (u.U8(b))
        quality = AtMost(b, 3);
    u.String(locationText);
    u.String(secondName);
    u.String(weaponName);
    u.Float(distance);
    uint32_t count = 0;
    // With R bytes left, at most R / kMinHitBytes hits are accepted, so a huge count is rejected
    // before reserve runs.
    if (!u.U32(count))
        return -1;
    // The count comes from a file or a peer: it must fit the bytes that are
    // left before anything is allocated for it.
    if (count > static_cast<uint32_t>(u.Room()) / kMinHitBytes)
        return -1;
    // Hits are read into a local vector and moved in only after every one succeeded, so a failed
    // read keeps the old hits.
    std::vector<TrophyHit> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count && u.Ok(); ++i) {
        TrophyHit h;
        u.String(h.weaponName);
        if (u.U8(b))
            h.kind = AtMost(b, 2);
        u.Vector3(h.position);
        u.Vector3(h.direction);
        u.U32(h.part);
        read.push_back(std::move(h));
    }
    if (!u.Ok())
        return -1;
    hits = std::move(read);
    uint16_t y = 0;
    // The date follows the hits. Each part is assigned only when its read succeeds.
    if (u.U16(y))
        year = y;
    if (u.U8(b))
        month = b;
    if (u.U8(b))
        day = b;
    if (u.U8(b))
        hour = b;
    if (u.U8(b))
        minute = b;
    if (u.U8(b))
        second = b;
    return u.Result();
}
