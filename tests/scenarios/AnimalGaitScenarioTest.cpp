// The animals of the sample level keep within their fastest gait: a rut hunt of
// seed 115 whose hunter keeps out of the level for its first half minute (the
// animals live on with no hunter anywhere), then enters, loads the rifle and
// fires it into the sky, which puts the deer and the ducks to flight. Every
// animal writes where it is to the debug log each time it has moved on 2 m
// ("[trace] Whitetail_Fawn(12) at x, z m, ..."), and the input script types a
// chat line at every frame (a single hunt shows chat nowhere, the log keeps it as
// typed), so each traced place has its frame. Over any second of its way, in the
// calm half minute and in its flight, no animal covers more ground than its
// fastest gait would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

constexpr double kGaitFrame = 0.02;  // the run's frame step, seconds
constexpr int kGaitFirstTick = 100;  // the first frame with a chat line: 2 s
constexpr int kGaitLastTick = 3450;  // and the last: 69 s
constexpr double kHunterEnters = 30.01;
constexpr double kShotIntoTheSky = 42.51;

// The hunt: the level from 0.5 s, the hunter entered at 30 s (his horse brings
// him in; he stands on foot from about 35 s), the rifle loaded, the view raised
// far above the horizon, the rifle raised and fired; a chat line "tick <frame>"
// at every frame from 2 s to 69 s.
std::string GaitHuntScript() {
    std::vector<std::pair<double, std::string>> lines = {{0, "line /MatchSingle -Season:Rut"},
                                                         {0.51, "line /InitGame"},
                                                         {kHunterEnters, "line /EnterGame"},
                                                         {38.11, "press R"},
                                                         {40.01, "move 400 300"},
                                                         {40.03, "move 400 100"},
                                                         {40.51, "press Left_Ctrl"},
                                                         {kShotIntoTheSky, "press Left_Ctrl"}};
    for (int k = kGaitFirstTick; k <= kGaitLastTick; ++k)
        lines.push_back({k * kGaitFrame + kGaitFrame / 2, "line tick " + std::to_string(k)});
    return scenario::TimedScript(lines);
}

// The fastest gait of each sample species (its profile's Velocity, km/h) and the
// largest model scale of each gender (Male, Female, Fawn). A deer's gaits grow
// with its model scale; a bird's flight and a fish's swim do not.
struct FastestGait {
    const char* species;
    double kmh;
    double scale[3];
};
constexpr FastestGait kFastestGaits[] = {
    {"Whitetail", 55.0, {1.15, 1.0, 1.1}},  // GALLOP_FAST
    {"Osprey", 40.0, {1.0, 1.0, 1.0}},      // FLY
    {"Mallard", 50.0, {1.0, 1.0, 1.0}},     // FLY (it swims at 2)
    {"Trout", 3.0, {1.0, 1.0, 1.0}},        // SWIM
};
// Over a second the animal may cover its gait's ground and this share more.
constexpr double kGaitMargin = 0.05;
// The trace writes metres to one decimal: the ground between two traced places
// may read up to this much longer than it was.
constexpr double kTraceRounding = 0.15;

// m/s at the largest scale of that gender; 0 for a species not in the table.
double FastestSpeed(const std::string& species, const std::string& gender) {
    static const char* const genders[] = {"Male", "Female", "Fawn"};
    for (const FastestGait& g : kFastestGaits)
        for (int i = 0; i < 3; ++i)
            if (species == g.species && gender == genders[i])
                return g.kmh / 3.6 * g.scale[i];
    return 0.0;
}

struct TimedPlace {
    double t;  // seconds
    double x, z;
};

struct AnimalTrack {
    std::string species, gender;
    std::vector<TimedPlace> places;
};

