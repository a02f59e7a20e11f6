// The status records of the agent family: their bytes, presence bits, comparison and
// blending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "agents/AgentStatus.h"
#include "agents/AnimalStatus.h"
#include "support/RecordBytes.h"

namespace {

using record_bytes::Bytes;
using record_bytes::Concat;
using record_bytes::ExpectEveryPrefixRefused;
using record_bytes::ReadBack;
using record_bytes::WriteAll;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Position (1, 2, 3), heading 90, velocity (0.5, 0, -1).
template <class T>
T Moving() {
    T s;
    s.Position = vec3(1.0f, 2.0f, 3.0f);
    s.Heading = 90.0f;
    s.Velocity = vec3(0.5f, 0.0f, -1.0f);
    return s;
}

const Bytes kMovingBytes = {
    0x00, 0x00, 0x80, 0x3F,  // position x 1.0
    0x00, 0x00, 0x00, 0x40,  // y 2.0
    0x00, 0x00, 0x40, 0x40,  // z 3.0
    0x00, 0x00, 0xB4, 0x42,  // heading 90.0
    0x00, 0x00, 0x00, 0x3F,  // velocity x 0.5
    0x00, 0x00, 0x00, 0x00,  // y 0.0
    0x00, 0x00, 0x80, 0xBF,  // z -1.0
};

}  // namespace

TEST(AgentStatus, BaseRecordIsEmptyAndAlwaysEqual) {
    CAgentStatus a, b;
    EXPECT_EQ(a.GetSize(), 12);
    EXPECT_TRUE(WriteAll(a, 0).empty());
    EXPECT_EQ(a.Write(nullptr, 0), 0);
    EXPECT_EQ(a.Read(nullptr, 0), 0);
    b.Time = 55.0f;
    EXPECT_EQ(a.Equals(b), 1);
    EXPECT_EQ(a.Equals(CMovableStatus()), 0);  // a record of another class
    EXPECT_EQ(CMovableStatus().Equals(a), 0);
}

TEST(AgentStatus, MovableBytesAndRoundTrip) {
    const CMovableStatus s = Moving<CMovableStatus>();
    EXPECT_EQ(s.GetSize(), 40);
    const Bytes bytes = WriteAll(s);
    EXPECT_EQ(bytes, kMovingBytes);
    const CMovableStatus back = ReadBack<CMovableStatus>(bytes);
    EXPECT_EQ(back.Equals(s), 1);
    ExpectEveryPrefixRefused<CMovableStatus>(bytes);
    CMovableStatus bad = s;
    bad.Velocity.y = kNaN;
    EXPECT_TRUE(WriteAll(bad).empty());
    EXPECT_EQ(bad.Equals(bad), 0);  // not a number is never equal
}

TEST(AgentStatus, HunterBytesWithAndWithoutViewOffsets) {
    CHunterStatus s = Moving<CHunterStatus>();
    s.Pitch = 10.0f;
    s.Flags = 0x30805;  // only the low 16 bits travel
    s.CurrentItem = 2;
    EXPECT_EQ(s.GetSize(), 60);
    const Bytes plain = WriteAll(s);
    EXPECT_EQ(plain, Concat(kMovingBytes, {
                                              0x00, 0x00, 0x20, 0x41,  // pitch 10.0
                                              0x05, 0x08,              // flags 0x0805
                                              0x02,                    // item 2
                                          }));
    EXPECT_EQ(plain.size(), 35u);
    CHunterStatus back = ReadBack<CHunterStatus>(plain);
    EXPECT_EQ(back.Flags, 0x0805u);
    EXPECT_EQ(back.CurrentItem, 2);

    s.ViewYawOffset = 0.5f;
    s.ViewPitchOffset = -1.0f;
    s.CurrentItem = -1;
    const Bytes full = WriteAll(s);
    EXPECT_EQ(full, Concat(kMovingBytes, {
                                             0x00, 0x00, 0x20, 0x41,  // pitch 10.0
                                             0x05, 0x68,  // flags 0x0805 + 0x2000 + 0x4000
                                             0xFF,        // no item
                                             0x00, 0x00, 0x00, 0x3F,  // view yaw 0.5
                                             0x00, 0x00, 0x80, 0xBF,  // view pitch -1.0
                                         }));
    EXPECT_EQ(full.size(), 43u);
    back = ReadBack<CHunterStatus>(full);
    EXPECT_EQ(back.Flags, 0x6805u);  // the presence bits stay in Flags
    EXPECT_EQ(back.CurrentItem, -1);
    EXPECT_EQ(back.ViewYawOffset, 0.5f);
    EXPECT_EQ(back.ViewPitchOffset, -1.0f);
    ExpectEveryPrefixRefused<CHunterStatus>(full);

    s.CurrentItem = 255;  // indistinguishable from none on the wire
    EXPECT_EQ(ReadBack<CHunterStatus>(WriteAll(s)).CurrentItem, -1);
    // A reader without the bits sets the offsets to 0.0 whatever it held.
    back.ViewYawOffset = 9.0f;
    ASSERT_EQ(back.Read(plain.data(), 35), 35);
    EXPECT_EQ(back.ViewYawOffset, 0.0f);
    EXPECT_EQ(back.ViewPitchOffset, 0.0f);
}

