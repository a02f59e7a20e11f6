#pragma once
// A client made of the engine's own network client (the path every client's
// messages take) for the stories of a host that judges a client's hunter: it joins
// under a name, mirrors what the host tells it, announces its player and hunters
// (and their removal) as it likes, and shoots a deer as an honest client does; and
// the sample data such a story hunts on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "engine/core/Math.h"
#include "match/Peer.h"
#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "support/TempBase.h"
#include "tests/scenarios/Scenario.h"

namespace crafted_hunter {

using network_play::Bytes;
using network_play::Cat;

// One group of whitetails and no other animals, and the level's pond drained (a
// deer shot standing in water makes its hunter illegal, and whether the group
// wandered into it is the machine's speed's doing).
inline void OneWhitetailGroupAndNoPond(TempBase& base) {
    const std::string level = "Game/Data/World/Levels/Kansas/Level.ter";
    static const std::regex pond(R"(\nwater [^\n]*)");
    const std::string withPond = base.ReadFile(level);
    const std::string drained = std::regex_replace(withPond, pond, "");
    EXPECT_LT(drained.size(), withPond.size()) << "the sample level has no pond to drain";
    base.WriteFile(level, drained);
    network_play::OneWhitetailGroup(base);
}

using network_play::WithoutShippedItem;

// The heading (degrees) whose view points along `way` across the ground, as a host
// reads a hunter's heading.
inline float HeadingOver(const vec3& way) {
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

inline Bytes RecordBytesOf(const CSerializable& record) {
    Bytes bytes(4096);
    bytes.resize(static_cast<size_t>(record.Write(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

inline size_t LinesEqualTo(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

inline bool HasLineStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// What a host's log says it refused, where it had the hunters and who died: for
// the message of a check about crafted clients that fails.
inline std::string RefusalsPlacesAndDeaths(CGameProcess& host) {
    std::string found;
    for (const std::string& line : host.LogLines())
        if (line.rfind("*** Refused", 0) == 0 || line.rfind("[trace] Hunter(", 0) == 0 ||
            line.find(") died at ") != std::string::npos)
            found += line + "\n";
    return found;
}

// The place (world units, across the ground) of the first or last "[trace]" line
// of hunter `ref` in a program's log; false without one.
inline bool TracedHunterPlace(const std::vector<std::string>& lines, const CObjectRef& ref,
                              bool last, vec3* at) {
    const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(ref.id) + "\\." +
                           std::to_string(ref.index) +
                           "\\) \"[^\"]*\" at (-?[0-9.]+), (-?[0-9.]+) m.*");
    const std::string prefix =
        "[trace] Hunter(" + std::to_string(ref.id) + "." + std::to_string(ref.index) + ") ";
    bool found = false;
    for (const std::string& line : lines) {
        std::smatch m;
        if (line.rfind(prefix, 0) == 0 && std::regex_match(line, m, trace)) {
            *at = vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f);
            found = true;
            if (!last)
                return true;
        }
    }
    return found;
}

// A client on the engine's client: joined under a name, the host's agents mirrored.
struct CraftedClient {
    network_play::CRawClient raw;
    network_play::Mirror mirror;
    int id = -1;
    bool refused = false;

    // Pumps once and reads what came.
    void Pump() {
        raw.Pump();
        for (const Bytes& m : raw.queues.Take(kQueueConnection)) {
            ConnectionMessage message;
            if (message.Read(m.data(), static_cast<int>(m.size()), false) != 0)
                continue;
            if (message.type == ConnectionMessage::kAccept)
                id = message.connectionId;
            else
                refused = true;
        }
        for (const Bytes& m : raw.queues.Take(kQueueAgents)) mirror.Agents(m);
        for (const Bytes& m : raw.queues.Take(kQueueStatuses)) mirror.Statuses(m);
    }
    // Joins the host at address under name; false when it did not accept while
    // `host` ran.
    bool Join(const std::string& address, const std::string& name, CGameProcess& host) {
        return raw.Connect(address, network_play::JoinData("Quarrow", "1.0", name, "")) &&
               WaitUntil([&] {
                   Pump();
                   return id >= 0 || refused || host.HasEnded();
               }) &&
               id >= 0;
    }
    // New agents and removals, then groups of records (Group), in one message of
    // queue 1.
    void Announce(const std::vector<Bytes>& entries, const std::vector<Bytes>& groups = {}) {
        Bytes message = network_play::U16(static_cast<uint32_t>(entries.size()));
        for (const Bytes& entry : entries) message = Cat({message, entry});
        message = Cat({message, network_play::U16(static_cast<uint32_t>(groups.size()))});
        for (const Bytes& group : groups) message = Cat({message, group});
        raw.queues.Send(kQueueAgents, message);
    }
    Bytes Player(const std::string& name) const {
        return Cat({network_play::Ref(id, 0), network_play::U8(kAgentPlayer),
                    network_play::PlayerData(name), network_play::U8(0)});
    }
    // A hunter of this client's player at (x, z) world units facing `heading`, with a
    // new hunter's skills.
    CHunterInitData HunterAt(float x, float z, float heading = 0.0f) const {
        CHunterInitData data;
        data.Player = CObjectRef(id, 0);
        data.Model = "Sarah";
        data.X = x;
        data.Z = z;
        data.Heading = heading;
        data.Skills.Init();
        return data;
    }
    // The entry of hunter (id, index), with a status where he stands or none.
    Bytes Hunter(int index, const CHunterInitData& data, bool withStatus = true) const {
        const Bytes status =
            withStatus ? Cat({network_play::U8(1),
                              network_play::HunterStatus(data.X, 20.0f, data.Z, data.Heading)})
                       : network_play::U8(0);
        return Cat({network_play::Ref(id, index), network_play::U8(kAgentHunter),
                    RecordBytesOf(data), status});
    }
    Bytes Removal(int index) const {
        return Cat({network_play::Ref(id, index), network_play::U8(kRemovedAgentKind)});
    }
    // A group of records of hunter (id, index), and one sent alone.
    Bytes Group(int index, const std::vector<EventStatusRecord>& records) const {
        Bytes group = Cat({network_play::Ref(id, index), network_play::U8(kAgentHunter),
                           network_play::U8(records.size())});
        for (const EventStatusRecord& r : records) group = Cat({group, RecordBytesOf(r)});
        return group;
    }
    void SendRecords(int index, const std::vector<EventStatusRecord>& records) {
        Announce({}, {Group(index, records)});
    }
    void SendStatus(int index, const Bytes& status) {
        raw.queues.Send(kQueueStatuses,
                        Cat({network_play::U16(1), network_play::Ref(id, index), status}));
    }
    EventStatusRecord Record(int kind) const {
        EventStatusRecord r;
        r.Kind = kind;
        r.SenderId = id;
        return r;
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
    // A deer the host told of, with where it was last seen.
    bool SeesDeer(CObjectRef* deer, vec3* at) const {
        for (const auto& [ref, kind] : mirror.kinds)
            if (kind == kAgentDeer && LastSeen(ref, at)) {
                *deer = ref;
                return true;
            }
        return false;
    }
};

// The rifle of hunter (id, index) as the client counts it: its hand index and item
// index in the client's own lists.
struct ClientsRifle {
    int32_t hand = 0;
    int32_t item = 0;
};

// Where an animal `ref` died by a program's log ("[trace] ... (index) died at x, z
// m", world units across the ground); false before it died.
inline bool TracedDeath(const std::vector<std::string>& lines, const CObjectRef& ref, vec3* at) {
    const std::regex death("\\[trace\\] \\w+\\(" + std::to_string(ref.index) +
                           "\\) died at (-?[0-9.]+), (-?[0-9.]+) m");
    for (const std::string& line : lines) {
        std::smatch m;
        if (line.find(") died at ") != std::string::npos && std::regex_match(line, m, death)) {
            *at = vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f);
            return true;
        }
    }
    return false;
}

// The record a client's weapon `item` sends as its shot goes off: from his eye,
// a metre and a half above `from` (where he stands), towards `towards`.
inline EventStatusRecord ShotGoesOff(const CraftedClient& shooter, int32_t item, const vec3& from,
                                     const vec3& towards) {
    EventStatusRecord r = shooter.Record(EventStatusRecord::kProjectile);
    r.ItemIndex = item;
    r.Vector1 = from + vec3(0.0f, 15.0f, 0.0f);
    const vec3 way = towards - r.Vector1;
    r.Vector2 = way * (1.0f / std::max(Vec3Length(way), 1.0f));
    return r;
}

// The honest shot of `shooter`'s hunter `index`, who stands where the host last
// traced him (or at `stand`) with his rifle loaded and in hand (his statuses say so:
// the host takes a shot only of the item up in his hands): he turns towards the deer
// where it was last heard of (his status three times, as a client's comes again and
// again: the host's copy then faces it), fires and reports a heart hit at the
// distance it lies. False when `host` ended.
inline bool FireAtDeer(CraftedClient& shooter, int index, const ClientsRifle& rifle,
                       const CObjectRef& deer, const vec3& stand, CGameProcess& host) {
    auto lastSeen = [&] {
        shooter.Pump();
        vec3 at = stand;
        shooter.LastSeen(deer, &at);
        return at;
    };
    const vec3 target = lastSeen();
    vec3 from = stand;
    TracedHunterPlace(host.LogLines(), CObjectRef(shooter.id, index), true, &from);
    from.y = target.y;
    const float heading = HeadingOver(target - from);
    int polls = 0, sent = 0;
    if (!WaitUntil([&] {
            if (polls++ % 50 == 0 && sent < 3) {
                shooter.SendStatus(index, network_play::HunterStatus(from.x, target.y, from.z,
                                                                     heading, 0.0f, 0, vec3(),
                                                                     rifle.hand));
                ++sent;
            }
            lastSeen();
            return (sent == 3 && polls % 50 == 0) || host.HasEnded();
        }) ||
        host.HasEnded())
        return false;
    const vec3 lies = lastSeen();
    EventStatusRecord fire = shooter.Record(EventStatusRecord::kFire);
    fire.HandIndex = rifle.hand;
    fire.Count = 1;
    EventStatusRecord hit = shooter.Record(EventStatusRecord::kHit);
    hit.Target = deer;
    hit.ItemIndex = rifle.item;
    hit.HitValue = Vec3Length(lies - from) / 10.0f;
    hit.HitKind = 0;
    hit.HitPart = 3;
    hit.Vector1 = lies;
    hit.Vector2 = (lies - from) * (1.0f / std::max(Vec3Length(lies - from), 1.0f));
    shooter.SendRecords(index, {fire, ShotGoesOff(shooter, rifle.item, from, lies), hit});
    shooter.Pump();
    // He still stands where he fired when his next status goes (an update after the
    // shot's): the host holds the shot's start to his statuses around it, so a
    // run-up that set off at once would have him fire from where he was not.
    shooter.SendStatus(index, network_play::HunterStatus(from.x, target.y, from.z, heading, 0.0f,
                                                         0, vec3(), rifle.hand));
    shooter.Pump();
    return true;
}

// `shooter`'s hunter `index` runs up beside the deer, where it died on `host` or else
// where it was last heard of, and takes its trophy, again and again (his running status and the
// trophy record once a second), until `host` logs `trophyLine` or `limit` passed. True when it
// counted.
inline bool RunUpForTrophy(CraftedClient& shooter, int index, const CObjectRef& deer,
                           const vec3& stand, CGameProcess& host, const std::string& trophyLine,
                           std::chrono::seconds limit) {
    constexpr uint16_t kRunning = 0x10;
    auto counted = [&] { return HasLineStarting(host.LogLines(), trophyLine); };
    EventStatusRecord taken = shooter.Record(EventStatusRecord::kTrophyTaken);
    taken.Target = deer;
    vec3 from = stand;
    TracedHunterPlace(host.LogLines(), CObjectRef(shooter.id, index), true, &from);
    int polls = 0;
    WaitUntil(
        [&] {
            if (polls++ % 50 == 0) {
                shooter.Pump();
                vec3 body = stand, died;
                shooter.LastSeen(deer, &body);
                if (TracedDeath(host.LogLines(), deer, &died)) {
                    body.x = died.x;
                    body.z = died.z;
                }
                vec3 away = from - body;
                away.y = 0.0f;
                const vec3 beside = body + away * (30.0f / std::max(Vec3Length(away), 1.0f));
                shooter.SendStatus(
                    index, network_play::HunterStatus(beside.x, body.y, beside.z,
                                                      HeadingOver(body - beside), 0.0f, kRunning));
                shooter.SendRecords(index, {taken});
            }
            shooter.Pump();
            return counted() || host.HasEnded();
        },
        limit);
    return counted();
}

// The honest shot (FireAtDeer), then the run up to the deer for its trophy
// (RunUpForTrophy, 20 s a shot). Should the host refuse the hit (the deer walked off
// his line meanwhile) he fires again: four rounds at most. True when the trophy
// counted.
inline bool ShootDeerHonestly(CraftedClient& shooter, int index, const ClientsRifle& rifle,
                              const CObjectRef& deer, const vec3& stand, CGameProcess& host,
                              const std::string& trophyLine) {
    for (int attempt = 0; attempt < 4 && !host.HasEnded(); ++attempt)
        if (!FireAtDeer(shooter, index, rifle, deer, stand, host) ||
            RunUpForTrophy(shooter, index, deer, stand, host, trophyLine, std::chrono::seconds(20)))
            break;
    return HasLineStarting(host.LogLines(), trophyLine);
}

// A host of either kind (scenario::StartsHost) on a port of its own, and an
// honest client program joined to it: `data` makes each one's copy of the sample
// data, `hostOnly` (when given) changes the host's further. The crafted clients of
// a story join `address` beside him.
struct HostAndHonestClient {
    int port = 0;
    std::string address;
    // "Player", or "Player(1)" beside a listening host's own player.
    std::string honestName;
    scenario::Program host;
    scenario::Program honest;
    size_t screen = 0;  // where the host's own lines are read from (scenario::HostLines)

    ::testing::AssertionResult Starts(bool dedicated, const std::function<void(TempBase&)>& data,
                                      const std::function<void(TempBase&)>& hostOnly = {}) {
        port = FreeUdpPort();
        if (port == 0)
            return ::testing::AssertionFailure() << "no free port";
        address = scenario::Address(port);
        data(host.base);
        if (hostOnly)
            hostOnly(host.base);
        if (::testing::AssertionResult started =
                scenario::StartsHost(host, port, dedicated, {}, &screen);
            !started)
            return started;
        data(honest.base);
        CGameProcess& c = honest.Start({"-Connect:" + address});
        size_t clientAt = 0, hostAt = 0;
        honestName = dedicated ? "Player" : "Player(1)";
        return scenario::JoinsAndEnters(c, &clientAt, *host.game, &hostAt, honestName);
    }

    // Waits until `done` while each crafted client pumps (each one still connected
    // acknowledges what the host sends it); false when either program ends first.
    bool PumpsUntil(const std::vector<CraftedClient*>& crafted, const std::function<bool()>& done) {
        return WaitUntil([&] {
                   for (CraftedClient* each : crafted) each->Pump();
                   return done() || host.game->HasEnded() || honest.game->HasEnded();
               }) &&
               done();
    }
    bool HostHas(const std::string& line) const {
        return LinesEqualTo(host.game->LogLines(), line) > 0;
    }
};

}  // namespace crafted_hunter
