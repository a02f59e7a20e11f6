// The host decides kills and hits, between real programs: a dedicated server with
// one group of whitetails and a real client that joins and enters the game as a
// hunter; beside them a client made of the engine's own network client (the path
// every client's messages take) joins as "Mallory", makes a hunter with a rifle and
// sends crafted records: a forged kill record, a forged shot report, a hit with no
// shot, a hit from too far, a hit whose distance is beyond what the shot could be,
// a blind at 3e38. None reaches the server's results or moves anything, the
// server's log names each refusal once however often it comes, and both clients
// play on. Then Mallory shoots honestly: she loads, steps up to the deer, faces it,
// fires and reports the hit at its distance; the deer dies on the server by her
// hand, and the trophy she takes of it counts there.
//
// A client speaks only for itself, on a listening host whose player "Player" is in
// the game with an honest client ("Player(1)"): Mallory names her player "Player"
// (it bears "Mallory", the name of her join), makes a hunter of the host's player
// and then of the honest client's (each refused, and she is dropped), sends a hit
// whose value is not finite and a status whose pitch and heading are infinite and
// 1e30 (refused by name), and her own hunter's people-shooter record kicks only her.
// The host and the honest client each enter once, nobody else is kicked, and the
// honest client plays on.
//
// A hunter carries only what the server allows: with rifles disabled, Mallory's
// hunter that lists a rifle arrives on the server without it, and her rifle's shot
// and hit reach nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "engine/core/Math.h"
#include "match/Peer.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace {

using namespace network_play;
using scenario::From;
using scenario::Shows;

Bytes HostAuthorityRecord(const CSerializable& record) {
    Bytes bytes(512);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), 512)));
    return bytes;
}

