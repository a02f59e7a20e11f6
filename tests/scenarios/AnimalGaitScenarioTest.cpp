// The animals of the sample level keep within their fastest gait over whole
// single hunts: the hunter rides in, loads the rifle, fires, loads again, fires
// again and walks on to the end, which puts the deer and the ducks to flight
// time and again. Every animal writes where it is to the debug log each time it
// has moved on 2 m ("[trace] Whitetail_Fawn(12) at x, z m, ..., scale 0.97"),
// and the input script types "/T<seconds>" at every frame from 2 s to 110 s (an
// unknown command: the log keeps it as typed and the hunt goes on unchanged), so
// each traced place has its time. Over any second of its way no animal covers
// more ground than its fastest gait would (a deer's grows with its model scale).
// One hunt runs in every build; five more, two of each season with it, in the
// release build only, all at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

constexpr double kGaitFrame = 0.02;  // the runs' frame step, seconds
constexpr int kGaitFirstMark = 100;  // the first frame with a time mark: 2 s
constexpr int kGaitLastMark = 5500;  // and the last: 110 s

std::string GaitMark(int frame) {
    char mark[32];
    std::snprintf(mark, sizeof mark, "/T%.2f", frame * kGaitFrame);
    return mark;
}

// The hunt: the level from 0.5 s, the hunter entered at 1 s (his horse brings
// him in; he stands on foot from about 6 s), the rifle loaded, raised and fired,
// loaded (which lowers it), raised and fired again, lowered, then "Move Forward"
// held to the end; a time mark at every frame from 2 s to 110 s.
std::string WholeHuntScript(const std::string& season) {
    std::vector<std::pair<double, std::string>> lines = {
        {0, "line /MatchSingle -Season:" + season},
        {0.51, "line /InitGame"},
        {1.01, "line /EnterGame"},
        {9.11, "press R"},
        {11.51, "press Left_Ctrl"},
        {13.91, "press Left_Ctrl"},
        {16.01, "press R"},
        {18.51, "press Left_Ctrl"},
        {20.51, "press Left_Ctrl"},
        {22.01, "press Space"},
        {23.01, "down W"}};
    for (int k = kGaitFirstMark; k <= kGaitLastMark; ++k)
        lines.push_back({k * kGaitFrame + kGaitFrame / 2, "line " + GaitMark(k)});
    return scenario::TimedScript(lines);
}

// The fastest gait of each sample species (its profile's Velocity, km/h), and
// whether it grows with the animal's model scale: a deer's gaits do, a bird's
// flight and a fish's swim do not.
struct FastestGait {
    const char* species;
    double kmh;
    bool scaled;
};
constexpr FastestGait kFastestGaits[] = {
    {"Whitetail", 55.0, true},  // GALLOP_FAST
    {"Osprey", 40.0, false},    // FLY
    {"Mallard", 50.0, false},   // FLY (it swims at 2)
    {"Trout", 3.0, false},      // SWIM
};
// Over a second the animal may cover its gait's ground and this share more.
constexpr double kGaitMargin = 0.05;
// The trace writes metres to one decimal: the ground between two traced places
// may read up to this much longer than it was.
constexpr double kTraceRounding = 0.15;

// m/s; 0 for a species not in the table.
double FastestSpeed(const std::string& species, double scale) {
    for (const FastestGait& g : kFastestGaits)
        if (species == g.species)
            return g.kmh / 3.6 * (g.scaled ? scale : 1.0);
    return 0.0;
}

struct TimedPlace {
    double t;  // seconds
    double x, z;
};

struct AnimalTrack {
    std::string species;
    double scale = 0.0;
    std::vector<TimedPlace> places;
};

// Every animal's traced places with the time of the mark before them (a place
// traced after the last mark has no time to go by).
std::map<std::string, AnimalTrack> TimedTracks(const std::vector<std::string>& lines) {
    std::map<std::string, AnimalTrack> tracks;
    std::map<std::string, size_t> kept;  // places up to the last mark seen
    double now = -1.0;
    for (const std::string& line : lines) {
        double mark = 0.0;
        if (std::sscanf(line.c_str(), "/T%lf", &mark) == 1) {
            now = mark;
            for (auto& [name, track] : tracks) kept[name] = track.places.size();
            continue;
        }
        char species[64], gender[16];
        int index = 0;
        float x = 0, z = 0, scale = 0;
        const size_t scaleAt = line.rfind(", scale ");
        if (now < 0.0 || scaleAt == std::string::npos ||
            std::sscanf(line.c_str(), "[trace] %63[A-Za-z]_%15[A-Za-z](%d) at %f, %f m", species,
                        gender, &index, &x, &z) != 5 ||
            std::sscanf(line.c_str() + scaleAt, ", scale %f", &scale) != 1)
            continue;
        const std::string name =
            std::string(species) + "_" + gender + "(" + std::to_string(index) + ")";
        AnimalTrack& track = tracks[name];
        track.species = species;
        track.scale = scale;
        track.places.push_back({now, x, z});
    }
    for (auto& [name, track] : tracks) track.places.resize(kept[name]);
    return tracks;
}

