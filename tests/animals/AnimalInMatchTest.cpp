// The animals in the real match controller: the level's groups are animal agents
// made through the controller's agent maker, they live in its frames, a kill
// reaches the controller, which tells the shooter and writes the kill line, and
// the controller's "No Fear Animals" cheat reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "animals/AnimalAgent.h"
#include "data/AnimalVocabulary.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "match/MatchGameFlow.h"
#include "support/MatchFixture.h"
#include "tests/animals/TestHunter.h"

namespace {

// The controller's stand-in hunter with a weapon the animals can be shot with.
class CShootingHunter : public CTestHunter, public CAnimalHunter {
public:
    explicit CShootingHunter(CLocalPeer* peer) : CTestHunter(peer) {}
    const float* GetSkillFactors() const override { return skills; }
    const char* GetHunterName() const override { return GetPlayerName(); }
    CAnimalWeapon* GetAnimalWeapon(int index) override { return index == 0 ? &weapon : nullptr; }
    int GetAttractantCount() const override { return 0; }
    CAnimalAttractant* GetAttractant(int) override { return nullptr; }
    const std::vector<CSoundEvent>& GetCallSounds() const override { return calls; }
    CAnimalAttractant* GetItemAttractant(int) override { return nullptr; }
    void PostAnimalHit(const CAnimalHitReport&) override {}

    float skills[8] = {};
    CTestWeapon weapon;
    std::vector<CSoundEvent> calls;
};

}  // namespace

class AnimalInMatchTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (int kind : {kAgentDeer, kAgentBird, kAgentDuck, kAgentFish})
            makeInstead[kind] = [this] {
                return std::make_unique<CAnimalAgent>(m_match->GetLocalPeer());
            };
        makeInstead[kAgentHunter] = [this] {
            return std::make_unique<CShootingHunter>(m_match->GetLocalPeer());
        };
    }
    std::vector<CAnimalAgent*> Animals() {
        std::vector<CAnimalAgent*> out;
        for (const auto& [ref, agent] : Peer().GetAgents())
            if (auto* animal = dynamic_cast<CAnimalAgent*>(agent.get()))
                out.push_back(animal);
        return out;
    }
    CGlobalsResource& Globals() {
        return *static_cast<CGlobalsResource*>(
            m_match->GetDatabase()->GetFirstOfKind(kProfileGlobals));
    }
};

TEST_F(AnimalInMatchTest, TheLevelsAnimalsLiveAndAKillReachesTheController) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    ASSERT_EQ(EnterHunter(), 1);
    std::vector<CAnimalAgent*> animals = Animals();
    ASSERT_FALSE(animals.empty());
    for (int i = 0; i < 90; ++i) m_match->Update(1.0f / 30.0f);
    CAnimalAgent* deer = nullptr;  // the groups are drawn at random: any deer will do
    for (CAnimalAgent* a : Animals())
        if (std::string(a->GetName()) == "Whitetail")
            deer = a;
    ASSERT_NE(deer, nullptr);
    auto* hunter = dynamic_cast<CShootingHunter*>(LocalHunter());
    ASSERT_NE(hunter, nullptr);
    hunter->name = "Al";
    Globals().SetTweak(CGlobalsResource::kLogWeaponShotInfo, 1);
    log_lines::Clear(Log());
    ASSERT_EQ(deer->ApplyHit(hunter->GetRef(), 0, 60.0f, 0, vec3(), vec3(0, 0, 1), -1, 1), 1);
    Globals().SetTweak(CGlobalsResource::kLogWeaponShotInfo, 0);
    EXPECT_EQ(deer->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(hunter->shots, std::vector<CObjectRef>{deer->GetRef()});
    const std::vector<std::string> lines = LinesAt('D');
    const std::string kill =
        std::string("*** ANIMAL KILLED: ") + kAnimalGenderNames[deer->GetGender()] +
        " Whitetail, killzone = PRI, by \"Al\" using Bolt Rifle at 60m (clean shot)";
    EXPECT_NE(std::find(lines.begin(), lines.end(), kill), lines.end());
    TrophyRecord trophy;
    EXPECT_EQ(deer->FillKillRecord(&trophy), 1);
    EXPECT_EQ(trophy.weaponName, "Rifle");
    for (int i = 0; i < 90; ++i) m_match->Update(1.0f / 30.0f);
    EXPECT_EQ(deer->GetLifeStatus(), CAnimalAgent::kDead);
}

