/*
 * Writes and reads a record through the one shared field list, so both directions keep the same
 * wire order.
 */
#include "agents/TrophyRecord.h"

#include "common/Packing.h"

int TrophyRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int TrophyRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
