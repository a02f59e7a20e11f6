/*
 * Reads and writes the match parameters record through one shared field list, Fields, so writing
 * and reading always use the same wire order.
 */
#include "match/MatchResource.h"

#include "common/Packing.h"

int CMatchResource::ReadParameters(const uint8_t* buffer, int room, CMatchParameterBlock* block) {
    // -1 without a block.
    return block ? block->Read(buffer, room) : -1;
}

template <class Self, class Stream>
bool CMatchResource::Fields(Self& self, Stream& s) {
    CNetRecord::Fields(self, s);
    s.Record(self.parameters);
    s.U32(self.seed);
    return s.Float(self.ElapsedSeconds);
}

int CMatchResource::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CMatchResource::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