// The level's groups in the controller: every animal holds its group's reference,
// the leader's own, and a fright of the leader reaches the members of its group
// and no other animal.
TEST_F(AnimalInMatchTest, TheLevelsGroupsHearOfTheirLeadersFright) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    std::map<CObjectRef, std::vector<CAnimalAgent*>> groups;
    for (CAnimalAgent* a : Animals()) groups[a->GetGroupReference()].push_back(a);
    ASSERT_FALSE(groups.empty());
    const std::vector<CAnimalAgent*>* family = nullptr;
    for (const auto& [ref, members] : groups) {
        ASSERT_TRUE(ref.IsValid()) << members.front()->GetName();
        CAgent* leader = Peer().FindAgent(ref);
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(static_cast<CAnimalAgent*>(leader)->GetGroupReference(), ref);
        if (members.size() >= 2 && !family)
            family = &members;
    }
    ASSERT_NE(family, nullptr);
    auto* leader =
        static_cast<CAnimalAgent*>(Peer().FindAgent(family->front()->GetGroupReference()));
    for (CAnimalAgent* a : Animals()) ASSERT_EQ(a->Senses().GetAttention(), 0.0f);
    leader->Frighten(leader->GetBody()->GetPosition() + vec3(100.0f, 0.0f, 0.0f));
    for (CAnimalAgent* a : Animals()) {
        const bool mate = a->GetGroupReference() == leader->GetRef();
        EXPECT_EQ(a->Senses().GetAttention(), mate ? 1.0f : 0.0f) << a->GetName();
    }
}

// The controller's "No Fear Animals" cheat reaches the level's deer: a shot of the
// player's hunter 30 m from a calm deer leaves it calm while the cheat is on, and
// sets it fleeing once the cheats are cleared (as at a game's end).
TEST_F(AnimalInMatchTest, TheNoFearCheatKeepsTheLevelsDeerCalmAtAShot) {
    makeInstead[kAgentHunter] = [] { return std::make_unique<CHunterStandIn>(); };
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    ASSERT_EQ(EnterHunter(), 1);
    auto* hunter = dynamic_cast<CHunterStandIn*>(Peer().GetLocalHunter());
    ASSERT_NE(hunter, nullptr);
    hunter->visibility = 0.0f;  // unseen and unsmelled: only the shot is heard
    hunter->scent = 0.0f;
    ASSERT_EQ(m_match->EnableCheat(kCheatNoFearAnimals), 1);
    for (bool cheat : {true, false}) {
        SCOPED_TRACE(cheat ? "the cheat on" : "the cheats cleared");
        if (!cheat)
            m_match->ClearCheats();
        CAnimalAgent* deer = nullptr;
        for (CAnimalAgent* a : Animals())
            if (std::string(a->GetName()) == "Whitetail" &&
                a->GetAiState() == CAnimalAgent::kUnaware)
                deer = a;
        ASSERT_NE(deer, nullptr);
        const vec3 at = deer->GetBody()->GetPosition();
        hunter->MoveTo(at.x + 300.0f, at.z);
        hunter->PlaySoundAt(CAnimalAgent::kSoundWeaponFire, hunter->GetBody()->GetPosition(),
                            Globals().GetSoundRadius(CAnimalAgent::kSoundWeaponFire));
        for (int i = 0; i < 60; ++i) m_match->Update(1.0f / 30.0f);
        EXPECT_EQ(deer->GetAiState(), cheat ? CAnimalAgent::kUnaware : CAnimalAgent::kFleeing);
    }
}
