// The host decides kills and hits, between real programs: a dedicated server with
// one group of whitetails and a real client that joins and enters the game as a
// hunter; beside them a client made of the engine's own network client (the path
// every client's messages take) joins as "Mallory", makes a hunter with a rifle and
// sends crafted records: a forged kill record, a forged shot report, a hit with no
// shot, a hit from too far, a hit whose distance is beyond what the shot could be,
// a blind at 3e38. None reaches the server's results or moves anything, the
// server's log names each refusal once however often it comes, and both clients
// play on. Then Mallory shoots honestly: she steps up to the deer, faces it, loads,
// fires and reports the hit at its distance; the deer dies on the server by her
// hand, and the trophy she takes of it counts there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "engine/core/Math.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using namespace network_play;
using scenario::From;
using scenario::Shows;

// One group of whitetails and no other animals.
void OnlyWhitetails(TempBase& base) {
    RemoveAnimalGroups(base);
    const std::string path = "Game/Data/Globals/Profile.txt";
    static const std::regex whitetail(R"(Prey\[Whitetail\](\[\w+\])? = [^;]*;)");
    base.WriteFile(path, std::regex_replace(base.ReadFile(path), whitetail,
                                            "Prey[Whitetail]$1 = Groups: 1, EasyGroups: 1, "
                                            "NormalGroups: 1, ExpertGroups: 1;"));
}

// The heading (degrees) whose view points along `way` across the ground, as the
// server reads a hunter's heading.
float HeadingAlong(const vec3& way) {
    float best = 0.0f, bestDot = -2.0f;
    const float length = std::sqrt(way.x * way.x + way.z * way.z);
    for (int tenth = 0; tenth < 3600; ++tenth) {
        mat3 frame;
        AnglesDegToUVN(0.0f, -tenth * 0.1f, 0.0f, &frame);
        const float dot = (frame.n.x * way.x + frame.n.z * way.z) / length;
        if (dot > bestDot) {
            bestDot = dot;
            best = tenth * 0.1f;
        }
    }
    return best;
}

Bytes HostAuthorityRecord(const EventStatusRecord& record) {
    Bytes bytes(512);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), 512)));
    return bytes;
}

size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(HostAuthorityScenario, CraftedKillsHitsAndPlacesFromAClientReachNothingOnTheServer) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string address = scenario::Address(port);
    scenario::Program server;
    OnlyWhitetails(server.base);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options);
    size_t screen = 0;
    ASSERT_TRUE(
        Shows(s, {">>> Multi-player match started - dedicated server."}, &screen, From::Screen));

    // The honest client joins and hunts.
    scenario::Program honest;
    OnlyWhitetails(honest.base);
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
    auto shot = [&](int kind, int hand = 0) {
        EventStatusRecord r = record(kind);
        r.HandIndex = hand;
        r.Count = 1;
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

    const struct {
        std::vector<EventStatusRecord> records;
        std::string line;
    } cases[] = {
        {{kill}, "a kill record from peer #" + std::to_string(c) + "."},
        {{report}, "a shot report from peer #" + std::to_string(c) + "."},
        {{shot(EventStatusRecord::kReload, 1), shot(EventStatusRecord::kFire, 1), hit(100.0f, 1)},
         "a hit from beyond the weapon's range" + mine},
        {{hit(100.0f)}, "a hit without a shot" + mine},
        {{shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), hit(1.0f)},
         "a hit value beyond the weapon" + mine},
        {{blind}, "a record placing something outside the level" + mine},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& k : cases) {
            send(k.records);
            ASSERT_TRUE(waitRefused(k.line)) << k.line << "\n" << s.Report();
        }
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

    // The honest shot. Mallory steps to 5 m from where the deer was last heard of,
    // facing it; once the server's copy of her hunter stands there, she loads,
    // fires and reports a heart hit at the distance the deer then lies.
    auto lastSeen = [&] {
        for (auto it = mirror.positions.rbegin(); it != mirror.positions.rend(); ++it)
            if (it->first == deer)
                return it->second;
        return deerAt;
    };
    mallory.Pump();
    for (const Bytes& m : mallory.queues.Take(kQueueStatuses)) mirror.Statuses(m);
    const vec3 target = lastSeen();
    const vec3 near = target + towardsMiddle * 50.0f;
    const float heading = HeadingAlong(target - near);
    mallory.queues.Send(kQueueStatuses, Cat({U16(1), Ref(c, 1),
                                             HunterStatus(near.x, target.y, near.z, heading)}));
    auto standsNear = [&] {
        const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(c) +
                               "\\.1\\) \"Mallory\" at (-?[0-9.]+), (-?[0-9.]+) m, .*");
        for (const std::string& line : s.LogLines()) {
            std::smatch m;
            if (std::regex_match(line, m, trace) &&
                std::hypot(std::stof(m[1]) * 10.0f - near.x, std::stof(m[2]) * 10.0f - near.z) <
                    20.0f)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] {
        mallory.Pump();
        for (const Bytes& m : mallory.queues.Take(kQueueStatuses)) mirror.Statuses(m);
        return standsNear() || s.HasEnded();
    })) << about();
    ASSERT_TRUE(standsNear()) << about();
    const vec3 lies = lastSeen();
    EventStatusRecord fair = hit(Vec3Length(lies - near) / 10.0f);
    fair.Vector1 = lies;
    fair.Vector2 = (lies - near) * (1.0f / std::max(Vec3Length(lies - near), 1.0f));
    fair.HitPart = 3;
    send({shot(EventStatusRecord::kReload), shot(EventStatusRecord::kFire), fair});
    // The deer dies by her hand on the server, which tells her copy of the kill; she
    // takes the trophy (as her client does on seeing the deer dead beside her, here
    // again and again until it counts), and the server counts it.
    EventStatusRecord taken = record(EventStatusRecord::kTrophyTaken);
    taken.Target = deer;
    int polls = 0;
    ASSERT_TRUE(WaitUntil([&] {
        if (polls++ % 50 == 0)
            send({taken});
        mallory.Pump();
        return logged("*** Trophy of <" + std::to_string(c) + ">: Whitetail") || s.HasEnded();
    })) << about() << "the deer at " << lies.x << ", " << lies.z << ", Mallory at " << near.x
        << ", " << near.z << "\n"
        << s.Report();
    EXPECT_FALSE(s.HasEnded());
    EXPECT_FALSE(h.HasEnded());
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

}  // namespace
