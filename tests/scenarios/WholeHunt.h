#pragma once
// Whole single hunts on the sample level, played by the real program with a
// fixed seed and frame step, and where the animals and the hunter went, read
// back from the debug log. Every animal writes where it is each time it has
// moved on 2 m ("[trace] Whitetail_Fawn(12) at x, z m, ..., scale 0.97"), the
// hunter each time he moved 2 m or turned ("[trace] Hunter(-1.59) "Player" at
// x, z m, heading ..."), and the input script types "/T<seconds>" at every
// frame from 2 s to 130 s (an unknown command: the log keeps it as typed and
// the hunt goes on unchanged), so each traced place has its time. The gait
// story (AnimalGaitScenarioTest.cpp) and the deer's flight story
// (DeerFlightScenarioTest.cpp) play them; tools/measure_animal_speeds.py plays
// the same hunts for any seeds (it reads the hunter's keys from here).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/Scenario.h"

namespace whole_hunt {

constexpr double kFrame = 0.02;  // the runs' frame step, seconds
constexpr int kFirstMark = 100;  // the first frame with a time mark: 2 s
constexpr int kLastMark = 6500;  // and the last: 130 s

inline std::string Mark(int frame) {
    char mark[32];
    std::snprintf(mark, sizeof mark, "/T%.2f", frame * kFrame);
    return mark;
}

using Keys = std::vector<std::pair<double, std::string>>;

// The gait story's hunter's keys once he is in (his horse brings him in; he
// stands on foot from about 6 s): the rifle loaded, raised and fired, loaded
// (which lowers it), raised and fired again, lowered; "Move Forward" held,
// Shift to run, stepping left, turning right, stepping right, Shift again; he
// stops, loads, raises, fires and lowers the rifle, turns left and goes on,
// Shift again, stepping left, to the end. tools/measure_animal_speeds.py reads
// this list.
inline Keys GaitHuntersKeys() {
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

// The same hunter's keys of his rifle alone (R, Left_Ctrl, Space): he stands
// where he came in and loads, raises, fires and lowers it as the gait story's
// hunter does, three shots in all (at 13.9 s, 20.5 s and 85.3 s).
// tools/measure_animal_speeds.py --still plays this hunter.
inline Keys StandingHuntersKeys() {
    Keys keys;
    for (const auto& key : GaitHuntersKeys())
        if (key.second == "press R" || key.second == "press Left_Ctrl" ||
            key.second == "press Space")
            keys.push_back(key);
    return keys;
}

// The hunt: the level from 0.5 s, the hunter entered at 1 s, then his keys; a
// time mark at every frame from 2 s to 130 s.
inline std::string Script(const std::string& season, const Keys& keys) {
    Keys lines = {{0, "line /MatchSingle -Season:" + season},
                  {0.51, "line /InitGame"},
                  {1.01, "line /EnterGame"}};
    for (const auto& key : keys) lines.push_back(key);
    for (int k = kFirstMark; k <= kLastMark; ++k)
        lines.push_back({k * kFrame + kFrame / 2, "line " + Mark(k)});
    return scenario::TimedScript(lines);
}

struct Hunt {
    int seed;
    const char* season;
};

// "seed 42, Rut: ", to begin a check's message.
inline std::string Named(const Hunt& h) {
    return "seed " + std::to_string(h.seed) + ", " + h.season + ": ";
}

// Starts the hunts at once, each a program of its own, its hunter with these
// keys.
inline std::vector<std::unique_ptr<scenario::Program>> StartHunts(const std::vector<Hunt>& hunts,
                                                                  const Keys& keys) {
    std::vector<std::unique_ptr<scenario::Program>> programs;
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);  // a sanitizer build on a busy machine
    for (const Hunt& h : hunts) {
        programs.push_back(std::make_unique<scenario::Program>());
        scenario::Program& p = *programs.back();
        p.base.WriteFile("hunt.txt", Script(h.season, keys));
        p.Start({"-Seed:" + std::to_string(h.seed), "-FrameStep:0.02", "-Cfg:Low",
                 "-InputScript:hunt.txt"},
                process);
    }
    return programs;
}

// The hunt ran to its last time mark, and the program quit.
inline ::testing::AssertionResult PlayedToItsEnd(CGameProcess& g, const Hunt& h) {
    ::testing::AssertionResult shown = scenario::Shows(
        g,
        {"*** Hunt rules: \"Kansas\" in the " + std::string(h.season) + ", weather 50, time x10.",
         ">>> Game started.", ">>> Entered the game.", Mark(kFirstMark), Mark(kLastMark)});
    return shown ? scenario::QuitsNormally(g) : shown;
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
inline std::map<std::string, AnimalTrack> TimedTracks(const std::vector<std::string>& lines) {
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

// The hunter's traced places, each with the time of the mark before it (those
// before the first mark at 0).
inline std::vector<TimedPlace> HunterPlaces(const std::vector<std::string>& lines) {
    std::vector<TimedPlace> places;
    double now = 0.0;
    for (const std::string& line : lines) {
        double mark = 0.0;
        float x = 0, z = 0;
        if (std::sscanf(line.c_str(), "/T%lf", &mark) == 1)
            now = mark;
        else if (std::sscanf(line.c_str(), "[trace] Hunter(%*d.%*d) \"%*[^\"]\" at %f, %f m", &x,
                             &z) == 2)
            places.push_back({now, x, z});
    }
    return places;
}

}  // namespace whole_hunt