// The angle between two headings, 0..180 degrees.
float HostAuthorityTurn(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(HostAuthorityScenario, CraftedKillsHitsAndPlacesFromAClientReachNothingOnTheServer) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    crafted_hunter::OneWhitetailGroupAndNoPond(server.base);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options);
    size_t screen = 0;
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, &screen, From::Screen));

    // The honest client joins and hunts.
    scenario::Program honest;
    crafted_hunter::OneWhitetailGroupAndNoPond(honest.base);
    CGameProcess& h = honest.Start();
    h.WriteLine("/Connect " + address);
    ASSERT_TRUE(Shows(h, {">>> Connection established.",
                          "*** Getting tree density information from level \"Kansas\"..."}));
    h.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(h, {">>> Entered the game."}));

    // Mallory joins through the engine's client and hears of the server's agents.
    CRawClient mallory;
    ASSERT_TRUE(mallory.Connect(address, JoinData("Quarrow", "1.0", "Mallory", "")));
    Mirror mirror;
    int c = -1;
    CObjectRef deer;
    vec3 deerAt;
    ASSERT_TRUE(WaitUntil([&] {
        mallory.Pump();
        for (const Bytes& m : mallory.queues.Take(kQueueConnection)) {
            ConnectionMessage message;
            if (message.Read(m.data(), static_cast<int>(m.size()), false) == 0 &&
                message.type == ConnectionMessage::kAccept)
                c = message.connectionId;
        }
        for (const Bytes& m : mallory.queues.Take(kQueueAgents)) mirror.Agents(m);
        for (const Bytes& m : mallory.queues.Take(kQueueStatuses)) mirror.Statuses(m);
        for (const auto& [ref, at] : mirror.positions)
            if (mirror.kinds[ref] == kAgentDeer) {
                deer = ref;
                deerAt = at;
            }
        return !mirror.ok || (c >= 0 && deer.IsValid());
    })) << s.Report();
    ASSERT_TRUE(mirror.ok);

    // Mallory's hunter: a rifle (400 m) and a crossbow (60 m), 100 m from the deer
    // on the way to the middle of the level.
    vec3 towardsMiddle(-deerAt.x, 0.0f, -deerAt.z);
    const float apart = Vec3Length(towardsMiddle);
    towardsMiddle = apart > 1.0f ? towardsMiddle * (1.0f / apart) : vec3(0.0f, 0.0f, -1.0f);
    auto standAt = [&](float metres) { return deerAt + towardsMiddle * (metres * 10.0f); };
    CHunterInitData rifleman;
    rifleman.Player = CObjectRef(c, 0);
    rifleman.Model = "Sarah";
    rifleman.Items = {{"BoltRifle2", 0}, {"Crossbow", 0}};
    rifleman.Skills.Init();
    const vec3 stand = standAt(100.0f);
    rifleman.X = stand.x;
    rifleman.Z = stand.z;
    Bytes hunterBytes(4096);
    hunterBytes.resize(static_cast<size_t>(rifleman.Write(hunterBytes.data(), 4096)));
    mallory.queues.Send(kQueueAgents,
                        Cat({U16(2), Ref(c, 0), U8(kAgentPlayer), PlayerData("Mallory"), U8(0),
                             Ref(c, 1), U8(kAgentHunter), hunterBytes, U8(1),
                             HunterStatus(stand.x, deerAt.y, stand.z, 0.0f), U16(0)}));
    const std::string traced = "[trace] Hunter(" + std::to_string(c) + ".1) \"Mallory\" at ";
    auto tracesOfMallory = [&] {
        size_t n = 0;
        for (const std::string& line : s.LogLines()) n += line.rfind(traced, 0) == 0;
        return n;
    };
    auto about = [&] {
        std::string found;
        for (const std::string& line : s.LogLines())
            if (line.find("Mallory") != std::string::npos || line.find("*** Refused") == 0 ||
                line.find("BadPacket") != std::string::npos)
                found += line + "\n";
        return found;
    };
    ASSERT_TRUE(WaitUntil([&] {
        mallory.Pump();
        return tracesOfMallory() > 0 || s.HasEnded();
    })) << about();

    auto record = [&](int kind) {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = c;
        return r;
    };
    // As a client sends them: a reload of an empty weapon, a shot of a loaded one.
    auto shot = [&](int kind, int hand = 0) {
        EventStatusRecord r = record(kind);
        r.HandIndex = hand;
        r.Count = kind == EventStatusRecord::kReload ? 0 : 1;
        return r;
    };
    // Her shot going off from her eye where she stands, along +z.
    auto goesOff = [&](int item = 0) {
        EventStatusRecord r = record(EventStatusRecord::kProjectile);
        r.ItemIndex = item;
        r.Vector1 = stand + vec3(0.0f, 15.0f, 0.0f);
        r.Vector2 = vec3(0.0f, 0.0f, 1.0f);
        return r;
    };
    auto hit = [&](float metres, int item = 0) {
        EventStatusRecord r = record(EventStatusRecord::kHit);
        r.Target = deer;
        r.ItemIndex = item;
        r.HitValue = metres;
        r.HitKind = 0;
        r.Vector2 = vec3(0.0f, 0.0f, 1.0f);
        return r;
    };
    auto send = [&](const std::vector<EventStatusRecord>& records) {
        Bytes group = Cat({U16(0), U16(1), Ref(c, 1), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, HostAuthorityRecord(r)});
        mallory.queues.Send(kQueueAgents, group);
    };
    auto refused = [&](const std::string& what) {
        return CountLines(s.LogLines(), "*** Refused " + what);
    };
    auto waitRefused = [&](const std::string& what) {
        return WaitUntil([&] {
            mallory.Pump();
            return refused(what) > 0 || s.HasEnded();
        });
    };
    EventStatusRecord kill = record(EventStatusRecord::kKillReported);
    kill.Trophy.speciesName = "Whitetail";
    kill.Trophy.score = 400.0f;
    EventStatusRecord report = record(EventStatusRecord::kShotReported);
    report.Target = deer;
    EventStatusRecord blind = record(EventStatusRecord::kCreateBlind);
    blind.Vector1 = vec3(3e38f, 0.0f, 0.0f);
    const std::string mine = " from \"Mallory\".";

    // The weapon she holds (the server takes a use only of the item up in her hands):
    // her status says so, three times (statuses travel unreliably), and the records
    // of the other weapon wait until the server's copy has brought it up.
    auto holding = [&](int hand) {
        for (int i = 0; i < 3; ++i)
            mallory.queues.Send(
                kQueueStatuses,
                Cat({U16(1), Ref(c, 1),
                     HunterStatus(stand.x, deerAt.y, stand.z, 0.0f, 0.0f, 0, vec3(), hand)}));
    };
    const struct {
        std::vector<EventStatusRecord> records;
        std::string line;
        int hand;
    } cases[] = {
        {{kill}, "a kill record from peer #" + std::to_string(c) + ".", 0},
        {{report}, "a shot report from peer #" + std::to_string(c) + ".", 0},
        {{shot(EventStatusRecord::kReload, 1), shot(EventStatusRecord::kFire, 1), goesOff(1),
          hit(100.0f, 1)},
         "a hit from beyond the weapon's range" + mine,
         1},
        {{hit(100.0f)}, "a hit without a shot" + mine, 0},
        {{shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), goesOff(), hit(1.0f)},
         "a hit value beyond the weapon" + mine,
         0},
        {{blind}, "a record placing something outside the level" + mine, 0},
    };
    for (const auto& k : cases) {
        holding(k.hand);
        send(k.records);
        ASSERT_TRUE(waitRefused(k.line)) << k.line << "\n" << about() << s.Report();
    }
    // The server takes her reloads and shots at the pace of its copies of her weapons:
    // a shot of the crossbow, whose one bolt is spent, is read after all of the above.
    // (Before the cases' second round: that one changes her hands faster than any
    // copy brings a weapon up, so which of its crossbow records are taken, and
    // which wait too long, is the machine's speed's doing.)
    holding(1);
    send({shot(EventStatusRecord::kFire, 1)});
    ASSERT_TRUE(waitRefused("a shot with no round loaded" + mine)) << s.Report();
    // The same again: each refused, and each named only once (below).
    for (const auto& k : cases) {
        holding(k.hand);
        send(k.records);
    }
    mallory.Pump();
    // The honest client chats: every record sent before it was read by then.
    h.WriteLine("still hunting");
    ASSERT_TRUE(Shows(s, {"Player: still hunting"}, &screen, From::Screen));

    auto logged = [&](const std::string& prefix) {
        for (const std::string& line : s.LogLines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    const std::vector<std::string> log = s.LogLines();
    for (const auto& k : cases) EXPECT_EQ(CountLines(log, "*** Refused " + k.line), 1u) << k.line;
    EXPECT_FALSE(logged("*** Trophy of"));
    EXPECT_FALSE(s.HasEnded());
    EXPECT_FALSE(h.HasEnded());

    // The honest shot. Mallory loads her rifle (as a client does, long before it
    // fires: the server's copy loads at the rifle's pace; an empty click after the
    // reload, and a hit with an item she does not carry after that, are read once
    // it is done). From where she stands (100 m from where the deer was first seen,
    // well within the rifle's reach) she turns towards where the deer was last
    // heard of; once the server's copy of her hunter faces it, she fires and
    // reports a heart hit at the distance the deer then lies. From so far the deer
    // keeps to her line however far a busy machine's delays let it walk meanwhile;
    // should the server still refuse the hit, she fires again, as a hunter would
    // (four rounds at most of the five loaded). She does not walk up to shoot: a
    // hunter running up would put the deer to flight.
    EventStatusRecord click = shot(EventStatusRecord::kFire);
    click.Count = 0;
    holding(0);
    send({shot(EventStatusRecord::kReload), click, hit(100.0f, 5)});
    ASSERT_TRUE(waitRefused("a hit with an item that is not a weapon" + mine)) << s.Report();
    auto lastSeen = [&] {
        mallory.Pump();
        for (const Bytes& m : mallory.queues.Take(kQueueStatuses)) mirror.Statuses(m);
        for (auto it = mirror.positions.rbegin(); it != mirror.positions.rend(); ++it)
            if (it->first == deer)
                return it->second;
        return deerAt;
    };
    // Where the server's copy of her hunter is, by the latest of its trace lines
    // (one comes after every 2 m); false without one.
    const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(c) +
                           "\\.1\\) \"Mallory\" at (-?[0-9.]+), (-?[0-9.]+) m, .*");
    auto tracedPlace = [&](vec3* at) {
        const std::vector<std::string> lines = s.LogLines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            std::smatch m;
            if (std::regex_match(*line, m, trace)) {
                *at = vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f);
                return true;
            }
        }
        return false;
    };
    // The headings of the server's copy of her hunter in its trace lines from line
    // `from` on (one comes after every 30 degrees it turned).
    const std::regex tracedTurn("\\[trace\\] Hunter\\(" + std::to_string(c) +
                                "\\.1\\) \"Mallory\" at .* m, heading (-?[0-9]+), .*");
    auto tracedHeadings = [&](size_t from) {
        std::vector<float> headings;
        const std::vector<std::string> lines = s.LogLines();
        for (size_t i = from; i < lines.size(); ++i) {
            std::smatch m;
            if (std::regex_match(lines[i], m, tracedTurn))
                headings.push_back(std::stof(m[1]));
        }
        return headings;
    };
    // She turns where she stands (`at`, world units) to `heading`: her status comes
    // again and again, as a client's does, until it came three times (a copy turns
    // on with the last two statuses between them, so a single one would leave it
    // turning) and the server's copy is seen facing within 30 degrees of it: by a
    // trace line written during this turn or, when `already` allows it, by the
    // latest line (a copy that turns less than 30 degrees writes none).
    auto turnTo = [&](const vec3& at, float heading, bool already) {
        const size_t from = s.LogLines().size();
        int polls = 0, sent = 0;
        const auto facing = [&] {
            const std::vector<float> during = tracedHeadings(from);
            if (std::any_of(during.begin(), during.end(),
                            [&](float h) { return HostAuthorityTurn(h, heading) < 30.0f; }))
                return true;
            const std::vector<float> all = tracedHeadings(0);
            return already && !all.empty() && HostAuthorityTurn(all.back(), heading) < 30.0f;
        };
        return WaitUntil([&] {
            if (polls++ % 50 == 0) {
                if (sent == 3 && facing())
                    return true;
                mallory.queues.Send(kQueueStatuses, Cat({U16(1), Ref(c, 1),
                                                         HunterStatus(at.x, at.y, at.z, heading)}));
                sent = std::min(sent + 1, 3);
            }
            lastSeen();
            return s.HasEnded();
        });
    };
    // She faces `towards` from `at`: first the other way, then towards it, a turn
    // of half a round that the copy's trace shows wherever she faced before.
    auto faceFrom = [&](const vec3& at, const vec3& towards) {
        const float heading = crafted_hunter::HeadingOver(towards - at);
        return turnTo(at, std::fmod(heading + 180.0f, 360.0f), true) &&
               turnTo(at, heading, false) && !s.HasEnded();
    };
    constexpr uint16_t kRunning = 0x10;
    const std::string trophyLine = "*** Trophy of \"Mallory\": Whitetail";
    EventStatusRecord taken = record(EventStatusRecord::kTrophyTaken);
    taken.Target = deer;
    bool counted = false;
    vec3 lies, from;
    for (int attempt = 0; attempt < 4 && !counted && !s.HasEnded(); ++attempt) {
        const vec3 target = lastSeen();
        if (!tracedPlace(&from))
            from = stand;
        from.y = target.y;
        ASSERT_TRUE(faceFrom(from, target)) << about();
        lies = lastSeen();
        EventStatusRecord fair = hit(Vec3Length(lies - from) / 10.0f);
        fair.Vector1 = lies;
        fair.Vector2 = (lies - from) * (1.0f / std::max(Vec3Length(lies - from), 1.0f));
        fair.HitPart = 3;
        EventStatusRecord off = goesOff();
        off.Vector1 = from + vec3(0.0f, 15.0f, 0.0f);
        off.Vector2 = fair.Vector2;
        send({shot(EventStatusRecord::kFire), off, fair});
        mallory.Pump();
        // Her next status, an update after the shot's, still has her where she fired
        // (the server holds a shot's start to her statuses around it).
        mallory.queues.Send(kQueueStatuses,
                            Cat({U16(1), Ref(c, 1),
                                 HunterStatus(from.x, from.y, from.z,
                                              crafted_hunter::HeadingOver(lies - from), 0.0f)}));
        mallory.Pump();
        // The deer dies by her hand on the server, which tells her copy of the kill;
        // she runs up to where it lies and takes the trophy (as her client does on
        // seeing the deer dead beside her, here again and again until it counts), and
        // the server counts it; the server takes her there no faster than she runs.
        // A refused hit is logged once a kind, so a shot that brings no trophy in 20 s
        // is taken for a refused one.
        int polls = 0;
        WaitUntil(
            [&] {
                if (polls++ % 50 == 0) {
                    const vec3 body = lastSeen();
                    const vec3 beside = body + towardsMiddle * 30.0f;
                    mallory.queues.Send(
                        kQueueStatuses,
                        Cat({U16(1), Ref(c, 1),
                             HunterStatus(beside.x, body.y, beside.z,
                                          crafted_hunter::HeadingOver(body - beside), 0.0f,
                                          kRunning)}));
                    send({taken});
                }
                mallory.Pump();
                return logged(trophyLine) || s.HasEnded();
            },
            std::chrono::seconds(20));
        counted = logged(trophyLine);
    }
    ASSERT_TRUE(counted) << about() << "the deer at " << lies.x << ", " << lies.z << ", Mallory at "
                         << from.x << ", " << from.z << "\n"
                         << s.Report();
    EXPECT_FALSE(s.HasEnded());
    EXPECT_FALSE(h.HasEnded());
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

