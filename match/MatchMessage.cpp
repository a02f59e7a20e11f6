/*
 * Serializes a match message with one field routine used in both directions: Fields writes the
 * agent event header, then Type, and a table of payload routines picks the fields for that type.
 * The stream type decides whether values are read or written, and Self is const when writing.
 */
#include "match/MatchMessage.h"

#include "common/Packing.h"
#include "match/MatchParameters.h"

namespace {

template <class Self, class Stream>
using Payload = bool (*)(Self&, Stream&);

template <class Self, class Stream>
bool ParameterPayload(Self& m, Stream& s) {
    s.U8(m.SubKind);
    // SubKind is checked right after it is read, so a parameter outside 0..22 stops the message
    // before IsTextParameter picks text or value.
    if (!s.Require(m.SubKind >= 0 && m.SubKind < kMatchParameterCount))
        return false;
    if (CMatchMessage::IsTextParameter(m.SubKind))
        return s.String(m.Text);
    return s.U32(m.Value);
}

template <class Self, class Stream>
bool NoMessagePayload(Self&, Stream& s) {
    return s.Ok();
}

template <class Self, class Stream>
bool SeedPayload(Self& m, Stream& s) {
    return s.U32(m.Seed);
}

template <class Self, class Stream>
bool ClockPayload(Self& m, Stream& s) {
    return s.Float(m.Clock);
}

template <class Self, class Stream>
bool TextPayload(Self& m, Stream& s) {
    return s.String(m.Text);
}

template <class Self, class Stream>
bool ResultsPayload(Self& m, Stream& s) {
    s.U8(m.ResultCode);
    // Five result codes are accepted, 0..4. The list reader gets the smallest entry size,
    // 8+1+1+1+1+4+4 = 20 bytes.
    if (!s.Require(m.ResultCode >= 0 && m.ResultCode < CMatchMessage::kResultCodeCount))
        return false;
    return s.List8(m.Results, CMatchResultEntry::kMinWireBytes);
}

template <class Self, class Stream>
bool VoteStartedPayload(Self& m, Stream& s) {
    s.Ref(m.Ref);
    s.Record(m.VoteRequest);
    return s.U8(m.VotesNeeded);
}

template <class Self, class Stream>
bool VoteCastPayload(Self& m, Stream& s) {
    s.U8(m.VotesYes);
    s.U8(m.VotesNo);
    return s.Ref(m.Ref);
}

template <class Self, class Stream>
bool VoteEndedPayload(Self& m, Stream& s) {
    return s.U8(m.VotePassed);
}

// Indexed by Type, so the entries must stay in MessageType order; level change and text message
// share one routine.
template <class Self, class Stream>
constexpr Payload<Self, Stream> kPayloads[CMatchMessage::kTypeCount] = {
    ParameterPayload,    // kParameter
    NoMessagePayload,    // kGameStart
    SeedPayload,         // kSeed
    ClockPayload,        // kClock
    TextPayload,         // kLevel
    ResultsPayload,      // kResults
    VoteStartedPayload,  // kVoteStarted
    VoteCastPayload,     // kVoteCast
    VoteEndedPayload,    // kVoteEnded
    TextPayload,         // kText
};

}  // namespace

bool CMatchMessage::IsTextParameter(int index) {
    if (index < 0 || index >= kMatchParameterCount)
        return false;
    const ParameterKind kind = kMatchParameters[static_cast<size_t>(index)].kind;
    return kind == kKindText || kind == kKindLevelName;
}

template <class Self, class Stream>
bool CMatchMessage::Fields(Self& self, Stream& s) {
    CAgentEvent::Fields(self, s);
    s.U8(self.Type);
    // Checked before the table is indexed, so a Type from the wire outside 0..9 never selects an
    // entry past the table's end.
    if (!s.Require(self.Type >= 0 && self.Type < kTypeCount))
        return false;
    return kPayloads<Self, Stream>[self.Type](self, s);
}

int CMatchMessage::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CMatchMessage::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}
