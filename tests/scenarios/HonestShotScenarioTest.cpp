// Shots a host judges, between real programs: a dedicated server, and a listening
// host whose own player is in the game, each with a real client program whose
// player's input script aims and fires, and beside it clients made of the engine's
// own network client that try the hits a host must refuse.
//
// The level holds one buck and one doe that stand still (the test's copy of the
// sample data gives the whitetail no gait faster than 0 and one group of the two)
// where the host's seed puts them; they fall at once wherever a shot hits them,
// and the honest shots are aimed at their hearts and lungs. Mallory
// fires her rifle with her back to the buck, 100 m behind her, turns to it and
// reports a heart hit; Trudy fires her crossbow at the doe from 85 m, beyond its
// 60 m, runs nearer and reports hers: the host refuses both, from where each stood
// and faced at the shot by her own statuses. Oscar's two rifle shots bring no hit,
// and the hits he reports three seconds later are too late for any bullet; Lena
// takes her player out of the match before her shot's hit. The deer live on. Then
// the honest client's player shoots: the doe with the crosshair laid on it, then,
// after turning his back on both, the buck with a turn of 92 degrees just before
// the shot. Both die by his hand on the host and on his client, he runs up and
// takes both trophies, and the host and the client name the same trophies and the
// same results. Nobody's packet is bad, and the honest client is never dropped.
//
// The honest shots again through a path of internet latency, loss and
// reordering, with his shot before the statuses he sent around it, the statuses
// just before it lost, or the statuses just after it first, a link that goes
// quiet for 0.4 s or a second across his turn and shot, or a slow jittery path; and a shot, then his
// getting on his horse, which the host hears of first: every time both kill. Two
// bolts in flight with a turn between: the first one's hit is judged from the
// shot that loosed it. And a link that goes quiet for 3, 6, 8 or 10 s while he
// runs to the doe he shot and takes its trophy: it is his on both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentKind.h"
#include "engine/core/Math.h"
#include "support/LatencyRelay.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/CraftedHunter.h"
#include "tests/scenarios/Scenario.h"

namespace honest_shot {

using crafted_hunter::CraftedClient;
using crafted_hunter::HasLineStarting;
using crafted_hunter::LinesEqualTo;
using scenario::From;
using scenario::Shows;

// The host's seed places the pair (world units; the log's traces give metres) and
// the client's seed its hunter: a stand with both in clear view ahead.
constexpr int kHostSeed = 22;
constexpr int kClientSeed = 39;
const vec3 kBuck(-38.0f, 61.0f, 399.6f);
const vec3 kDoe(-87.4f, 59.6f, 349.1f);

// Only whitetails, one group of a buck and a doe a few metres apart, standing still,
// that fall at once wherever a shot hits them: these stories show which shots a
// host takes, not where on the deer they land (the client's copy of a deer that
// shifts its stance as its statuses come late may take the heart shot in the
// chest's edge).
void StillPairOfWhitetails(TempBase& base) {
    network_play::OneWhitetailGroup(base);
    network_play::StillWhitetails(base);
    const std::string path = "Game/Data/Animals/Whitetail/Profile.txt";
    std::string deer = base.ReadFile(path);
    static const std::regex groupings(R"(\nGrouping(\[\w+\])?\n\{[^}]*\})");
    deer = std::regex_replace(deer, groupings, "");
    static const std::regex slowZones(R"(FastDeath\[(\w+)\]\[(SEC|OUT)\] = NEVER;)");
    EXPECT_EQ(std::distance(std::sregex_iterator(deer.begin(), deer.end(), slowZones),
                            std::sregex_iterator()),
              6)
        << "the whitetail's slow kill zones are written otherwise now";
    deer = std::regex_replace(deer, slowZones, "FastDeath[$1][$2] = ALWAYS;");
    deer +=
        "\nGrouping\n{\n    Group[Pair][Male] = 1, 1;\n    Group[Pair][Female] = 1, 1;\n"
        "    GroupChance[Pair] = 100;\n    Radius[Male] = 12;\n    Radius[Female] = 12;\n"
        "    Radius[Fawn] = 12;\n    CreateOnWater = FALSE;\n}\n";
    base.WriteFile(path, deer);
}

// Where the honest player's hunter stands and the pointer's places that aim his
// rifle from there: at the doe's heart and lungs with the rifle down, and at the
// buck's with it raised (a shot through the middle of a deer is a gut shot, which
// kills only after a while). His seed places him, after the copies of what his
// host told him of drew from the same generator (on a listening host its own
// player and hunter too), so he stands elsewhere on each kind of host.
struct Aims {
    const char* stand;  // as his trace gives it: "x, z m"
    int doeX, doeY, buckX, buckY;
};
// On a dedicated server he stands at (0.4, -0.6) m, the doe 36.6 m ahead 14.4
// degrees to his left, the buck 40.8 m ahead 5.9 degrees to his left; on the
// listening host at (-14.0, 2.7) m, the doe 32.6 m ahead 9.3 degrees to his right,
// the buck 38.6 m ahead 15.3 degrees to his right. The pointer turns him 0.236
// degrees a pixel with the rifle down, 0.089 with it raised (the scope's view), to
// the right as it moves right; it lowers his aim about 0.165 degrees a pixel down
// (raised, 0.062). Worked out from there and checked once against where the shots'
// rays of a run went: each passes 0.13 to 0.21 m inside the heart's or the lungs'
// sphere.
constexpr Aims kDedicatedAims = {"0.4, -0.6 m", 340, 306, 438, 302};
constexpr Aims kListeningAims = {"-14.0, 2.7 m", 441, 307, 511, 301};

std::string PointerTo(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y);
}

// The honest player's shot at the doe, from the line "shoot" on (seconds from it):
// he loads, raises the rifle and fires at the doe 4 s after the line. Each press
// waits for the line the story says once his trace shows his hands ready for it
// (HonestPlay::Shoots): a loaded machine runs the game's time slower than the
// script's, and a press that comes while the rifle still loads or comes up does
// nothing.
std::vector<std::pair<double, std::string>> ShotAtTheDoe(const Aims& aims) {
    return {{0, "move 400 300"},  // where the pointer starts
            {0.1, PointerTo(aims.doeX, aims.doeY)},
            {0.5, "wait reload"},
            {0.5, "press R"},  // "Reload Weapon"
            {2.5, "wait raise"},
            {2.5, "press Left_Ctrl"},  // "Use Item": the rifle raised
            {4.0, "wait fire"},
            {4.0, "press Left_Ctrl"}};  // fired
}