// A hostile client on the engine's client: joined, with the host's agents mirrored.
struct Hostile {
    CRawClient raw;
    Mirror mirror;
    int id = -1;

    // Pumps once and reads what came.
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
    // The players the host told of, other than this client's own.
    std::vector<CObjectRef> OtherPlayers() const {
        std::vector<CObjectRef> players;
        for (const auto& [ref, kind] : mirror.kinds)
            if (kind == kAgentPlayer && ref.id != id)
                players.push_back(ref);
        return players;
    }
    void SendAgents(const Bytes& message) { raw.queues.Send(kQueueAgents, message); }
    Bytes Player(const std::string& name) const {
        return Cat({Ref(id, 0), U8(kAgentPlayer), PlayerData(name), U8(0)});
    }
    Bytes Hunter(const CObjectRef& player) const {
        return Hunter(player, {{"BoltRifle2", 0}}, vec3(0.0f, 50.0f, 0.0f), 0.0f);
    }
    Bytes Hunter(const CObjectRef& player, const std::vector<CHunterItemName>& items,
                 const vec3& at, float heading) const {
        CHunterInitData data;
        data.Player = player;
        data.Model = "Sarah";
        data.Items = items;
        data.Skills.Init();
        data.X = at.x;
        data.Z = at.z;
        data.Heading = heading;
        Bytes bytes(4096);
        bytes.resize(static_cast<size_t>(data.Write(bytes.data(), 4096)));
        return Cat(
            {Ref(id, 1), U8(kAgentHunter), bytes, U8(1), HunterStatus(at.x, at.y, at.z, heading)});
    }
    // The last place the host told of an agent.
    bool LastSeen(const CObjectRef& ref, vec3* at) const {
        for (auto it = mirror.positions.rbegin(); it != mirror.positions.rend(); ++it)
            if (it->first == ref) {
                *at = it->second;
                return true;
            }
        return false;
    }
    void SendRecords(const std::vector<EventStatusRecord>& records) {
        Bytes group = Cat({U16(0), U16(1), Ref(id, 1), U8(kAgentHunter), U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, HostAuthorityRecord(r)});
        SendAgents(group);
    }
};

