// Where the match is decided, another peer's reloads and shots are taken no faster
// than this side's own copy of the weapon does them (CHunterShotPace): a record
// waits while the copy's rifle is still firing or reloading, one that waited too
// long is dropped, and a shot needs a round this side counts (loaded by its copy's
// reload, at the rifle's pace), whatever count the record carries. The client's
// hunter (peer 3) and the deciding side's copy of it stand at (0, 100) facing +z;
// six deer stand 60 m ahead, a few metres apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "tests/agents/HunterFixture.h"

class HunterShotPace : public HunterFixture {
protected:
    static constexpr int32_t kClientPeer = 3;
    static constexpr const char* kFaster =
        "*** Refused a reload or shot faster than the weapon from \"Hunter One\".";
    static constexpr const char* kNoRound =
        "*** Refused a shot with no round loaded from \"Hunter One\".";

    void SetUp() override {
        HunterFixture::SetUp();
        match->realItems = 1;
        NewHunters();
        for (int i = 0; i < 6; ++i) {
            deer.push_back(AddAnimal(kFlatX + (static_cast<float>(i) - 2.5f) * 30.0f, 700.0f));
            ASSERT_NE(deer.back(), nullptr);
        }
    }

    // A client's hunter and its copy on the deciding side, new (each refusal is
    // logged once for a hunter).
    void NewHunters() {
        client = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
        copy = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2"});
        ASSERT_NE(copy, nullptr);
    }
    // What the client's hunter posts reaches the copy as one arrival (its status
    // too, so the copy stands where the client's hunter stands).
    void Send(const std::function<void()>& post) {
        match->authority = 0;
        match->peerId = kClientPeer;
        post();
        client->FillStatus();
        match->peerId = -1;
        match->authority = 1;
        Relay(*client, *copy);
        client->ClearEvents();
    }
    void Reload(int count) {
        client->Messages().PostItemRecord(EventStatusRecord::kReload, 0, count);
    }
    // A shot and its heart hit on the next deer, at the distance it stands.
    void Shot(int count) {
        client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, count);
        if (count > 0)
            PostShotGoesOff(*client);
        CTestAnimal* target = deer[static_cast<size_t>(m_next++) % deer.size()];
        const vec3 at = target->GetBody()->GetPosition();
        client->Messages().PostHit(target->GetRef(), 0, 60.0f, 1, at, vec3(0.0f, 0.0f, 1.0f), 3, 0);
    }
    // The client loads its empty rifle; the copy's rifle loads at its own pace.
    void Load() {
        Send([&] { Reload(0); });
        Step(3 * kFps);
    }
    size_t Hits() const {
        size_t n = 0;
        for (const CTestAnimal* d : deer) n += d->hits.size();
        return n;
    }
    long Logged(const std::string& line) const {
        const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
        return std::count(lines.begin(), lines.end(), line);
    }
    CHunterItem* CopysRifle() const { return copy->Inventory().GetItem(0); }

    CHunterAgent* client = nullptr;
    CHunterAgent* copy = nullptr;
    std::vector<CTestAnimal*> deer;

private:
    int m_next = 0;
};

// One arrival of 16 reloads, shots and heart hits: an unloaded rifle fires none of
// them whatever counts they carry; a loaded one fires no more than its magazine
// holds (5), as fast as its copy fires, and the rest is dropped; reloading from
// empty each time, the copy's reloads take their time and fewer still come.
TEST_F(HunterShotPace, AFloodOfShotsFiresNoMoreThanTheMagazineHolds) {
    const struct {
        const char* what;
        bool loaded;
        int reloadCount;       // what each reload record says the rifle held
        size_t most;           // hits at most
        long noRound, faster;  // -1: either may name the rest
    } cases[] = {
        {"an unloaded rifle", false, 5, 0, 1, 0},
        {"a loaded rifle", true, 5, 5, -1, -1},
        {"reloads from empty", true, 0, 2, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHunters();
        log_lines::Clear(*services->log);
        for (CTestAnimal* d : deer) d->hits.clear();
        if (c.loaded)
            Load();
        const size_t before = Hits();
        Send([&] {
            for (int i = 0; i < 16; ++i) {
                Reload(c.reloadCount);
                Shot(5);
            }
        });
        Step(8 * kFps);
        EXPECT_LE(Hits() - before, c.most);
        if (c.loaded && c.reloadCount > 0) {
            EXPECT_EQ(Hits() - before, c.most) << "every round the rifle held";
        }
        if (c.loaded) {
            EXPECT_GE(Hits() - before, 1u) << "the first shot of a loaded rifle counts";
        }
        if (c.noRound < 0) {
            EXPECT_GE(Logged(kNoRound) + Logged(kFaster), 1);
        } else {
            EXPECT_EQ(Logged(kNoRound), c.noRound);
            EXPECT_EQ(Logged(kFaster), c.faster);
        }
        EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 0u);
        // Whatever came before, the rifle's next shot from empty counts again.
        Step(2 * kFps);
        Load();
        const size_t after = Hits();
        Send([&] { Shot(5); });
        Step(kFps);
        EXPECT_EQ(Hits(), after + 1);
        Step(kFps);
    }
}

