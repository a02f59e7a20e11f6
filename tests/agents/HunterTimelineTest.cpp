// A client's statuses as the host keeps them, each with the stamp it came with:
// where he stood at a record of his, whether the host has heard from him since,
// and what it does not take for his word.
#include <gtest/gtest.h>

#include <vector>

#include "agents/AgentStatus.h"
#include "agents/HunterTimeline.h"

namespace {

CTransmissionStamp TimelineStamp(uint32_t sequence, uint32_t ms, float late = 0.0f) {
    CTransmissionStamp stamp;
    stamp.sequence = sequence;
    stamp.sentMs = ms;
    stamp.lateSeconds = late;
    return stamp;
}

CHunterStatus TimelineStatus(float z, float heading, uint32_t flags = 0) {
    CHunterStatus status;
    status.Position = vec3(0.0f, 0.0f, z);
    status.Heading = heading;
    status.ViewYawOffset = 10.0f;
    status.Flags = flags;
    return status;
}

}  // namespace

// He sent statuses at updates 10 (z 1, heading 0), 12 (z 2, heading 90, in a
// vehicle) and 20 (z 3, heading 180), 8 ms an update; each case asks about a record.
TEST(HunterTimeline, AStandIsWhereHisStatusesPutHimWhenHeSentTheRecord) {
    CHunterTimeline timeline;
    timeline.Take(TimelineStatus(1, 0), TimelineStamp(10, 1000));
    timeline.Take(TimelineStatus(2, 90, CHunterStatus::kVehicleBit), TimelineStamp(12, 1016));
    timeline.Take(TimelineStatus(3, 180), TimelineStamp(20, 1300));
    struct Case {
        const char* what;
        CTransmissionStamp at;
        std::vector<float> stands;  // the z of each stand
        bool knows;
        bool rode;
    } cases[] = {
        {"in the update of a status", TimelineStamp(12, 1016), {2}, true, true},
        {"between two, the next soon after", TimelineStamp(11, 1008), {1, 2}, true, false},
        {"between two, the next long after", TimelineStamp(13, 1024), {2}, true, true},
        {"after the last", TimelineStamp(21, 1308), {3}, false, false},
        {"before the first", TimelineStamp(9, 992), {1}, true, false},
        {"not stamped", CTransmissionStamp(), {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> stands;
        for (const HunterStand& stand : timeline.StandsAt(c.at)) {
            stands.push_back(stand.from.z);
            EXPECT_FLOAT_EQ(stand.facing, stand.from.z * 90.0f - 100.0f);
        }
        EXPECT_EQ(stands, c.stands);
        EXPECT_EQ(timeline.Knows(c.at), c.knows);
        uint32_t flags = 0;
        timeline.FlagsAt(c.at, &flags);
        EXPECT_EQ((flags & CHunterStatus::kVehicleBit) != 0, c.rode);
    }
}

// A status stamped before the newest one, or that came far too late, is not
// where he stood then; a status that is not stamped is his latest stand alone.
TEST(HunterTimeline, OlderLateAndUnstampedStatusesAreNotHisStandThen) {
    CHunterTimeline timeline;
    timeline.Take(TimelineStatus(1, 0), TimelineStamp(10, 1000));
    timeline.Take(TimelineStatus(5, 0), TimelineStamp(8, 984));
    timeline.Take(TimelineStatus(6, 0), TimelineStamp(30, 1400, CHunterTimeline::kMostLate + 1));
    timeline.Take(TimelineStatus(7, 0), CTransmissionStamp());
    const std::vector<HunterStand> stands = timeline.StandsAt(TimelineStamp(40, 1600));
    ASSERT_EQ(stands.size(), 1u);
    EXPECT_FLOAT_EQ(stands[0].from.z, 1.0f);
    EXPECT_FALSE(timeline.Knows(TimelineStamp(30, 1400)));
    HunterStand latest;
    ASSERT_TRUE(timeline.Latest(&latest));
    EXPECT_FLOAT_EQ(latest.from.z, 7.0f);
}
