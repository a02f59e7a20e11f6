// Frightened deer settle, and never gallop back at the hunter, over whole
// single hunts (tests/scenarios/WholeHunt.h) in which the hunter stands where
// he came in, in the middle of the sample level, and fires three shots, which
// every deer of the level hears and flees from. The level is 236 m across and
// its edges turn a deer that comes within 28 m of them toward the middle for
// six seconds, whatever frightens it then: a flight that reaches an edge runs
// back at the hunter, and a deer that senses him from anywhere on the level
// never stops fleeing. So, over the three hunts: no deer's own gallop (a second
// at 7 m/s or more in which it came more than 5 m nearer where he stood)
// brings it within 10 m of him, and no deer gallops for more than a minute at
// a time. Three hunts, one of each season, all at once, in the release build
// only; tools/measure_animal_speeds.py --still plays the same hunt for any
// seeds and prints both measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

#include "tests/scenarios/WholeHunt.h"

namespace {

using whole_hunt::TimedPlace;

constexpr double kDeerGallopPace = 7.0;      // m/s: a deer's stot is 5, its slow gallop 9.7
constexpr double kChargeNearer = 5.0;        // m in a second: its own gallop took it at him
constexpr double kChargeNearest = 10.0;      // m: ... and brought it this near him
constexpr double kLongestDeerGallop = 60.0;  // s: a deer galloping longer never settled

// Where the hunter was at t: his last traced place by then (his first before
// he was traced).
TimedPlace HunterPlaceAt(const std::vector<TimedPlace>& hunter, double t) {
    auto after = std::upper_bound(hunter.begin(), hunter.end(), t,
                                  [](double s, const TimedPlace& p) { return s < p.t; });
    return after == hunter.begin() ? hunter.front() : *(after - 1);
}

double GroundBetween(const TimedPlace& a, const TimedPlace& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The seconds of a deer's traced way: from each place to the first one at least
// a second later, when that is within a second and a half (it was moving).
template <typename Each>
void ForEachDeerSecond(const std::vector<TimedPlace>& places, Each each) {
    for (size_t i = 0; i < places.size(); ++i) {
        double ground = 0.0;
        for (size_t j = i + 1; j < places.size(); ++j) {
            ground += GroundBetween(places[j], places[j - 1]);
            const double elapsed = places[j].t - places[i].t;
            if (elapsed < 1.0 - 1e-6)
                continue;
            if (elapsed <= 1.5)
                each(i, j, ground / elapsed);
            break;
        }
    }
}

struct DeerCharge {
    double closest = 1e9;  // m from the hunter
    double speed = 0.0;    // m/s over that second
    TimedPlace at{};       // the deer's place then
};

// The nearest any second of the deer's own gallop toward the hunter (where he
// stood as the second began) brought it to him.
DeerCharge NearestDeerCharge(const std::vector<TimedPlace>& deer,
                             const std::vector<TimedPlace>& hunter) {
    DeerCharge nearest;
    ForEachDeerSecond(deer, [&](size_t i, size_t j, double speed) {
        const TimedPlace him = HunterPlaceAt(hunter, deer[i].t);
        if (speed < kDeerGallopPace ||
            GroundBetween(deer[i], him) - GroundBetween(deer[j], him) <= kChargeNearer)
            return;
        for (size_t k = i; k <= j; ++k) {
            const double d = GroundBetween(deer[k], HunterPlaceAt(hunter, deer[k].t));
            if (d < nearest.closest)
                nearest = {d, speed, deer[k]};
        }
    });
    return nearest;
}

struct DeerGallop {
    double from = 0.0, to = 0.0;  // s
};

// The deer's longest gallop: the seconds of its way at kDeerGallopPace or more,
// each beginning before the one before it ended.
DeerGallop LongestDeerGallop(const std::vector<TimedPlace>& deer) {
    DeerGallop longest, current;
    bool galloping = false;
    ForEachDeerSecond(deer, [&](size_t i, size_t j, double speed) {
        if (speed < kDeerGallopPace)
            return;
        if (galloping && deer[i].t <= current.to)
            current.to = std::max(current.to, deer[j].t);
        else
            current = {deer[i].t, deer[j].t};
        galloping = true;
        if (current.to - current.from > longest.to - longest.from)
            longest = current;
    });
    return longest;
}

TEST(DeerFlightScenario, FrightenedDeerSettleAndNeverGallopBackAtTheHunter) {
    QR_STORY_IN_RELEASE_ONLY(
        "a measurement of where the deer went over whole hunts, as the gait story's: the "
        "sanitizers add nothing to it");
    // Before the sample deer's senses and flight were fitted to the level, each
    // of these hunts had deer galloping through him and others galloping the
    // whole hunt long.
    const std::vector<whole_hunt::Hunt> hunts = {{44, "Pre-Rut"}, {42, "Rut"}, {41, "Post-Rut"}};
    const auto programs = whole_hunt::StartHunts(hunts, whole_hunt::StandingHuntersKeys());
    for (size_t k = 0; k < hunts.size(); ++k) {
        const std::string hunt = whole_hunt::Named(hunts[k]);
        CGameProcess& g = *programs[k]->game;
        ASSERT_TRUE(whole_hunt::PlayedToItsEnd(g, hunts[k])) << hunt;
        const std::vector<TimedPlace> hunter = whole_hunt::HunterPlaces(g.LogLines());
        ASSERT_FALSE(hunter.empty()) << hunt << "the hunter was not traced";
        int deer = 0, galloped = 0;
        for (const auto& [name, track] : whole_hunt::TimedTracks(g.LogLines())) {
            if (track.species != "Whitetail")
                continue;
            ++deer;
            const DeerCharge c = NearestDeerCharge(track.places, hunter);
            EXPECT_GE(c.closest, kChargeNearest)
                << std::fixed << std::setprecision(1) << hunt << name << " galloped at the hunter "
                << "to " << c.closest << " m from him at " << c.at.t << " s, at " << c.speed
                << " m/s, at " << c.at.x << ", " << c.at.z << " m";
            const DeerGallop longest = LongestDeerGallop(track.places);
            galloped += longest.to > longest.from ? 1 : 0;
            EXPECT_LE(longest.to - longest.from, kLongestDeerGallop)
                << std::fixed << std::setprecision(1) << hunt << name << " galloped from "
                << longest.from << " s to " << longest.to << " s and never settled";
        }
        // The shots put them to flight.
        EXPECT_GT(deer, 0) << hunt;
        EXPECT_GT(galloped, deer / 2) << hunt << galloped << " of " << deer << " deer galloped";
    }
}

}  // namespace
