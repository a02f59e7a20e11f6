// The antler builder on the sample Whitetail pieces and on small species written by
// the tests: the table of levels for a fixed seed, repeatable builds, pieces on
// their parents' helpers, every variant chosen, the antler types and the score
// rules, the record thresholds and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/world/Model.h"
#include "tests/animals/AntlerFixture.h"

namespace {

// Every object linked below the head (the antler's pieces), depth first.
void CollectPieces(const C3DObject* object, std::vector<const C3DObject*>& out) {
    for (const C3DObject* c = object->GetFirstChild(); c; c = object->GetNextChild(c)) {
        out.push_back(c);
        CollectPieces(c, out);
    }
}

std::vector<const C3DObject*> Pieces(const C3DObject* head) {
    std::vector<const C3DObject*> out;
    CollectPieces(head, out);
    return out;
}

// The file name of a piece object without its folder ("f1_g2(2).j3d").
std::string FileOf(const C3DObject* piece) {
    const std::string name = piece->GetName();
    return name.substr(name.find_last_of('\\') + 1);
}

// What two builds must share to be the same antler: the pieces in order with their
// scales, and the measures.
struct Built {
    std::vector<std::string> files;
    std::vector<float> scales;
    AntlerDescription d;
};

Built Describe(const CAntler& antler, const C3DObject* head) {
    Built b;
    for (const C3DObject* p : Pieces(head)) {
        b.files.push_back(FileOf(p));
        b.scales.push_back(p->GetScale());
    }
    b.d = antler.GetDescription();
    return b;
}

void ExpectSameAntler(const Built& a, const Built& b) {
    EXPECT_EQ(a.files, b.files);
    EXPECT_EQ(a.scales, b.scales);
    EXPECT_EQ(a.d.type, b.d.type);
    EXPECT_EQ(a.d.typicalPoints, b.d.typicalPoints);
    EXPECT_EQ(a.d.totalPoints, b.d.totalPoints);
    EXPECT_NEAR(a.d.insideSpread, b.d.insideSpread, 1e-3);
    EXPECT_NEAR(a.d.tipToTipSpread, b.d.tipToTipSpread, 1e-3);
    EXPECT_NEAR(a.d.score, b.d.score, 1e-3);
}

// Chances that leave nothing to the draw: main beams on both sides, the tine
// "f1_g2" on both sides, no spike, no rotation, unit scales.
const char* const kFixedRules =
    "Spike[Easy] = 0%; MainBoth[Easy] = 100%;\n"
    "CreatePointNeither[2][Easy] = 0; CreatePointBoth[2][Easy] = 100;\n";

}  // namespace

// For one seed, the level sets how generous the antler is: the same draws meet the
// rules of Easy, Normal and Expert (a level outside them builds nothing:
// NothingToBuildOnFails).
TEST_F(AntlerTest, ForAFixedSeedTheLevelGivesPointsSpreadAndScore) {
    const struct {
        int level;
        uint32_t type;
        int typical, total;
        float insideSpread, score;
    } table[] = {
        {0, kAntlerTypical, 10, 10, 18.502f, 146.933f},
        {1, kAntlerTypical, 9, 9, 18.024f, 124.010f},
        {2, kAntlerTypical, 7, 7, 17.525f, 108.628f},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.level);
        CAntler antler(&world);
        ASSERT_EQ(antler.Create(&whitetail->GetAntlerPieces(), NewHead(), 1, row.level), 1);
        const AntlerDescription& d = antler.GetDescription();
        EXPECT_EQ(antler.GetGameplayLevel(), row.level);
        EXPECT_EQ(d.type, row.type);
        EXPECT_EQ(d.typicalPoints, row.typical);
        EXPECT_EQ(d.totalPoints, row.total);
        EXPECT_NEAR(d.insideSpread, row.insideSpread, 1e-3);
        EXPECT_NEAR(d.score, row.score, 1e-3);
    }
    EXPECT_TRUE(Errors().empty());
}

