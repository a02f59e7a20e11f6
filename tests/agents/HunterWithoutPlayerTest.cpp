// Where the match is decided, a hunter hunts only while his player is in the match:
// the copy of another peer's hunter whose player agent is gone does nothing that
// scores or kills. His shot and its hit, his shot at a bottle and his shooting
// people are each refused, and so is the trophy of his kill beside him (named once
// for him); nobody is kicked in the name of a player who is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/BottleAgent.h"
#include "agents/HunterMessages.h"
#include "tests/agents/HunterFixture.h"

namespace {

class HunterWithoutPlayer : public HunterFixture {
protected:
    // The client loads its rifle, the deciding side's copy with it at the rifle's
    // pace (its RELOAD program takes about 1.6 s from empty).
    void Load(CHunterAgent& client, CHunterAgent& host) {
        match->authority = 0;
        client.Messages().PostItemRecord(EventStatusRecord::kReload, 0, 0);
        client.FillStatus();  // the copy stands where the client's hunter stands
        match->authority = 1;
        Relay(client, host);
        client.ClearEvents();
        Step(3 * kFps);
        match->authority = 0;
    }
    CBottleAgent* AddBottle(const vec3& at) {
        CBottleInitData data;
        data.ObjectIndex = 0;
        data.Position = at;
        auto bottle = std::make_unique<CBottleAgent>(nullptr);
        if (bottle->Init(&data, 1) != 1)
            return nullptr;
        bottle->SetRef(CObjectRef(-1, nextIndex++));
        CBottleAgent* added = bottle.get();
        match->agents[bottle->GetRef()] = std::move(bottle);
        return added;
    }
};

TEST_F(HunterWithoutPlayer, AHunterWhosePlayerLeftScoresAndKillsNothing) {
    match->realItems = 1;
    match->autoKick = 1;
    enum Deed { kShotAndHit, kBottle, kPeople };
    const struct {
        const char* what;
        Deed deed;
    } cases[] = {
        {"a shot and its hit", kShotAndHit},
        {"a shot at a bottle", kBottle},
        {"shooting people", kPeople},
    };
    const std::string refusal = std::string("*** Refused ") + CHunterMessages::kNoPlayerRefusal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match->agents.clear();
        match->localHunter = nullptr;
        match->removed.clear();
        log_lines::Clear(*services->log);
        // His player is in the match as he enters, then leaves it.
        match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
        CHunterAgent* client = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
        CHunterAgent* host = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2"});
        ASSERT_NE(host, nullptr);
        CTestAnimal* deer = AddAnimal(kFlatX, 700.0f);
        CTestAnimal* dead = AddAnimal(kFlatX + 30.0f, 120.0f);
        CBottleAgent* bottle = AddBottle(vec3(kFlatX, 50.0f, 300.0f));
        ASSERT_TRUE(deer && dead && bottle);
        dead->life = CHuntedAnimal::kDead;
        dead->killer = host->GetRef();
        host->ReportShot(dead->GetRef());
        host->HandleMessages();
        host->ClearEvents();
        Load(*client, *host);
        match->agents.erase(playerRef);

        switch (c.deed) {
            case kShotAndHit:
                client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
                client->Messages().PostHit(deer->GetRef(), 0, 60.0f, 1, vec3(kFlatX, 55.0f, 700.0f),
                                           vec3(0.0f, 0.0f, 1.0f), 3, 2);
                break;
            case kBottle:
                client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 5);
                client->Messages().PostTarget(EventStatusRecord::kBottleHit, bottle->GetRef());
                break;
            case kPeople:
                client->Messages().PostItemRecord(EventStatusRecord::kPeopleShooter, -1, 0);
                break;
        }
        // And the trophy of his kill beside him: refused too, and not named again.
        client->Messages().PostTarget(EventStatusRecord::kTrophyTaken, dead->GetRef());
        match->authority = 1;
        Relay(*client, *host);
        client->ClearEvents();
        host->HandleMessages();
        host->ClearEvents();

        EXPECT_TRUE(deer->hits.empty());
        EXPECT_EQ(static_cast<const CBottleInitData*>(bottle->GetInitData())->Variant, 0)
            << "the bottle stands whole";
        EXPECT_TRUE(host->GetTrophyList().empty());
        EXPECT_TRUE(match->removed.empty());
        EXPECT_TRUE(match->kicked.empty());
        EXPECT_TRUE(match->peopleShooters.empty());
        const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(refusal, 0) == 0; }),
                  1)
            << ::testing::PrintToString(lines);
    }
}

}  // namespace
