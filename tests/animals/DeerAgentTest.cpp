// The deer on Kansas: in the rut two bucks of different groups meet, fight and
// one wins the does, which follow it; who never fights; the winner's draw; a
// buck that is dead, dying or fleeing neither starts nor wins a fight; a buck
// shot by the test hunter gives a trophy that scores as its antler; a copy made
// from the wire shows the antler, the movement and the fight of its authority.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "agents/AnimalStatus.h"
#include "agents/TrophyRecord.h"
#include "animals/Antler.h"
#include "animals/DeerAgent.h"
#include "animals/TrophyAntler.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "match/AgentFactory.h"
#include "support/RecordBytes.h"
#include "tests/animals/AnimalFixture.h"

namespace {

float HeadingGap(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

class DeerTest : public AnimalFixture {
protected:
    // A buck leading a doe family (two does and a fawn) and a lone buck 120 units
    // east of it, in the rut, with no car or train on the level's roads (one
    // passing by would scatter the family).
    void Herd(int season = 1) {
        match.traffic = false;
        match.season = season;
        holder = AddDeer(0, kOpenX, kOpenZ, 15, nullptr, true);
        family = {AddDeer(1, kOpenX + 20.0f, kOpenZ + 10.0f, 12, holder),
                  AddDeer(1, kOpenX - 20.0f, kOpenZ + 10.0f, 13, holder),
                  AddDeer(2, kOpenX, kOpenZ - 15.0f, 16, holder)};
        challenger = AddDeer(0, kOpenX + 120.0f, kOpenZ, 14, nullptr, true);
    }
    CDeerAgent* AddDeer(int gender, float x, float z, uint32_t seed, CAnimalAgent* leader = nullptr,
                        bool leads = false) {
        CDeerAgent* deer =
            match.AddAnimal<CDeerAgent>("Whitetail", gender, x, z, 0.0f, 0.5f, seed, leader, leads);
        EXPECT_NE(deer, nullptr);
        return deer;
    }
    // Steps until the holder's fight ends (or `seconds` pass); answers the stages
    // the holder went through.
    std::vector<int> FightToTheEnd(float seconds) {
        std::vector<int> stages;
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) {
            match.Step(1.0f / 30.0f);
            if (holder->IsFighting() &&
                (stages.empty() || stages.back() != holder->GetFightStage()))
                stages.push_back(holder->GetFightStage());
            if (holder->IsFighting() && holder->GetFightStage() == CDeerAgent::kLocked)
                locked = {holder->GetBody()->GetPosition(), challenger->GetBody()->GetPosition(),
                          holder->GetBody()->GetHeading(), challenger->GetBody()->GetHeading()};
            if (!stages.empty() && !holder->IsFighting())
                break;
        }
        return stages;
    }

    CDeerAgent* holder = nullptr;
    CDeerAgent* challenger = nullptr;
    std::vector<CDeerAgent*> family;
    struct {
        vec3 holder, challenger;
        float holderHeading = 0.0f, challengerHeading = 0.0f;
    } locked;
};

TEST_F(DeerTest, InTheRutTwoBucksMeetFightAndOneWinsTheDoes) {
    Herd();
    ASSERT_TRUE(holder->HasRutFlag() && challenger->HasRutFlag());
    EXPECT_EQ(holder->GetDoeCount(), 2);  // the fawn is no doe
    EXPECT_EQ(challenger->GetDoeCount(), 0);
    EXPECT_EQ(holder->GetRivals(), std::vector<CDeerAgent*>{challenger});

    match.Step(1.0f / 30.0f);  // the lone buck searches at once
    ASSERT_TRUE(holder->IsFighting());
    EXPECT_TRUE(challenger->IsFighting());
    EXPECT_EQ(holder->IsDriver(), 1);  // the lower agent id drives
    EXPECT_EQ(challenger->IsDriver(), 0);

    const std::vector<int> stages = FightToTheEnd(300.0f);
    // Approach, placed, (in place,) locked: the second buck may reach its place a
    // frame later than the first.
    ASSERT_GE(stages.size(), 3u);
    EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
    EXPECT_EQ(stages[0], CDeerAgent::kApproach);
    EXPECT_EQ(stages[1], CDeerAgent::kPlaced);
    EXPECT_EQ(stages.back(), CDeerAgent::kLocked);
    EXPECT_FALSE(holder->IsFighting() || challenger->IsFighting());
    // Locked, they stood face to face a few units apart.
    EXPECT_NEAR(HeadingGap(locked.holderHeading, locked.challengerHeading), 180.0f, 0.5f);
    EXPECT_LT(Vec3Distance(locked.holder, locked.challenger), 20.0f);

    // One won: it still ruts and holds the does; the loser flees and ruts no more.
    ASSERT_NE(holder->HasRutFlag(), challenger->HasRutFlag());
    CDeerAgent* winner = holder->HasRutFlag() ? holder : challenger;
    CDeerAgent* loser = winner == holder ? challenger : holder;
    EXPECT_EQ(loser->GetAiState(), CAnimalAgent::kFleeing);
    EXPECT_EQ(winner->GetDoeCount(), 2);
    EXPECT_EQ(loser->GetDoeCount(), 0);
    EXPECT_EQ(winner->LeadsGroup(), 1);
    // The does and the fawn follow the winner: they are its group now, and within
    // five minutes all of them stand within 25 m of it.
    match.daySeconds = 6.5f * 3600.0f;  // noon: the winner stands more than he walks
    float closest = 1e9f;
    for (int second = 0; second < 300; ++second) {
        match.Run(1.0f);
        float farthest = 0.0f;
        for (CDeerAgent* deer : family) {
            EXPECT_EQ(deer->GetGroupReference(), winner->GetRef());
            farthest = std::max(farthest, Vec3Distance(deer->GetBody()->GetPosition(),
                                                       winner->GetBody()->GetPosition()));
        }
        closest = std::min(closest, farthest);
    }
    EXPECT_LT(closest, 250.0f);
    EXPECT_TRUE(Errors().empty());
}

// Nobody fights: bucks of one group, outside the rut, a doe, a buck that holds
// does (it waits to be found), a rival without does, and bucks too far apart.
TEST_F(DeerTest, WhoNeverFights) {
    const struct {
        const char* what;
        int season;
        int secondGender;
        bool sameGroup, holderHasDoes, near;
    } cases[] = {
        {"one group", 1, 0, true, true, true},        {"before the rut", 0, 0, false, true, true},
        {"after the rut", 2, 0, false, true, true},   {"a doe", 1, 1, false, true, true},
        {"no does to win", 1, 0, false, false, true}, {"too far apart", 1, 0, false, true, false},
    };
    match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);  // they stay where they are
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (match.agents.size() > 1) match.RemoveAgent(match.agents.back().get());
        match.season = c.season;
        CDeerAgent* a = AddDeer(0, kOpenX, kOpenZ, 15, nullptr, true);
        if (c.holderHasDoes)
            AddDeer(1, kOpenX - 20.0f, kOpenZ, 12, a);
        const float x = kOpenX + (c.near ? 120.0f : 260.0f);
        CDeerAgent* b =
            AddDeer(c.secondGender, x, kOpenZ, 14, c.sameGroup ? a : nullptr, !c.sameGroup);
        EXPECT_EQ(a->HasRutFlag(), c.season == 1 ? 1 : 0);
        match.Run(10.0f);
        EXPECT_FALSE(a->IsFighting() || b->IsFighting());
    }
}