// The antler depends on the seed and level alone: a buck standing elsewhere, turned
// and built again gets the same pieces, scales and score; a rebuild on the same
// head replaces the antler it had.
TEST_F(AntlerTest, TheSameSeedAndLevelBuildTheSameAntler) {
    for (uint32_t seed : {3u, 9u, 12345u}) {
        SCOPED_TRACE(seed);
        C3DObject* first = NewHead();
        C3DObject* second = NewHead(vec3(2500.0f, 40.0f, -800.0f), 137.0f);
        CAntler a(&world), b(&world);
        ASSERT_EQ(a.Create(&whitetail->GetAntlerPieces(), first, seed, 1), 1);
        ASSERT_EQ(b.Create(&whitetail->GetAntlerPieces(), second, seed, 1), 1);
        const Built built = Describe(a, first);
        ExpectSameAntler(built, Describe(b, second));
        EXPECT_EQ(Vec3Distance(second->GetPosition(), vec3(2500.0f, 40.0f, -800.0f)), 0.0f);

        ASSERT_EQ(b.Create(&whitetail->GetAntlerPieces(), second, seed + 1, 1), 1);
        EXPECT_EQ(second->GetChildCount(), 2);  // the first antler was unlinked
        ASSERT_EQ(b.Create(&whitetail->GetAntlerPieces(), second, seed, 1), 1);
        ExpectSameAntler(built, Describe(b, second));
    }
}

// Every piece hangs at a helper of its parent named after it (a side at the head's
// "@Antler L" or "@Antler R"), its "@pivot" on that helper; the right side is the
// mirrored one. Over many seeds, every variant file of the species is chosen.
TEST_F(AntlerTest, PiecesSitOnTheirParentsHelpersAndEveryVariantIsChosen) {
    std::set<std::string> used;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        C3DObject* head = NewHead(vec3(10.0f * seed, 0.0f, 0.0f), 7.0f * seed);
        CAntler antler(&world);
        ASSERT_EQ(antler.Create(&whitetail->GetAntlerPieces(), head, seed, seed % 3), 1);
        for (const C3DObject* piece : Pieces(head)) {
            used.insert(FileOf(piece));
            C3DHelper at, pivot;
            ASSERT_TRUE(piece->GetParent()->GetHelperByIndex(piece->GetParentHelper(), &at));
            AntlerPiece parsed;
            ASSERT_TRUE(parsed.ParseFileName(piece->GetName()));
            if (piece->GetParent() == head) {
                const bool right = (piece->GetLinkFlags() & kLinkMirror) != 0;
                EXPECT_STREQ(at.name, right ? "@Antler R" : "@Antler L");
            } else {
                EXPECT_TRUE(parsed.MatchesHelper(at.name)) << FileOf(piece) << " at " << at.name;
            }
            ASSERT_TRUE(piece->GetHelper("@pivot", &pivot));
            EXPECT_LT(Vec3Distance(pivot.position, at.position), 1e-3f) << FileOf(piece);
        }
    }
    std::set<std::string> all(AllPieces().begin(), AllPieces().end());
    EXPECT_EQ(used, all);
}

