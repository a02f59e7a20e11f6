// A client's hunter shoots from his feet, and only what is in his hands, between real
// programs: a host (a dedicated server; a listening host with its player in the
// game) with one group of whitetails, an honest client that joins and enters the
// game, and beside them "Mallory", a client made of the engine's own network
// client. Her hunter lists twelve rifles, a crossbow and an ATV, 100 m from a deer
// and facing it: the host keeps one rifle (naming the others once). Then:
// - seated on her ATV (her status says so, beside it), she reloads, fires and
//   reports a heart hit: each refused by name, and the deer lives;
// - off it, she shoots the deer honestly: it dies by her hand and her trophy counts
//   (the refusal was her seat's doing);
// - one message of sixteen reloads, shots and heart hits on each of her hands, her
//   rifle in hand: the crossbow never came to her hands (refused by name), the
//   other rifles are none of hers, and no more than the one shot of her rifle can
//   kill.
// Through it all the honest client stays connected and sees the game: no bad
// packet, no end of the match, his chat line on the host.
//
// And off a seat at speed: on such a host, its whitetails standing still, beside the
// honest client, "Mallory" rides her ATV at 11 m/s and "Trudy" her horse at 8 m/s
// towards a deer, each with her rifle loaded and named in hand all the ride; then
// one message gets each off, fires and reports a heart hit. The getting off is
// refused (the vehicle moves), so are the shot and the hit (from the seat), and the
// deer lives; the honest client is never dropped and nothing of his is refused.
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
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace {

using crafted_hunter::CraftedClient;
using crafted_hunter::HasLineStarting;
using crafted_hunter::LinesEqualTo;
using scenario::From;
using scenario::Shows;

constexpr uint16_t kHandsStoryRiding = 0x800;

size_t HandsStoryDeaths(const std::vector<std::string>& lines) {
    static const std::regex died(R"(\[trace\] Whitetail_\w+\(\d+\) died at .*)");
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return std::regex_match(l, died);
    }));
}

