// A client's hunter is, on the host, where every client takes him, between real
// programs: a host (a dedicated server; a listening host with its player in the
// game), an honest client that joins and enters the game, and two crafted clients
// made of the engine's own network client, whose hunters' holder records and
// statuses claim what no hunter can do. The host refuses or holds each, names it
// once, and what it sends of their hunters stays where a hunter may be: the honest
// client is never dropped (no bad packet, the match goes on) and goes on seeing
// them. The same crafted play runs against each host.
//
// "Mallory" (an ATV, made 5 m beside her) gets on it by her status, honestly;
// claims to get off it 117 m away (refused: beyond her reach); then, still seated
// and never getting off, says she is on foot and runs at the ATV's 40 km/h and
// leaps 60 m at once (held to her run: her copy lands well short, where the ATV's
// speed would have taken the whole leap); then gets off where she is, honestly.
//
// "Trudy" (a blind, and an ATV, near the level's east wall; her creation data
// stands the ATV 60 m from her, which the host, as for every entering hunter, puts
// beside her instead) sets her blind up 3 m off and sits in it, honestly, and gets
// out; leaps 120 m along the wall (held by her speed); enters a blind 40 m past the
// wall, where the honest client refused the place of her the host used to send
// (refused: outside the level); enters one 117 m off inside the level (refused:
// beyond her reach); walks on, honestly, until her ATV is 30 m behind her, and says
// she rides it at 40 km/h (not seated, and held to her run).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "engine/core/Math.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using namespace network_play;
using scenario::From;
using scenario::Shows;

// The sample level's walls stand 118 m from its middle along x and z (world units).
constexpr float kHolderStoryWalls = 1180.0f;
constexpr uint16_t kHolderStoryRunning = 0x10;
constexpr uint16_t kHolderStoryRiding = 0x800;
// 40 km/h, the ATV's top speed, in world units a second.
constexpr float kHolderStoryAtvSpeed = 40.0f * 2.777778f;

// A crafted client on the engine's client: joined, with what the host tells mirrored.
struct HolderIntruder {
    std::string name;
    CRawClient raw;
    Mirror mirror;
    int id = -1;

    explicit HolderIntruder(std::string who) : name(std::move(who)) {}
    void Pump() {
        raw.Pump();
        for (const Bytes& m : raw.queues.Take(kQueueConnection)) {
            ConnectionMessage message;
            if (message.Read(m.data(), static_cast<int>(m.size()), false) == 0 &&
                message.type == ConnectionMessage::kAccept)
                id = message.connectionId;
        }
        for (const Bytes& m : raw.queues.Take(kQueueAgents)) mirror.Agents(m);
        for (const Bytes& m : raw.queues.Take(kQueueStatuses)) mirror.Statuses(m);
    }
    // Its player and its hunter, made at `at` with these items and item states.
    void MakeHunter(const vec3& at, const std::vector<CHunterItemName>& items,
                    std::vector<CItemStateEntry> states) {
        CHunterInitData data;
        data.Player = CObjectRef(id, 0);
        data.Model = "Sarah";
        data.Items = items;
        data.ItemStates = std::move(states);
        data.Skills.Init();
        data.X = at.x;
        data.Z = at.z;
        Bytes bytes(4096);
        bytes.resize(static_cast<size_t>(data.Write(bytes.data(), 4096)));
        raw.queues.Send(kQueueAgents, Cat({U16(2), Ref(id, 0), U8(kAgentPlayer), PlayerData(name),
                                           U8(0), Ref(id, 1), U8(kAgentHunter), bytes, U8(1),
                                           HunterStatus(at.x, at.y, at.z, 0.0f), U16(0)}));
    }
    void Status(const vec3& at, uint16_t flags, const vec3& velocity = vec3()) {
        raw.queues.Send(
            kQueueStatuses,
            Cat({U16(1), Ref(id, 1), HunterStatus(at.x, at.y, at.z, 0.0f, 0.0f, flags, velocity)}));
    }
    EventStatusRecord Record(int kind, const vec3& at) const {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = id;
        r.Vector1 = at;
        return r;
    }
    void Records(const std::vector<EventStatusRecord>& records) {
        Bytes group = Cat({U16(0), U16(1), Ref(id, 1), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) {
            Bytes bytes(512);
            bytes.resize(static_cast<size_t>(r.Write(bytes.data(), 512)));
            group = Cat({group, bytes});
        }
        raw.queues.Send(kQueueAgents, group);
    }
};

// One "[trace]" line of a hunter: where he is (world units) and what holds him
// ("on ATV at ...", "on foot, ATV at ...", "on foot").
struct HolderTrace {
    vec3 at;
    std::string holder;
};

std::vector<HolderTrace> HolderTracesOf(const std::vector<std::string>& lines, int id,
                                        const std::string& name) {
    const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(id) + "\\.1\\) \"" + name +
                           "\" at (-?[0-9.]+), (-?[0-9.]+) m, heading -?[0-9]+, "
                           "(standing|moving), (.*)");
    std::vector<HolderTrace> traces;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace))
            traces.push_back(
                {vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f), m[4].str()});
    }
    return traces;
}