// The honest player's part: his shot at the doe; then he turns his back on both
// (98 degrees to the right), then 92 degrees back onto the buck and fires at once
// (once his trace shows the rifle ready again: "fire again"); lowers the rifle and
// runs past the doe to the buck, pressing "Do Action" as he comes to them (not
// before: by his horse it would mount it).
std::string ShotsScript(const Aims& aims) {
    std::vector<std::pair<double, std::string>> lines = ShotAtTheDoe(aims);
    lines.insert(lines.end(), {{5.0, PointerTo(aims.doeX + 1100, aims.doeY)},
                               {7.0, "wait fire again"},
                               {7.0, PointerTo(aims.buckX, aims.buckY)},
                               {7.02, "press Left_Ctrl"},
                               {8.5, "press Space"},       // the rifle lowered
                               {9.0, "press Left_Shift"},  // "Walk / Run"
                               {9.1, "down W"}});
    for (int i = 0; i < 64; ++i) lines.push_back({14.0 + i * 0.25, "press 0x0B"});
    lines.push_back({30.0, "up W"});
    return "0 wait shoot\n" + scenario::TimedScript(lines);
}

// The first place a log traces of an animal ("[trace] Whitetail_Male(3) at -3.8,
// 40.0 m, ..."), in world units across the ground; false without one.
bool TracedAnimal(const std::vector<std::string>& lines, const std::string& name, vec3* at) {
    const std::regex trace("\\[trace\\] " + name + "\\([0-9]+\\) at (-?[0-9.]+), (-?[0-9.]+) m.*");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace)) {
            *at = vec3(std::stof(m[1]) * 10.0f, 0.0f, std::stof(m[2]) * 10.0f);
            return true;
        }
    }
    return false;
}

// The heading of the last "[trace]" line of hunter `ref`; false without one.
bool TracedHeading(const std::vector<std::string>& lines, const CObjectRef& ref, float* heading) {
    const std::regex trace("\\[trace\\] Hunter\\(" + std::to_string(ref.id) + "\\." +
                           std::to_string(ref.index) + "\\) .* m, heading (-?[0-9]+), .*");
    bool found = false;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace)) {
            *heading = std::stof(m[1]);
            found = true;
        }
    }
    return found;
}

float AcrossGround(const vec3& a, const vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The angle between two headings, 0..180 degrees.
float TurnBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// Whether the deer `named` ("Whitetail_Male") died.
bool Died(const std::vector<std::string>& lines, const std::string& named) {
    const std::string prefix = "[trace] " + named + "(";
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0 && l.find(") died at ") != std::string::npos;
    });
}

// A client on the engine's client with one hunter (index 1) carrying `weapon`.
struct Cheat {
    explicit Cheat(std::string named) : name(std::move(named)) {}

    CraftedClient client;
    std::string name;
    CObjectRef hunter;

    // Joins `host` at `address`, and makes her hunter at `at` facing `heading`.
    ::testing::AssertionResult Enter(const std::string& address, CGameProcess& host,
                                     const char* weapon, const vec3& at, float heading) {
        if (!client.Join(address, name, host))
            return ::testing::AssertionFailure() << name << " was not let in\n" << host.Report();
        CHunterInitData data = client.HunterAt(at.x, at.z, heading);
        data.Items = {{weapon, 0}};
        client.Announce({client.Player(name), client.Hunter(1, data)});
        hunter = CObjectRef(client.id, 1);
        vec3 traced;
        if (!WaitUntil([&] {
                client.Pump();
                return crafted_hunter::TracedHunterPlace(host.LogLines(), hunter, true, &traced) ||
                       host.HasEnded();
            }) ||
            host.HasEnded())
            return ::testing::AssertionFailure() << name << "'s hunter never came\n"
                                                 << host.Report();
        return ::testing::AssertionSuccess();
    }
    EventStatusRecord Weapon(int kind) const {
        EventStatusRecord r = client.Record(kind);
        r.HandIndex = 0;
        r.Count = kind == EventStatusRecord::kFire ? 1 : 0;
        return r;
    }
    // Her status at `at` facing `heading` (running when `running`), again and again,
    // until `done` (statuses travel unreliably); false when the host ended first.
    bool StatusUntil(const vec3& at, float heading, bool running, CGameProcess& host,
                     const std::function<bool()>& done) {
        int polls = 0;
        return WaitUntil([&] {
                   if (polls++ % 5 == 0)
                       client.SendStatus(1, network_play::HunterStatus(
                                                at.x, at.y, at.z, heading, 0.0f,
                                                running ? uint16_t(0x10) : uint16_t(0)));
                   client.Pump();
                   return done() || host.HasEnded();
               }) &&
               !host.HasEnded();
    }
    // Her status as StatusUntil sends it, for `ms` milliseconds of her own clock
    // (what the host measures her records by); false when the host ended first.
    bool StatusFor(const vec3& at, float heading, bool running, CGameProcess& host, int ms) {
        const auto from = std::chrono::steady_clock::now();
        return StatusUntil(at, heading, running, host, [&] {
            return std::chrono::steady_clock::now() - from > std::chrono::milliseconds(ms);
        });
    }
    // Her shot going off from her eye at `at`, level along `heading` (what her
    // weapon sends as the shot leaves).
    EventStatusRecord GoesOff(const vec3& at, float heading) const {
        mat3 frame;
        AnglesDegToUVN(0.0f, -heading, 0.0f, &frame);
        return crafted_hunter::ShotGoesOff(client, 0, at,
                                           at + vec3(0.0f, 15.0f, 0.0f) + frame.n * 100.0f);
    }
    // Fires her weapon from `at` along `heading`.
    void Fires(const vec3& at, float heading) {
        client.SendRecords(1, {Weapon(EventStatusRecord::kFire), GoesOff(at, heading)});
        client.Pump();
    }
    // Loads her weapon and fires it from `at` along `heading` (the host takes the
    // shot once its copy has loaded, and holds her later records behind it).
    void LoadsAndFires(const vec3& at, float heading) {
        client.SendRecords(1, {Weapon(EventStatusRecord::kReload), Weapon(EventStatusRecord::kFire),
                               GoesOff(at, heading)});
        client.Pump();
    }
    // Her heart hit on `deer` at `metres`.
    void Hits(const CObjectRef& deer, const vec3& lies, const vec3& from, float metres) {
        EventStatusRecord hit = client.Record(EventStatusRecord::kHit);
        hit.Target = deer;
        hit.ItemIndex = 0;
        hit.HitValue = metres;
        hit.HitKind = 0;
        hit.HitPart = 3;
        hit.Vector1 = lies;
        hit.Vector2 = (lies - from) * (1.0f / std::max(Vec3Length(lies - from), 1.0f));
        client.SendRecords(1, {hit});
    }
    std::string RefusalLine(const std::string& what) const {
        return "*** Refused " + what + " from \"" + name + "\".";
    }
    // Waits until the host names the refusal of her hit on the deer `named`, or the
    // deer dies (her hit taken).
    bool Refused(CGameProcess& host, const std::string& what, const std::string& named) {
        const std::string line = RefusalLine(what);
        WaitUntil([&] {
            client.Pump();
            const std::vector<std::string> lines = host.LogLines();
            return LinesEqualTo(lines, line) > 0 || Died(lines, named) || host.HasEnded();
        });
        return LinesEqualTo(host.LogLines(), line) > 0;
    }
};