// The antler's kind follows the rules of the species: a spike antler has no
// measures, one side only keeps its points but scores 0, and the missing pieces
// fail the build with their message.
TEST_F(AntlerTest, SpikeOneSidedAndMissingPieces) {
    const struct {
        const char* name;
        const char* rules;
        std::vector<std::string> pieces;
        int built;
        uint32_t type;
        const char* error;
    } cases[] = {
        {"Spiky", "Spike[Easy] = 100%;", {"s.j3d", "f1.j3d"}, 1, kAntlerSpike, nullptr},
        {"Lopsided",
         "MainBoth[Easy] = 0%; CreatePointNeither[2][Easy] = 0; CreatePointBoth[2][Easy] = 100;",
         {"f1.j3d", "f1_g2.j3d"},
         1,
         kAntlerTypical,
         nullptr},
        {"Spikeless", "Spike[Easy] = 100%;", {"f1.j3d"}, 0, kAntlerNoAntler, "Missing spike model"},
        {"Beamless",
         "Spike[Easy] = 0%;",
         {"s.j3d"},
         0,
         kAntlerTypical,
         "Looking for main beam \"f1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_lines::Clear(log);
        auto species = WriteSpecies(c.name, c.rules, c.pieces);
        CAntler antler(&world);
        C3DObject* head = NewHead();
        ASSERT_EQ(antler.Create(&species->GetAntlerPieces(), head, 5, 0), c.built);
        const AntlerDescription& d = antler.GetDescription();
        EXPECT_EQ(d.type, c.type);
        if (c.error) {
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error});
            continue;
        }
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(d.score, 0.0f);
        if (c.type == kAntlerSpike) {
            EXPECT_EQ(d.typicalPoints + d.totalPoints, 0);
            EXPECT_GE(antler.GetSideObject(CAntler::kLeft), 0);
            EXPECT_GE(antler.GetSideObject(CAntler::kRight), 0);
            continue;
        }
        // One side: the beam and its tine count, the spreads are not measured.
        EXPECT_TRUE(antler.IsOneSided());
        EXPECT_EQ(d.typicalPoints, 2);
        EXPECT_EQ(d.totalPoints, 2);
        EXPECT_EQ(d.insideSpread, 0.0f);
        EXPECT_EQ(Pieces(head).size(), 2u);
    }
}

// An abnormal point makes the antler Non-Typical and adds its length to the score;
// on a typical antler an extra point is taken off, and a nub of half an inch or
// less counts in the score but not as a point. The three species share every draw
// up to the last piece, so their scores differ by those pieces alone.
TEST_F(AntlerTest, AbnormalPointsAddExtraPointsSubtract) {
    const std::string both = std::string(kFixedRules) +
                             "EPointsNeither[Easy] = 0%; EPointsBoth[Easy] = 100%;\n"
                             "HighNubChance[Easy] = 100%; HighPerNubChance[Easy] = 100%;\n";
    auto plain = WriteSpecies("Plain", both, {"f1.j3d", "f1_g2.j3d"});
    auto abnormal = WriteSpecies("Abnormal", both, {"f1.j3d", "f1_g2.j3d", "f1_g2_a1.j3d"});
    // Nubs a tenth of their model's size: far below half an inch.
    auto nubs = WriteSpecies("Nubs", both + "OthersScale[Easy] = -95%, -95%;",
                             {"f1.j3d", "f1_g2.j3d", "f1_e1.j3d"});
    auto build = [&](CAnimalResource& species, CAntler& antler) {
        EXPECT_EQ(antler.Create(&species.GetAntlerPieces(), NewHead(), 21, 0), 1);
        return antler.GetDescription();
    };
    CAntler a(&world), b(&world), c(&world);
    const AntlerDescription p = build(*plain, a), ab = build(*abnormal, b), n = build(*nubs, c);
    EXPECT_EQ(p.type, kAntlerTypical);
    EXPECT_EQ(p.totalPoints, 4);

    EXPECT_EQ(ab.type, kAntlerNonTypical);
    ASSERT_EQ(ab.side[0].extraPoints.size(), 1u);
    ASSERT_EQ(ab.side[1].extraPoints.size(), 1u);
    EXPECT_GT(ab.abnormalTotals[0], 0.5f);
    EXPECT_EQ(ab.typicalPoints, 4);
    EXPECT_EQ(ab.totalPoints, 6);
    EXPECT_NEAR(ab.score, p.score + ab.abnormalTotals[0] + ab.abnormalTotals[1], 1e-3);

    EXPECT_EQ(n.type, kAntlerTypical);
    ASSERT_EQ(n.side[0].extraPoints.size(), 1u);
    EXPECT_GT(n.abnormalTotals[0], 0.0f);
    EXPECT_LE(n.abnormalTotals[0], 0.5f);
    EXPECT_EQ(n.totalPoints, 4);
    EXPECT_NEAR(n.score, p.score - n.abnormalTotals[0] - n.abnormalTotals[1], 1e-3);
}