// Shots at the rifle's own pace all count, one that comes a little early (the
// network brought it sooner than the one before) waits until the copy has fired
// the shot before it, and the sixth shot of a five-round magazine is refused while
// an empty rifle's click is not.
TEST_F(HunterShotPace, ShotsAtTheRiflesPaceCountAndOneThatComesEarlyWaits) {
    Load();
    Send([&] { Shot(5); });
    Step(1);
    EXPECT_EQ(Hits(), 1u);
    Step(kFps / 5);  // 0.2 s: the copy's rifle is still firing
    ASSERT_TRUE(CopysRifle()->IsInUse());
    Send([&] { Shot(4); });
    Step(1);
    EXPECT_EQ(Hits(), 1u) << "the second shot waits for the rifle";
    EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 3u) << "the shot, its going off and its hit";
    Step(kFps);
    EXPECT_EQ(Hits(), 2u);
    for (int count = 3; count >= 1; --count) {
        Send([&] { Shot(count); });
        Step(kFps);
    }
    EXPECT_EQ(Hits(), 5u);
    EXPECT_EQ(Logged(kFaster), 0);
    EXPECT_EQ(Logged(kNoRound), 0);
    Send([&] { Shot(1); });  // a round the host does not count
    Step(kFps);
    EXPECT_EQ(Hits(), 5u);
    EXPECT_EQ(Logged(kNoRound), 1);
    EXPECT_EQ(Logged("*** Refused a hit without a shot from \"Hunter One\"."), 1);
    Send([&] { client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, 0); });
    Step(kFps);
    EXPECT_EQ(Logged(kNoRound), 1) << "an empty rifle's click is no refusal";
}

// What the deciding side passes on of the client's hunter is what it took, when it
// took it and in that order: a shot that waits for the rifle is passed on once the
// copy fires it, before any record that came while it waited (a mark the client
// sends every frame meanwhile).
TEST_F(HunterShotPace, AShotThatWaitedIsPassedOnWhenTakenAndInOrder) {
    std::vector<int> passedOn;
    afterMessages = [&](CAgent& agent) {
        if (&agent != copy)
            return;
        for (int i = 0; i < agent.GetEventCount(); ++i)
            if (agent.IsEventForPeer(nullptr, *agent.GetEvent(i)))
                passedOn.push_back(static_cast<const EventStatusRecord*>(agent.GetEvent(i))->Kind);
    };
    auto mark = [&] {
        auto record = client->Messages().NewRecord(EventStatusRecord::kItemOperation);
        client->Messages().Post(std::move(record));  // names no item: it does nothing
    };
    Load();
    Send([&] { Shot(5); });
    Step(1);
    Step(kFps / 5);  // the copy's rifle is still firing
    ASSERT_TRUE(CopysRifle()->IsInUse());
    passedOn.clear();
    Send([&] { Shot(4); });
    for (int frame = 0; frame < kFps && Hits() < 2; ++frame) {
        Send(mark);
        Step(1);
    }
    ASSERT_EQ(Hits(), 2u);
    Step(2);
    const std::vector<int> taken = {EventStatusRecord::kFire, EventStatusRecord::kProjectile,
                                    EventStatusRecord::kHit};
    ASSERT_GE(passedOn.size(), 4u);
    EXPECT_EQ(std::vector<int>(passedOn.begin(), passedOn.begin() + 3), taken)
        << "the shot first, then the marks that came while it waited";
    EXPECT_EQ(std::count(passedOn.begin(), passedOn.end(), EventStatusRecord::kFire), 1);
}