// A host holding the still pair, and the honest player's client program joined to
// it (through `relay` when one is given: the client then connects to the relay
// and the relay to the host) with his input script.
struct HonestPlay {
    bool dedicated = false;
    int port = 0;
    scenario::Program host;
    scenario::Program honest;
    std::unique_ptr<CLatencyRelay> relay;
    std::string player;
    CGameProcess* h = nullptr;
    CGameProcess* c = nullptr;

    // Starts both; the script is the one for this kind of host's aims. False (with
    // the failures reported) when the two did not meet where the aims expect.
    ::testing::AssertionResult Starts(bool onDedicated, const std::string& script,
                                      const CLatencyRelay::Conditions* through = nullptr,
                                      const std::function<void(TempBase&)>& hostOnly = {}) {
        dedicated = onDedicated;
        port = FreeUdpPort();
        if (port == 0)
            return ::testing::AssertionFailure() << "no port";
        StillPairOfWhitetails(host.base);
        if (hostOnly)
            hostOnly(host.base);
        StillPairOfWhitetails(honest.base);
        size_t hostAt = 0;
        if (!scenario::StartsHost(host, port, dedicated, {"-Seed:" + std::to_string(kHostSeed)},
                                  dedicated ? nullptr : &hostAt))
            return ::testing::AssertionFailure() << "the host did not start";
        h = host.game.get();
        player = dedicated ? "Player" : "Player(1)";
        std::string address = scenario::Address(port);
        if (through) {
            relay = std::make_unique<CLatencyRelay>(port, *through);
            address = relay->GetAddress();
        }
        honest.base.WriteFile("shots.txt", script);
        c = &honest.Start({"-Seed:" + std::to_string(kClientSeed), "-Connect:" + address,
                           "-InputScript:shots.txt"});
        size_t clientAt = 0;
        if (!scenario::JoinsAndEnters(*c, &clientAt, *h, &hostAt, player))
            return ::testing::AssertionFailure() << "the client did not enter";
        // His hunter acts once the start countdown is over on his side: the host
        // ends it when his hunter is there, and says so over the path.
        if (!WaitUntil([&] {
                return HasLineStarting(c->LogLines(), "[ui] in-game countdown over") ||
                       c->HasEnded();
            }) ||
            c->HasEnded())
            return ::testing::AssertionFailure() << "his start countdown went on\n" << c->Report();
        return StandWhereAimed();
    }

    // The deer and the hunter stand where the script aims (else the seeds, the level
    // or the placing of groups changed, and the aims are to be read again).
    ::testing::AssertionResult StandWhereAimed() {
        vec3 buck, doe;
        if (!TracedAnimal(h->LogLines(), "Whitetail_Male", &buck) ||
            !TracedAnimal(h->LogLines(), "Whitetail_Female", &doe))
            return ::testing::AssertionFailure() << "no deer traced\n" << h->Report();
        if (AcrossGround(buck, kBuck) >= 2.0f || AcrossGround(doe, kDoe) >= 2.0f)
            return ::testing::AssertionFailure() << "the deer stand elsewhere: buck " << buck.x
                                                 << ", " << buck.z << ", doe " << doe.x << ", "
                                                 << doe.z;
        const std::string traced = "\"" + player + "\" at ";
        std::string first;
        WaitUntil([&] {
            for (const std::string& l : c->LogLines())
                if (l.rfind("[trace] Hunter(", 0) == 0 && l.find(traced) != std::string::npos) {
                    first = l;
                    return true;
                }
            return c->HasEnded();
        });
        const Aims& aims = dedicated ? kDedicatedAims : kListeningAims;
        if (first.find(traced + aims.stand + ", heading 0, ") == std::string::npos)
            return ::testing::AssertionFailure() << "he stands elsewhere: " << first << "\n"
                                                 << c->Report();
        return ::testing::AssertionSuccess();
    }