// The winner is drawn in proportion to the strengths: even odds for equal
// bucks, none for a buck of no strength.
TEST(DeerDraw, TheWinnerIsDrawnByStrength) {
    CRandom random(77);
    const struct {
        float own, other;
        int lowest, highest;  // wins out of 10000
    } cases[] = {
        {0.5f, 0.5f, 4800, 5200},   {0.9f, 0.3f, 7300, 7700}, {0.0f, 0.2f, 0, 0},
        {0.2f, 0.0f, 10000, 10000}, {0.0f, 0.0f, 4800, 5200},
    };
    for (const auto& c : cases) {
        int wins = 0;
        for (int i = 0; i < 10000; ++i) wins += CDeerAgent::WinsDraw(c.own, c.other, random);
        EXPECT_GE(wins, c.lowest) << c.own << " vs " << c.other;
        EXPECT_LE(wins, c.highest) << c.own << " vs " << c.other;
    }
}

// A dead, dying or fleeing buck cannot start a fight, and one that dies or is
// wounded to death in a fight cannot win it: the buck left standing takes the
// does.
TEST_F(DeerTest, ADeadDyingOrFleeingBuckCannotStartOrWinAFight) {
    match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);
    const struct {
        const char* what;
        bool shot;  // true: a gut shot (a slow death), false: killed outright
    } cases[] = {{"killed", false}, {"dying of a gut shot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        while (match.agents.size() > 1)
            match.RemoveAgent(match.agents.back().get());
        Herd();
        CHunterStandIn* hunter = match.AddHunter(kOpenX - 2000.0f, kOpenZ);
        ASSERT_NE(hunter, nullptr);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
        challenger->Frighten(holder->GetBody()->GetPosition());
        EXPECT_EQ(CDeerAgent::TryStartFight(*holder, *challenger), 0);
        EXPECT_EQ(CDeerAgent::TryStartFight(*challenger, *holder), 0);
        // Once its fright has passed, the lone buck finds the holder.
        for (int i = 0; i < 30 * 120 && !holder->IsFighting(); ++i) {
            EXPECT_TRUE(challenger->GetAiState() != CAnimalAgent::kFleeing ||
                        !holder->IsFighting());
            match.Step(1.0f / 30.0f);
        }
        ASSERT_TRUE(holder->IsFighting());
        EXPECT_EQ(CDeerAgent::TryStartFight(*holder, *challenger), 0);  // already fighting
        // The buck with the does falls in the fight.
        if (c.shot) {
            hunter->weapons[0]->energy = 5.0f;  // past the gut's slow threshold only
            ASSERT_EQ(holder->ApplyHit(hunter->GetRef(), 0, 50.0f, CAnimalAgent::kZoneSecondary,
                                       holder->GetBody()->GetPosition(), vec3(0, 0, 1), 2, 1),
                      1);
            EXPECT_EQ(holder->GetLifeStatus(), CAnimalAgent::kDying);
        } else {
            holder->Die();
        }
        match.Step(1.0f / 30.0f);
        EXPECT_FALSE(challenger->IsFighting());
        EXPECT_EQ(challenger->HasRutFlag(), 1);
        EXPECT_EQ(challenger->GetDoeCount(), 2);
        EXPECT_EQ(family[0]->GetGroupReference(), challenger->GetRef());
        EXPECT_EQ(holder->HasRutFlag(), 0);
        EXPECT_EQ(CDeerAgent::TryStartFight(*holder, *challenger), 0);
    }
}

