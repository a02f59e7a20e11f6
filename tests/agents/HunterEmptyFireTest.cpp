// A hunter fires past his last round. A client's hunter (peer 3) fires the sample
// rifle's five rounds and then an empty rifle: as his own copy counts it (0), and as
// a peer's record may count it (below 0, which travels as 0xFF). On the copy that
// decides (the host's) and on one that mirrors him (another client's), each empty
// fire only clicks: no round is used, no shot is heard, nothing is refused and no
// error is logged. The client's hunter and the copy stand at (0, 100) facing +z.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "tests/agents/HunterFixture.h"

class HunterEmptyFire : public HunterFixture {
protected:
    static constexpr int32_t kEmptyFirePeer = 3;

    void SetUp() override {
        HunterFixture::SetUp();
        match->realItems = 1;
    }

    // What the client's hunter posts reaches the copy as one arrival, with his
    // status; the copy decides (authority) or mirrors.
    void Send(const std::function<void()>& post) {
        match->authority = 0;
        match->peerId = kEmptyFirePeer;
        post();
        client->FillStatus();
        match->peerId = -1;
        match->authority = deciding ? 1 : 0;
        Relay(*client, *copy);
        client->ClearEvents();
    }
    void Fire(int count) {
        Send([&] {
            client->Messages().PostItemRecord(EventStatusRecord::kFire, 0, count);
            if (count > 0)
                PostShotGoesOff(*client);
        });
        Step(kFps);
    }
    long SoundsNamed(const std::string& part) const {
        const std::vector<std::string> played = PlayedSounds();
        return std::count_if(played.begin(), played.end(), [&](const std::string& name) {
            return name.find(part) != std::string::npos;
        });
    }
    long Refusals() const {
        const std::vector<std::string> lines = log_lines::AtLevel(*services->log, 'N');
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("*** Refused ", 0) == 0;
        });
    }

    bool deciding = true;
    CHunterAgent* client = nullptr;
    CHunterAgent* copy = nullptr;
};

TEST_F(HunterEmptyFire, AnEmptyRiflesFireOnlyClicksOnTheDecidingCopyAndOnAMirror) {
    for (bool decides : {true, false}) {
        SCOPED_TRACE(decides ? "the deciding copy" : "a mirroring copy");
        deciding = decides;
        client = AddHunter(kFlatX, 100.0f, 0.0f, 1, {"BoltRifle2"});
        copy = AddHunter(kFlatX, 100.0f, 0.0f, 0, {"BoltRifle2"});
        ASSERT_NE(copy, nullptr);
        CHunterItem* rifle = copy->Inventory().GetItem(0);
        ASSERT_NE(rifle, nullptr);
        Send([&] { client->Messages().PostItemRecord(EventStatusRecord::kReload, 0, 0); });
        Step(3 * kFps);
        ASSERT_EQ(rifle->GetBulletCount(), 5);
        const long shots = SoundsNamed("Fire");
        for (int count = 5; count >= 1; --count) Fire(count);
        EXPECT_EQ(rifle->GetBulletCount(), 0);
        EXPECT_EQ(SoundsNamed("Fire"), shots + 5) << "every round a shot";

        const long clicks = SoundsNamed("Dry.wav");
        for (int count : {0, -1}) {
            SCOPED_TRACE(count);
            Fire(count);
            EXPECT_EQ(rifle->GetBulletCount(), 0);
            EXPECT_EQ(SoundsNamed("Fire"), shots + 5) << "no shot heard";
        }
        EXPECT_EQ(SoundsNamed("Dry.wav"), clicks + 2) << "each empty fire clicks";
        EXPECT_EQ(Refusals(), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}
