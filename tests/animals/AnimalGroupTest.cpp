// A group of the sample deer on Kansas with a fixed seed: it stands and walks,
// is alarmed by a hunter's shot, flees away from him and comes together again;
// the same seed gives the same paths twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentKind.h"
#include "common/Random.h"
#include "data/GlobalsResource.h"
#include "match/AgentFactory.h"
#include "support/TempBase.h"
#include "tests/animals/AnimalFixture.h"
#include "tests/animals/AnimalTestMatch.h"

namespace {

// A tenth of a second a frame: minutes of the group's life in few frames.
constexpr float kStep = 0.1f;

struct GroupRun {
    std::vector<vec3> path;  // every member's position, every second
    bool stood = false, walked = false, alarmed = false, fledAway = false, calmAgain = false;
    float scattered = 0.0f;  // the farthest member from the leader after the flight
    float closest = 1.0e9f;  // the least of that, second by second, once calm again
};

// How far the farthest member stands from the leader (the first), over the ground.
float Spread(const std::vector<CAnimalAgent*>& group) {
    float spread = 0.0f;
    const vec3 q = group.front()->GetBody()->GetPosition();
    for (CAnimalAgent* a : group) {
        const vec3 p = a->GetBody()->GetPosition();
        spread = std::max(spread, std::hypot(p.x - q.x, p.z - q.z));
    }
    return spread;
}

GroupRun RunGroup(uint32_t seed) {
    GroupRun run;
    CAnimalTestMatch match;
    std::string error;
    EXPECT_TRUE(match.Start(&error)) << error;
    GetGlobalRandom().SetSeed(int32_t(seed));
    // The level's trains and cars would frighten the group again wherever they
    // pass it: this is the group's own life.
    match.traffic = false;
    match.daySeconds = 0.5f * 3600.0f;  // dawn: walking and standing
    const float x = -500.0f, z = -100.0f;
    CAnimalAgent* leader = match.AddAnimal("Whitetail", 0, x, z, 10.0f, 0.6f, seed, nullptr, true);
    std::vector<CAnimalAgent*> group = {leader};
    const float offsets[3][2] = {{30, 10}, {-20, 30}, {10, -30}};
    for (int i = 0; i < 3; ++i)
        group.push_back(match.AddAnimal("Whitetail", i == 2 ? 2 : 1, x + offsets[i][0],
                                        z + offsets[i][1], 40.0f * float(i), 0.5f, seed + 1 + i,
                                        leader));
    for (CAnimalAgent* a : group)
        if (!a)
            return run;
    auto record = [&] {
        for (CAnimalAgent* a : group) run.path.push_back(a->GetBody()->GetPosition());
    };
    for (int s = 0; s < 60; ++s) {
        match.Run(1.0f, kStep);
        record();
        for (CAnimalAgent* a : group) {
            run.stood |= a->Steering().GetMoveMode() == 0;
            run.walked |= a->Steering().GetMoveMode() >= 1;
        }
    }
    CHunterStandIn* hunter = match.AddHunter(leader->GetBody()->GetPosition().x + 500.0f,
                                             leader->GetBody()->GetPosition().z);
    const vec3 at = hunter->GetBody()->GetPosition();
    std::vector<float> before;
    for (CAnimalAgent* a : group) before.push_back(Vec3Distance(a->GetBody()->GetPosition(), at));
    // 50 m away across the wind he is neither seen nor smelled: he fires.
    hunter->PlaySoundAt(CAnimalAgent::kSoundWeaponFire, at,
                        match.Globals().GetSoundRadius(CAnimalAgent::kSoundWeaponFire));
    match.Run(2.0f, kStep);
    run.alarmed = true;
    for (CAnimalAgent* a : group) run.alarmed &= a->GetAiState() != CAnimalAgent::kUnaware;
    match.Run(6.0f, kStep);
    record();
    run.fledAway = true;
    for (size_t i = 0; i < group.size(); ++i)
        run.fledAway &= Vec3Distance(group[i]->GetBody()->GetPosition(), at) > before[i] + 100.0f;
    run.scattered = Spread(group);
    match.RemoveAgent(hunter);
    match.daySeconds = 6.5f * 3600.0f;  // noon: the buck stands more than he walks
    for (int s = 0; s < 300; ++s) {
        match.Run(1.0f, kStep);
        record();
        run.closest = std::min(run.closest, Spread(group));
    }
    run.calmAgain = true;
    for (CAnimalAgent* a : group) run.calmAgain &= a->GetAiState() == CAnimalAgent::kUnaware;
    return run;
}

// How far apart two animals stand, over the ground.
float Apart(const CAnimalAgent& a, const CAnimalAgent& b) {
    const vec3 p = a.GetBody()->GetPosition(), q = b.GetBody()->GetPosition();
    return std::hypot(p.x - q.x, p.z - q.z);
}

// The level's groups as the level agent makes them (its animal kinds as the
// animal agent), by group reference, the first made first.
std::map<CObjectRef, std::vector<CAnimalAgent*>> LevelGroups(CAnimalTestMatch& match) {
    CLevelAgent& level = *match.GetLevelAgent();
    level.SetAgentMaker([](int kind) -> std::unique_ptr<CAgent> {
        if (GetAgentKindDepth(kind) >= 2 && AgentKindAt(kind, 2) == kAgentAnimal)
            return std::make_unique<CAnimalAgent>(nullptr);
        return CreateAgent(kind);
    });
    std::map<CObjectRef, std::vector<CAnimalAgent*>> groups;
    if (level.CreateAnimalGroups() != 1)
        return groups;
    for (const auto& agent : match.agents)
        if (auto* animal = dynamic_cast<CAnimalAgent*>(agent.get()))
            groups[animal->GetGroupReference()].push_back(animal);
    return groups;
}

// Takes a follower 50 m away from its leader, onto dry ground well inside the
// level; false when no such place was found.
bool TakeAway(CPlayableLevel& level, const CAnimalAgent& leader, CAnimalAgent& follower,
              float yaw) {
    const vec3 at = leader.GetBody()->GetPosition();
    for (float turn = 0.0f; turn < 360.0f; turn += 15.0f) {
        const vec3 p = at + YawToDirection(yaw + turn) * 500.0f;
        const vec3 ground(p.x, level.GetTerrainHeight(p.x, p.z, 0), p.z);
        if (std::fabs(p.x) > level.GetWorldLimitX() - 200.0f ||
            std::fabs(p.z) > level.GetWorldLimitZ() - 200.0f || level.GetWaterAt(ground, 0.0f) >= 0)
            continue;
        CFPSBody* body = follower.GetBody();
        body->SetPosition(ground + vec3(0.0f, body->GetHeightOffset(), 0.0f));
        return true;
    }
    return false;
}

}  // namespace

