// The animals of the sample level keep within their fastest gait, and run on
// rather than round in circles, over whole single hunts: the hunter rides in,
// loads the rifle, fires, loads again and fires again; then he walks, runs,
// steps aside, turns, stops to load and fire once more, and walks and runs on
// to the end. That puts the deer and the ducks to flight time and again, and
// drives deer to the level's edges and corners. Every animal writes where it
// is to the debug log each time it has moved on 2 m ("[trace]
// Whitetail_Fawn(12) at x, z m, ..., scale 0.97"), and the input script types
// "/T<seconds>" at every frame from 2 s to 130 s (an unknown command: the log
// keeps it as typed and the hunt goes on unchanged), so each traced place has
// its time. Over any second of its way no animal covers more ground than its
// fastest gait would (a deer's grows with its model scale). Over any ten
// seconds in which it went at least half that gait, it covers at most six
// times the room it took (the diagonal of the box its places then lie in): an
// animal that runs on covers its room two or three times at most, a deer that
// gallops round and round a spot a few metres wide fifteen to thirty times.
// Six hunts, two of each season, all at once, in the release build only;
// tools/measure_animal_speeds.py plays the same hunt (it reads the hunter's
// keys from here) for any seeds and prints both measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

constexpr double kGaitFrame = 0.02;  // the runs' frame step, seconds
constexpr int kGaitFirstMark = 100;  // the first frame with a time mark: 2 s
constexpr int kGaitLastMark = 6500;  // and the last: 130 s

std::string GaitMark(int frame) {
    char mark[32];
    std::snprintf(mark, sizeof mark, "/T%.2f", frame * kGaitFrame);
    return mark;
}

// The hunter's keys once he is in (his horse brings him in; he stands on foot
// from about 6 s): the rifle loaded, raised and fired, loaded (which lowers
// it), raised and fired again, lowered; "Move Forward" held, Shift to run,
// stepping left, turning right, stepping right, Shift again; he stops, loads,
// raises, fires and lowers the rifle, turns left and goes on, Shift again,
// stepping left, to the end. tools/measure_animal_speeds.py reads this list.
std::vector<std::pair<double, std::string>> GaitHuntersKeys() {
    return {{9.11, "press R"},
            {11.51, "press Left_Ctrl"},
            {13.91, "press Left_Ctrl"},
            {16.01, "press R"},
            {18.51, "press Left_Ctrl"},
            {20.51, "press Left_Ctrl"},
            {22.01, "press Space"},
            {23.01, "down W"},
            {38.01, "press Left_Shift"},
            {48.01, "down A"},
            {56.01, "up A"},
            {56.51, "down Right"},
            {57.31, "up Right"},
            {64.01, "down D"},
            {72.01, "up D"},
            {73.01, "press Left_Shift"},
            {80.01, "up W"},
            {80.51, "press R"},
            {82.91, "press Left_Ctrl"},
            {85.31, "press Left_Ctrl"},
            {86.51, "press Space"},
            {87.01, "down Left"},
            {87.81, "up Left"},
            {88.51, "down W"},
            {98.01, "press Left_Shift"},
            {106.01, "down A"},
            {112.01, "up A"}};
}

