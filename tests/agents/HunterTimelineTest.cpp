// A client's statuses as the host keeps them, each with the stamp it came with:
// whether a place a record of his names lies within his reach of where his
// statuses around it put him, whether the host has heard from him since, what he
// sat on, and what it does not take for his word.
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

CHunterStatus TimelineStatus(float z, uint32_t flags = 0) {
    CHunterStatus status;
    status.Position = vec3(0.0f, 0.0f, z);
    status.Flags = flags;
    return status;
}

// He goes at most 50 world units (5 m) a second; a record's place may lie 10
// units beyond that.
constexpr float kTimelineSpeed = 50.0f;
constexpr float kTimelineSlack = 10.0f;

}  // namespace

// He sent statuses at updates 10 (z 0), 12 (z 0, in a vehicle), 20 (z 40) and,
// after a second and a half lost on the way, 30 (z 140), each taken here as his
// clock says; each case asks about a record he stamped with `at`, come when his
// clock says too, that names a place at z.
TEST(HunterTimeline, ARecordsPlaceIsHeldToHisReachOfHisStatusesAroundIt) {
    CHunterTimeline timeline;
    EXPECT_EQ(timeline.Reaches(TimelineStamp(5, 500), 9.5, vec3(), kTimelineSlack),
              CHunterTimeline::Reach::kUnknown);
    EXPECT_LT(timeline.SinceStatusBefore(TimelineStamp(5, 500), 9.5), 0.0f);
    timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
    timeline.Take(TimelineStatus(0, CHunterStatus::kVehicleBit), TimelineStamp(12, 1100), 10.1,
                  kTimelineSpeed);
    timeline.Take(TimelineStatus(40), TimelineStamp(20, 2000), 11.0, kTimelineSpeed);
    timeline.Take(TimelineStatus(140), TimelineStamp(30, 4000), 13.0, kTimelineSpeed);
    using R = CHunterTimeline::Reach;
    struct Case {
        const char* what;
        CTransmissionStamp at;
        double came;
        float z;
        R reach;
        bool knows;
        bool rode;
    } cases[] = {
        {"where his status of that update put him", TimelineStamp(12, 1100), 10.1, 0,
         R::kReached, true, true},
        {"on his way between two", TimelineStamp(15, 1500), 10.5, 20, R::kReached, true, true},
        {"off his way between two", TimelineStamp(15, 1500), 10.5, -30, R::kOutOfReach, true,
         true},
        {"beyond his status after it", TimelineStamp(19, 1950), 10.95, 0, R::kOutOfReach, true,
         true},
        {"anywhere his speed took him over a long gap", TimelineStamp(25, 3000), 12.0, 90,
         R::kReached, true, false},
        {"beyond his speed over the long gap", TimelineStamp(25, 3000), 12.0, 160,
         R::kOutOfReach, true, false},
        {"after the last, within reach of it", TimelineStamp(31, 4100), 13.1, 150, R::kReached,
         false, false},
        {"after the last, beyond it", TimelineStamp(31, 4100), 13.1, 170, R::kOutOfReach, false,
         false},
        {"a clock before the status kept before it buys no time", TimelineStamp(31, 3000), 13.1,
         90, R::kOutOfReach, false, false},
        {"before the first", TimelineStamp(9, 900), 9.9, 0, R::kReached, true, false},
        {"not stamped", CTransmissionStamp(), 10.0, 0, R::kUnknown, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeline.Reaches(c.at, c.came, vec3(0.0f, 0.0f, c.z), kTimelineSlack), c.reach);
        EXPECT_EQ(timeline.Knows(c.at), c.knows);
        uint32_t flags = 0;
        timeline.FlagsAt(c.at, &flags);
        EXPECT_EQ((flags & CHunterStatus::kVehicleBit) != 0, c.rode);
    }
}

