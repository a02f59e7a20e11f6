// Where a client's shot may start, between real programs: a host (a dedicated
// server; a listening host with its player in the game) whose whitetails stand
// still, an honest client that joins and enters the game, and beside them three
// clients made of the engine's own network client, each with a loaded rifle 150 m
// or 100 m from a deer:
// - "Victor" sends his status, and a tenth of a second later his transport's clock
//   jumps 25 s ahead: his shot goes off 35 m ahead of where he stands with a heart
//   hit, and his statuses then say he went there (the host's copy follows them as
//   far as his speed allows): his clock alone would give him the time to;
// - "Sybil" sends her statuses for a second, then none for 20 s, then her shot from
//   30 m short of the deer (70 m from where she stands) with a heart hit, and two
//   seconds later her statuses again where she stands;
// - "Hal" runs on the spot: his statuses come every tenth of a second for 14 s
//   while his transport's clock stands still (the host reads them as held back
//   ever longer), then his shot stamped 7 s on from 55 m short of the deer (45 m
//   from where he stands) with a heart hit, and at once his statuses again where
//   he stands, stamped 14 s on.
// Each is refused ("a shot from where the hunter was not") and the deer lives: no
// clock of theirs and no silence buys a start they could not have reached.
// Then Sybil fires from where she stands, and the deer dies. The honest client
// stays connected and nothing of his is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterInitData.h"
#include "support/TransportClock.h"
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace {

using crafted_hunter::CraftedClient;
using scenario::Shows;

size_t ShotStartStoryDeaths(const std::vector<std::string>& lines) {
    static const std::regex died(R"(\[trace\] Whitetail_\w+\(\d+\) died at .*)");
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return std::regex_match(l, died);
    }));
}

// A crafted shooter of the story: her client, where she stands and where her
// shot starts.
struct StartShooter {
    std::string name;
    CraftedClient client;
    vec3 stand;
    vec3 start;  // where her forged shot starts, on her way to the deer
    uint16_t flags = 0;  // of her statuses
};