TEST(HostAuthorityScenario, AClientSpeaksOnlyForItselfOnAListeningHost) {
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

    auto join = [&](Hostile& m, size_t players) {
        return m.raw.Connect(address, JoinData("Quarrow", "1.0", "Mallory", "")) && WaitUntil([&] {
                   m.Pump();
                   return (m.id >= 0 && m.OtherPlayers().size() >= players) || h.HasEnded();
               });
    };
    auto refusedLines = [&](const std::string& what) {
        return CountLines(h.LogLines(), "*** Refused " + what);
    };
    auto waitFor = [&](Hostile& m, const std::function<bool()>& done) {
        return WaitUntil([&] {
            m.Pump();
            return done() || h.HasEnded();
        });
    };
    // A line in a program's log, while the hostile client goes on sending.
    auto shows = [&](Hostile& m, CGameProcess& game, const std::string& line) {
        return waitFor(m, [&] { return CountLines(game.LogLines(), line) > 0; }) &&
               CountLines(game.LogLines(), line) > 0;
    };

    // Impersonation: her player bears the name of her join, her chat line too.
    Hostile mallory;
    ASSERT_TRUE(join(mallory, 2)) << h.Report();
    const std::string peer = " from peer #" + std::to_string(mallory.id) + ".";
    mallory.SendAgents(Cat({U16(1), mallory.Player("Player"), U16(0)}));
    auto chat = CAgentEventRecord::MakeChat(mallory.id, "it is me, Player");
    mallory.SendAgents(Cat(
        {U16(0), U16(1), Ref(mallory.id, 0), U8(kAgentPlayer), U8(1), HostAuthorityRecord(*chat)}));
    ASSERT_TRUE(shows(mallory, h, "Mallory: it is me, Player")) << h.Report();
    ASSERT_TRUE(shows(mallory, c, "Mallory: it is me, Player")) << c.Report();
    EXPECT_EQ(refusedLines("a player name other than the one given at the join" + peer), 1u);
    EXPECT_EQ(CountLines(h.LogLines(), "*** Player \"Mallory\" joined the match."), 1u);

    // A hunter of the host's player (-1.1), then one of the honest client's.
    const std::vector<CObjectRef> others = mallory.OtherPlayers();
    const CObjectRef hosts(kDecidingPeerId, 1);
    ASSERT_NE(std::find(others.begin(), others.end(), hosts), others.end());
    CObjectRef honests;
    for (const CObjectRef& ref : others)
        if (ref.id != kDecidingPeerId)
            honests = ref;
    ASSERT_TRUE(honests.IsValid());
    mallory.SendAgents(Cat({U16(1), mallory.Hunter(hosts), U16(0)}));
    ASSERT_TRUE(waitFor(mallory, [&] {
        return refusedLines("a hunter of another player" + peer) > 0;
    })) << h.Report();
    Hostile second;
    ASSERT_TRUE(join(second, 2)) << h.Report();
    const std::string secondPeer = " from peer #" + std::to_string(second.id) + ".";
    second.SendAgents(Cat({U16(2), second.Player("Mallory"), second.Hunter(honests), U16(0)}));
    ASSERT_TRUE(waitFor(second, [&] {
        return refusedLines("a hunter of another player" + secondPeer) > 0;
    })) << h.Report();

    // Her own hunter: a hit whose value is not finite, then a status whose pitch is
    // infinite and whose heading is 1e30.
    Hostile third;
    ASSERT_TRUE(join(third, 2)) << h.Report();
    const std::string thirdPeer = " from peer #" + std::to_string(third.id) + ".";
    third.SendAgents(
        Cat({U16(2), third.Player("Mallory"), third.Hunter(CObjectRef(third.id, 0)), U16(0)}));
    ASSERT_TRUE(shows(third, h, ">>> Player \"Mallory\" has entered the game.")) << h.Report();
    EventStatusRecord infinite;
    infinite.Kind = EventStatusRecord::kHit;
    infinite.SenderId = third.id;
    infinite.Target = honests;
    infinite.HitValue = std::numeric_limits<float>::infinity();
    third.SendRecords({infinite});
    ASSERT_TRUE(waitFor(third, [&] {
        return refusedLines("a hit value that is not finite from \"Mallory\".") > 0;
    })) << h.Report();
    // A status may be lost on the way (statuses travel unreliably): it goes again
    // every half second until the host refuses it.
    auto nextStatus = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(third, [&] {
        if (std::chrono::steady_clock::now() >= nextStatus) {
            third.raw.queues.Send(kQueueStatuses,
                                  Cat({U16(1), Ref(third.id, 1),
                                       HunterStatus(0.0f, 50.0f, 0.0f, 1e30f,
                                                    std::numeric_limits<float>::infinity())}));
            nextStatus += std::chrono::milliseconds(500);
        }
        return refusedLines("a status with an angle that is not finite" + thirdPeer) > 0;
    })) << h.Report();

    // Her own hunter shoots people: the kick is hers.
    Hostile fourth;
    ASSERT_TRUE(join(fourth, 2)) << h.Report();
    fourth.SendAgents(
        Cat({U16(2), fourth.Player("Mallory"), fourth.Hunter(CObjectRef(fourth.id, 0)), U16(0)}));
    EventStatusRecord shooter;
    shooter.Kind = EventStatusRecord::kPeopleShooter;
    shooter.SenderId = fourth.id;
    fourth.SendRecords({shooter});
    ASSERT_TRUE(shows(fourth, h, ">>> Player \"Mallory\" was kicked by shooting people..."))
        << h.Report();

    // The honest client plays on; the host and it each entered once, and no one else
    // was kicked or joined under their names.
    c.WriteLine("still hunting");
    ASSERT_TRUE(Shows(h, {"Player(1): still hunting"}, &hostAt));
    const std::vector<std::string> log = h.LogLines();
    EXPECT_EQ(CountLines(log, ">>> Player \"Player\" has entered the game."), 1u);
    EXPECT_EQ(CountLines(log, ">>> Player \"Player(1)\" has entered the game."), 1u);
    EXPECT_EQ(CountLines(log, "*** Player \"Player\" joined the match."), 1u);
    for (const std::string& line : log) {
        if (line.find("was kicked") != std::string::npos) {
            EXPECT_NE(line.find("Mallory"), std::string::npos) << line;
        }
    }
    for (const std::string& line : c.LogLines()) {
        EXPECT_EQ(line.find("Match ended"), std::string::npos) << line;
        EXPECT_EQ(line.find("Player(1)\" was kicked"), std::string::npos) << line;
    }
    EXPECT_FALSE(c.HasEnded());
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