// His clock buys him no more time than this side puts between his sending (each
// sent when it came, less how late the transport saw it come, and a trip), and a
// start must fit his statuses on both sides of it: each forged case beside its
// honest twin, a fast walk to the same start in the time this side saw pass (his
// statuses on the way lost). He stands at z 0 from his update 10 (this side's
// 10.0 s), and the record's start is 100 m ahead (z 1000) unless a case says
// otherwise. `since` is the time from his status before the record, as the
// timeline counts it (beyond a second the record waits for a status after it:
// CHunterShotPace); `alone` is where the record lies before his statuses after it
// come, `reach` once they have (the status before it kept for it meanwhile,
// however long ago this side took it). `before` are his statuses after the first
// and before the record, where a case has any: one that came late counts as sent
// no longer before it came than the record did.
TEST(HunterTimeline, NoClockOrSilenceOfHisBuysAStartHeCouldNotHaveReached) {
    struct Sent {
        uint32_t sequence, ms;
        double taken;  // this side's clock when it came
        float z;
        float late = 0.0f;  // how late the transport saw it come
    };
    using R = CHunterTimeline::Reach;
    const struct {
        const char* what;
        Sent record;
        std::vector<Sent> after;
        float since;
        bool knows;
        R alone, reach;
        std::vector<Sent> before = {};  // his statuses after update 10, before the record
    } cases[] = {
        {"forged: a clock 25 s ahead, sent a tenth of a second after his status, which "
         "then says he went there",
         {11, 26000, 10.1, 1000}, {{12, 26100, 10.2, 1000}}, 2.1f, false, R::kOutOfReach,
         R::kOutOfReach},
        {"twin: the same stamps, 25 s this side saw pass", {11, 26000, 35.0, 1000},
         {{12, 26100, 35.1, 1000}}, 25.0f, false, R::kReached, R::kReached},
        {"forged: a clock 25 s ahead, then 9 s silent, then his status says he went there",
         {11, 26000, 10.1, 1000}, {{12, 35100, 19.2, 1000}}, 2.1f, false, R::kOutOfReach,
         R::kOutOfReach},
        {"twin: the same stamps, 25 s and 9 s this side saw pass", {11, 26000, 35.0, 1000},
         {{12, 35100, 44.1, 1000}}, 25.0f, false, R::kReached, R::kReached},
        {"forged: his status's own update with a clock 25 s ahead", {10, 26000, 10.1, 1000}, {},
         2.1f, false, R::kOutOfReach, R::kOutOfReach},
        {"twin: his status's own update and clock, where it put him", {10, 1000, 10.1, 0}, {},
         0.0f, true, R::kReached, R::kReached},
        {"forged: 20 s silent, then a far start and at once his stand again",
         {11, 21000, 30.0, 1000}, {{12, 21100, 30.1, 0}}, 20.0f, false, R::kReached,
         R::kOutOfReach},
        {"twin: 20 s silent, then the start, and he stays there", {11, 21000, 30.0, 1000},
         {{12, 21100, 30.1, 1000}}, 20.0f, false, R::kReached, R::kReached},
        {"stamped halfway through 20 s of silence and come 10 s late, 50 m out: there and "
         "back in the time",
         {11, 11000, 30.0, 500, 10.0f}, {{12, 21100, 30.1, 0}}, 10.0f, false, R::kReached,
         R::kReached},
        {"beyond him: the link quiet 3 s across the shot, his status after it 30 m on",
         {11, 1500, 13.0, 20, 2.5f}, {{12, 4000, 13.05, 320}}, 0.5f, false, R::kReached,
         R::kOutOfReach},
        {"twin: the link quiet 3 s across the shot, 10 m on when it speaks again",
         {11, 1500, 13.0, 20, 2.5f}, {{12, 4000, 13.05, 120}}, 0.5f, false, R::kReached,
         R::kReached},
        {"forged: the shot on time after 10 s of silence, his status at once 40 m on",
         {11, 11000, 20.0, 20}, {{12, 11050, 20.05, 420}}, 10.0f, false, R::kReached,
         R::kOutOfReach},
        {"twin: the link quiet 10 s across the shot, he ran 40 m on after it",
         {11, 1500, 20.0, 20, 9.5f}, {{12, 11000, 20.05, 420}}, 0.5f, false, R::kReached,
         R::kReached},
        {"forged: his clock held still 10 s while his statuses came where he stood, the shot "
         "stamped halfway, his clock caught up at once where he stood",
         {111, 6000, 20.1, 250, 5.1f}, {{112, 11000, 20.15, 0, 0.15f}}, 2.1f, false,
         R::kOutOfReach, R::kOutOfReach, {{110, 1000, 20.0, 0, 10.0f}}},
        {"twin: the same stamps, the time this side saw pass", {111, 6000, 15.1, 250},
         {{112, 11000, 20.15, 0}}, 5.0f, false, R::kReached, R::kReached,
         {{110, 1000, 10.05, 0, 0.05f}}},
        {"twin: walking, his status and the shot held back together behind a lost record",
         {12, 1500, 14.0, 25, 2.5f}, {{13, 1600, 14.0, 30, 2.4f}}, 0.4f, false, R::kReached,
         R::kReached, {{11, 1100, 14.0, 5, 2.9f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterTimeline timeline;
        timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
        for (const Sent& s : c.before)
            timeline.Take(TimelineStatus(s.z), TimelineStamp(s.sequence, s.ms, s.late), s.taken,
                          kTimelineSpeed);
        const CTransmissionStamp at =
            TimelineStamp(c.record.sequence, c.record.ms, c.record.late);
        const vec3 start(0.0f, 0.0f, c.record.z);
        EXPECT_NEAR(timeline.SinceStatusBefore(at, c.record.taken), c.since, 1e-3f);
        EXPECT_EQ(timeline.Knows(at), c.knows);
        EXPECT_EQ(timeline.Reaches(at, c.record.taken, start, kTimelineSlack), c.alone);
        timeline.KeepFrom(at);  // as the host does while the record waits
        for (const Sent& s : c.after)
            timeline.Take(TimelineStatus(s.z), TimelineStamp(s.sequence, s.ms, s.late), s.taken,
                          kTimelineSpeed);
        EXPECT_EQ(timeline.Knows(at), c.knows || !c.after.empty());
        EXPECT_EQ(timeline.Reaches(at, c.record.taken, start, kTimelineSlack), c.reach);
    }
}

// Stamps that do not advance his update and his clock together are his own
// writing: a status sent in an update already kept (a sequence that never
// advances while he walks away), one whose clock went back, and one that came
// later than the transport brings any, each put his copy where it says, so each
// becomes his newest stand, at the time this side heard it. No stamp he writes
// keeps the stand he left: a record of the old update and clock, come now, lies
// before that newest stand (and this side took it a tenth of a second before the
// record came), so it places him neither where he stood nor where he walked to;
// and a record stamped older than the statuses kept is told apart. A status that
// is not stamped is his latest stand alone.
TEST(HunterTimeline, AStampThatDoesNotAdvanceKeepsNoStandHeLeft) {
    const struct {
        const char* what;
        CTransmissionStamp walked;  // the stamp of his status 20 m away, 4 s later
    } cases[] = {
        {"his update never advances", TimelineStamp(10, 5000)},
        {"his update and clock never advance", TimelineStamp(10, 1000)},
        {"his clock went back", TimelineStamp(11, 900)},
        {"it came far too late", TimelineStamp(11, 5000, CHunterTimeline::kMostLate + 1.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHunterTimeline timeline;
        timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
        timeline.Take(TimelineStatus(200), c.walked, 14.0, kTimelineSpeed);
        const CTransmissionStamp newest = timeline.Newest();
        EXPECT_EQ(newest.sequence, 10u);
        EXPECT_EQ(newest.sentMs, 5000u);
        using R = CHunterTimeline::Reach;
        EXPECT_EQ(timeline.Reaches(TimelineStamp(10, 1000), 14.1, vec3(), kTimelineSlack),
                  R::kOutOfReach);
        EXPECT_EQ(timeline.Reaches(TimelineStamp(10, 1000), 14.1, vec3(0, 0, 200),
                                   kTimelineSlack),
                  R::kOutOfReach);
        EXPECT_EQ(timeline.Reaches(TimelineStamp(11, 5100), 14.1, vec3(0, 0, 200),
                                   kTimelineSlack),
                  R::kReached);
        EXPECT_EQ(timeline.Reaches(TimelineStamp(11, 5100), 14.1, vec3(), kTimelineSlack),
                  R::kOutOfReach);
        EXPECT_TRUE(timeline.IsOlderThanKept(TimelineStamp(10, 1000)));
        EXPECT_TRUE(timeline.IsOlderThanKept(TimelineStamp(11, 4000)));
        EXPECT_TRUE(timeline.IsOlderThanKept(TimelineStamp(9, 6000)));
        EXPECT_FALSE(timeline.IsOlderThanKept(TimelineStamp(10, 5000)));
        EXPECT_FALSE(timeline.IsOlderThanKept(TimelineStamp(11, 5100)));
        EXPECT_FALSE(timeline.IsOlderThanKept(CTransmissionStamp()));
    }
    CHunterTimeline timeline;
    timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
    timeline.Take(TimelineStatus(70), CTransmissionStamp(), 11.0, kTimelineSpeed);
    HunterStand latest;
    ASSERT_TRUE(timeline.Latest(&latest));
    EXPECT_FLOAT_EQ(latest.from.z, 70.0f);
    EXPECT_EQ(timeline.Newest().sequence, 10u);
    EXPECT_EQ(timeline.Reaches(TimelineStamp(11, 1000), 11.0, vec3(), kTimelineSlack),
              CHunterTimeline::Reach::kReached);
}

// How far his statuses moved him up to a record, measured from where they put
// him: back from his latest status at or before the record, over those that carry
// the asked bits (he got on between updates 10 and 11), to the first a window or
// more before it. His clock jumps a second at update 14 while this side took it a
// tenth of a second after update 12: it counts only this side's time and the
// slack.
TEST(HunterTimeline, HisMovesUpToARecordAreMeasuredWhereHisStatusesPutHim) {
    const uint32_t riding = CHunterStatus::kVehicleBit;
    CHunterTimeline timeline;
    timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
    timeline.Take(TimelineStatus(0, riding), TimelineStamp(11, 1100), 10.1, kTimelineSpeed);
    timeline.Take(TimelineStatus(10, riding), TimelineStamp(12, 1200), 10.2, kTimelineSpeed);
    timeline.Take(TimelineStatus(20, riding), TimelineStamp(13, 1300), 10.22, kTimelineSpeed);
    timeline.Take(TimelineStatus(30, riding), TimelineStamp(14, 2300), 10.3, kTimelineSpeed);
    const float slack = CHunterTimeline::kClockSlack;
    using Moves = std::vector<CHunterTimeline::Move>;
    const struct {
        const char* what;
        CTransmissionStamp at;
        uint32_t flags;
        float window;
        Moves moves;
    } cases[] = {
        {"back to a quarter second before his last",
         TimelineStamp(14, 2300),
         riding,
         0.25f,
         {{10, 0.08f + slack}, {20, 0.1f + slack}, {30, 0.2f + slack}}},
        {"not stamped: up to his newest",
         CTransmissionStamp(),
         riding,
         0.25f,
         {{10, 0.08f + slack}, {20, 0.1f + slack}, {30, 0.2f + slack}}},
        {"up to his status of the record's update, while he rode",
         TimelineStamp(13, 1300),
         riding,
         10.0f,
         {{10, 0.02f + slack}, {20, 0.12f + slack}}},
        {"between two updates", TimelineStamp(12, 1250), riding, 10.0f, {{10, 0.1f}}},
        {"on foot too", TimelineStamp(12, 1200), 0, 10.0f, {{10, 0.1f}, {10, 0.2f}}},
        {"his first status", TimelineStamp(10, 1000), 0, 10.0f, {}},
        {"before his first", TimelineStamp(9, 900), 0, 10.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Moves moves = timeline.MovesUpTo(c.at, c.flags, c.window);
        ASSERT_EQ(moves.size(), c.moves.size());
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_FLOAT_EQ(moves[i].across, c.moves[i].across) << i;
            EXPECT_NEAR(moves[i].seconds, c.moves[i].seconds, 1e-4f) << i;
        }
    }
}

// Statuses are kept for the time this side took them over, not his clock's: a
// clock he runs 30 s ahead takes none of those before it away (his moves up to a
// record of then are still measured), and eight seconds of this side's time later
// they go, but for the one a record still to be judged needs.
TEST(HunterTimeline, StatusesAreKeptByThisSidesTimeNotHisClock) {
    const CTransmissionStamp record = TimelineStamp(11, 1150);
    for (const bool needed : {false, true}) {
        SCOPED_TRACE(needed ? "a record of then still to be judged" : "none");
        CHunterTimeline timeline;
        if (needed)
            timeline.KeepFrom(record);
        timeline.Take(TimelineStatus(0), TimelineStamp(10, 1000), 10.0, kTimelineSpeed);
        timeline.Take(TimelineStatus(10), TimelineStamp(11, 1100), 10.1, kTimelineSpeed);
        timeline.Take(TimelineStatus(20), TimelineStamp(12, 31100), 10.2, kTimelineSpeed);
        EXPECT_EQ(timeline.MovesUpTo(record, 0, 10.0f).size(), 1u);
        timeline.Take(TimelineStatus(20), TimelineStamp(13, 31200), 18.3, kTimelineSpeed);
        uint32_t flags = 0;
        EXPECT_EQ(timeline.FlagsAt(record, &flags), needed);
        EXPECT_EQ(timeline.Reaches(record, 10.15, vec3(0.0f, 0.0f, 10.0f), kTimelineSlack),
                  CHunterTimeline::Reach::kReached);
    }
}

