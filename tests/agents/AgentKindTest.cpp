// The agent kinds, the class tree GetType answers, and the four factories by kind.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalStatus.h"
#include "agents/BottleAgent.h"
#include "agents/HunterInitData.h"
#include "agents/MovableAgent.h"
#include "match/AgentFactory.h"
#include "match/MatchMessage.h"
#include "match/MatchResource.h"
#include "world/LevelAgentRecord.h"

namespace {

// The class line of every kind, from depth 0 down to the kind itself.
const std::vector<int> kLines[kAgentKindCount] = {
    {0},          {0, 1},       {0, 1, 2},    {0, 1, 3},       {0, 1, 3, 4},
    {0, 1, 5},    {0, 6},       {0, 7},       {0, 8},          {0, 1, 3, 9},
    {0, 1, 3, 9, 10}, {0, 1, 11}, {0, 1, 3, 12}, {0, 13},       {0, 1, 14},
};

}  // namespace

// Checks each kind's name, depth and ancestor lookup against kLines, then the out-of-range kinds.
TEST(AgentKind, NamesAndClassTree) {
    // The names are listed in kind order. Adding a kind means updating this list and kLines at the
    // same index.
    const char* names[kAgentKindCount] = {"Base",   "Movable", "Hunter", "Animal", "Deer",
                                          "Spectator", "Level", "Match", "Player", "Bird",
                                          "Duck",   "Train",   "Fish",   "Bottle", "Car"};
    for (int kind = 0; kind < kAgentKindCount; ++kind) {
        EXPECT_STREQ(GetAgentKindName(kind), names[kind]);
        const std::vector<int>& line = kLines[kind];
        // The depth is the length of the class line minus one. For example, Duck's line {0, 1, 3,
        // 9, 10} gives depth 4.
        EXPECT_EQ(GetAgentKindDepth(kind), static_cast<int>(line.size()) - 1);
        // Any negative depth answers the kind itself. The check at -7 shows this holds beyond -1.
        EXPECT_EQ(AgentKindAt(kind, -1), kind);
        EXPECT_EQ(AgentKindAt(kind, -7), kind);
        for (int depth = 0; depth < 7; ++depth) {
            // Past a kind's own depth the answer is 0, the base kind. For example, Hunter {0, 1,
            // 2} at depth 3 gives 0. Depths up to 6 run two past the deepest line.
            const int expected = depth < static_cast<int>(line.size()) ? line[depth] : 0;
            EXPECT_EQ(AgentKindAt(kind, depth), expected) << kind << " at " << depth;
        }
    }
    // The tests callers make: a deer by GetType(3) == 4, a hunter by GetType(2) == 2.
    EXPECT_EQ(AgentKindAt(kAgentDuck, 3), kAgentBird);
    // Hunter's line ends at depth 2, so asking depth 3 gives 0, and a deer check on a hunter fails
    // instead of matching.
    EXPECT_EQ(AgentKindAt(kAgentHunter, 3), 0);
    EXPECT_EQ(AgentKindAt(kAgentDeer, 2), kAgentAnimal);
    EXPECT_EQ(AgentKindAt(kAgentHunter, 1), kAgentMovable);
    // An unknown kind has no name, depth -1 and ancestor 0, even for a negative depth.
    for (int bad : {-1, 15, 1000}) {
        EXPECT_EQ(GetAgentKindName(bad), nullptr);
        EXPECT_EQ(GetAgentKindDepth(bad), -1);
        EXPECT_EQ(AgentKindAt(bad, -1), 0);
    }
}

