// A host judges a client's hunter as a player's copy judges him, on a dedicated
// server and on a listening host alike, between real programs: the host's data
// lacks the tripod stand (Tripod1) that ships with the game, and both hunt one
// group of whitetails that stand still (a deer dies where it stood, 100 m from the
// hunter who shoots it, however slow the machine). An honest client, whose data
// has the stand, joins and enters the game: the host takes his hunter without the
// stand (naming it once). Beside him clients made of the engine's own network
// client join in turn:
// - "Gifted" makes a hunter whose eight skills are whole, with 100 free points
//   (800 points; a player's copy holds at most 200): the host refuses him and drops
//   her, as each player's copy would refuse him;
// - "Twice" makes a second hunter while her first stands: refused, and dropped;
// - "Eve" plays as an honest client whose data has the stand too: her hunter lists
//   the stand before her rifle, with the state records a player's copy writes. The
//   host takes him without the stand, and her honest shot kills a deer on the
//   host. She then removes and makes her hunter again, over and over in one
//   message, each time nearer the dead deer, and claims its trophy: one hunter
//   made again and again, he goes no farther than one hunter's store of way, and
//   the trophy is refused from afar; she runs up to the deer and it counts there
//   (once: one hunter a player);
// - "Again" removes her hunter and makes another 80 m away: he starts where the
//   host last had the first (without a status of his own, where he starts is the
//   host's doing alone), and the honest client sees him there. She makes him again
//   twelve times 0.3 s apart, each time asking for a place 32 m from the last:
//   his way on the host is no longer than that of one hunter who ran the while.
//   Then her player leaves as her hunter shoots people: the host removes the
//   hunter with the player (Eve hears of both) and kicks nobody; a player of hers
//   made again in the game, with a hunter 80 m away, goes on where the last one
//   left. She removes him before the game ends, and in the next game her new
//   hunter starts afresh where she asks.
// Through it all the honest client stays connected and sees the game: no bad
// packet, no end of the match, Eve's trophy in his log, his chat line on the host.
// In the host's next game he enters again, as a player's copy does in each game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterItem.h"
#include "agents/HunterMessages.h"
#include "agents/HunterSpeedScreen.h"
#include "agents/HunterTrophyClaims.h"
#include "agents/HunterTuning.h"
#include "agents/ItemStateRecord.h"
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace {

using crafted_hunter::CraftedClient;
using crafted_hunter::HasLineStarting;
using crafted_hunter::LinesEqualTo;
using network_play::Bytes;
using scenario::From;
using scenario::Shows;

// The fastest an honest hunter's copy goes on a host (world units a second): his run
// of 14 km/h (the sample hunter's) with the most his Hardiness gives, as the host's
// speed screen lets it through, and the way its store lets him go at once.
constexpr float kHonestTop =
    14.0f * 1.25f * CHunterTuning::kSpeedFactor *
        (CHunterSpeedScreen::kSpeedFactor + CHunterSpeedScreen::kSpeedShare) +
    CHunterSpeedScreen::kSpeedSlack;
constexpr float kHonestStore =
    kHonestTop * CHunterSpeedScreen::kStoreSeconds + CHunterSpeedScreen::kMostJump;

// The way across the ground of a client's hunters from hunter `from` on, by the
// host's trace lines in order (one after every 2 m, and each hunter's first).
float TracedWay(const std::vector<std::string>& lines, int client, int from) {
    const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(client) +
                           "\\.([0-9]+)\\) \"[^\"]*\" at (-?[0-9.]+), (-?[0-9.]+) m.*");
    float way = 0.0f;
    bool started = false;
    vec3 was;
    const std::string prefix = "[trace] Hunter(" + std::to_string(client) + ".";
    for (const std::string& line : lines) {
        std::smatch m;
        if (line.rfind(prefix, 0) != 0 || !std::regex_match(line, m, trace) ||
            std::stoi(m[1]) < from)
            continue;
        const vec3 at(std::stof(m[2]) * 10.0f, 0.0f, std::stof(m[3]) * 10.0f);
        if (started)
            way += Vec3Length(at - was);
        started = true;
        was = at;
    }
    return way;
}