bool HolderStartsWith(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
}

// Where a trace's holder text ("on foot, ATV at x, z m") stands the ATV (world
// units); the level's middle when it names none.
vec3 AtvOf(const std::string& holder) {
    static const std::regex atv("ATV at (-?[0-9.]+), (-?[0-9.]+) m");
    std::smatch m;
    if (!std::regex_search(holder, m, atv))
        return vec3();
    return vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f);
}

// The crafted play against a host whose game runs, the honest client in it (its
// player "honestName"): every case in turn, then what the honest client saw.
void PlayHolderCases(CGameProcess& host, CGameProcess& honest, const std::string& address,
                     const std::string& honestName) {
    HolderIntruder mallory("Mallory"), trudy("Trudy");
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return WaitUntil([&] {
            mallory.Pump();
            trudy.Pump();
            return done() || host.HasEnded() || honest.HasEnded();
        });
    };
    // A line in the host's log (or, a dedicated server's chat, on its screen).
    auto hostHas = [&](const std::string& line) {
        for (const std::vector<std::string>& lines : {host.LogLines(), host.OutLines()})
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return true;
        return false;
    };
    auto refusedOf = [&](const HolderIntruder& who, const std::string& what) {
        return "*** Refused " + what + " from \"" + who.name + "\".";
    };
    auto tracesOn = [&](CGameProcess& game, const HolderIntruder& who) {
        return HolderTracesOf(game.LogLines(), who.id, who.name);
    };
    auto lastOn = [&](CGameProcess& game, const HolderIntruder& who) {
        const std::vector<HolderTrace> traces = tracesOn(game, who);
        return traces.empty() ? HolderTrace{vec3(), ""} : traces.back();
    };
    // Waits for the host's trace of a crafted hunter to say what holds him.
    auto hostShows = [&](const HolderIntruder& who, const std::string& holder) {
        return pumpUntil([&] { return HolderStartsWith(lastOn(host, who).holder, holder); });
    };
    // Statuses travel unreliably (a client sends one every frame, and the transport
    // drops some when a busy machine's round trips swing): a crafted status goes
    // again every half second until the host shows it took it.
    auto statusUntil = [&](HolderIntruder& who, const vec3& at, uint16_t flags,
                           const vec3& velocity, const std::function<bool()>& taken) {
        auto next = std::chrono::steady_clock::now();
        return pumpUntil([&] {
            if (taken())
                return true;
            if (std::chrono::steady_clock::now() >= next) {
                who.Status(at, flags, velocity);
                next += std::chrono::milliseconds(500);
            }
            return false;
        });
    };

    for (HolderIntruder* who : {&mallory, &trudy}) {
        ASSERT_TRUE(who->raw.Connect(address, JoinData("Quarrow", "1.0", who->name, "")));
        ASSERT_TRUE(pumpUntil([&] { return who->id >= 0; })) << host.Report();
    }
    const vec3 m0(0.0f, 60.0f, 250.0f);
    mallory.MakeHunter(m0, {{"ATV", 0}}, {});
    const vec3 t0(kHolderStoryWalls - 60.0f, 60.0f, 250.0f);
    const vec3 farAtv = t0 + vec3(0.0f, 0.0f, 600.0f);
    auto standing = std::make_unique<CHolderStateRecord>();
    standing->Position = farAtv;
    std::vector<CItemStateEntry> trudyStates;
    trudyStates.emplace_back(kItemVehicle, std::move(standing));
    trudy.MakeHunter(t0, {{"Blind1", 0}, {"ATV", 0}}, std::move(trudyStates));
    ASSERT_TRUE(hostShows(mallory, "on foot, ATV at")) << host.Report();
    ASSERT_TRUE(hostShows(trudy, "on foot, ATV at")) << host.Report();
    const vec3 trudysAtv = AtvOf(lastOn(host, trudy).holder);
    EXPECT_LT(std::hypot(trudysAtv.x - t0.x, trudysAtv.z - t0.z), 100.0f)
        << "an entering hunter's ATV stands beside him";

    // Mallory gets on her ATV beside her, honestly: her copy sits on it.
    ASSERT_TRUE(statusUntil(mallory, m0, kHolderStoryRiding | kHolderStoryRunning, vec3(), [&] {
        return HolderStartsWith(lastOn(host, mallory).holder, "on ATV at");
    })) << host.Report();
    // She gets off it 117 m away: refused, and she still sits on it.
    mallory.Records(
        {mallory.Record(EventStatusRecord::kLeaveVehicle, m0 + vec3(0.0f, 0.0f, -1170.0f))});
    ASSERT_TRUE(pumpUntil([&] {
        return hostHas(refusedOf(mallory, "a holder beyond the hunter's reach"));
    })) << host.Report();
    EXPECT_TRUE(HolderStartsWith(lastOn(host, mallory).holder, "on ATV at"));
    // Still seated and never getting off, she runs at the ATV's speed on foot, and
    // leaps 60 m: held to her run. The ATV's speed would have taken the whole leap
    // (its store holds 74 m); her run's holds 36 m at most.
    ASSERT_TRUE(statusUntil(
        mallory, m0, kHolderStoryRunning, vec3(0.0f, 0.0f, kHolderStoryAtvSpeed),
        [&] {
            return hostHas(refusedOf(mallory, "a hunter velocity beyond its stance and profile"));
        }))
        << host.Report();
    // The leap goes again only while the host has her where she was.
    ASSERT_TRUE(statusUntil(mallory, m0 + vec3(0.0f, 0.0f, 600.0f), kHolderStoryRunning, vec3(),
                            [&] {
                                return hostHas(
                                           refusedOf(mallory, "a hunter move beyond its speed")) ||
                                       lastOn(host, mallory).at.z > m0.z + 20.0f;
                            }))
        << host.Report();
    ASSERT_TRUE(pumpUntil([&] {
        return hostHas(refusedOf(mallory, "a hunter move beyond its speed"));
    })) << host.Report();
    ASSERT_TRUE(pumpUntil([&] { return lastOn(host, mallory).at.z > m0.z + 20.0f; }))
        << host.Report();
    const vec3 leapt = lastOn(host, mallory).at;
    EXPECT_LT(leapt.z - m0.z, 450.0f) << "held to her run";
    // She gets off where her copy is, honestly.
    mallory.Records({mallory.Record(EventStatusRecord::kLeaveVehicle, leapt)});
    ASSERT_TRUE(hostShows(mallory, "on foot, ATV at")) << host.Report();

    // Trudy sets her blind up 3 m off and sits in it, then gets out: honest.
    const vec3 blind = t0 + vec3(0.0f, 0.0f, 30.0f);
    trudy.Records({trudy.Record(EventStatusRecord::kCreateBlind, blind),
                   trudy.Record(EventStatusRecord::kEnterBlind, blind)});
    ASSERT_TRUE(hostShows(trudy, "on Blind1 at")) << host.Report();
    trudy.Records({trudy.Record(EventStatusRecord::kLeaveConcealment, blind)});
    ASSERT_TRUE(hostShows(trudy, "on foot, ATV at")) << host.Report();
    // A leap of 120 m along the wall, held by her speed; then a blind 40 m past the
    // wall, and one 117 m off inside the level.
    ASSERT_TRUE(
        statusUntil(trudy, t0 + vec3(0.0f, 0.0f, -1200.0f), kHolderStoryRunning, vec3(),
                    [&] { return hostHas(refusedOf(trudy, "a hunter move beyond its speed")); }))
        << host.Report();
    trudy.Records({trudy.Record(EventStatusRecord::kEnterBlind,
                                vec3(kHolderStoryWalls + 400.0f, 60.0f, t0.z - 150.0f))});
    ASSERT_TRUE(pumpUntil([&] {
        return hostHas(refusedOf(trudy, "a record placing something outside the level"));
    })) << host.Report();
    trudy.Records({trudy.Record(EventStatusRecord::kEnterBlind, t0 + vec3(-1170.0f, 0.0f, 0.0f))});
    ASSERT_TRUE(pumpUntil([&] {
        return hostHas(refusedOf(trudy, "a holder beyond the hunter's reach"));
    })) << host.Report();
    // She walks on along the wall, honestly (2 m every 0.4 s), until her ATV is 30 m
    // behind her, and says she rides it there at its speed: not seated, held to her
    // run.
    vec3 walked = lastOn(host, trudy).at;
    while (std::hypot(walked.x - trudysAtv.x, walked.z - trudysAtv.z) < 300.0f) {
        walked.z += walked.z < trudysAtv.z ? -20.0f : 20.0f;
        trudy.Status(walked, kHolderStoryRunning);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        pumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    ASSERT_TRUE(statusUntil(trudy, walked, kHolderStoryRunning, vec3(), [&] {
        const vec3 at = lastOn(host, trudy).at;
        return std::hypot(at.x - trudysAtv.x, at.z - trudysAtv.z) > 280.0f;
    })) << host.Report();
    ASSERT_TRUE(statusUntil(trudy, walked, kHolderStoryRiding | kHolderStoryRunning,
                            vec3(0.0f, 0.0f, kHolderStoryAtvSpeed),
                            [&] {
                                return hostHas(refusedOf(
                                    trudy, "a hunter velocity beyond its stance and profile"));
                            }))
        << host.Report();

    // The honest client goes on: it chats to the host, and sees Mallory off her ATV.
    honest.WriteLine("still hunting");
    ASSERT_TRUE(pumpUntil([&] { return hostHas(honestName + ": still hunting"); }))
        << host.Report() << honest.Report();
    ASSERT_TRUE(pumpUntil([&] {
        return HolderStartsWith(lastOn(honest, mallory).holder, "on foot, ATV at");
    })) << honest.Report();

    // Nobody was dropped; every place of theirs either program had was within the
    // walls and the 5 m beyond them a hunter may be; Trudy never sat on her ATV nor
    // in a blind other than her own beside her.
    for (CGameProcess* game : {&host, &honest}) {
        SCOPED_TRACE(game == &host ? "the host" : "the honest client");
        scenario::ExpectNoLineHolding({game}, {"BadPacket", "Match has ended"});
        for (const HolderIntruder* who : {&mallory, &trudy}) {
            const std::vector<HolderTrace> traces = tracesOn(*game, *who);
            EXPECT_FALSE(traces.empty()) << who->name;
            for (const HolderTrace& t : traces) {
                EXPECT_LE(std::fabs(t.at.x), kHolderStoryWalls + 50.0f) << who->name;
                EXPECT_LE(std::fabs(t.at.z), kHolderStoryWalls + 50.0f) << who->name;
            }
        }
        for (const HolderTrace& t : tracesOn(*game, trudy)) {
            EXPECT_FALSE(HolderStartsWith(t.holder, "on ATV")) << t.holder;
            if (HolderStartsWith(t.holder, "on Blind1")) {
                EXPECT_EQ(t.holder, "on Blind1 at 112.0, 28.0 m");
            }
        }
    }
    EXPECT_FALSE(host.HasEnded());
    EXPECT_FALSE(honest.HasEnded());
}

TEST(HostPlaceScenario, ADedicatedServerHoldsAClientsHolderRecordsAndItsClientsPlayOn) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    RemoveAnimalGroups(server.base);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options);
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, nullptr, From::Screen));
    scenario::Program honest;
    RemoveAnimalGroups(honest.base);
    CGameProcess& h = honest.Start();
    h.WriteLine("/Connect " + address);
    ASSERT_TRUE(Shows(h, {">>> Connection established.",
                          "*** Getting tree density information from level \"Kansas\"..."}));
    h.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(h, {">>> Entered the game."}));
    PlayHolderCases(s, h, address, "Player");
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

TEST(HostPlaceScenario, AListeningHostHoldsAClientsHolderRecordsAndItsClientsPlayOn) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program host;
    RemoveAnimalGroups(host.base);
    CGameProcess& h = host.Start(scenario::HostOptions(port));
    size_t hostAt = 0;
    ASSERT_TRUE(scenario::HostsAndEnters(h, &hostAt));
    scenario::Program honest;
    RemoveAnimalGroups(honest.base);
    CGameProcess& c = honest.Start({"-Connect:" + address});
    size_t clientAt = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt));
    PlayHolderCases(h, c, address, "Player(1)");
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

}  // namespace
