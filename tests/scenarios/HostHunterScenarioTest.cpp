// A host judges a client's hunter as a player's copy judges him, on a dedicated
// server and on a listening host alike, between real programs: the host's data
// lacks the tripod stand (Tripod1) that ships with the game, and both hunt one
// group of whitetails. An honest client, whose data has the stand, joins and enters
// the game: the host takes his hunter without the stand (naming it once). Beside him
// clients made of the engine's own network client join in turn:
// - "Gifted" makes a hunter whose eight skills are whole, with 100 free points
//   (800 points; a player's copy holds at most 200): the host refuses him and drops
//   her, as each player's copy would refuse him;
// - "Twice" makes a second hunter while her first stands: refused, and dropped;
// - "Again" removes her hunter and makes another 80 m away: he starts where the
//   host last had the first (without a status of his own, where he starts is the
//   host's doing alone), and the honest client sees him there;
// - "Eve" plays as an honest client whose data has the stand too: her hunter lists
//   the stand before her rifle, with the state records a player's copy writes. The
//   host takes him without the stand, and her honest shot kills a deer on the host,
//   whose trophy counts there (once: one hunter a player).
// Through it all the honest client stays connected and sees the game: no bad
// packet, no end of the match, Eve's trophy in his log, his chat line on the host.
// In the host's next game he enters again, as a player's copy does in each game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace {

using crafted_hunter::CraftedClient;
using crafted_hunter::HasLineStarting;
using crafted_hunter::LinesEqualTo;
using scenario::From;
using scenario::Shows;