TEST(AgentStatus, MatchBytesFollowTheirPresenceBits) {
    CMatchStatus s;
    EXPECT_EQ(s.GetSize(), 24);
    EXPECT_EQ(WriteAll(s), (Bytes{0x00}));
    s.StartCountdown = 30.0f;
    EXPECT_EQ(WriteAll(s), (Bytes{0x02, 0x00, 0x00, 0xF0, 0x41}));  // bit 0x02, 30.0
    s.StartCountdown = 12.5f;
    s.RainbowAmount = 0.5f;
    s.State = 0x101;  // only the low byte travels
    const Bytes full = WriteAll(s);
    EXPECT_EQ(full, (Bytes{
                        0x07,                    // state 0x01, bits 0x02 and 0x04
                        0x00, 0x00, 0x48, 0x41,  // countdown 12.5
                        0x00, 0x00, 0x00, 0x3F,  // rainbow 0.5
                    }));
    CMatchStatus back = ReadBack<CMatchStatus>(full);
    EXPECT_EQ(back.State, 0x07u);
    EXPECT_EQ(back.StartCountdown, 12.5f);
    EXPECT_EQ(back.RainbowAmount, 0.5f);
    ExpectEveryPrefixRefused<CMatchStatus>(full);
    const Bytes none = {0x00};
    ASSERT_EQ(back.Read(none.data(), 1), 1);
    EXPECT_EQ(back.StartCountdown, 0.0f);
    EXPECT_EQ(back.RainbowAmount, 0.0f);
}

TEST(AgentStatus, PlayerPingBytes) {
    struct Case {
        int32_t ping;
        Bytes bytes;
        int32_t readBack;
    } cases[] = {
        {40, {0x28, 0x00}, 40},
        {-1, {0xFF, 0xFF}, -1},
        {-300, {0xFF, 0xFF}, -1},
        {65534, {0xFE, 0xFF}, 65534},
        {70000, {0xFE, 0xFF}, 65534},  // held below the "none" value
    };
    for (const Case& c : cases) {
        CPlayerStatus s;
        s.Ping = c.ping;
        EXPECT_EQ(WriteAll(s), c.bytes) << c.ping;
        EXPECT_EQ(ReadBack<CPlayerStatus>(c.bytes).Ping, c.readBack) << c.ping;
    }
    EXPECT_EQ(CPlayerStatus().Ping, -1);
    EXPECT_EQ(CPlayerStatus().GetSize(), 16);
    ExpectEveryPrefixRefused<CPlayerStatus>({0x28, 0x00});
}

