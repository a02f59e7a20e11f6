/*
 * Serialises the level agent's creation record through one field list that both Write and Read
 * walk: the base record's fields, then the level name.
 */
#include "world/LevelAgentRecord.h"

#include "common/Packing.h"

template <class Self, class Stream>
bool LevelAgentRecord::Fields(Self& self, Stream& s) {
    CNetRecord::Fields(self, s);
    s.String(self.levelName);
    return s.Ok();
}

int LevelAgentRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int LevelAgentRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