    // His hands as his client's trace last gave them ("[trace] Hands of Hunter(0.1)
    // \"Player\": BoltRifle2, up, 5 rounds"), or "".
    std::string Hands() const {
        const std::string traced = "[trace] Hands of Hunter(";
        const std::string his = "\"" + player + "\": ";
        const std::vector<std::string> lines = c->LogLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(traced, 0) == 0)
                if (const size_t at = it->find(his); at != std::string::npos)
                    return it->substr(at + his.size());
        return std::string();
    }

    // Tells him to shoot (his script's "shoot"), then gives each press of his shot
    // its line once his trace shows the rifle ready for it: in hand to reload, up
    // and loaded to raise, fully aimed to fire; with `again`, also his second shot's
    // once the first went and the rifle is aimed again. `pump` runs while it waits
    // (the crafted clients' rounds). False when his client ended first.
    ::testing::AssertionResult Shoots(bool again = false, const std::function<void()>& pump = {}) {
        static const std::regex loaded(R"(BoltRifle2, up, [1-9][0-9]* rounds)");
        static const std::regex aimed(R"(BoltRifle2, up, aimed, ([0-9]+) rounds)");
        int rounds = -1;
        const struct {
            const char* line;
            std::function<bool(const std::string&)> ready;
        } steps[] = {
            {"reload", [](const std::string& h) { return h.rfind("BoltRifle2, up, ", 0) == 0; }},
            {"raise", [](const std::string& h) { return std::regex_match(h, loaded); }},
            {"fire",
             [&](const std::string& h) {
                 std::smatch m;
                 if (!std::regex_match(h, m, aimed))
                     return false;
                 rounds = std::stoi(m[1]);
                 return true;
             }},
            {"fire again",
             [&](const std::string& h) {
                 std::smatch m;
                 return std::regex_match(h, m, aimed) && std::stoi(m[1]) < rounds;
             }},
        };
        c->WriteLine("shoot");
        for (const auto& step : steps) {
            if (!again && std::string(step.line) == "fire again")
                break;
            std::string hands;
            if (!WaitUntil([&] {
                    if (pump)
                        pump();
                    hands = Hands();
                    return step.ready(hands) || c->HasEnded();
                }) ||
                c->HasEnded())
                return ::testing::AssertionFailure()
                       << "his hands never came ready to " << step.line << ": " << hands << "\n"
                       << c->Report();
            c->WriteLine(step.line);
        }
        return ::testing::AssertionSuccess();
    }

    // Whether the host refused him anything.
    bool RefusedHim() const {
        const std::string his = " from \"" + player + "\".";
        for (const std::string& l : h->LogLines())
            if (l.rfind("*** Refused ", 0) == 0 && l.ends_with(his))
                return true;
        return false;
    }

    // How many times a program traced the deer `named` dying.
    static long Deaths(CGameProcess& game, const char* named) {
        const std::regex died("\\[trace\\] " + std::string(named) + "\\([0-9]+\\) died at .*");
        const std::vector<std::string> lines = game.LogLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return std::regex_match(l, died); });
    }

    // He shoots as his script says, runs up and takes both trophies; both sides
    // name the same trophies and give the same results, and nobody's packet is bad.
    // `pump` runs while the story waits (the crafted clients' rounds).
    void ShootsBothAndTakesTheTrophies(const std::function<void()>& pump) {
        CGameProcess& host = *h;
        CGameProcess& client = *c;
        ASSERT_TRUE(Shoots(true, pump));
        const std::string trophy = "*** Trophy of \"" + player + "\": Whitetail, ";
        auto trophies = [&](CGameProcess& game) {
            const std::vector<std::string> lines = game.LogLines();
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(trophy, 0) == 0; });
        };
        // What each side said of the shots and the trophies, for a wait that fails.
        auto shotsAndTrophies = [&](CGameProcess& game) {
            std::string found;
            for (const std::string& l : game.LogLines())
                if (l.find("Trophy") != std::string::npos || l.find("trophy") != std::string::npos ||
                    l.rfind("*** Refused", 0) == 0 || l.find(") died at ") != std::string::npos)
                    found += "    " + l + "\n";
            return found;
        };
        // (Or until the host refuses him anything.)
        ASSERT_TRUE(WaitUntil([&] {
            pump();
            return (trophies(host) == 2 && trophies(client) == 2) || RefusedHim() ||
                   host.HasEnded() || client.HasEnded();
        })) << host.Report() << client.Report() << "  the host's shots and trophies:\n"
            << shotsAndTrophies(host) << "  the client's:\n"
            << shotsAndTrophies(client);
        ASSERT_FALSE(RefusedHim()) << host.Report();
        for (CGameProcess* game : {&host, &client})
            for (const char* deer : {"Whitetail_Male", "Whitetail_Female"})
                EXPECT_EQ(Deaths(*game, deer), 1) << deer << "\n" << game->Report();
        auto trophyLines = [&](CGameProcess& game) {
            std::vector<std::string> found;
            for (const std::string& l : game.LogLines())
                if (l.rfind("*** Trophy of ", 0) == 0)
                    found.push_back(l);
            std::sort(found.begin(), found.end());
            return found;
        };
        EXPECT_EQ(trophyLines(host), trophyLines(client));
        host.WriteLine("/FinishGame");
        const std::string result = "    \"" + player + "\" (winner): 2 taken, best ";
        ASSERT_TRUE(WaitUntil([&] {
            pump();
            return (HasLineStarting(host.LogLines(), result) &&
                    HasLineStarting(client.LogLines(), result)) ||
                   host.HasEnded() || client.HasEnded();
        })) << host.Report() << client.Report();
        auto resultLine = [&](CGameProcess& game) {
            for (const std::string& l : game.LogLines())
                if (l.rfind(result, 0) == 0)
                    return l;
            return std::string();
        };
        EXPECT_EQ(resultLine(host), resultLine(client));
        EXPECT_FALSE(client.HasEnded());
    }

    // Both quit as a player and an operator would; nobody's packet was bad.
    void Quit() {
        EXPECT_TRUE(scenario::QuitsNormally(*c));
        EXPECT_TRUE(scenario::QuitsNormally(*h, dedicated ? "QUIT" : "/Quit"));
        scenario::ExpectNoLineHolding({h, c}, {"BadPacket"});
    }
};