void PlayShotStarts(bool dedicated) {
    crafted_hunter::HostAndHonestClient play;
    ASSERT_TRUE(play.Starts(dedicated, [](TempBase& base) {
        crafted_hunter::OneWhitetailGroupAndNoPond(base);
        network_play::StillWhitetails(base);
    }));
    CGameProcess& h = *play.host.game;
    CGameProcess& c = *play.honest.game;
    StartShooter shooters[3];
    shooters[0].name = "Victor";
    shooters[1].name = "Sybil";
    shooters[2].name = "Hal";
    shooters[2].flags = 0x10;  // running
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return play.PumpsUntil(
            {&shooters[0].client, &shooters[1].client, &shooters[2].client}, done);
    };
    auto hostHas = [&](const std::string& line) { return play.HostHas(line); };
    auto about = [&] { return crafted_hunter::RefusalsPlacesAndDeaths(h); };
    CObjectRef deer;
    vec3 deerAt;
    StartShooter& victor = shooters[0];
    StartShooter& sybil = shooters[1];
    StartShooter& hal = shooters[2];
    // Victor joins first, Sybil once his clock has jumped (the clock is this
    // program's, so each of her stamps comes from the one clock).
    auto enters = [&](StartShooter& s, float fromDeer, float startFromDeer) {
        if (!s.client.Join(play.address, s.name, h))
            return ::testing::AssertionFailure() << s.name << " was not let in\n" << h.Report();
        if (!deer.IsValid() && !pumpUntil([&] { return s.client.SeesDeer(&deer, &deerAt); }))
            return ::testing::AssertionFailure() << "no deer\n" << h.Report();
        // Towards the corner farthest from the deer of a square 110 m from the
        // level's middle each way (its walls are 128 m off): 155 m away at least,
        // so `fromDeer` metres that way lie well within the walls.
        const vec3 corner(deerAt.x > 0.0f ? -1100.0f : 1100.0f, 0.0f,
                          deerAt.z > 0.0f ? -1100.0f : 1100.0f);
        vec3 away = corner - deerAt;
        away.y = 0.0f;
        away = away * (1.0f / std::max(Vec3Length(away), 1.0f));
        s.stand = deerAt + away * (fromDeer * 10.0f);
        s.start = deerAt + away * (startFromDeer * 10.0f);
        CHunterInitData data =
            s.client.HunterAt(s.stand.x, s.stand.z, crafted_hunter::HeadingOver(deerAt - s.stand));
        data.Items = {{"BoltRifle2", 0}};
        s.client.Announce({s.client.Player(s.name), s.client.Hunter(1, data)});
        if (!pumpUntil(
                [&] { return hostHas(">>> Player \"" + s.name + "\" has entered the game."); }))
            return ::testing::AssertionFailure() << s.name << " did not enter\n" << h.Report();
        return ::testing::AssertionSuccess();
    };
    // A shooter's status at `at` (where the shooter stands unless given), facing the
    // deer, the rifle in hand, every tenth of a second for `ms` milliseconds, or
    // until `done`.
    auto statusesFor = [&](StartShooter& s, int ms, const std::function<bool()>& done = {},
                           const vec3* at = nullptr) {
        const vec3 place = at ? *at : s.stand;
        const auto from = std::chrono::steady_clock::now();
        auto next = from;
        return pumpUntil([&] {
            const auto now = std::chrono::steady_clock::now();
            if (now >= next) {
                s.client.SendStatus(
                    1, network_play::HunterStatus(place.x, deerAt.y, place.z,
                                                  crafted_hunter::HeadingOver(deerAt - place),
                                                  0.0f, s.flags));
                next += std::chrono::milliseconds(100);
            }
            return (done && done()) || now - from > std::chrono::milliseconds(ms);
        });
    };
    auto pumpFor = [&](std::chrono::milliseconds wait) {
        const auto from = std::chrono::steady_clock::now();
        pumpUntil([&] { return std::chrono::steady_clock::now() - from > wait; });
    };
    // A shooter loads the rifle, and the statuses say it is in hand.
    auto loads = [&](StartShooter& s) {
        EventStatusRecord reload = s.client.Record(EventStatusRecord::kReload);
        reload.HandIndex = 0;
        s.client.SendRecords(1, {reload});
        return statusesFor(s, 3000);
    };
    // A shooter's shot from `start` at the deer, and its heart hit.
    auto shotFrom = [&](StartShooter& s, const vec3& start) {
        EventStatusRecord fire = s.client.Record(EventStatusRecord::kFire);
        fire.HandIndex = 0;
        fire.Count = 1;
        EventStatusRecord hit = s.client.Record(EventStatusRecord::kHit);
        hit.Target = deer;
        hit.ItemIndex = 0;
        hit.HitValue = Vec3Length(deerAt - start) / 10.0f;
        hit.HitPart = 3;
        hit.Vector1 = deerAt;
        hit.Vector2 = (deerAt - start) * (1.0f / std::max(Vec3Length(deerAt - start), 1.0f));
        return std::vector<EventStatusRecord>{
            fire, crafted_hunter::ShotGoesOff(s.client, 0, start, deerAt), hit};
    };
    const std::string refused = "*** Refused a shot from where the hunter was not from \"";
    // After a shooter's shot, the statuses at `at` until the host refuses it or the
    // deer dies.
    auto judged = [&](StartShooter& s, const vec3& at) {
        statusesFor(
            s, 20000,
            [&] {
                return hostHas(refused + s.name + "\".") || ShotStartStoryDeaths(h.LogLines()) > 0;
            },
            &at);
        EXPECT_TRUE(hostHas(refused + s.name + "\".")) << about() << h.Report();
        EXPECT_EQ(ShotStartStoryDeaths(h.LogLines()), 0u) << about();
    };

    // Victor: his clock 25 s ahead a tenth of a second after his status, and his
    // statuses then where his shot started.
    ASSERT_TRUE(enters(victor, 150.0f, 115.0f));
    ASSERT_TRUE(loads(victor)) << about() << h.Report();
    ASSERT_TRUE(statusesFor(victor, 1000));
    victor.client.SendStatus(
        1, network_play::HunterStatus(victor.stand.x, deerAt.y, victor.stand.z,
                                      crafted_hunter::HeadingOver(deerAt - victor.stand)));
    pumpFor(std::chrono::milliseconds(100));
    {
        CHeldTransportClock held;
        held.Step(25000);
    }
    victor.client.SendRecords(1, shotFrom(victor, victor.start));
    judged(victor, victor.start);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Sybil: a second of statuses, 20 s of none, her shot, and her statuses again.
    ASSERT_TRUE(enters(sybil, 100.0f, 30.0f));
    ASSERT_TRUE(loads(sybil)) << about() << h.Report();
    ASSERT_TRUE(statusesFor(sybil, 1000));
    pumpFor(std::chrono::seconds(20));
    sybil.client.SendRecords(1, shotFrom(sybil, sybil.start));
    pumpFor(std::chrono::seconds(2));
    judged(sybil, sybil.stand);
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Hal: 14 s of statuses on a clock that stands still, his shot stamped halfway,
    // his statuses again stamped at the end.
    ASSERT_TRUE(enters(hal, 100.0f, 55.0f));
    ASSERT_TRUE(loads(hal)) << about() << h.Report();
    ASSERT_TRUE(statusesFor(hal, 1000));
    {
        CHeldTransportClock held;
        ASSERT_TRUE(statusesFor(hal, 14000));
        pumpFor(std::chrono::milliseconds(100));
        held.Step(7000);
        hal.client.SendRecords(1, shotFrom(hal, hal.start));
        pumpFor(std::chrono::milliseconds(100));  // sent in an update of its own
        held.Step(7000);
        judged(hal, hal.stand);
    }
    ASSERT_FALSE(::testing::Test::HasFailure());

    // From where she stands, her shot kills.
    ASSERT_TRUE(statusesFor(sybil, 1000));
    sybil.client.SendRecords(1, shotFrom(sybil, sybil.stand));
    ASSERT_TRUE(statusesFor(sybil, 20000, [&] { return ShotStartStoryDeaths(h.LogLines()) > 0; }));
    EXPECT_EQ(ShotStartStoryDeaths(h.LogLines()), 1u) << about();

    // The honest client plays on, and nothing of his was refused.
    c.WriteLine("still hunting");
    ASSERT_TRUE(Shows(h, {play.honestName + ": still hunting"}, &play.screen,
                      scenario::HostLines(dedicated)));
    for (const std::string& line : h.LogLines())
        if (line.rfind("*** Refused", 0) == 0)
            EXPECT_EQ(line.find(" from \"" + play.honestName + "\"."), std::string::npos) << line;
    scenario::ExpectNoLineHolding({&h, &c}, {"BadPacket", "Match has ended"});
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h, dedicated ? "QUIT" : "/Quit"));
}

TEST(ShotStartScenario, ADedicatedServerTakesNoShotFromWhereAClockOrASilenceAlonePutsHim) {
    QR_STORY_IN_RELEASE_ONLY(
        "the hunter timeline's table judges the same clocks and silences under the sanitizers, "
        "and the honest-and-crafted story sends a sanitized dedicated server the same records");
    PlayShotStarts(true);
}

TEST(ShotStartScenario, AListeningHostTakesNoShotFromWhereAClockOrASilenceAlonePutsHim) {
    QR_STORY_IN_RELEASE_ONLY(
        "the dedicated server's story plays the same records through the same host checks under "
        "the sanitizers");
    PlayShotStarts(false);
}

}  // namespace