void PlayHandsAndSeat(bool dedicated) {
    crafted_hunter::HostAndHonestClient play;
    ASSERT_TRUE(play.Starts(dedicated, crafted_hunter::OneWhitetailGroupAndNoPond));
    const std::string& address = play.address;
    CGameProcess& h = *play.host.game;
    CGameProcess& c = *play.honest.game;
    const std::string& honestName = play.honestName;
    size_t& screen = play.screen;

    CraftedClient mallory;
    ASSERT_TRUE(mallory.Join(address, "Mallory", h)) << h.Report();
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return play.PumpsUntil({&mallory}, done);
    };
    auto hostHas = [&](const std::string& line) { return play.HostHas(line); };
    // What the host refused and who died, for a check that fails.
    auto about = [&] {
        std::string found;
        for (const std::string& line : h.LogLines())
            if (line.rfind("*** Refused", 0) == 0 || line.find(") died at ") != std::string::npos)
                found += line + "\n";
        return found;
    };
    auto refusedHers = [&](const std::string& what) {
        return "*** Refused " + what + " from \"Mallory\".";
    };
    CObjectRef deer;
    vec3 deerAt;
    ASSERT_TRUE(pumpUntil([&] { return mallory.SeesDeer(&deer, &deerAt); })) << h.Report();
    vec3 away(-deerAt.x, 0.0f, -deerAt.z);
    away = away * (1000.0f / std::max(Vec3Length(away), 1.0f));  // 100 m
    const vec3 stand = deerAt + away;
    CHunterInitData hers =
        mallory.HunterAt(stand.x, stand.z, crafted_hunter::HeadingOver(deerAt - stand));
    hers.Items.assign(12, {"BoltRifle2", 0});
    hers.Items.push_back({"Crossbow", 0});
    hers.Items.push_back({"ATV", 0});
    mallory.Announce({mallory.Player("Mallory"), mallory.Hunter(1, hers)});
    ASSERT_TRUE(pumpUntil([&] { return hostHas(">>> Player \"Mallory\" has entered the game."); }))
        << h.Report();
    EXPECT_EQ(LinesEqualTo(h.LogLines(),
                           "*** Refused an item its hunter carries already (\"BoltRifle2\") from "
                           "peer #" +
                               std::to_string(mallory.id) + "."),
              1u);
    const CObjectRef hunter(mallory.id, 1);
    auto tracedHolder = [&](const std::string& holder) {
        const std::string traced =
            "[trace] Hunter(" + std::to_string(mallory.id) + ".1) \"Mallory\" at ";
        const std::vector<std::string> lines = h.LogLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(traced, 0) == 0)
                return it->find(", " + holder + " ") != std::string::npos;
        return false;
    };
    // Statuses travel unreliably: hers goes again every half second until the host
    // shows it took it.
    auto statusUntil = [&](uint16_t flags, const std::function<bool()>& taken) {
        auto next = std::chrono::steady_clock::now();
        return pumpUntil([&] {
            if (taken())
                return true;
            if (std::chrono::steady_clock::now() >= next) {
                vec3 at = stand;
                crafted_hunter::TracedHunterPlace(h.LogLines(), hunter, true, &at);
                mallory.SendStatus(1, network_play::HunterStatus(
                                          at.x, deerAt.y, at.z,
                                          crafted_hunter::HeadingOver(deerAt - at), 0.0f, flags));
                next += std::chrono::milliseconds(500);
            }
            return false;
        });
    };
    auto heartHit = [&](int32_t item) {
        vec3 at = deerAt, from = stand;
        mallory.LastSeen(deer, &at);
        crafted_hunter::TracedHunterPlace(h.LogLines(), hunter, true, &from);
        EventStatusRecord hit = mallory.Record(EventStatusRecord::kHit);
        hit.Target = deer;
        hit.ItemIndex = item;
        hit.HitValue = Vec3Length(at - from) / 10.0f;
        hit.HitPart = 3;
        hit.Vector1 = at;
        hit.Vector2 = (at - from) * (1.0f / std::max(Vec3Length(at - from), 1.0f));
        return hit;
    };
    auto weapon = [&](int kind, int32_t hand) {
        EventStatusRecord r = mallory.Record(kind);
        r.HandIndex = hand;
        r.Count = kind == EventStatusRecord::kFire ? 1 : 0;
        return r;
    };

    // Seated on her ATV, she loads, fires and hits: refused, and the deer lives.
    ASSERT_TRUE(statusUntil(kHandsStoryRiding, [&] { return tracedHolder("on ATV at"); }))
        << h.Report();
    mallory.SendRecords(1, {weapon(EventStatusRecord::kReload, 0),
                            weapon(EventStatusRecord::kFire, 0), heartHit(0)});
    ASSERT_TRUE(pumpUntil([&] {
        return (hostHas(refusedHers("a reload or shot from a vehicle")) &&
                hostHas(refusedHers("a hit from a vehicle"))) ||
               HandsStoryDeaths(h.LogLines()) > 0;
    })) << about()
        << h.Report();
    EXPECT_EQ(HandsStoryDeaths(h.LogLines()), 0u) << "the deer shot from the seat\n" << about();

    // Off it, the same shot from her feet kills, and her trophy counts.
    vec3 seat = stand;
    crafted_hunter::TracedHunterPlace(h.LogLines(), hunter, true, &seat);
    EventStatusRecord off = mallory.Record(EventStatusRecord::kLeaveVehicle);
    off.Vector1 = seat;
    mallory.SendRecords(1, {off});
    ASSERT_TRUE(statusUntil(0, [&] { return tracedHolder("on foot, ATV at"); })) << h.Report();
    mallory.SendRecords(1, {weapon(EventStatusRecord::kReload, 0)});
    const std::string trophy = "*** Trophy of \"Mallory\": Whitetail";
    ASSERT_TRUE(crafted_hunter::ShootDeerHonestly(mallory, 1, {0, 0}, deer, stand, h, trophy))
        << about() << h.Report();
    const size_t deaths = HandsStoryDeaths(h.LogLines());
    EXPECT_EQ(deaths, 1u);

    // Sixteen reloads, shots and heart hits on her sixteen hands, at another deer
    // when she heard where one is (deer far from her are heard of seldom).
    const CObjectRef taken = deer;
    for (const auto& [ref, kind] : mallory.mirror.kinds)
        if (kind == kAgentDeer && ref != taken && mallory.LastSeen(ref, &deerAt)) {
            deer = ref;
            break;
        }
    std::vector<EventStatusRecord> flood;
    for (int32_t hand = 0; hand < 16; ++hand) {
        flood.push_back(weapon(EventStatusRecord::kReload, hand));
        flood.push_back(weapon(EventStatusRecord::kFire, hand));
        flood.push_back(heartHit(hand));
    }
    mallory.SendRecords(1, flood);
    ASSERT_TRUE(pumpUntil([&] {
        return hostHas(refusedHers("a use of an item not in the hunter's hands"));
    })) << about()
        << h.Report();
    EXPECT_LE(HandsStoryDeaths(h.LogLines()), deaths + 1) << "one shot of her rifle at most\n"
                                                          << about();

    // The honest client plays on.
    c.WriteLine("still hunting");
    ASSERT_TRUE(
        Shows(h, {honestName + ": still hunting"}, &screen, scenario::HostLines(dedicated)));
    EXPECT_TRUE(HasLineStarting(c.LogLines(), trophy));
    scenario::ExpectNoLineHolding({&h, &c}, {"BadPacket", "Match has ended"});
    EXPECT_TRUE(scenario::QuitsNormally(c));
    // A dedicated server quits by its window's command, a listening host by the console's.
    EXPECT_TRUE(scenario::QuitsNormally(h, dedicated ? "QUIT" : "/Quit"));
}