// The story on a dedicated server (`dedicated`) or a listening host.
void HonestAndCraftedShots(bool dedicated) {
    HonestPlay play;
    ASSERT_TRUE(play.Starts(dedicated, ShotsScript(dedicated ? kDedicatedAims : kListeningAims)));
    CGameProcess& h = *play.h;
    const std::string address = scenario::Address(play.port);

    // Mallory: her rifle fired with her back to the buck, 100 m behind her; turned
    // to it, she reports its heart hit at its distance.
    Cheat mallory("Mallory");
    const vec3 south(kBuck.x, kBuck.y, kBuck.z - 1000.0f);
    const float away = crafted_hunter::HeadingOver(south - kBuck);
    const float towards = crafted_hunter::HeadingOver(kBuck - south);
    ASSERT_TRUE(mallory.Enter(address, h, "BoltRifle2", south, away));
    CObjectRef buckRef, doeRef;
    ASSERT_TRUE(WaitUntil([&] {
        mallory.client.Pump();
        for (const auto& [ref, kind] : mallory.client.mirror.kinds) {
            vec3 at;
            if (kind == kAgentDeer && mallory.client.LastSeen(ref, &at))
                (AcrossGround(at, kBuck) < AcrossGround(at, kDoe) ? buckRef : doeRef) = ref;
        }
        return (buckRef.IsValid() && doeRef.IsValid()) || h.HasEnded();
    })) << h.Report();
    ASSERT_TRUE(mallory.StatusUntil(south, away, false, h, [&] {
        float heading = 0.0f;
        return TracedHeading(h.LogLines(), mallory.hunter, &heading) &&
               TurnBetween(heading, away) < 30.0f;
    }));
    // She faces away a while yet by her own clock (a status sent within a quarter
    // of a second of the shot still counts as where she stood at it), then turns,
    // and sends the hit well within a rifle shot's time for it.
    mallory.LoadsAndFires(south, away);
    ASSERT_TRUE(mallory.StatusFor(south, away, false, h, 500));
    ASSERT_TRUE(mallory.StatusFor(south, towards, false, h, 150));
    mallory.Hits(buckRef, kBuck, south, 100.0f);
    EXPECT_TRUE(mallory.Refused(h, "a hit off the line of the shot", "Whitetail_Male"))
        << h.Report();

    // Trudy: her crossbow (60 m) fired at the doe from 85 m; 15 m nearer, she
    // reports its heart hit at 70 m.
    Cheat trudy("Trudy");
    const vec3 east(kDoe.x + 850.0f, kDoe.y, kDoe.z);
    const vec3 nearer(kDoe.x + 700.0f, kDoe.y, kDoe.z);
    const float west = crafted_hunter::HeadingOver(kDoe - east);
    ASSERT_TRUE(trudy.Enter(address, h, "Crossbow", east, west));
    trudy.LoadsAndFires(east, west);
    ASSERT_TRUE(trudy.StatusFor(east, west, false, h, 400));
    ASSERT_TRUE(trudy.StatusFor(nearer, west, true, h, 600));
    trudy.Hits(doeRef, kDoe, nearer, 70.0f);
    EXPECT_TRUE(trudy.Refused(h, "a hit from beyond the weapon's range", "Whitetail_Female"))
        << h.Report();
    ASSERT_FALSE(::testing::Test::HasFailure());

    // Oscar: two rifle shots at the doe 40 m ahead of him that bring no hit; he walks
    // 20 m away from it, and three seconds after his shots (a bullet reaches at
    // once) he reports heart hits on the doe and the buck.
    Cheat oscar("Oscar");
    const vec3 before(kDoe.x - 400.0f, kDoe.y, kDoe.z);
    const vec3 walked(kDoe.x - 600.0f, kDoe.y, kDoe.z);
    const float toDoe = crafted_hunter::HeadingOver(kDoe - before);
    ASSERT_TRUE(oscar.Enter(address, h, "BoltRifle2", before, toDoe));
    oscar.LoadsAndFires(before, toDoe);
    ASSERT_TRUE(oscar.StatusFor(before, toDoe, false, h, 1000));
    oscar.Fires(before, toDoe);
    ASSERT_TRUE(oscar.StatusFor(walked, std::fmod(toDoe + 180.0f, 360.0f), false, h, 3000));
    oscar.Hits(doeRef, kDoe, walked, 60.0f);
    oscar.Hits(buckRef, kBuck, walked, 80.0f);
    EXPECT_TRUE(oscar.Refused(h, "a hit without a shot", "Whitetail_Female")) << h.Report();

    // Lena: her rifle fired at the buck 50 m ahead of her, facing it; before its hit
    // she takes her player out of the match, and then reports it.
    Cheat lena("Lena");
    const vec3 facing(kBuck.x, kBuck.y, kBuck.z - 500.0f);
    const float toBuck = crafted_hunter::HeadingOver(kBuck - facing);
    ASSERT_TRUE(lena.Enter(address, h, "BoltRifle2", facing, toBuck));
    lena.LoadsAndFires(facing, toBuck);
    ASSERT_TRUE(lena.StatusFor(facing, toBuck, false, h, 300));
    lena.client.Announce({lena.client.Removal(0)});
    lena.Hits(buckRef, kBuck, facing, 50.0f);
    ASSERT_TRUE(WaitUntil([&] {
        lena.client.Pump();
        return crafted_hunter::HasLineStarting(h.LogLines(), "*** Player \"Lena\" left") ||
               h.HasEnded();
    })) << h.Report();
    ASSERT_FALSE(::testing::Test::HasFailure());

    // The honest player shoots, runs up and takes both trophies.
    play.ShootsBothAndTakesTheTrophies([&] {
        mallory.client.Pump();
        trudy.client.Pump();
        oscar.client.Pump();
        lena.client.Pump();
    });
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(LinesEqualTo(h.LogLines(), mallory.RefusalLine("a hit off the line of the shot")), 1u);
    EXPECT_EQ(LinesEqualTo(h.LogLines(),
                           trudy.RefusalLine("a hit from beyond the weapon's range")),
              1u);
    EXPECT_EQ(LinesEqualTo(h.LogLines(), oscar.RefusalLine("a hit without a shot")), 1u);
    play.Quit();
    for (const std::string& line : h.LogLines())
        for (const char* cheat : {"Mallory", "Trudy", "Oscar", "Lena"})
            EXPECT_EQ(line.find("Trophy of \"" + std::string(cheat) + "\""), std::string::npos)
                << line;
}


// The path between the honest player and his host: 150 +- 50 ms each way, 3% of
// the datagrams lost and 5% held back past the next ones; besides, by `order`, the
// client's datagrams that carry his statuses alone or those that carry his
// records held back longer, so that his shot comes before or after the statuses
// he sent around it, or the statuses just before it are lost.
struct RelayOrder {
    double statusLagMs;
    bool recordLosesLaggingStatuses;
    double recordLagMs;
    // The path each way (150 +- 50 ms unless given), and a moment the link goes
    // quiet: from so many milliseconds after he is told to shoot, for so long.
    double delayMs = 150.0, jitterMs = 50.0;
    double pauseFromMs = 0.0, pauseMs = 0.0;
};
// He turns onto the buck 7 s after he is told to shoot, and fires 20 ms later.
const RelayOrder kRelayOrders[] = {
    {120.0, false, 0.0},  // his shot before the statuses he sent just before it
    {120.0, true, 0.0},   // the statuses he sent just before it lost
    {0.0, false, 150.0},  // the statuses he sent just after it before it
    // Nothing gets through for 0.4 s across his turn and shot (150 +- 30 ms).
    {0.0, false, 0.0, 150.0, 30.0, 6800.0, 400.0},
    // Nothing gets through for a second across them (50 +- 10 ms).
    {0.0, false, 0.0, 50.0, 10.0, 6500.0, 1000.0},
    // A slow, jittery path: 500 +- 150 ms each way.
    {0.0, false, 0.0, 500.0, 150.0},
};

CLatencyRelay::Conditions Internet(const RelayOrder& order, uint32_t seed) {
    CLatencyRelay::Conditions path;
    path.toServer = path.toClient = {order.delayMs, order.jitterMs, 0.03, 0.05};
    path.statusLagMs = order.statusLagMs;
    path.recordLosesLaggingStatuses = order.recordLosesLaggingStatuses;
    path.recordLagMs = order.recordLagMs;
    path.seed = seed;
    return path;
}

std::string RelayReport(const CLatencyRelay& relay) {
    const CLatencyRelay::Counts n = relay.GetCounts();
    return "relay: " + std::to_string(n.forwarded) + " forwarded, " + std::to_string(n.lost) +
           " lost, " + std::to_string(n.paused) + " dropped while quiet, " +
           std::to_string(n.reordered) + " held back, " +
           std::to_string(n.statusesLagged) + " statuses lagged, " +
           std::to_string(n.statusesLost) + " of them lost, " + std::to_string(n.recordsLagged) +
           " records lagged";
}