// The hunt: the level from 0.5 s, the hunter entered at 1 s, then his keys; a
// time mark at every frame from 2 s to 130 s.
std::string WholeHuntScript(const std::string& season) {
    std::vector<std::pair<double, std::string>> lines = {{0, "line /MatchSingle -Season:" + season},
                                                         {0.51, "line /InitGame"},
                                                         {1.01, "line /EnterGame"}};
    for (const auto& key : GaitHuntersKeys()) lines.push_back(key);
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

// Ten seconds of a track are measured for circling when the animal went at
// least this share of its fastest gait over them, and fail when it covered
// more than kMostRounds times the room it took.
constexpr double kRoundsWindow = 10.0;  // seconds
constexpr double kRoundsPace = 0.5;
constexpr double kMostRounds = 6.0;

// The ten seconds of a track in which the animal ran round the most: from each
// traced place to the last one at most ten seconds later (places are traced
// only as it moves, so those seconds may end up to half a second short), with
// the ground covered at least kRoundsPace of what the speed would cover, the
// ground over the diagonal of the box the places lie in.
struct WorstRounds {
    double share = 0.0;               // ground over room
    double ground = 0.0, room = 0.0;  // m
    double at = 0.0;                  // when those seconds began
    double x = 0.0, z = 0.0;          // where, m
    int spans = 0;                    // how many such ten seconds the track had
};

WorstRounds Rounds(const std::vector<TimedPlace>& places, double limit) {
    WorstRounds worst;
    for (size_t i = 0; i < places.size(); ++i) {
        double ground = 0.0;
        double minX = places[i].x, maxX = minX, minZ = places[i].z, maxZ = minZ;
        size_t j = i;
        for (; j + 1 < places.size() && places[j + 1].t - places[i].t <= kRoundsWindow + 1e-6;
             ++j) {
            const TimedPlace& p = places[j + 1];
            ground += std::hypot(p.x - places[j].x, p.z - places[j].z);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        if (places[j].t - places[i].t < kRoundsWindow - 0.5 ||
            ground < kRoundsPace * limit * kRoundsWindow)
            continue;
        ++worst.spans;
        const double room = std::max(std::hypot(maxX - minX, maxZ - minZ), 0.1);
        if (ground / room > worst.share)
            worst = {ground / room, ground,      room,       places[i].t,
                     places[i].x,   places[i].z, worst.spans};
    }
    return worst;
}

struct GaitHunt {
    int seed;
    const char* season;
};

// Plays the hunts at once, each a program of its own, and checks every traced
// animal of each: its fastest second and its ten seconds of most rounds.
void HuntsKeepGaitsAndRunOn(const std::vector<GaitHunt>& hunts) {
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
        ASSERT_TRUE(Shows(g, {"*** Hunt rules: \"Kansas\" in the " + std::string(hunts[k].season) +
                                  ", weather 50, time x10.",
                              ">>> Game started.", ">>> Entered the game.",
                              GaitMark(kGaitFirstMark), GaitMark(kGaitLastMark)}))
            << hunt;
        ASSERT_TRUE(scenario::QuitsNormally(g)) << hunt;
        std::map<std::string, int> tracedSeconds, fastTenSeconds;
        std::map<std::string, double> fastestShare;
        for (const auto& [name, track] : TimedTracks(g.LogLines())) {
            const double limit = FastestSpeed(track.species, track.scale);
            ASSERT_GT(limit, 0.0) << hunt << name << " is no sample species, or has no scale";
            const WorstSecond w = Worst(track.places, limit);
            tracedSeconds[track.species] += w.spans;
            fastestShare[track.species] = std::max(fastestShare[track.species], w.share);
            EXPECT_LE(w.share, 1.0 + kGaitMargin)
                << std::fixed << std::setprecision(2) << hunt << name << ": " << w.speed
                << " m/s over the second from " << w.at << " s, its fastest gait " << limit
                << " m/s";
            const WorstRounds r = Rounds(track.places, limit);
            fastTenSeconds[track.species] += r.spans;
            EXPECT_LE(r.share, kMostRounds)
                << std::fixed << std::setprecision(1) << hunt << name
                << " ran round in circles: " << r.ground << " m within " << r.room << " m ("
                << r.share << " times) over the ten seconds from " << r.at << " s, at " << r.x
                << ", " << r.z << " m";
        }
        for (const FastestGait& gait : kFastestGaits)
            EXPECT_GT(tracedSeconds[gait.species], 0) << hunt << gait.species << " traced";
        // The shots and the hunter put them to flight: the deer gallop and the
        // ducks fly, near their fastest gait.
        EXPECT_GT(fastestShare["Whitetail"], 0.75) << hunt;
        EXPECT_GT(fastestShare["Mallard"], 0.75) << hunt;
        // And the deer run fast for ten seconds at a time, which the circling
        // measure looks at.
        EXPECT_GT(fastTenSeconds["Whitetail"], 0) << hunt;
    }
}

TEST(AnimalGaitScenario, EveryAnimalKeepsWithinItsFastestGaitAndRunsOnOverAWholeHunt) {
    QR_STORY_IN_RELEASE_ONLY(
        "a measurement of where the animals went over a whole hunt: the sanitizers add nothing "
        "to it, and the animal soak and the single-hunt stories run the same steps under them");
    HuntsKeepGaitsAndRunOn({{1, "Rut"}});
}

TEST(AnimalGaitScenario, AndOverFiveMoreHuntsOfEverySeason) {
    QR_STORY_IN_RELEASE_ONLY("five more whole hunts of the same measurement, at length");
    HuntsKeepGaitsAndRunOn(
        {{7, "Rut"}, {5, "Pre-Rut"}, {11, "Pre-Rut"}, {3, "Post-Rut"}, {9, "Post-Rut"}});
}

}  // namespace