// Each of the three factories must build exactly the listed class for every kind.
TEST(AgentFactory, RecordsOfEveryKind) {
    // Animal, Deer, Bird, Duck and Fish all share CAnimalInitData as their resource.
    const std::type_info* resources[kAgentKindCount] = {
        &typeid(CNetRecord),         &typeid(CMovableInitData), &typeid(CHunterInitData),
        &typeid(CAnimalInitData),    &typeid(CAnimalInitData),  &typeid(CSpectatorInitData),
        &typeid(LevelAgentRecord),   &typeid(CMatchResource),   &typeid(CPlayerInitData),
        &typeid(CAnimalInitData),    &typeid(CAnimalInitData),  &typeid(CTrainInitData),
        &typeid(CAnimalInitData),    &typeid(CBottleInitData),  &typeid(CCarInitData)};
    const std::type_info* statuses[kAgentKindCount] = {
        &typeid(CAgentStatus),   &typeid(CMovableStatus), &typeid(CHunterStatus),
        &typeid(CAnimalStatus),  &typeid(CDeerStatus),    &typeid(CMovableStatus),
        &typeid(CAgentStatus),   &typeid(CMatchStatus),   &typeid(CPlayerStatus),
        &typeid(CBirdStatus),    &typeid(CDuckStatus),    &typeid(CMovableStatus),
        &typeid(CAnimalStatus),  &typeid(CAgentStatus),   &typeid(CMovableStatus)};
    const std::type_info* events[kAgentKindCount] = {
        &typeid(CAgentEvent),  &typeid(CAgentEvent),       &typeid(EventStatusRecord),
        &typeid(CAnimalEvent), &typeid(CAnimalEvent),      &typeid(CAgentEvent),
        &typeid(CAgentEvent),  &typeid(CMatchMessage),     &typeid(CAgentEventRecord),
        &typeid(CAnimalEvent), &typeid(CAnimalEvent),      &typeid(CAgentEvent),
        &typeid(CAnimalEvent), &typeid(CBottleEvent),      &typeid(CAgentEvent)};
    for (int kind = 0; kind < kAgentKindCount; ++kind) {
        auto resource = CreateAgentResource(kind);
        ASSERT_NE(resource, nullptr) << kind;
        // typeid is taken on the object through a base reference, not on the pointer, so the most
        // derived class is compared.
        const CSerializable& r = *resource;
        EXPECT_EQ(typeid(r), *resources[kind]) << kind;
        auto status = CreateAgentStatus(kind);
        ASSERT_NE(status, nullptr) << kind;
        const CAgentStatus& st = *status;
        EXPECT_EQ(typeid(st), *statuses[kind]) << kind;
        auto event = CreateAgentEvent(kind);
        ASSERT_NE(event, nullptr) << kind;
        const CAgentEvent& e = *event;
        EXPECT_EQ(typeid(e), *events[kind]) << kind;
    }
    // Kinds past the last one, negative kinds, and 0xFFFFFFFF passed at 64-bit width all make all
    // four factories return null.
    for (int64_t bad : {int64_t{15}, int64_t{-1}, int64_t{0xFFFFFFFF}, int64_t{99}}) {
        EXPECT_EQ(CreateAgent(bad), nullptr) << bad;
        EXPECT_EQ(CreateAgentResource(bad), nullptr) << bad;
        EXPECT_EQ(CreateAgentStatus(bad), nullptr) << bad;
        EXPECT_EQ(CreateAgentEvent(bad), nullptr) << bad;
    }
}

// Only Base, Movable and Bottle are built here. Their GetType must agree with AgentKindAt for the
// same kind.
TEST(AgentFactory, AgentsAnswerTheirKind) {
    for (int kind : {kAgentBase, kAgentMovable, kAgentBottle}) {
        std::unique_ptr<CAgent> agent = CreateAgent(kind);
        ASSERT_NE(agent, nullptr) << kind;
        EXPECT_EQ(agent->GetType(-1), kind);
        EXPECT_EQ(agent->GetType(0), 0);
        // At its own depth an agent answers its kind. Depth 5 lies past all three lines, so it
        // gives 0.
        EXPECT_EQ(agent->GetType(GetAgentKindDepth(kind)), kind);
        EXPECT_EQ(agent->GetType(5), 0);
        // The agent's name comes from the same table as GetAgentKindName.
        EXPECT_STREQ(agent->GetName(), GetAgentKindName(kind));
        // A freshly made agent has no valid ref, is not local, and has no status yet. It counts as
        // a scene agent but not a spectator.
        EXPECT_FALSE(agent->GetRef().IsValid());
        EXPECT_EQ(agent->IsLocal(), 0);
        EXPECT_EQ(agent->GetStatus(), nullptr);
        EXPECT_EQ(agent->IsSceneAgent(), 1);
        EXPECT_EQ(agent->IsSpectator(), 0);
    }
}