// The honest player's shots through the relay: the straight one at the doe and
// the one just after his turn onto the buck; both kill, and he takes both trophies.
void RelayedHonestShots(bool dedicated, const RelayOrder& order) {
    HonestPlay play;
    const CLatencyRelay::Conditions path = Internet(order, dedicated ? 0x5EED0001u : 0x5EED0002u);
    ASSERT_TRUE(
        play.Starts(dedicated, ShotsScript(dedicated ? kDedicatedAims : kListeningAims), &path));
    if (order.pauseMs > 0.0)
        play.relay->Pause(order.pauseFromMs, order.pauseMs);  // he is told to shoot now
    play.ShootsBothAndTakesTheTrophies([] {});
    EXPECT_FALSE(::testing::Test::HasFailure()) << RelayReport(*play.relay);
    const CLatencyRelay::Counts n = play.relay->GetCounts();
    EXPECT_GT(n.lost, 0u) << RelayReport(*play.relay);
    EXPECT_EQ(n.statusesLagged > 0, order.statusLagMs > 0.0);
    EXPECT_EQ(n.statusesLost > 0, order.recordLosesLaggingStatuses);
    EXPECT_EQ(n.recordsLagged > 0, order.recordLagMs > 0.0);
    EXPECT_EQ(n.paused > 0, order.pauseMs > 0.0);
    play.Quit();
}

// The honest player fires at the doe and gets on his horse at once: he presses
// "Do Action" a fifth of a second after the shot, says "mounting", and presses it
// again whenever the story says "again" (his hands are free of the shot once the
// rifle's program is over, and the game offers the action only when its scan of
// what he may do comes round).
std::string ShotThenMountScript(const Aims& aims) {
    std::vector<std::pair<double, std::string>> lines = ShotAtTheDoe(aims);
    lines.insert(lines.end(), {{4.2, "press 0x0B"}, {4.25, "line mounting"}});
    for (int i = 0; i < 8; ++i) {
        lines.push_back({4.3 + i * 0.2, "wait again"});
        lines.push_back({4.4 + i * 0.2, "press 0x0B"});
    }
    return "0 wait shoot\n" + scenario::TimedScript(lines);
}

// His shot and then his mount, on a path of 400 +- 100 ms each way with 5% lost,
// where the datagrams carrying his records come a second and more later still:
// the host hears him sit on his horse before it hears the shot he fired on foot.
void ShotThenMount(bool dedicated) {
    HonestPlay play;
    CLatencyRelay::Conditions path;
    path.toServer = path.toClient = {400.0, 100.0, 0.05, 0.0};
    path.recordLagMs = 1200.0;
    path.seed = dedicated ? 0x3A7E0001u : 0x3A7E0002u;
    ASSERT_TRUE(play.Starts(dedicated,
                            ShotThenMountScript(dedicated ? kDedicatedAims : kListeningAims), &path));
    CGameProcess& h = *play.h;
    CGameProcess& c = *play.c;
    ASSERT_TRUE(play.Shoots());
    // Once he has pressed the first time, he presses again, a second apart, until
    // his own trace shows him on the horse.
    auto rides = [&](CGameProcess& game) {
        for (const std::string& l : game.LogLines())
            if (l.rfind("[trace] Hunter(", 0) == 0 &&
                l.find("\"" + play.player + "\"") != std::string::npos &&
                l.find(", on ") != std::string::npos && l.find(", on foot") == std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] {
        return HasLineStarting(c.LogLines(), play.player + ": mounting") || c.HasEnded();
    })) << c.Report();
    for (int press = 0; press < 8 && !rides(c) && !c.HasEnded(); ++press) {
        const auto since = std::chrono::steady_clock::now();
        WaitUntil([&] {
            return rides(c) || c.HasEnded() ||
                   std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
        });
        if (!rides(c))
            c.WriteLine("again");
    }
    ASSERT_TRUE(rides(c)) << c.Report();
    auto ridesOnHost = [&] { return rides(h); };
    ASSERT_TRUE(WaitUntil([&] {
        return (HonestPlay::Deaths(h, "Whitetail_Female") == 1 && ridesOnHost()) ||
               play.RefusedHim() || h.HasEnded() || c.HasEnded();
    })) << h.Report() << c.Report() << RelayReport(*play.relay);
    EXPECT_FALSE(play.RefusedHim()) << h.Report() << RelayReport(*play.relay);
    EXPECT_EQ(HonestPlay::Deaths(h, "Whitetail_Female"), 1) << h.Report();
    EXPECT_TRUE(ridesOnHost()) << h.Report();
    ASSERT_TRUE(WaitUntil([&] { return HonestPlay::Deaths(c, "Whitetail_Female") == 1 || c.HasEnded(); }))
        << c.Report();
    EXPECT_GT(play.relay->GetCounts().recordsLagged, 0u);
    play.Quit();
}

// Two bolts in flight with a turn between, through the internet path: a client
// made of the engine's client (the sample crossbow holds one bolt; the host's data
// here loads two) fires her first bolt at the doe 30 m ahead, turns a quarter
// round and looses the second at nothing, and only then reports the first one's
// heart hit. The hit belongs to the shot it was loosed by, judged from where she
// faced then: the doe dies by her hand, and nothing of hers is refused.
void TwoBoltsInFlight(bool dedicated) {
    // The honest player starts the game on a dedicated server (his script waits for
    // a word the story never says).
    HonestPlay play;
    const Aims& aims = dedicated ? kDedicatedAims : kListeningAims;
    ASSERT_TRUE(play.Starts(dedicated, ShotsScript(aims), nullptr, [](TempBase& base) {
        const std::string crossbow = "Game/Data/Weapons/Crossbow/Profile.txt";
        const std::string profile = base.ReadFile(crossbow);
        ASSERT_NE(profile.find("MaxLoad = 1;"), std::string::npos);
        base.WriteFile(crossbow,
                       std::regex_replace(profile, std::regex("MaxLoad = 1;"), "MaxLoad = 2;"));
    }));
    CGameProcess& h = *play.h;
    CLatencyRelay relay(play.port, Internet({0.0, false, 0.0}, dedicated ? 0xB017u : 0xB018u));
    Cheat archer("Archer");
    const vec3 stand(kDoe.x, kDoe.y, kDoe.z - 300.0f);
    const float toDoe = crafted_hunter::HeadingOver(kDoe - stand);
    const float aside = std::fmod(toDoe + 90.0f, 360.0f);
    ASSERT_TRUE(archer.Enter(relay.GetAddress(), h, "Crossbow", stand, toDoe));
    CObjectRef doeRef;
    ASSERT_TRUE(WaitUntil([&] {
        archer.client.Pump();
        for (const auto& [ref, kind] : archer.client.mirror.kinds) {
            vec3 at;
            if (kind == kAgentDeer && archer.client.LastSeen(ref, &at) &&
                AcrossGround(at, kDoe) < AcrossGround(at, kBuck))
                doeRef = ref;
        }
        return doeRef.IsValid() || h.HasEnded();
    })) << h.Report();
    ASSERT_TRUE(archer.StatusFor(stand, toDoe, false, h, 1500));  // the crossbow comes up
    archer.client.SendRecords(1, {archer.Weapon(EventStatusRecord::kReload)});
    ASSERT_TRUE(archer.StatusFor(stand, toDoe, false, h, 2500));  // and is loaded
    archer.Fires(stand, toDoe);
    ASSERT_TRUE(archer.StatusFor(stand, toDoe, false, h, 100));
    ASSERT_TRUE(archer.StatusFor(stand, aside, false, h, 300));
    archer.Fires(stand, aside);
    ASSERT_TRUE(archer.StatusFor(stand, aside, false, h, 200));
    archer.Hits(doeRef, kDoe, stand, 30.0f);
    ASSERT_TRUE(WaitUntil([&] {
        archer.client.Pump();
        return Died(h.LogLines(), "Whitetail_Female") ||
               HasLineStarting(h.LogLines(), "*** Refused ") || h.HasEnded();
    })) << h.Report();
    EXPECT_TRUE(Died(h.LogLines(), "Whitetail_Female")) << h.Report() << RelayReport(relay);
    for (const std::string& line : h.LogLines())
        EXPECT_EQ(line.find("*** Refused "), std::string::npos) << line;
    play.Quit();
}