// The story on a dedicated server or a listening host (whose player "Player" enters
// first, so the honest client plays as "Player(1)").
void PlayHostJudgesClientHunters(bool dedicated) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program host;
    crafted_hunter::OneWhitetailGroupAndNoPond(host.base);
    crafted_hunter::WithoutShippedItem(host.base, "Tripod1");
    std::vector<std::string> options = scenario::HostOptions(port);
    if (dedicated)
        options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& h = host.Start(options);
    size_t screen = 0;
    if (dedicated) {
        ASSERT_TRUE(Shows(h, {">>> Multi-player match started - dedicated server."}, &screen,
                          From::Screen));
    } else {
        ASSERT_TRUE(scenario::HostsAndEnters(h));
    }
    auto hostLog = [&] { return h.LogLines(); };
    auto refused = [&](const std::string& what, int id) {
        return LinesEqualTo(hostLog(),
                            "*** Refused " + what + " from peer #" + std::to_string(id) + ".");
    };

    // The honest client: his hunter carries the stand, which the host does not know.
    scenario::Program honest;
    crafted_hunter::OneWhitetailGroupAndNoPond(honest.base);
    CGameProcess& c = honest.Start({"-Connect:" + address});
    size_t clientAt = 0, hostAt = 0;
    const std::string honestName = dedicated ? "Player" : "Player(1)";
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt, honestName));
    EXPECT_TRUE(HasLineStarting(
        hostLog(), "*** Refused an item this host does not know (\"Tripod1\") from peer #"));

    auto pumpUntil = [&](CraftedClient& m, const std::function<bool()>& done) {
        return WaitUntil([&] {
                   m.Pump();
                   return done() || h.HasEnded() || c.HasEnded();
               }) &&
               done();
    };
    auto hostShows = [&](CraftedClient& m, const std::string& line) {
        return pumpUntil(m, [&] { return LinesEqualTo(hostLog(), line) > 0; });
    };

    // Gifted: 800 points of skill.
    CraftedClient gifted;
    ASSERT_TRUE(gifted.Join(address, "Gifted", h)) << h.Report();
    CHunterInitData giftedHunter = gifted.HunterAt(0.0f, 150.0f);
    giftedHunter.Skills.skills.fill(1.0f);
    giftedHunter.Skills.points = 100;
    gifted.Announce({gifted.Player("Gifted"), gifted.Hunter(1, giftedHunter)});
    ASSERT_TRUE(
        hostShows(gifted, "*** Hunter initialization was rejected from player \"Gifted\"!!!"))
        << h.Report();

    // Twice: a second hunter while her first stands.
    CraftedClient twice;
    ASSERT_TRUE(twice.Join(address, "Twice", h)) << h.Report();
    twice.Announce({twice.Player("Twice"), twice.Hunter(1, twice.HunterAt(0.0f, 150.0f))});
    ASSERT_TRUE(hostShows(twice, ">>> Player \"Twice\" has entered the game.")) << h.Report();
    twice.Announce({twice.Hunter(2, twice.HunterAt(0.0f, 950.0f))});
    ASSERT_TRUE(pumpUntil(twice, [&] {
        return refused("a second hunter of one player", twice.id);
    })) << h.Report();

    // Again: her hunter removed and made again 80 m away, without a status.
    CraftedClient again;
    ASSERT_TRUE(again.Join(address, "Again", h)) << h.Report();
    const vec3 first(-200.0f, 0.0f, 300.0f);
    again.Announce({again.Player("Again"), again.Hunter(1, again.HunterAt(first.x, first.z))});
    vec3 stood;
    ASSERT_TRUE(pumpUntil(again, [&] {
        return crafted_hunter::TracedHunterPlace(hostLog(), {again.id, 1}, false, &stood);
    })) << h.Report();
    again.Announce(
        {again.Removal(1), again.Hunter(2, again.HunterAt(first.x, first.z + 800.0f), false)});
    vec3 started, seen;
    ASSERT_TRUE(pumpUntil(again, [&] {
        return crafted_hunter::TracedHunterPlace(hostLog(), {again.id, 2}, false, &started) &&
               crafted_hunter::TracedHunterPlace(c.LogLines(), {again.id, 2}, false, &seen);
    })) << h.Report();
    EXPECT_LT(Vec3Length(started - stood), 10.0f) << "a metre of the trace's rounding at most";
    EXPECT_LT(Vec3Length(seen - stood), 10.0f);
    EXPECT_EQ(refused("a new hunter away from where the last one left", again.id), 1u);

    // Eve: the stand, her rifle and her food, and the records a player's copy writes
    // of the stand and the food; 100 m from a deer, facing it.
    CraftedClient eve;
    ASSERT_TRUE(eve.Join(address, "Eve", h)) << h.Report();
    CObjectRef deer;
    vec3 deerAt;
    ASSERT_TRUE(pumpUntil(eve, [&] { return eve.SeesDeer(&deer, &deerAt); })) << h.Report();
    vec3 away(-deerAt.x, 0.0f, -deerAt.z);
    away = away * (1000.0f / std::max(Vec3Length(away), 1.0f));
    const vec3 stand = deerAt + away;
    CHunterInitData eveHunter =
        eve.HunterAt(stand.x, stand.z, crafted_hunter::HeadingOver(deerAt - stand));
    eveHunter.Items = {{"Tripod1", 0}, {"BoltRifle2", 0}, {"DeerFood", 0}};
    eveHunter.ItemStates.emplace_back(kItemTripod, CreateItemStateRecord(kItemTripod));
    eveHunter.ItemStates.emplace_back(kItemFood, CreateItemStateRecord(kItemFood));
    eve.Announce({eve.Player("Eve"), eve.Hunter(1, eveHunter)});
    ASSERT_TRUE(hostShows(eve, ">>> Player \"Eve\" has entered the game.")) << h.Report();
    EXPECT_EQ(refused("an item this host does not know (\"Tripod1\")", eve.id), 1u);
    // Her rifle is the second of her lists (the stand counts in her hand list).
    EventStatusRecord reload = eve.Record(EventStatusRecord::kReload);
    reload.HandIndex = 1;
    eve.SendRecords(1, {reload});
    const std::string trophy = "*** Trophy of \"Eve\": Whitetail";
    ASSERT_TRUE(crafted_hunter::ShootDeerHonestly(eve, 1, {1, 1}, deer, stand, h, trophy))
        << h.Report();

    // The honest client saw it all and plays on.
    ASSERT_TRUE(pumpUntil(eve, [&] { return HasLineStarting(c.LogLines(), trophy); }))
        << c.Report();
    c.WriteLine("still hunting");
    ASSERT_TRUE(
        Shows(h, {honestName + ": still hunting"}, &screen, dedicated ? From::Screen : From::Log));
    const std::string honestEntered = ">>> Player \"" + honestName + "\" has entered the game.";
    EXPECT_EQ(LinesEqualTo(hostLog(), honestEntered), 1u);

    // The next game: the host takes the last game's hunters away, and the honest
    // client enters again (his new hunter is no second one, and starts where he
    // picks).
    h.WriteLine("/FinishGame");
    h.WriteLine("/InitGame");
    ASSERT_TRUE(
        Shows(c, {"*** Getting tree density information from level \"Kansas\"..."}, &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(c, {">>> Entered the game."}, &clientAt));
    ASSERT_TRUE(pumpUntil(eve, [&] { return LinesEqualTo(hostLog(), honestEntered) == 2; }))
        << h.Report();
    const std::vector<std::string> log = hostLog();
    // The honest client's horse stood beside his hunter as he entered, twice.
    EXPECT_FALSE(HasLineStarting(log, "*** Refused an item placed or in use as its hunter enters"));
    size_t trophies = 0;
    for (const std::string& line : log) trophies += line.rfind("*** Trophy of ", 0) == 0;
    EXPECT_EQ(trophies, 1u) << "Eve's alone";
    for (const std::string& line : c.LogLines()) {
        EXPECT_EQ(line.find("BadPacket"), std::string::npos) << line;
        EXPECT_EQ(line.find("Match has ended"), std::string::npos) << line;
        EXPECT_EQ(line.find("Hunter initialization was rejected"), std::string::npos) << line;
    }
    EXPECT_FALSE(c.HasEnded());
    EXPECT_TRUE(scenario::QuitsNormally(c));
    if (dedicated) {
        h.WriteLine("QUIT");
        EXPECT_TRUE(h.WaitForExit().ExitedWith(0)) << h.Report();
    } else {
        EXPECT_TRUE(scenario::QuitsNormally(h));
    }
}

TEST(HostHunterScenario, ADedicatedServerJudgesAClientsHunterAsAPlayersCopyDoes) {
    PlayHostJudgesClientHunters(true);
}

TEST(HostHunterScenario, AListeningHostJudgesAClientsHunterAsAPlayersCopyDoes) {
    PlayHostJudgesClientHunters(false);
}

}  // namespace