TEST(AgentStatus, InterpolationBlendsAndSteps) {
    CHunterStatus a, b;
    a.Position = vec3(0, 0, 0);
    b.Position = vec3(10, 20, -10);
    a.Heading = 350.0f;
    b.Heading = 10.0f;
    a.Pitch = -10.0f;
    b.Pitch = 30.0f;
    a.Flags = 1;
    b.Flags = 2;
    a.CurrentItem = 0;
    b.CurrentItem = 3;
    struct Case {
        float t;
        float x;
        float heading;
        uint32_t flags;
    } cases[] = {
        {0.0f, 0.0f, -10.0f, 1}, {0.25f, 2.5f, -5.0f, 1}, {0.5f, 5.0f, 0.0f, 2},
        {1.0f, 10.0f, 10.0f, 2}, {1.5f, 15.0f, 10.0f, 2},  // positions are not clamped
        {kNaN, 10.0f, 10.0f, 2},                             // not a number: all from b
    };
    for (const Case& c : cases) {
        CHunterStatus r = a;
        r.Interpolate(a, b, c.t);
        EXPECT_FLOAT_EQ(r.Position.x, c.x) << c.t;
        // The heading goes the short way (20 degrees), not through 180.
        EXPECT_NEAR(std::fmod(r.Heading + 360.0f, 360.0f), std::fmod(c.heading + 360.0f, 360.0f),
                    1e-4f)
            << c.t;
        EXPECT_EQ(r.Flags, c.flags) << c.t;
        EXPECT_EQ(r.CurrentItem, c.flags == 1 ? 0 : 3) << c.t;
    }
    // Across a change of holder the place is not blended but taken whole.
    b.Flags = 0x0800;
    CHunterStatus r = a;
    r.Interpolate(a, b, 0.4f);
    EXPECT_EQ(r.Position, a.Position);
    r.Interpolate(a, b, 0.6f);
    EXPECT_EQ(r.Position, b.Position);
    EXPECT_FLOAT_EQ(r.Pitch, 14.0f);  // the pitch still blends

    CMatchStatus ma, mb;
    ma.StartCountdown = 30.0f;
    mb.StartCountdown = 20.0f;
    mb.State = 4;
    CMatchStatus mr = ma;
    mr.Interpolate(ma, mb, 0.25f);
    EXPECT_FLOAT_EQ(mr.StartCountdown, 27.5f);
    EXPECT_EQ(mr.State, 0u);

    CPlayerStatus pa, pb;
    pa.Ping = 40;
    pb.Ping = 61;
    CPlayerStatus pr;
    pr.Interpolate(pa, pb, 0.5f);
    EXPECT_EQ(pr.Ping, 50);  // 50.5 to the even neighbour
    pb.Ping = -1;
    pr.Interpolate(pa, pb, 0.3f);
    EXPECT_EQ(pr.Ping, 40);
    pr.Interpolate(pa, pb, 0.7f);
    EXPECT_EQ(pr.Ping, -1);
}

TEST(AgentStatus, ExtrapolationPredictsWithinRanges) {
    CHunterStatus a, b;
    a.Time = 1.0f;
    b.Time = 2.0f;
    a.Heading = 350.0f;
    b.Heading = 10.0f;  // turning by +20 a second
    a.Pitch = 60.0f;
    b.Pitch = 85.0f;
    a.Position = vec3(1, 1, 1);
    CHunterStatus r = b;
    r.Extrapolate(a, b, 2.5f);
    EXPECT_FLOAT_EQ(r.Heading, 20.0f);
    EXPECT_FLOAT_EQ(r.Pitch, 90.0f);  // 90 exactly, then held there
    EXPECT_EQ(r.Position, b.Position);  // the place is not predicted
    r.Extrapolate(a, b, 10.0f);
    EXPECT_FLOAT_EQ(r.Pitch, 90.0f);
    // The turn carried on as far as it may go past b.
    EXPECT_FLOAT_EQ(r.Heading, 30.0f);
    r.Extrapolate(a, b, -30.0f);  // far back along the line
    EXPECT_FLOAT_EQ(r.Pitch, 65.0f);
    EXPECT_FLOAT_EQ(r.Heading, 350.0f);
    // Equal time stamps answer the newer record's values.
    a.Time = b.Time;
    r.Extrapolate(a, b, 7.0f);
    EXPECT_FLOAT_EQ(r.Heading, 10.0f);
    EXPECT_FLOAT_EQ(r.Pitch, 85.0f);

    CMatchStatus ma, mb;
    ma.Time = 0.0f;
    mb.Time = 1.0f;
    ma.StartCountdown = 20.0f;
    mb.StartCountdown = 19.0f;
    ma.RainbowAmount = 0.5f;
    mb.RainbowAmount = 0.9f;
    mb.State = 3;
    CMatchStatus mr = ma;
    mr.Extrapolate(ma, mb, 2.0f);
    EXPECT_FLOAT_EQ(mr.StartCountdown, 18.0f);
    EXPECT_FLOAT_EQ(mr.RainbowAmount, 1.0f);
    EXPECT_EQ(mr.State, 0u);  // kept from the copy
    mr.Extrapolate(ma, mb, 100.0f);
    EXPECT_FLOAT_EQ(mr.StartCountdown, 0.0f);
    mr.Extrapolate(ma, mb, -100.0f);
    EXPECT_FLOAT_EQ(mr.StartCountdown, 30.0f);
    EXPECT_FLOAT_EQ(mr.RainbowAmount, 0.0f);
}