// The honest player's part for a trophy taken while the link is quiet: his shot
// at the doe; then he lowers the rifle, runs at the doe and on past it, and stops
// some 8 m beyond it, and not before the story says "stop" (once his trace puts
// him past it: a loaded machine runs the game's time slower than the script's);
// once clear of his horse he presses "Do Action" every quarter of a second for
// as long as the story waits for his trophy (the game offers it within 8 m of
// the doe once his client has the kill on his list, its scan coming round once a
// second; after a pause the host's records come as the link's retransmissions
// catch up).
std::string RunToTheDoeScript(const Aims& aims) {
    std::vector<std::pair<double, std::string>> lines = ShotAtTheDoe(aims);
    lines.insert(lines.end(), {{5.0, "press Space"},
                               {5.5, "press Left_Shift"},
                               {5.6, "down W"},
                               {17.0, "wait stop"},
                               {17.0, "up W"}});
    for (int i = 0; i < 200; ++i) lines.push_back({11.0 + i * 0.25, "press 0x0B"});
    return "0 wait shoot\n" + scenario::TimedScript(lines);
}

// His places in a log's trace ("[trace] Hunter(..) \"<player>\" at x, z m,
// heading h, moving, ..."), in world units across the ground, each with whether
// he was moving.
std::vector<std::pair<vec3, bool>> TracedRun(const std::vector<std::string>& lines,
                                             const std::string& player) {
    std::vector<std::pair<vec3, bool>> run;
    const std::string his = "\"" + player + "\" at ";
    for (const std::string& line : lines) {
        const size_t at = line.find(his);
        if (line.rfind("[trace] Hunter(", 0) != 0 || at == std::string::npos)
            continue;
        float x = 0.0f, z = 0.0f, heading = 0.0f;
        char how[16] = "";
        if (std::sscanf(line.c_str() + at + his.size(), "%f, %f m, heading %f, %15[a-z]", &x, &z,
                        &heading, how) == 4)
            run.push_back({vec3(x * 10.0f, 0.0f, z * 10.0f), std::string(how) == "moving"});
    }
    return run;
}

// He fires at the doe and runs to it through a path of 150 +- 30 ms each way (3%
// lost, 5% held back) that goes quiet for `pause` seconds as he comes to it: from
// where he is that much of his run short of taking its trophy (from when he sets
// off, for the longest) until the pause is over and his trace has come within 3 m
// of it (he took the trophy by then). The host hears of his claim only after the
// pause, with his copy where it last heard of him (for six seconds and more,
// beyond the trophy's reach), and then the statuses that took him there at once:
// the trophy is his on the host and on his client, and nothing of his is refused.
void TrophyTakenWhileTheLinkIsQuiet(bool dedicated, double pause, uint32_t seed) {
    HonestPlay play;
    CLatencyRelay::Conditions path;
    path.toServer = path.toClient = {150.0, 30.0, 0.03, 0.05};
    path.seed = seed;
    const Aims& aims = dedicated ? kDedicatedAims : kListeningAims;
    ASSERT_TRUE(play.Starts(dedicated, RunToTheDoeScript(aims), &path));
    CGameProcess& h = *play.h;
    CGameProcess& c = *play.c;
    const std::vector<std::pair<vec3, bool>> started = TracedRun(c.LogLines(), play.player);
    ASSERT_FALSE(started.empty()) << c.Report();
    const vec3 stand = started.front().first;
    const float toDoe = AcrossGround(stand, kDoe);
    constexpr float kRun = 14.0f / 3.6f * 10.0f;  // his run, world units a second
    // The game offers the trophy within 8 m of the doe, and its scan (once a second)
    // and his presses have come round 3 m short of it.
    constexpr float kTaken = 30.0f;
    const float quietWithin = std::min(toDoe, kTaken + kRun * static_cast<float>(pause - 0.3));
    // His script stops him once his trace puts him 3 m past the doe.
    bool stopped = false;
    auto stopsPastTheDoe = [&](const std::vector<std::pair<vec3, bool>>& run) {
        if (!stopped && !run.empty() && AcrossGround(run.back().first, stand) > toDoe + 30.0f) {
            c.WriteLine("stop");
            stopped = true;
        }
    };
    ASSERT_TRUE(play.Shoots());
    ASSERT_TRUE(WaitUntil([&] {
        const auto run = TracedRun(c.LogLines(), play.player);
        stopsPastTheDoe(run);
        return (HonestPlay::Deaths(c, "Whitetail_Female") == 1 && !run.empty() &&
                run.back().second && AcrossGround(run.back().first, kDoe) <= quietWithin) ||
               play.RefusedHim() || c.HasEnded();
    })) << c.Report();
    ASSERT_FALSE(play.RefusedHim()) << h.Report();
    play.relay->Pause(0.0, 1e9);
    const auto quiet = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] {
        const auto run = TracedRun(c.LogLines(), play.player);
        stopsPastTheDoe(run);
        return (std::chrono::steady_clock::now() - quiet >= std::chrono::duration<double>(pause) &&
                !run.empty() && AcrossGround(run.back().first, stand) > toDoe - kTaken) ||
               c.HasEnded();
    })) << c.Report();
    play.relay->Resume();
    const std::string trophy = "*** Trophy of \"" + play.player + "\": Whitetail, ";
    auto trophies = [&](CGameProcess& game) {
        std::vector<std::string> found;
        for (const std::string& l : game.LogLines())
            if (l.rfind(trophy, 0) == 0)
                found.push_back(l);
        return found;
    };
    ASSERT_TRUE(WaitUntil([&] {
        stopsPastTheDoe(TracedRun(c.LogLines(), play.player));
        return (trophies(h).size() == 1 && trophies(c).size() == 1) || play.RefusedHim() ||
               h.HasEnded() || c.HasEnded();
    })) << h.Report() << c.Report() << RelayReport(*play.relay);
    EXPECT_FALSE(play.RefusedHim()) << h.Report() << RelayReport(*play.relay);
    EXPECT_EQ(trophies(h), trophies(c));
    EXPECT_EQ(HonestPlay::Deaths(h, "Whitetail_Female"), 1) << h.Report();
    EXPECT_GT(play.relay->GetCounts().paused, 0u);
    play.Quit();
}

}  // namespace honest_shot