// A dedicated server whose match disables rifles ("-Disabled_Items:rif"), with its
// one group of whitetails: Mallory's hunter lists a rifle and a crossbow, 100 m from
// a deer and facing it. The server drops the rifle (naming the refusal once) and
// tells Eve, another client, of the crossbow alone. Mallory loads both and fires
// both, the rifle with a heart hit at the deer's distance (which a server with
// rifles on takes, as the first story shows): the rifle's records reach nothing and
// kill nothing, and her crossbow's, the second item of her lists, reach the
// server's copy as its first, as Eve hears them.
TEST(HostAuthorityScenario, ARifleTheServerDisablesReachesNothing) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    crafted_hunter::OneWhitetailGroupAndNoPond(server.base);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    options.push_back("-Disabled_Items:rif");
    CGameProcess& s = server.Start(options);
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, nullptr, From::Screen));

    // Mallory and Eve join with their players (the server's game begins with them).
    Hostile mallory, eve;
    CObjectRef deer;
    vec3 deerAt;
    for (const auto& joining : {std::pair{&mallory, "Mallory"}, std::pair{&eve, "Eve"}}) {
        Hostile* m = joining.first;
        const char* name = joining.second;
        ASSERT_TRUE(m->raw.Connect(address, JoinData("Quarrow", "1.0", name, "")));
        ASSERT_TRUE(WaitUntil([&] {
            m->Pump();
            return m->id >= 0 || s.HasEnded();
        })) << s.Report();
        m->SendAgents(Cat({U16(1), m->Player(name), U16(0)}));
        ASSERT_TRUE(WaitUntil([&] {
            m->Pump();
            for (const auto& [ref, kind] : m->mirror.kinds)
                if (kind == kAgentDeer && m->LastSeen(ref, &deerAt))
                    deer = ref;
            return !m->mirror.ok || (m->id >= 0 && deer.IsValid()) || s.HasEnded();
        })) << s.Report();
        ASSERT_TRUE(m->mirror.ok);
    }
    vec3 away(-deerAt.x, 0.0f, -deerAt.z);
    away = away * (1000.0f / std::max(Vec3Length(away), 1.0f));  // 100 m
    const vec3 stand = deerAt + away;
    const CObjectRef hers(mallory.id, 1);
    mallory.SendAgents(
        Cat({U16(1),
             mallory.Hunter(CObjectRef(mallory.id, 0), {{"BoltRifle2", 0}, {"Crossbow", 0}}, stand,
                            crafted_hunter::HeadingOver(deerAt - stand)),
             U16(0)}));
    ASSERT_TRUE(WaitUntil([&] {
        mallory.Pump();
        eve.Pump();
        return eve.mirror.hunterItems.count(hers) > 0 || !eve.mirror.ok || s.HasEnded();
    })) << s.Report();
    EXPECT_EQ(eve.mirror.hunterItems[hers], std::vector<std::string>{"Crossbow"});
    // She holds her crossbow, as her status says (three times: statuses travel
    // unreliably).
    for (int i = 0; i < 3; ++i)
        mallory.raw.queues.Send(
            kQueueStatuses,
            Cat({U16(1), Ref(mallory.id, 1),
                 HunterStatus(stand.x, deerAt.y, stand.z,
                              crafted_hunter::HeadingOver(deerAt - stand), 0.0f, 0, vec3(), 1)}));

    auto record = [&](int kind, int32_t hand) {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = mallory.id;
        r.HandIndex = hand;
        r.Count = kind == EventStatusRecord::kFire ? 1 : 0;
        return r;
    };
    // Her records in two messages, each closed by a record the server refuses by
    // name: it handles a hunter's records in order (those behind a reload or shot it
    // paces wait with them), so once it names the refusal every record before it
    // was handled. First both weapons are loaded, then both fire, the rifle with a
    // heart hit at the deer's distance.
    auto sendUntilRefused = [&](std::vector<EventStatusRecord> records, EventStatusRecord closing,
                                const std::string& refusal) {
        records.push_back(closing);
        mallory.SendRecords(records);
        const std::string line = "*** Refused " + refusal + " from \"Mallory\".";
        return WaitUntil([&] {
            mallory.Pump();
            eve.Pump();
            return CountLines(s.LogLines(), line) > 0 || s.HasEnded();
        });
    };
    EventStatusRecord blind = record(EventStatusRecord::kCreateBlind, -1);
    blind.Vector1 = vec3(3e38f, 0.0f, 0.0f);
    ASSERT_TRUE(sendUntilRefused(
        {record(EventStatusRecord::kReload, 0), record(EventStatusRecord::kReload, 1)}, blind,
        "a record placing something outside the level"))
        << s.Report();
    EventStatusRecord heart = record(EventStatusRecord::kHit, -1);
    heart.Target = deer;
    heart.ItemIndex = 0;
    heart.HitValue = 100.0f;
    heart.HitPart = 3;
    heart.Vector1 = deerAt;
    heart.Vector2 = (deerAt - stand) * 0.001f;
    EventStatusRecord infinite = record(EventStatusRecord::kHit, -1);
    infinite.HitValue = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(sendUntilRefused(
        {record(EventStatusRecord::kFire, 0), heart, record(EventStatusRecord::kFire, 1)}, infinite,
        "a hit value that is not finite"))
        << s.Report();
    // What Eve hears of Mallory's hunter, up to a taunt sent last: the server passes
    // a hunter's records on in order, its own shot report of a kill among them.
    EventStatusRecord taunt = record(EventStatusRecord::kTaunt, -1);
    taunt.Taunt = 0;
    mallory.SendRecords({taunt});
    std::vector<EventStatusRecord> heard;
    ASSERT_TRUE(WaitUntil([&] {
        mallory.Pump();
        eve.Pump();
        heard.clear();
        for (const auto& [ref, r] : eve.mirror.hunterRecords)
            if (ref == hers)
                heard.push_back(r);
        return (!heard.empty() && heard.back().Kind == EventStatusRecord::kTaunt) || s.HasEnded();
    })) << s.Report();
    std::vector<std::pair<int, int>> weaponRecords;  // kind, hand index
    for (const EventStatusRecord& r : heard)
        if (r.Kind == EventStatusRecord::kReload || r.Kind == EventStatusRecord::kFire ||
            r.Kind == EventStatusRecord::kShotReported ||
            (r.Kind == EventStatusRecord::kHit && r.ItemIndex >= 0))
            weaponRecords.emplace_back(r.Kind, r.HandIndex);
    // The crossbow is the server's first item; nothing of the rifle, no kill.
    EXPECT_EQ(weaponRecords, (std::vector<std::pair<int, int>>{{EventStatusRecord::kReload, 0},
                                                               {EventStatusRecord::kFire, 0}}));
    const std::string peer = " from peer #" + std::to_string(mallory.id) + ".";
    const std::vector<std::string> log = s.LogLines();
    EXPECT_EQ(CountLines(log, "*** Refused an item this match disables (\"BoltRifle2\")" + peer),
              1u);
    EXPECT_EQ(CountLines(log, "*** Refused a use of an item the host removed" + peer), 1u);
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

}  // namespace
