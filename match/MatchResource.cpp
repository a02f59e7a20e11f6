#include "match/MatchResource.h"

#include "common/Packing.h"

int CMatchResource::WriteParameters(const CMatchParameterBlock& block, uint8_t* buffer, int room) {
    return block.Write(buffer, room);
}

int CMatchResource::ReadParameters(const uint8_t* buffer, int room, CMatchParameterBlock* block) {
    return block ? block->Read(buffer, room) : -1;
}

int CMatchResource::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.Step(CNetRecord::Write(p.Cursor(), p.Room()));
    if (p.Ok())
        p.Step(WriteParameters(parameters, p.Cursor(), p.Room()));
    p.U32(seed);
    p.Float(ElapsedSeconds);
    return p.Result();
}

int CMatchResource::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    u.Step(CNetRecord::Read(u.Cursor(), u.Room()));
    if (u.Ok())
        u.Step(ReadParameters(u.Cursor(), u.Room(), &parameters));
    u.U32(seed);
    u.Float(ElapsedSeconds);
    return u.Result();
}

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