namespace {

TEST(HonestShotScenario, OnADedicatedServerTheClientsShotsKillAndCraftedOnesAreRefused) {
    honest_shot::HonestAndCraftedShots(true);
}

TEST(HonestShotScenario, OnAListeningHostTheClientsShotsKillAndCraftedOnesAreRefused) {
    QR_STORY_IN_RELEASE_ONLY(
        "the dedicated server's story plays the same shots, refusals, kills and trophies under "
        "the sanitizers, and other sanitized stories a listening host with its own hunter");
    honest_shot::HonestAndCraftedShots(false);
}

}  // namespace

namespace {

// Through the relay, one story a kind of host and an order of what comes first.
#define QR_RELAYED_HONEST_SHOTS(name, dedicated, order)                                    \
    TEST(HonestShotScenario, name) {                                                       \
        QR_STORY_IN_RELEASE_ONLY(                                                          \
            "the stories without the relay play the same shots, kills and trophies under " \
            "the sanitizers; through the relay they differ only in when datagrams come");  \
        honest_shot::RelayedHonestShots(dedicated, honest_shot::kRelayOrders[order]);      \
    }
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerThroughTheInternetAShotBeforeTheStatusesSentJustBeforeItKills, true, 0)
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerThroughTheInternetAShotWhoseStatusesJustBeforeItWereLostKills, true, 1)
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerThroughTheInternetAShotAfterTheStatusesSentJustAfterItKills, true, 2)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostThroughTheInternetAShotBeforeTheStatusesSentJustBeforeItKills, false, 0)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostThroughTheInternetAShotWhoseStatusesJustBeforeItWereLostKills, false, 1)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostThroughTheInternetAShotAfterTheStatusesSentJustAfterItKills, false, 2)
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerAShotWhileTheLinkIsQuietForAFewTenthsKills, true, 3)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostAShotWhileTheLinkIsQuietForAFewTenthsKills, false, 3)
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerAShotWhileTheLinkIsQuietForASecondKills, true, 4)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostAShotWhileTheLinkIsQuietForASecondKills, false, 4)
QR_RELAYED_HONEST_SHOTS(OnADedicatedServerThroughASlowJitteryPathTheShotsKill, true, 5)
QR_RELAYED_HONEST_SHOTS(OnAListeningHostThroughASlowJitteryPathTheShotsKill, false, 5)
#undef QR_RELAYED_HONEST_SHOTS

TEST(HonestShotScenario, ADedicatedServerJudgesAHitByTheBoltThatMadeIt) {
    QR_STORY_IN_RELEASE_ONLY("a few records through a slow path; the unrelayed stories run sanitized");
    honest_shot::TwoBoltsInFlight(true);
}

TEST(HonestShotScenario, AListeningHostJudgesAHitByTheBoltThatMadeIt) {
    QR_STORY_IN_RELEASE_ONLY("a few records through a slow path; the unrelayed stories run sanitized");
    honest_shot::TwoBoltsInFlight(false);
}

// Through the relay, one story a kind of host and a pause's length.
#define QR_TROPHY_IN_A_PAUSE(name, dedicated, seconds, seed)                                  \
    TEST(HonestShotScenario, name) {                                                          \
        QR_STORY_IN_RELEASE_ONLY(                                                             \
            "the agents' tests run the claim that waits for his copy and the speed screen's " \
            "long gap under the sanitizers, and the stories without the relay the same shot " \
            "and trophy");                                                                    \
        honest_shot::TrophyTakenWhileTheLinkIsQuiet(dedicated, seconds, seed);                \
    }
QR_TROPHY_IN_A_PAUSE(OnADedicatedServerATrophyTakenWhileTheLinkIsQuietForThreeSecondsCounts, true,
                     3.0, 370u)
QR_TROPHY_IN_A_PAUSE(OnADedicatedServerATrophyTakenWhileTheLinkIsQuietForSixSecondsCounts, true,
                     6.0, 371u)
QR_TROPHY_IN_A_PAUSE(OnADedicatedServerATrophyTakenWhileTheLinkIsQuietForEightSecondsCounts, true,
                     8.0, 372u)
QR_TROPHY_IN_A_PAUSE(OnADedicatedServerATrophyTakenWhileTheLinkIsQuietForTenSecondsCounts, true,
                     10.0, 373u)
QR_TROPHY_IN_A_PAUSE(OnAListeningHostATrophyTakenWhileTheLinkIsQuietForThreeSecondsCounts, false,
                     3.0, 333u)
QR_TROPHY_IN_A_PAUSE(OnAListeningHostATrophyTakenWhileTheLinkIsQuietForSixSecondsCounts, false, 6.0,
                     350u)
QR_TROPHY_IN_A_PAUSE(OnAListeningHostATrophyTakenWhileTheLinkIsQuietForEightSecondsCounts, false,
                     8.0, 374u)
QR_TROPHY_IN_A_PAUSE(OnAListeningHostATrophyTakenWhileTheLinkIsQuietForTenSecondsCounts, false,
                     10.0, 334u)
#undef QR_TROPHY_IN_A_PAUSE

TEST(HonestShotScenario, ADedicatedServerTakesAShotFiredOnFootThoughItHearsTheMountFirst) {
    QR_STORY_IN_RELEASE_ONLY("a shot through a slow path; the unrelayed stories run sanitized");
    honest_shot::ShotThenMount(true);
}

TEST(HonestShotScenario, AListeningHostTakesAShotFiredOnFootThoughItHearsTheMountFirst) {
    QR_STORY_IN_RELEASE_ONLY("a shot through a slow path; the unrelayed stories run sanitized");
    honest_shot::ShotThenMount(false);
}

}  // namespace