// The story on a dedicated server or a listening host (whose player "Player" enters
// first, so the honest client plays as "Player(1)").
void PlayHostJudgesClientHunters(bool dedicated) {
    // The honest client: his hunter carries the stand, which the host does not know.
    crafted_hunter::HostAndHonestClient play;
    ASSERT_TRUE(play.Starts(
        dedicated,
        [](TempBase& base) {
            crafted_hunter::OneWhitetailGroupAndNoPond(base);
            network_play::StillWhitetails(base);
        },
        [](TempBase& base) { crafted_hunter::WithoutShippedItem(base, "Tripod1"); }));
    const std::string& address = play.address;
    CGameProcess& h = *play.host.game;
    CGameProcess& c = *play.honest.game;
    const std::string& honestName = play.honestName;
    size_t& screen = play.screen;
    auto hostLog = [&] { return h.LogLines(); };
    auto refused = [&](const std::string& what, int id) {
        return LinesEqualTo(hostLog(),
                            "*** Refused " + what + " from peer #" + std::to_string(id) + ".");
    };
    EXPECT_TRUE(HasLineStarting(
        hostLog(), "*** Refused an item this host does not know (\"Tripod1\") from peer #"));

    // The crafted clients pump while the story waits (each one still connected
    // acknowledges what the host sends it).
    std::vector<CraftedClient*> crafted;
    auto pumpUntil = [&](CraftedClient& m, const std::function<bool()>& done,
                         std::chrono::milliseconds limit = CGameProcess::kWaitLimit) {
        if (std::find(crafted.begin(), crafted.end(), &m) == crafted.end())
            crafted.push_back(&m);
        return WaitUntil(
                   [&] {
                       for (CraftedClient* each : crafted) each->Pump();
                       return done() || h.HasEnded() || c.HasEnded();
                   },
                   limit) &&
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
    // Her rifle is the second of her lists (the stand counts in her hand list): she
    // takes it in hand and loads it. She fires until the deer dies on the host (20 s
    // a shot: should the host refuse the hit, she fires again).
    EventStatusRecord reload = eve.Record(EventStatusRecord::kReload);
    reload.HandIndex = 1;
    eve.SendStatus(1, network_play::HunterStatus(stand.x, deerAt.y, stand.z,
                                                 crafted_hunter::HeadingOver(deerAt - stand), 0.0f,
                                                 0, vec3(), 1));
    eve.SendRecords(1, {reload});
    vec3 died;
    auto dead = [&] { return crafted_hunter::TracedDeath(hostLog(), deer, &died); };
    for (int shot = 0; shot < 4 && !dead(); ++shot) {
        ASSERT_TRUE(crafted_hunter::FireAtDeer(eve, 1, {1, 1}, deer, stand, h)) << h.Report();
        pumpUntil(eve, dead, std::chrono::seconds(20));
    }
    ASSERT_TRUE(dead()) << h.Report();

    // 0.3 s apart she makes her hunter again and again (under the one reference of
    // the deer's killer), each time 32 m nearer the dead deer, and the last one
    // claims its trophy. Were each a new hunter, he would go a store's way each
    // time and stand beside it; one hunter goes no farther than his store and his
    // run in that time, and while that leaves the deer beyond his reach (as it
    // does unless the machine took seconds over it), the trophy is refused.
    vec3 from = stand;
    ASSERT_TRUE(crafted_hunter::TracedHunterPlace(hostLog(), {eve.id, 1}, true, &from));
    vec3 towards = died - from;
    towards.y = 0.0f;
    const float apart = Vec3Length(towards);
    const float reach = CHunterMessages::kTrophyReach * 10.0f;
    ASSERT_GT(apart, kHonestStore + reach + 50.0f) << "the deer died too near her to tell";
    EventStatusRecord taken = eve.Record(EventStatusRecord::kTrophyTaken);
    taken.Target = deer;
    const std::string trophy = "*** Trophy of \"Eve\": Whitetail";
    const std::string afar = "*** Refused a trophy taken from afar from \"Eve\".";
    const auto eveRushed = std::chrono::steady_clock::now();
    for (float gone = 0.0f; gone < apart - 30.0f;) {
        gone = std::min(gone + 320.0f, apart - 30.0f);
        const vec3 at = from + towards * (gone / apart);
        CHunterInitData remade = eveHunter;
        remade.X = at.x;
        remade.Z = at.z;
        const bool last = !(gone < apart - 30.0f);
        eve.Announce({eve.Removal(1), eve.Hunter(1, remade)},
                     last ? std::vector<Bytes>{eve.Group(1, {taken})} : std::vector<Bytes>{});
        if (last)
            break;
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        ASSERT_TRUE(pumpUntil(eve, [&] { return std::chrono::steady_clock::now() >= next; }));
    }
    ASSERT_TRUE(pumpUntil(eve, [&] {
        return LinesEqualTo(hostLog(), afar) > 0 || HasLineStarting(hostLog(), trophy);
    })) << h.Report();
    // A claim from afar waits a while for her copy before it is refused; she sends
    // nothing that moves him meanwhile, and he came no nearer.
    const float waited =
        LinesEqualTo(hostLog(), afar) > 0 ? CHunterTrophyClaims::kWaitSeconds : 0.0f;
    const float rush =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - eveRushed).count() - waited;
    const float honestWay = kHonestStore + kHonestTop * rush;
    vec3 reached;
    ASSERT_TRUE(crafted_hunter::TracedHunterPlace(hostLog(), {eve.id, 1}, true, &reached));
    EXPECT_LE(Vec3Length(vec3(reached.x - from.x, 0.0f, reached.z - from.z)), honestWay + 20.0f)
        << "in " << rush << " s";
    if (apart > honestWay + reach) {
        EXPECT_FALSE(HasLineStarting(hostLog(), trophy))
            << "taken " << apart / 10.0f << " m off in " << rush << " s";
    }
    // She runs up to it and takes it.
    ASSERT_TRUE(
        crafted_hunter::RunUpForTrophy(eve, 1, deer, from, h, trophy, std::chrono::seconds(60)))
        << h.Report();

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

    // Twelve times 0.3 s apart she makes him again, each time with his creation data
    // and his status 32 m from where she last asked, back and forth: his way on the
    // host is no longer than an honest hunter's run in the time it took (from
    // before her first message until the host traced her last hunter).
    const auto rushed = std::chrono::steady_clock::now();
    for (int k = 2; k < 14; ++k) {
        const float z = started.z + (k % 2 ? 0.0f : 320.0f);
        again.Announce({again.Removal(k), again.Hunter(k + 1, again.HunterAt(started.x, z))});
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        ASSERT_TRUE(pumpUntil(again, [&] { return std::chrono::steady_clock::now() >= next; }));
    }
    vec3 last;
    ASSERT_TRUE(pumpUntil(again, [&] {
        return crafted_hunter::TracedHunterPlace(hostLog(), {again.id, 14}, true, &last);
    })) << h.Report();
    const float seconds =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - rushed).count();
    const float way = TracedWay(hostLog(), again.id, 2);
    EXPECT_GT(way, 50.0f) << "the way one hunter goes is taken";
    EXPECT_LE(way, kHonestStore + kHonestTop * seconds) << "in " << seconds << " s";

    // Her player leaves the match as her hunter shoots people, in one message: the
    // host removes him with the player, Eve hears of both, and nobody is kicked.
    again.Announce({again.Removal(0)},
                   {again.Group(14, {again.Record(EventStatusRecord::kPeopleShooter)})});
    ASSERT_TRUE(pumpUntil(again, [&] {
        return eve.mirror.removed.count({again.id, 0}) > 0;
    })) << h.Report();
    EXPECT_EQ(eve.mirror.removed.count({again.id, 14}), 1u);
    // Her player made again, with a hunter 80 m away: he goes on where the last one
    // left.
    again.Announce(
        {again.Player("Again"), again.Hunter(15, again.HunterAt(last.x + 800.0f, last.z), false)});
    vec3 back;
    ASSERT_TRUE(pumpUntil(again, [&] {
        return crafted_hunter::TracedHunterPlace(hostLog(), {again.id, 15}, false, &back);
    })) << h.Report();
    EXPECT_LT(Vec3Length(back - last), 10.0f);
    for (const std::string& line : hostLog())
        EXPECT_EQ(line.find("was kicked"), std::string::npos) << line;
    // She removes him before the game ends.
    again.Announce({again.Removal(15)});
    ASSERT_TRUE(pumpUntil(again, [&] {
        return eve.mirror.removed.count({again.id, 15}) > 0;
    })) << h.Report();

    // The honest client saw it all and plays on.
    ASSERT_TRUE(pumpUntil(eve, [&] { return HasLineStarting(c.LogLines(), trophy); }))
        << c.Report();
    c.WriteLine("still hunting");
    ASSERT_TRUE(
        Shows(h, {honestName + ": still hunting"}, &screen, scenario::HostLines(dedicated)));
    const std::string honestEntered = ">>> Player \"" + honestName + "\" has entered the game.";
    EXPECT_EQ(LinesEqualTo(hostLog(), honestEntered), 1u);

    // The next game: the host takes the last game's hunters away, and the honest
    // client enters again (his new hunter is no second one, and starts where he
    // picks).
    const std::string loaded = "*** Getting tree density information from level \"Kansas\"...";
    const size_t games = LinesEqualTo(c.LogLines(), loaded);
    h.WriteLine("/FinishGame");
    h.WriteLine("/InitGame");
    ASSERT_TRUE(pumpUntil(again, [&] { return LinesEqualTo(c.LogLines(), loaded) > games; }))
        << c.Report();
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(pumpUntil(again, [&] {
        return LinesEqualTo(c.LogLines(), ">>> Entered the game.") == 2 &&
               LinesEqualTo(hostLog(), honestEntered) == 2;
    })) << h.Report();
    // Again enters the new game afresh, where she asks: 80 m from where her last
    // hunter left in the game before.
    const vec3 fresh(back.x, 0.0f, back.z - 800.0f);
    again.Announce({again.Hunter(16, again.HunterAt(fresh.x, fresh.z), false)});
    vec3 entered;
    ASSERT_TRUE(pumpUntil(again, [&] {
        return crafted_hunter::TracedHunterPlace(hostLog(), {again.id, 16}, false, &entered);
    })) << h.Report();
    EXPECT_LT(Vec3Length(entered - fresh), 10.0f);
    const std::vector<std::string> log = hostLog();
    // The honest client's horse stood beside his hunter as he entered, twice.
    EXPECT_FALSE(HasLineStarting(log, "*** Refused an item placed or in use as its hunter enters"));
    size_t trophies = 0;
    for (const std::string& line : log) trophies += line.rfind("*** Trophy of ", 0) == 0;
    EXPECT_EQ(trophies, 1u) << "Eve's alone";
    scenario::ExpectNoLineHolding(
        {&c}, {"BadPacket", "Match has ended", "Hunter initialization was rejected"});
    EXPECT_FALSE(c.HasEnded());
    EXPECT_TRUE(scenario::QuitsNormally(c));
    // A dedicated server quits by its window's command, a listening host by the console's.
    EXPECT_TRUE(scenario::QuitsNormally(h, dedicated ? "QUIT" : "/Quit"));
}

TEST(HostHunterScenario, ADedicatedServerJudgesAClientsHunterAsAPlayersCopyDoes) {
    PlayHostJudgesClientHunters(true);
}

TEST(HostHunterScenario, AListeningHostJudgesAClientsHunterAsAPlayersCopyDoes) {
    PlayHostJudgesClientHunters(false);
}

}  // namespace
