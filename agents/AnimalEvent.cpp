/*
 * Reads and writes the animal event through one field list that serves both directions. It handles
 * the agent-event base first, then a sub-kind byte that must lie in 0..kSubKindCount-1, then only
 * the fields that sub-kind carries.
 */
#include "agents/AnimalEvent.h"

#include "common/Packing.h"

template <class Self, class Stream>
bool CAnimalEvent::Fields(Self& self, Stream& s) {
    CAgentEvent::Fields(self, s);
    s.U8(self.SubKind);
    // A failed check ends the list here, so nothing past the sub-kind byte is touched.
    if (!s.Require(self.SubKind >= 0 && self.SubKind < kSubKindCount))
        return false;
    switch (self.SubKind) {
    case 0:
        s.Ref(self.Ref, true);
        s.U8(self.Byte1);
        s.Float(self.Value);
        s.U8(self.Byte2);
        s.U8(self.Byte3);
        break;
    case 1:
        s.Vector3(self.Vector1);
        s.Vector3(self.Vector2);
        s.S8(self.Index);
        s.U8(self.Byte1);
        s.String(self.Text);
        break;
    case 3:
        s.S8(self.Index);
        break;
    // Sub-kind 2 lands here and carries nothing beyond its byte.
    default:
        break;
    }
    return s.Ok();
}

int CAnimalEvent::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CAnimalEvent::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