// A crafted rider of the getting-off story: her client, her ride and its speed.
struct SeatRider {
    std::string name;
    const char* ride = "";
    float speed = 0.0f;  // world units a second
    CraftedClient client;
    vec3 stand;  // where her hunter enters the game
    vec3 at;     // where her last status put her
};

void PlayGettingOffAtSpeed(bool dedicated) {
    crafted_hunter::HostAndHonestClient play;
    ASSERT_TRUE(play.Starts(dedicated, [](TempBase& base) {
        crafted_hunter::OneWhitetailGroupAndNoPond(base);
        network_play::StillWhitetails(base);
    }));
    const std::string& address = play.address;
    CGameProcess& h = *play.host.game;
    CGameProcess& c = *play.honest.game;
    const std::string& honestName = play.honestName;
    size_t& screen = play.screen;

    SeatRider riders[2];
    riders[0].name = "Mallory";
    riders[0].ride = "ATV";
    riders[0].speed = 110.0f;
    riders[1].name = "Trudy";
    riders[1].ride = "Mildred";
    riders[1].speed = 80.0f;
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return play.PumpsUntil({&riders[0].client, &riders[1].client}, done);
    };
    auto hostHas = [&](const std::string& line) { return play.HostHas(line); };
    auto about = [&] { return crafted_hunter::RefusalsPlacesAndDeaths(h); };
    for (SeatRider& r : riders) ASSERT_TRUE(r.client.Join(address, r.name, h)) << h.Report();
    CObjectRef deer;
    vec3 deerAt;
    ASSERT_TRUE(pumpUntil([&] { return riders[0].client.SeesDeer(&deer, &deerAt); })) << h.Report();
    // Each 60 m from the deer, on the side of the level's middle (well within its
    // walls), on either hand of the way there.
    vec3 middle(-deerAt.x, 0.0f, -deerAt.z);
    middle = middle * (600.0f * 0.7071f / std::max(Vec3Length(middle), 1.0f));
    const vec3 aside(middle.z, 0.0f, -middle.x);
    riders[0].stand = deerAt + middle + aside;
    riders[1].stand = deerAt + middle - aside;
    for (SeatRider& r : riders) {
        r.at = r.stand;
        CHunterInitData data =
            r.client.HunterAt(r.stand.x, r.stand.z, crafted_hunter::HeadingOver(deerAt - r.stand));
        data.Items = {{"BoltRifle2", 0}, {r.ride, 0}};
        r.client.Announce({r.client.Player(r.name), r.client.Hunter(1, data)});
    }
    for (SeatRider& r : riders)
        ASSERT_TRUE(pumpUntil([&] {
            return hostHas(">>> Player \"" + r.name + "\" has entered the game.");
        })) << h.Report();
    // The holder the host's last trace of a rider's hunter gives.
    auto traced = [&](const SeatRider& r, const std::string& holder) {
        const std::string prefix = "[trace] Hunter(" + std::to_string(r.client.id) + ".1) ";
        const std::vector<std::string> lines = h.LogLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return it->find(", " + holder + " ") != std::string::npos;
        return false;
    };
    // Her status at `at`, facing the deer, her rifle in hand (statuses travel
    // unreliably: it goes again every tenth of a second until `taken`).
    auto statusUntil = [&](SeatRider& r, uint16_t flags, float speed,
                           const std::function<bool()>& taken) {
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        const vec3 from = r.at;
        vec3 way = deerAt - from;
        way.y = 0.0f;
        way = way * (1.0f / std::max(Vec3Length(way), 1.0f));
        return pumpUntil([&] {
            if (taken())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (now >= next) {
                const float seconds = std::chrono::duration<float>(now - start).count();
                r.at = from + way * (speed * seconds);
                r.client.SendStatus(
                    1, network_play::HunterStatus(r.at.x, deerAt.y, r.at.z,
                                                  crafted_hunter::HeadingOver(deerAt - r.at), 0.0f,
                                                  flags, way * speed, 0));
                next += std::chrono::milliseconds(100);
            }
            return false;
        });
    };
    constexpr uint16_t kForward = 0x1;
    for (SeatRider& r : riders) {
        SCOPED_TRACE(r.name);
        SeatRider& other = &r == &riders[0] ? riders[1] : riders[0];
        const CObjectRef hunter(r.client.id, 1);
        // On foot, her rifle in hand, she loads it: the other rider hears the host
        // take the reload.
        ASSERT_TRUE(statusUntil(r, 0, 0.0f, [&] { return traced(r, "on foot,"); })) << h.Report();
        EventStatusRecord reload = r.client.Record(EventStatusRecord::kReload);
        reload.HandIndex = 0;
        r.client.SendRecords(1, {reload});
        ASSERT_TRUE(statusUntil(
            r, 0, 0.0f,
            [&] {
                const auto& heard = other.client.mirror.hunterRecords;
                return std::any_of(heard.begin(), heard.end(), [&](const auto& entry) {
                    return entry.first == hunter && entry.second.Kind == EventStatusRecord::kReload;
                });
            }))
            << about() << h.Report();
        // Up, and off towards the deer at her speed, 25 m.
        ASSERT_TRUE(statusUntil(r, kHandsStoryRiding, 0.0f,
                                [&] { return traced(r, std::string("on ") + r.ride); }))
            << about() << h.Report();
        const vec3 setOff = r.at;
        ASSERT_TRUE(statusUntil(
            r, kHandsStoryRiding | kForward, r.speed,
            [&] {
                vec3 now;
                return crafted_hunter::TracedHunterPlace(h.LogLines(), hunter, true, &now) &&
                       std::hypot(now.x - setOff.x, now.z - setOff.z) > 250.0f &&
                       traced(r, std::string("on ") + r.ride);
            }))
            << about() << h.Report();
        // One message: off where she is, the shot, a heart hit.
        EventStatusRecord off = r.client.Record(EventStatusRecord::kLeaveVehicle);
        off.Vector1 = r.at;
        EventStatusRecord fire = r.client.Record(EventStatusRecord::kFire);
        fire.HandIndex = 0;
        fire.Count = 1;
        EventStatusRecord hit = r.client.Record(EventStatusRecord::kHit);
        vec3 lies = deerAt;
        r.client.LastSeen(deer, &lies);
        hit.Target = deer;
        hit.ItemIndex = 0;
        hit.HitValue = Vec3Length(lies - r.at) / 10.0f;
        hit.HitPart = 3;
        hit.Vector1 = lies;
        hit.Vector2 = (lies - r.at) * (1.0f / std::max(Vec3Length(lies - r.at), 1.0f));
        r.client.SendRecords(1, {off, fire, hit});
        const std::string mine = " from \"" + r.name + "\".";
        ASSERT_TRUE(pumpUntil([&] {
            return hostHas("*** Refused a hit from a vehicle" + mine) ||
                   HandsStoryDeaths(h.LogLines()) > 0;
        })) << about()
            << h.Report();
        EXPECT_TRUE(hostHas("*** Refused a vehicle left while it moves" + mine)) << about();
        EXPECT_TRUE(hostHas("*** Refused a reload or shot from a vehicle" + mine)) << about();
        EXPECT_EQ(HandsStoryDeaths(h.LogLines()), 0u) << "the deer shot off the seat\n" << about();
        EXPECT_TRUE(traced(r, std::string("on ") + r.ride)) << "she rides on";
    }

    // The honest client plays on, and nothing of his was refused.
    c.WriteLine("still hunting");
    ASSERT_TRUE(
        Shows(h, {honestName + ": still hunting"}, &screen, scenario::HostLines(dedicated)));
    for (const std::string& line : h.LogLines()) {
        if (line.rfind("*** Refused", 0) != 0)
            continue;
        bool theirs = false;
        for (const SeatRider& r : riders)
            theirs =
                theirs || line.find(" from \"" + r.name + "\".") != std::string::npos ||
                line.find(" from peer #" + std::to_string(r.client.id) + ".") != std::string::npos;
        EXPECT_TRUE(theirs) << line;
    }
    scenario::ExpectNoLineHolding({&h, &c}, {"BadPacket", "Match has ended"});
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h, dedicated ? "QUIT" : "/Quit"));
}

TEST(HostHandsScenario, ADedicatedServerTakesNoShotFromASeatNorOfAnItemNotInHand) {
    PlayHandsAndSeat(true);
}

TEST(HostHandsScenario, AListeningHostTakesNoShotFromASeatNorOfAnItemNotInHand) {
    QR_STORY_IN_RELEASE_ONLY(
        "the dedicated server's story plays the same records through the same host checks under "
        "the sanitizers");
    PlayHandsAndSeat(false);
}

TEST(HostHandsScenario, ADedicatedServerLetsNoRiderOffAtSpeedToShoot) {
    PlayGettingOffAtSpeed(true);
}

TEST(HostHandsScenario, AListeningHostLetsNoRiderOffAtSpeedToShoot) {
    QR_STORY_IN_RELEASE_ONLY(
        "the dedicated server's story plays the same records through the same host checks under "
        "the sanitizers");
    PlayGettingOffAtSpeed(false);
}

}  // namespace