// The worst second of a track: from each traced place to the first one at least
// a second later, the ground covered (less the trace's rounding) over what the
// speed would cover in that time.
struct WorstSecond {
    double share = 0.0;  // of the speed's ground
    double speed = 0.0;  // m/s, as traced
    double at = 0.0;     // when it began
    int spans = 0;       // how many such seconds the track had
};

WorstSecond Worst(const std::vector<TimedPlace>& places, double limit) {
    WorstSecond worst;
    for (size_t i = 0; i < places.size(); ++i) {
        double ground = 0.0;
        for (size_t j = i + 1; j < places.size(); ++j) {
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

struct GaitHunt {
    int seed;
    const char* season;
};

// Plays the hunts at once, each a program of its own, and checks every traced
// animal of each.
void HuntsKeepWithinTheirGaits(const std::vector<GaitHunt>& hunts) {
    std::vector<std::unique_ptr<scenario::Program>> programs;
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);  // a sanitizer build on a busy machine
    for (const GaitHunt& h : hunts) {
        programs.push_back(std::make_unique<scenario::Program>());
        scenario::Program& p = *programs.back();
        p.base.WriteFile("hunt.txt", WholeHuntScript(h.season));
        p.Start({"-Seed:" + std::to_string(h.seed), "-FrameStep:0.02", "-Cfg:Low",
                 "-InputScript:hunt.txt"},
                process);
    }
    for (size_t k = 0; k < hunts.size(); ++k) {
        const std::string hunt =
            "seed " + std::to_string(hunts[k].seed) + ", " + hunts[k].season + ": ";
        CGameProcess& g = *programs[k]->game;
        ASSERT_TRUE(Shows(g,
                          {"*** Hunt rules: \"Kansas\" in the " + std::string(hunts[k].season) +
                               ", weather 50, time x10.",
                           ">>> Game started.", ">>> Entered the game.", GaitMark(kGaitFirstMark),
                           GaitMark(kGaitLastMark)}))
            << hunt;
        ASSERT_TRUE(scenario::QuitsNormally(g)) << hunt;
        std::map<std::string, int> tracedSeconds;
        std::map<std::string, double> fastestShare;
        for (const auto& [name, track] : TimedTracks(g.LogLines())) {
            const double limit = FastestSpeed(track.species, track.scale);
            ASSERT_GT(limit, 0.0) << hunt << name << " is no sample species, or has no scale";
            const WorstSecond w = Worst(track.places, limit);
            tracedSeconds[track.species] += w.spans;
            fastestShare[track.species] = std::max(fastestShare[track.species], w.share);
            EXPECT_LE(w.share, 1.0 + kGaitMargin)
                << std::fixed << std::setprecision(2) << hunt << name << ": " << w.speed << " m/s over the second from " << w.at
                << " s, its fastest gait " << limit << " m/s";
        }
        for (const FastestGait& gait : kFastestGaits)
            EXPECT_GT(tracedSeconds[gait.species], 0) << hunt << gait.species << " traced";
        // The shots and the hunter put them to flight: the deer gallop and the
        // ducks fly, near their fastest gait.
        EXPECT_GT(fastestShare["Whitetail"], 0.75) << hunt;
        EXPECT_GT(fastestShare["Mallard"], 0.75) << hunt;
    }
}

TEST(AnimalGaitScenario, EveryAnimalKeepsWithinItsFastestGaitOverAWholeHunt) {
    QR_STORY_IN_RELEASE_ONLY(
        "a measurement of where the animals went over a whole hunt: the sanitizers add nothing "
        "to it, and the animal soak and the single-hunt stories run the same steps under them");
    HuntsKeepWithinTheirGaits({{1, "Rut"}});
}

TEST(AnimalGaitScenario, AndOverFiveMoreHuntsOfEverySeason) {
    QR_STORY_IN_RELEASE_ONLY(
        "five more whole hunts of the same measurement, at length");
    HuntsKeepWithinTheirGaits(
        {{7, "Rut"}, {5, "Pre-Rut"}, {11, "Pre-Rut"}, {3, "Post-Rut"}, {9, "Post-Rut"}});
}

}  // namespace