// A copy is predicted from its last two statuses, one frame apart here, for up to
// the link's prediction time past the newer one (a quarter of a second and the
// round trip: 500 ms on a slow path, up to 3 s). A turn between them is carried on
// along its line, but never further than kMostPredictedTurn past where he turned
// to, never back and never the other way round: a flick of 90 degrees does not
// spin the copy, while a steady turn of a few degrees a frame goes on as it went.
// Hunters, other movable agents and animals predict alike.
TEST(AgentStatus, APredictedTurnGoesNoFurtherThanAStatusMayHonestlyTake) {
    constexpr double kFrame = 1.0 / 60.0;
    constexpr float kMost = CMovableStatus::kMostPredictedTurn;
    const struct {
        float from, to;
        float turned;  // the turn he made, the short way
    } turns[] = {{100.0f, 105.0f, 5.0f},  {100.0f, 190.0f, 90.0f}, {100.0f, 279.0f, 179.0f},
                 {100.0f, 10.0f, -90.0f}, {355.0f, 5.0f, 10.0f},   {10.0f, 191.0f, -179.0f}};
    const double pastNewest[] = {kFrame, 3 * kFrame, 0.25, 0.75, 3.25};
    const struct {
        const char* name;
        std::function<std::unique_ptr<CMovableStatus>()> make;
    } classes[] = {{"movable", [] { return std::make_unique<CMovableStatus>(); }},
                   {"hunter", [] { return std::make_unique<CHunterStatus>(); }},
                   {"deer", [] { return std::make_unique<CDeerStatus>(); }}};
    for (const auto& kind : classes)
        for (const auto& turn : turns)
            for (double past : pastNewest) {
                std::unique_ptr<CMovableStatus> a = kind.make(), b = kind.make();
                SCOPED_TRACE(::testing::Message() << kind.name << ": " << turn.from << " to "
                                                  << turn.to << ", " << past << " s on");
                a->Time = 50.0;
                a->Heading = turn.from;
                b->Time = 50.0 + kFrame;
                b->Heading = turn.to;
                std::unique_ptr<CAgentStatus> shown = b->CloneStatus();
                shown->Extrapolate(*a, *b, b->Time + past);
                const float heading = static_cast<CMovableStatus&>(*shown).Heading;
                EXPECT_GE(heading, 0.0f);
                EXPECT_LT(heading, 360.0f);
                // How far on from where he turned to, -180..180.
                const float on = std::remainder(heading - turn.to, 360.0f);
                const float along = std::fabs(turn.turned) * static_cast<float>(past / kFrame);
                EXPECT_NEAR(on, std::copysign(std::min(along, kMost), turn.turned), 1e-3f);
            }
}

TEST(AgentStatus, ClonesKeepClassAndTimeStamp) {
    CHunterStatus s = Moving<CHunterStatus>();
    s.Time = 12.0f;
    s.Flags = 9;
    std::unique_ptr<CAgentStatus> copy = s.CloneStatus();
    ASSERT_NE(dynamic_cast<CHunterStatus*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Time, 12.0f);
    EXPECT_EQ(copy->Equals(s), 1);
    // Records of different classes neither compare equal nor blend into each other.
    CMovableStatus m = Moving<CMovableStatus>();
    EXPECT_EQ(m.Equals(s), 0);
    CMovableStatus before = m;
    m.Interpolate(s, s, 0.5f);
    EXPECT_EQ(m.Equals(before), 1);
}

