// The animals of the sample level keep within their fastest gait, and run on
// rather than round in circles, over whole single hunts (tests/scenarios/
// WholeHunt.h): the hunter rides in, loads the rifle, fires, loads again and
// fires again; then he walks, runs, steps aside, turns, stops to load and fire
// once more, and walks and runs on to the end. That puts the deer and the
// ducks to flight time and again, and drives deer to the level's edges and
// corners. Over any second of its traced way no animal covers more ground than
// its fastest gait would (a deer's grows with its model scale). Over any ten
// seconds in which it went at least half that gait, it covers at most six
// times the room it took (the diagonal of the box its places then lie in): an
// animal that runs on covers its room two or three times at most, a deer that
// gallops round and round a spot a few metres wide fifteen to thirty times.
// Six hunts, two of each season, all at once, in the release build only;
// tools/measure_animal_speeds.py plays the same hunt for any seeds and prints
// both measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

#include "tests/scenarios/WholeHunt.h"

namespace {

using whole_hunt::TimedPlace;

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

// Plays the hunts at once, each a program of its own, and checks every traced
// animal of each: its fastest second and its ten seconds of most rounds.
void HuntsKeepGaitsAndRunOn(const std::vector<whole_hunt::Hunt>& hunts) {
    const auto programs = whole_hunt::StartHunts(hunts, whole_hunt::GaitHuntersKeys());
    for (size_t k = 0; k < hunts.size(); ++k) {
        const std::string hunt = whole_hunt::Named(hunts[k]);
        CGameProcess& g = *programs[k]->game;
        ASSERT_TRUE(whole_hunt::PlayedToItsEnd(g, hunts[k])) << hunt;
        std::map<std::string, int> tracedSeconds, fastTenSeconds;
        std::map<std::string, double> fastestShare;
        for (const auto& [name, track] : whole_hunt::TimedTracks(g.LogLines())) {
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