// A fight that ends because a buck took fright has no winner: the does stay.
TEST_F(DeerTest, AFrightEndsTheFightWithoutAWinner) {
    match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);
    Herd();
    ASSERT_EQ(CDeerAgent::TryStartFight(*holder, *challenger), 1);
    match.Run(1.0f);
    holder->Frighten(challenger->GetBody()->GetPosition() + vec3(0, 0, 50));
    match.Step(1.0f / 30.0f);
    EXPECT_FALSE(holder->IsFighting() || challenger->IsFighting());
    EXPECT_EQ(holder->GetDoeCount(), 2);
    EXPECT_EQ(holder->HasRutFlag() + challenger->HasRutFlag(), 2);
    EXPECT_EQ(family[0]->GetGroupReference(), holder->GetRef());
}

// The test hunter shoots a buck through the heart; the trophy of the kill scores
// as the buck's antler, and the record alone builds that antler again.
TEST_F(DeerTest, AKilledBuckGivesATrophyThatScoresAsItsAntler) {
    CDeerAgent* buck = AddDeer(0, kOpenX, kOpenZ, 4321);
    CHunterStandIn* hunter = match.AddHunter(kOpenX + 300.0f, kOpenZ);
    ASSERT_TRUE(buck && hunter && buck->GetAntler());
    C3DObject* body = buck->GetObject();
    vec3 heart;
    float radius = 0.0f;
    const int mesh = body->GetModel() ? body->GetModel()->FindMesh("Heart") : -1;
    ASSERT_TRUE(body->GetMeshSphere(mesh, &heart, &radius));
    const vec3 from = hunter->GetBody()->GetPosition();
    const CAnimalHitReport report = buck->ResolveHitPoint(
        *hunter, 0, *hunter->weapons[0], heart, from, from, heart + (heart - from) * 0.1f);
    EXPECT_EQ(report.zone, CAnimalAgent::kZonePrimary);
    ASSERT_EQ(buck->ApplyHit(hunter->GetRef(), 0, report.distance, report.zone, heart,
                             Vec3Normalize(heart - from), 0, 0),
              1);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kDead);

    TrophyRecord trophy;
    ASSERT_EQ(buck->FillKillRecord(&trophy), 1);
    const AntlerDescription& antler = buck->GetAntler()->GetDescription();
    EXPECT_EQ(trophy.score, antler.score);
    EXPECT_EQ(trophy.antlerType, int32_t(antler.type));
    EXPECT_EQ(trophy.antlerData, 4321u);
    TrophyRecord stored;
    const auto bytes = record_bytes::WriteAll(trophy);
    ASSERT_GT(stored.Read(bytes.data(), int(bytes.size())), 0);
    CAnimalResource* whitetail = buck->GetResource();
    float rebuilt = 0.0f;
    EXPECT_EQ(CheckTrophyAntler(match.World(), *whitetail, stored, &rebuilt), kTrophyAntlerMatches);
    EXPECT_EQ(rebuilt, antler.score);
}

