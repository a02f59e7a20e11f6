// Fuzz target for the match, agent and event records read from peers and
// recordings. The first byte selects the record (0xC0 and above: the agent family's,
// AgentRecordsFuzz.h); the rest is its bytes. A record that
// reads must write, and what it writes must read back and write the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AgentRecordsFuzz.h"
#include "agents/AgentEvents.h"
#include "agents/HunterSkills.h"
#include "agents/TrophyRecord.h"
#include "fuzz/FuzzTarget.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "match/MatchRecords.h"
#include "match/MatchResource.h"
#include "world/LevelAgentRecord.h"

namespace fuzz_match_records {

namespace {

constexpr const char* kTitle = "Quarrow";
constexpr int kRoom = 1 << 17;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Read, write, read again, write again: the two writes must agree (unless the
// record carries a frame, whose quaternion form need not be bit-stable).
template <class R, class ReadFn, class WriteFn>
void RoundTrip(const uint8_t* data, int size, ReadFn read, WriteFn write, bool exact = true) {
    R first;
    if (read(first, data, size) < 0)
        return;
    std::vector<uint8_t> a(kRoom), b(kRoom);
    const int na = write(first, a.data(), kRoom);
    if (na < 0) {
        Check(!exact);
        return;
    }
    R second;
    Check(read(second, a.data(), na) == na);
    const int nb = write(second, b.data(), kRoom);
    if (exact)
        Check(nb == na && std::memcmp(a.data(), b.data(), static_cast<size_t>(na)) == 0);
}

template <class R>
void Plain(const uint8_t* data, int size, bool exact = true) {
    RoundTrip<R>(
        data, size, [](R& r, const uint8_t* d, int n) { return r.Read(d, n); },
        [](R& r, uint8_t* d, int n) { return r.Write(d, n); }, exact);
}

}  // namespace

QR_FUZZ_TARGET(match_records) {
    if (size < 1 || size > (1 << 16))
        return 0;
    const uint8_t selector = data[0];
    const uint8_t* body = data + 1;
    const int n = static_cast<int>(size - 1);
    if (selector >= agent_records::kFirstSelector) {
        agent_records::Run(selector - agent_records::kFirstSelector, body, n);
        return 0;
    }
    switch (selector % 15) {
        case 0:
            Plain<JoinRecord>(body, n);
            break;
        case 1:
            RoundTrip<ServerInfoRecord>(
                body, n,
                [](ServerInfoRecord& r, const uint8_t* d, int m) { return r.Read(kTitle, d, m); },
                [](ServerInfoRecord& r, uint8_t* d, int m) { return r.Write(kTitle, d, m); });
            break;
        case 2:
            Plain<RecordingHeader>(body, n);
            break;
        case 3:
            Plain<OneTextRecord>(body, n);
            break;
        case 4:
            Plain<LevelAgentRecord>(body, n);
            break;
        case 5:
            Plain<CMatchResource>(body, n);
            break;
        case 6:
            Plain<ProfileParameterBlock>(body, n);
            break;
        case 7:
            Plain<HuntRulesBlock>(body, n);
            break;
        case 8:
            Plain<ObservationRulesBlock>(body, n);
            break;
        case 9:
            Plain<CAgentEventRecord>(body, n);
            break;
        case 10:
            Plain<CVoteMessage>(body, n);
            break;
        case 11: {
            // Kinds 6 and 15 carry a frame.
            const bool frame = n >= 5 && (body[4] == 6 || body[4] == 15);
            Plain<EventStatusRecord>(body, n, !frame);
            break;
        }
        case 12:
            Plain<TrophyRecord>(body, n);
            break;
        case 13:
            Plain<HunterSkills>(body, n);
            break;
        case 14:
            Plain<CMatchMessage>(body, n);
            break;
    }
    return 0;
}

}  // namespace fuzz_match_records