TEST(AnimalGroup, GrazesWalksFleesAndComesTogetherTheSameWayTwice) {
    TempBase base;
    base.CopySampleTree();
    // The sample level is 236 m across: a shorter look ahead (8 m, rating 54 m of
    // ground) leaves the animals ways that stay inside it.
    const std::string globals = "Game\\Data\\Globals\\Profile.txt";
    std::string text = base.ReadFile(globals);
    const std::string from = "BuildPathLookAheadDist = 25.0;";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "BuildPathLookAheadDist = 8.0;");
    base.WriteFile(globals, text);
    // A long flight (the sample's is a few seconds, to fit the level): it
    // scatters the group, which then comes together again.
    const std::string whitetail = "Game\\Data\\Animals\\Whitetail\\Profile.txt";
    ASSERT_TRUE(SetProfileStatement(base, whitetail, "MinFleeingTime", "8"));
    ASSERT_TRUE(SetProfileStatement(base, whitetail, "MaxFleeingTime", "20"));
    ASSERT_TRUE(SetProfileStatement(base, whitetail, "MinAlertTime", "5"));
    ASSERT_TRUE(SetProfileStatement(base, whitetail, "MaxAlertTime", "20"));
    const GroupRun first = RunGroup(777);
    EXPECT_TRUE(first.stood);
    EXPECT_TRUE(first.walked);
    EXPECT_TRUE(first.alarmed);
    EXPECT_TRUE(first.fledAway);
    EXPECT_TRUE(first.calmAgain);
    EXPECT_GT(first.scattered, 400.0f);  // the flight scattered them
    EXPECT_LT(first.closest, 250.0f);    // all within 25 m of the buck again
    const GroupRun second = RunGroup(777);
    ASSERT_EQ(first.path.size(), second.path.size());
    for (size_t i = 0; i < first.path.size(); ++i) ASSERT_EQ(first.path[i], second.path[i]) << i;
    const GroupRun other = RunGroup(778);
    EXPECT_NE(first.path.back(), other.path.back());
}

// The level agent makes the sample level's groups: each group's first member
// leads it and the others hold its reference. A follower taken 50 m away walks
// back to its leader and keeps near it (one that follows no leader wanders off
// over the level: more than 110 m away within minutes).
TEST(AnimalGroup, TheLevelsGroupsFollowTheirLeaders) {
    TempBase base;
    base.CopySampleTree();
    CAnimalTestMatch match;
    std::string error;
    ASSERT_TRUE(match.Start(&error)) << error;
    GetGlobalRandom().SetSeed(4711);
    match.traffic = false;
    match.Playable()->GetHotspots().clear();  // the salt licks would call every deer
    match.daySeconds = 0.5f * 3600.0f;        // dawn: walking and standing
    const auto groups = LevelGroups(match);
    ASSERT_EQ(int(groups.size()), match.GetLevelAgent()->GetGroupCount());
    std::vector<std::pair<CAnimalAgent*, CAnimalAgent*>> pairs;  // leader, follower
    for (const auto& [ref, members] : groups) {
        ASSERT_TRUE(ref.IsValid()) << members.front()->GetName();
        CAnimalAgent* leader = members.front();
        EXPECT_EQ(leader->GetRef(), ref);
        for (size_t i = 1; i < members.size(); ++i) {
            EXPECT_STREQ(members[i]->GetName(), leader->GetName());
            if (std::string(leader->GetName()) == "Whitetail" &&
                TakeAway(*match.Playable(), *leader, *members[i], 90.0f * float(i)))
                pairs.push_back({leader, members[i]});
        }
    }
    ASSERT_GE(pairs.size(), 3u);
    std::vector<float> closest(pairs.size(), 1.0e9f), farthest(pairs.size(), 0.0f);
    for (int s = 0; s < 600; ++s) {
        match.Run(1.0f, kStep);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const float apart = Apart(*pairs[i].first, *pairs[i].second);
            closest[i] = std::min(closest[i], apart);
            if (s >= 120)  // back with its leader after two minutes
                farthest[i] = std::max(farthest[i], apart);
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_LT(closest[i], 200.0f) << i;
        EXPECT_LT(farthest[i], 800.0f) << i;
    }
}