// A record takes another's values in place only when both are exactly its class:
// a parent's or a child's record is refused and leaves it as it was.
TEST(AgentStatus, CopiesInPlaceOnlyFromItsOwnClass) {
    struct Kind {
        const char* name;
        std::function<std::unique_ptr<CAgentStatus>()> make;
        std::function<void(CAgentStatus&)> fill;  // every field away from its default
    };
    auto animal = [](CAgentStatus& r) {
        auto& a = static_cast<CAnimalStatus&>(r);
        a.Position = vec3(4.0f, 5.0f, 6.0f);
        a.Code = 7;
        a.Vector = vec3(1.0f, 2.0f, 3.0f);
        a.Fraction = 0.5f;
        a.Mode = 2;
        a.Flags = CAnimalStatus::kVectorPresent | 0x0001;
    };
    const std::vector<Kind> kinds = {
        {"base", [] { return std::make_unique<CAgentStatus>(); }, [](CAgentStatus&) {}},
        {"movable", [] { return std::make_unique<CMovableStatus>(); },
         [](CAgentStatus& r) { static_cast<CMovableStatus&>(r) = Moving<CMovableStatus>(); }},
        {"hunter", [] { return std::make_unique<CHunterStatus>(); },
         [](CAgentStatus& r) {
             auto& h = static_cast<CHunterStatus&>(r);
             h = Moving<CHunterStatus>();
             h.Pitch = 10.0f;
             h.ViewYawOffset = 2.0f;
             h.Flags = 0x0801;
             h.CurrentItem = 3;
         }},
        {"match", [] { return std::make_unique<CMatchStatus>(); },
         [](CAgentStatus& r) {
             auto& m = static_cast<CMatchStatus&>(r);
             m.State = 2;
             m.StartCountdown = 12.0f;
             m.RainbowAmount = 0.25f;
         }},
        {"player", [] { return std::make_unique<CPlayerStatus>(); },
         [](CAgentStatus& r) { static_cast<CPlayerStatus&>(r).Ping = 80; }},
        {"animal", [] { return std::make_unique<CAnimalStatus>(); }, animal},
        {"deer", [] { return std::make_unique<CDeerStatus>(); },
         [&](CAgentStatus& r) {
             animal(r);
             static_cast<CDeerStatus&>(r).DeerIndex = 2;
         }},
        {"bird", [] { return std::make_unique<CBirdStatus>(); },
         [&](CAgentStatus& r) {
             animal(r);
             static_cast<CBirdStatus&>(r).BirdFraction = 0.75f;
         }},
        {"duck", [] { return std::make_unique<CDuckStatus>(); },
         [&](CAgentStatus& r) {
             animal(r);
             static_cast<CDuckStatus&>(r).BirdFraction = 0.75f;
             static_cast<CDuckStatus&>(r).DuckFraction = -0.5f;
         }},
    };
    for (size_t from = 0; from < kinds.size(); ++from) {
        std::unique_ptr<CAgentStatus> source = kinds[from].make();
        kinds[from].fill(*source);
        source->Time = 40.0 + double(from);
        for (size_t to = 0; to < kinds.size(); ++to) {
            SCOPED_TRACE(std::string(kinds[from].name) + " into " + kinds[to].name);
            std::unique_ptr<CAgentStatus> target = kinds[to].make();
            target->Time = 3.0;
            const std::unique_ptr<CAgentStatus> before = target->CloneStatus();
            const bool copied = target->CopyFrom(*source);
            EXPECT_EQ(copied, from == to);
            const CAgentStatus& expected = copied ? *source : *before;
            const CAgentStatus& copy = *target;
            const CAgentStatus& old = *before;
            EXPECT_EQ(typeid(copy), typeid(old));
            EXPECT_EQ(target->Equals(expected), 1);
            EXPECT_EQ(target->Time, expected.Time);
            EXPECT_EQ(WriteAll(*target), WriteAll(expected));
        }
    }
}