// Record book and world record by the thresholds of the antler's own level and
// type; a spike, or an antler without pieces, is never a record.
TEST_F(AntlerTest, RecordThresholdsFollowTypeAndLevel) {
    const struct {
        uint32_t seed;
        int level;
        uint32_t type;
        bool recordBook, worldRecord;
    } cases[] = {
        {203, 0, kAntlerTypical, true, true},     // 200.9: Easy 140 / 200
        {9, 1, kAntlerTypical, true, false},      // 173.2: Normal 160 / 210
        {1, 2, kAntlerTypical, false, false},     // 108.6: Expert 170 / 214
        {36, 0, kAntlerNonTypical, true, false},  // 183.1: Easy 165 / 300
        {8, 0, kAntlerSpike, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed * 10 + c.level);
        CAntler antler(&world);
        ASSERT_EQ(antler.Create(&whitetail->GetAntlerPieces(), NewHead(), c.seed, c.level), 1);
        EXPECT_EQ(antler.GetDescription().type, c.type);
        EXPECT_EQ(antler.IsRecordBook(), c.recordBook);
        EXPECT_EQ(antler.IsWorldRecord(), c.worldRecord);
    }
    CAntler none(&world);
    EXPECT_FALSE(none.IsRecordBook());
    EXPECT_FALSE(none.IsWorldRecord());
}

// No head, a head without the antler helpers, no piece set, or a gameplay level
// the species has no antler parameters for (3 or more, or below 0): nothing is
// built, and an antler whose head was released meanwhile is released safely.
TEST_F(AntlerTest, NothingToBuildOnFails) {
    CAntler antler(&world);
    CAntlerPieceSet* pieces = &whitetail->GetAntlerPieces();
    for (int level : {3, 4, -1}) {
        EXPECT_EQ(antler.Create(pieces, NewHead(), 1, level), 0) << level;
        EXPECT_EQ(antler.GetSideObject(CAntler::kLeft), -1) << level;
        EXPECT_EQ(antler.GetDescription().type, kAntlerNoAntler) << level;
    }
    EXPECT_EQ(antler.Create(pieces, NewHead(), 1, 2), 1);
    EXPECT_EQ(antler.Create(pieces, nullptr, 1, 0), 0);
    const int id = world.CreateObject("Data\\Animals\\Whitetail\\Antlers\\f1.j3d", vec3(), mat3());
    EXPECT_EQ(antler.Create(pieces, world.GetObject(id), 1, 0), 0);
    EXPECT_EQ(antler.Create(nullptr, NewHead(), 1, 0), 0);
    CAntler detached;
    EXPECT_EQ(detached.Create(pieces, NewHead(), 1, 0), 0);

    C3DObject* head = NewHead();
    ASSERT_EQ(antler.Create(pieces, head, 1, 0), 1);
    world.ReleaseObject(head->GetId());
    antler.ReleaseObjects();  // the head is gone: nothing to unlink
    EXPECT_EQ(antler.GetSideObject(CAntler::kLeft), -1);
    EXPECT_EQ(antler.GetDescription().type, kAntlerTypical);
}

TEST(AntlerTypes, TrophyTypeNamesCoverZeroToFiveOnly) {
    const struct {
        int64_t type;
        const char* name;
    } cases[] = {{0, "Typical"},  {1, "Non-Typical"},      {2, "Spike"}, {3, "Special"},
                 {4, "NoAntler"}, {5, "General"},          {6, nullptr}, {-1, nullptr},
                 {255, nullptr},  {0x100000000LL, nullptr}};
    for (const auto& c : cases) {
        if (c.name)
            EXPECT_STREQ(TrophyAntlerTypeName(c.type), c.name) << c.type;
        else
            EXPECT_EQ(TrophyAntlerTypeName(c.type), nullptr) << c.type;
    }
}