// A copy of a buck made as a peer makes it, from its kind and the bytes of its
// creation data and statuses: it carries the same antler, follows the buck as it
// trots to its fight, and shows the fight's stages.
TEST_F(DeerTest, ACopyFromTheWireShowsTheSameAntlerMoveAndFight) {
    Herd();
    ASSERT_EQ(CDeerAgent::TryStartFight(*holder, *challenger), 1);
    match.Run(1.0f);
    const int kind = holder->GetType(-1);
    ASSERT_EQ(kind, kAgentDeer);
    std::unique_ptr<CSerializable> data = CreateAgentResource(kind);
    const auto dataBytes = record_bytes::WriteAll(*holder->FillInitData());
    ASSERT_EQ(data->Read(dataBytes.data(), int(dataBytes.size())), int(dataBytes.size()));
    std::unique_ptr<CAgent> agent = CreateAgent(kind);
    ASSERT_EQ(agent->Init(data.get(), 0), 1);
    auto* copy = dynamic_cast<CDeerAgent*>(agent.get());
    ASSERT_NE(copy, nullptr);
    const AntlerDescription& own = holder->GetAntler()->GetDescription();
    const AntlerDescription& copied = copy->GetAntler()->GetDescription();
    EXPECT_EQ(copied.type, own.type);
    EXPECT_EQ(copied.totalPoints, own.totalPoints);
    EXPECT_EQ(copied.score, own.score);

    std::vector<int> stages;
    float farthest = 0.0f, moved = 0.0f;
    const vec3 start = holder->GetBody()->GetPosition();
    for (int i = 0; i < 30 * 60 && holder->IsFighting(); ++i) {
        match.Step(1.0f / 30.0f);
        holder->FillStatus();
        std::unique_ptr<CAgentStatus> status = CreateAgentStatus(kind);
        const auto bytes = record_bytes::WriteAll(*holder->GetStatus());
        ASSERT_EQ(status->Read(bytes.data(), int(bytes.size())), int(bytes.size()));
        copy->SetStatus(*status);
        copy->Update();
        farthest = std::max(farthest, Vec3Distance(copy->GetBody()->GetPosition(),
                                                   holder->GetBody()->GetPosition()));
        moved = std::max(moved, Vec3Distance(start, holder->GetBody()->GetPosition()));
        EXPECT_EQ(copy->IsFighting(), 1);
        EXPECT_EQ(copy->IsDriver(), 1);
        if (stages.empty() || stages.back() != copy->GetFightStage())
            stages.push_back(copy->GetFightStage());
        if (copy->GetFightStage() == CDeerAgent::kLocked)
            break;
    }
    EXPECT_GT(moved, 20.0f);
    EXPECT_LT(farthest, 3.0f);  // the copy's own step of a frame at most
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.back(), CDeerAgent::kLocked);
    agent.reset();
}