// Every animal's traced places with their frame's time, from the first chat line
// to the last (a place traced after the last one has no frame to go by).
std::map<std::string, AnimalTrack> TimedTracks(const std::vector<std::string>& lines) {
    std::map<std::string, AnimalTrack> tracks;
    std::map<std::string, size_t> kept;  // places up to the last tick seen
    double now = -1.0;
    for (const std::string& line : lines) {
        int tick = 0;
        if (std::sscanf(line.c_str(), "tick %d", &tick) == 1) {
            now = tick * kGaitFrame;
            for (auto& [name, track] : tracks) kept[name] = track.places.size();
            continue;
        }
        char species[64], gender[16];
        int index = 0;
        float x = 0, z = 0;
        if (now < 0.0 ||
            std::sscanf(line.c_str(), "[trace] %63[A-Za-z]_%15[A-Za-z](%d) at %f, %f m", species,
                        gender, &index, &x, &z) != 5)
            continue;
        const std::string name =
            std::string(species) + "_" + gender + "(" + std::to_string(index) + ")";
        AnimalTrack& track = tracks[name];
        track.species = species;
        track.gender = gender;
        track.places.push_back({now, x, z});
    }
    for (auto& [name, track] : tracks) track.places.resize(kept[name]);
    return tracks;
}

// The worst second of a track within [from, to]: from each traced place to the
// first one at least a second later, the ground covered (less the trace's
// rounding) over what the speed would cover in that time.
struct WorstSecond {
    double share = 0.0;  // of the speed's ground
    double speed = 0.0;  // m/s, as traced
    double at = 0.0;     // when it began
    int spans = 0;       // how many such seconds the track had
};

WorstSecond Worst(const std::vector<TimedPlace>& places, double from, double to, double limit) {
    WorstSecond worst;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].t < from)
            continue;
        double ground = 0.0;
        for (size_t j = i + 1; j < places.size() && places[j].t <= to; ++j) {
            ground += std::hypot(places[j].x - places[j - 1].x, places[j].z - places[j - 1].z);
            const double elapsed = places[j].t - places[i].t;
            if (elapsed < 1.0 - 1e-6)
                continue;
            ++worst.spans;
            const double share = (ground - kTraceRounding) / (limit * elapsed);
            if (share > worst.share)
                worst = {share, ground / elapsed, places[i].t, worst.spans};
            break;
        }
    }
    return worst;
}

TEST(AnimalGaitScenario, EveryAnimalKeepsWithinItsFastestGaitAloneAndInFlight) {
    scenario::Program hunt;
    hunt.base.WriteFile("hunt.txt", GaitHuntScript());
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);  // a sanitizer build on a busy machine
    CGameProcess& g =
        hunt.Start({"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-InputScript:hunt.txt"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(g,
                      {"*** Random numbers seeded with 115.", ">>> Game started.", "tick 100",
                       ">>> Entered the game.", "tick " + std::to_string(kGaitLastTick)},
                      &at));
    ASSERT_TRUE(scenario::QuitsNormally(g));
    const std::map<std::string, AnimalTrack> tracks = TimedTracks(g.LogLines());

    struct Span {
        const char* what;
        double from, to;
    };
    // Alone: up to the hunter's entry. In flight: from the shot to the end.
    const Span spans[] = {{"alone", kGaitFirstTick * kGaitFrame, kHunterEnters},
                          {"in flight", kShotIntoTheSky, kGaitLastTick * kGaitFrame}};
    std::map<std::string, int> tracedSeconds[2];
    std::map<std::string, double> fastestShare[2];
    for (const auto& [name, track] : tracks) {
        const double limit = FastestSpeed(track.species, track.gender);
        ASSERT_GT(limit, 0.0) << name << " is no sample species";
        for (int s = 0; s < 2; ++s) {
            const WorstSecond w = Worst(track.places, spans[s].from, spans[s].to, limit);
            tracedSeconds[s][track.species] += w.spans;
            fastestShare[s][track.species] = std::max(fastestShare[s][track.species], w.share);
            EXPECT_LE(w.share, 1.0 + kGaitMargin)
                << name << " " << spans[s].what << ": " << w.speed << " m/s over the second from "
                << w.at << " s, its fastest gait " << limit << " m/s";
        }
    }
    for (const FastestGait& gait : kFastestGaits)
        for (int s = 0; s < 2; ++s)
            EXPECT_GT(tracedSeconds[s][gait.species], 0)
                << gait.species << " traced " << spans[s].what << "\n"
                << g.Report();
    // The shot put them to flight: the deer gallop and the ducks fly, near their
    // fastest gait.
    EXPECT_GT(fastestShare[1]["Whitetail"], 0.75);
    EXPECT_GT(fastestShare[1]["Mallard"], 0.75);
}

}  // namespace