// A shot of the rifle in hand reaches the deciding side with a status that already
// has the hunter's hands empty (he lowered the rifle right after firing): the
// copy's rifle is still on its way down, so the shot sent while it was up counts;
// once it is down, a shot of it waits for the rifle to come up again, and is
// dropped when it never does.
TEST_F(HunterShotPace, AShotOfTheItemJustLoweredCountsOneOfAnItemPutAwayDoesNot) {
    Load();
    client->Inventory().GetCurrentItem()->AimIn();
    Step(kFps);
    Send([] {});
    Step(kFps);
    ASSERT_TRUE(CopysRifle()->IsFullyAimed()) << "the copy aims as the client's status says";
    Send([&] {
        Shot(5);
        client->Inventory().SetCurrentIndex(-1);
    });
    Step(1);
    EXPECT_EQ(Hits(), 1u);
    Send([] {});     // his statuses go on saying his hands are empty
    Step(2 * kFps);  // the copy's rifle fires its shot, then goes down
    ASSERT_TRUE(CopysRifle()->IsIdle());
    Send([&] { Shot(4); });
    Step(6 * kFps);
    EXPECT_EQ(Hits(), 1u);
    EXPECT_EQ(Logged("*** Refused a use of an item not in the hunter's hands from \"Hunter One\"."),
              1);
}

// A shot waits for a status of his sent at or after it (his hands, his seat and
// the statuses around its start), and every later record and status of his waits
// behind it. When his status before it came just before it, it goes on with what
// is known after a second of this side's time at most, so a link that drops a few
// datagrams holds his game back no longer: that status holds its start close.
// After a silence of his it waits for a status after it, which alone can show
// where he was, until no status sent by then is still coming. His status before
// comes stamped in his update 10, then (in some cases) he is silent for three
// seconds; his fire and projectile records come stamped in his update 11; a case
// sends his status of update 12 after so many frames, or never.
TEST_F(HunterShotPace, AShotWaitsForHisStatusAfterItAsLongAsHeWasSilentBefore) {
    constexpr int kUnseen = static_cast<int>(CHunterShotPace::kMostUnseenWait) * kFps;
    const struct {
        const char* what;
        int silentFrames;       // between his status before and the shot
        int statusAfterFrames;  // -1: lost
        int takenAfterFrames;   // the shot and its hit are taken after more frames than
        int takenByFrames;      // and within
    } cases[] = {
        {"his status after it comes next frame", 0, 1, 0, 2},
        {"his status after it comes half a second later", 0, kFps / 2, kFps / 2 - 1,
         kFps / 2 + 1},
        {"his statuses after it are lost", 0, -1, kFps, kFps + kFps / 10},
        {"silent 3 s before it, his status after it comes 2 s later", 3 * kFps, 2 * kFps,
         2 * kFps - 1, 2 * kFps + 1},
        {"silent 3 s before it, his statuses after it are lost", 3 * kFps, -1, kUnseen,
         kUnseen + kFps / 10},
    };
    auto stamp = [](uint32_t sequence, int frames) {
        CTransmissionStamp sent;
        sent.sequence = sequence;
        sent.sentMs = 10000 + static_cast<uint32_t>(frames * 1000 / kFps);
        return sent;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHunters();
        for (CTestAnimal* d : deer) d->hits.clear();
        Load();
        match->authority = 1;
        client->FillStatus();
        std::vector<std::unique_ptr<CAgentEvent>> none;
        const CTransmissionStamp before = stamp(10, 0);
        Relay(*client, *copy, &none, &before);
        Step(1 + c.silentFrames);
        match->authority = 0;
        match->peerId = kClientPeer;
        Shot(5);
        match->peerId = -1;
        match->authority = 1;
        RelayRecords(*client, *copy, stamp(11, 1 + c.silentFrames));
        client->ClearEvents();
        int frame = 0;
        for (; frame <= c.takenByFrames + kFps && Hits() == 0; ++frame) {
            if (frame == c.statusAfterFrames) {
                client->FillStatus();
                const CTransmissionStamp after = stamp(12, 1 + c.silentFrames + frame);
                Relay(*client, *copy, &none, &after);
            }
            Step(1);
        }
        EXPECT_EQ(Hits(), 1u);
        EXPECT_LE(frame, c.takenByFrames);
        EXPECT_GT(frame, c.takenAfterFrames);
        EXPECT_EQ(copy->Messages().Pace().GetHeldCount(), 0u);
    }
}
