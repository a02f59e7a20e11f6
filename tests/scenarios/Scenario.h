#pragma once
// What the scenario tests share: a copy of the game in a base folder of its own,
// the real program started headless in it with its console on standard input and
// its debug lines in the log, and waits for a run of lines in order. A program
// that hosts gets a port of its own and publishes nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"

// Opens a story the release build runs and the sanitized one skips, saying why.
// Such a story repeats, at length, paths that stories of the same run mode run
// under the sanitizers too, and catches a fault that shows the same with or
// without them: a picture drawn wrong (a story that draws many frames on the
// software driver, at 1024x768 or in a window), or a whole hunt played again to
// be compared. Under the sanitizers each took one to two minutes of a two-core
// machine. The sanitized build keeps at least one story of every run mode and
// one of each way of drawing (HACKING.md, "What `./build.sh test` does").
#define QR_STORY_IN_RELEASE_ONLY(why)                                   \
    do {                                                                \
        if (kSanitizedBuild)                                            \
            GTEST_SKIP() << "run in the release build only: " << (why); \
    } while (0)

namespace scenario {

// One program of a story and the base folder it runs in.
struct Program {
    TempBase base;
    std::unique_ptr<CGameProcess> game;

    Program() { base.CopySampleTree(); }
    // Starts the program with these options (console and debug lines on).
    CGameProcess& Start(std::vector<std::string> options = {}, CGameProcess::Options process = {}) {
        options.push_back("-TerminalInput:1");
        options.push_back("-LogDebugs");
        game = std::make_unique<CGameProcess>(base.Path(), options, process);
        return *game;
    }
};

// The options of a program that hosts on port.
inline std::vector<std::string> HostOptions(int port) {
    return {"-NetworkPort:" + std::to_string(port), "-Publish_in_Listwell:false"};
}

inline std::string Address(int port) {
    return "127.0.0.1:" + std::to_string(port);
}

// Where lines are read back: the log, or the standard output (a dedicated
// server's window).
enum class From { Log, Screen };

// Waits for each line in turn, each after the one before it (the first at or
// after *at); *at gets the index of the last one. Fails with the first line that
// did not come and the program's report.
inline ::testing::AssertionResult Shows(CGameProcess& game, const std::vector<std::string>& lines,
                                        size_t* at = nullptr, From from = From::Log) {
    size_t next = at ? *at : 0;
    size_t last = next;
    for (const std::string& line : lines) {
        const std::optional<size_t> found =
            from == From::Log ? game.WaitForLogLine(line, next) : game.WaitForOutLine(line, next);
        if (!found)
            return ::testing::AssertionFailure() << "missing \"" << line << "\"\n" << game.Report();
        last = *found;
        next = last + 1;
    }
    if (at)
        *at = last;
    return ::testing::AssertionSuccess();
}

// A listening host started on the sample level: hosts the match, kept off the
// server list (with no master to report to, a player's copy would show the
// list's error box over its game), and enters its game, and waits until its log
// shows its player ("Player") enter. *hostAt is as
// Shows keeps it.
inline ::testing::AssertionResult HostsAndEnters(CGameProcess& host, size_t* hostAt = nullptr) {
    host.WriteLine("/MatchHost -Publish_in_Listwell:false\n/InitGame\n/EnterGame");
    return Shows(host,
                 {">>> Multi-player match started.", ">>> Player \"Player\" has entered the game."},
                 hostAt);
}

// Where a host's own lines are read back: a dedicated server's window, or a
// listening host's log.
inline From HostLines(bool dedicated) {
    return dedicated ? From::Screen : From::Log;
}

// Starts program as a host on port, a dedicated server or a listening host, with
// these options besides, and waits until its match is up: a dedicated server's
// window says so, a listening host hosts the match and enters it
// (HostsAndEnters). *at is as Shows keeps it, in the host's own lines
// (HostLines).
inline ::testing::AssertionResult StartsHost(Program& program, int port, bool dedicated,
                                             std::vector<std::string> options = {},
                                             size_t* at = nullptr) {
    for (std::string& option : HostOptions(port)) options.push_back(std::move(option));
    if (dedicated)
        options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& host = program.Start(options);
    if (dedicated)
        return Shows(host, {">>> Multi-player match started - dedicated server."}, at,
                     From::Screen);
    return HostsAndEnters(host, at);
}

// A client that was told to connect to a host on the sample level: waits until it
// is in and has the level, enters the game, and waits until it stands in it with
// its in-game screen open (the keys its input script presses reach the hunter
// from then on, however slowly a loaded machine opens it) and the host's log
// shows its player ("Player(1)" unless named) enter. *clientAt and *hostAt are as
// Shows keeps them.
inline ::testing::AssertionResult JoinsAndEnters(CGameProcess& client, size_t* clientAt,
                                                 CGameProcess& host, size_t* hostAt,
                                                 const std::string& player = "Player(1)") {
    ::testing::AssertionResult joined =
        Shows(client,
              {">>> Connection established.",
               "*** Getting tree density information from level \"Kansas\"..."},
              clientAt);
    if (!joined)
        return joined;
    client.WriteLine("/EnterGame");
    ::testing::AssertionResult entered = Shows(
        client, {">>> Entered the game.", "[ui] opened screen \"IDC_SCREEN_QR_INGAME\""}, clientAt);
    if (!entered)
        return entered;
    return Shows(host, {">>> Player \"" + player + "\" has entered the game."}, hostAt);
}

// The index of the first log line starting with prefix, once it is there.
inline std::optional<size_t> WaitForLogPrefix(CGameProcess& game, const std::string& prefix) {
    std::optional<size_t> found;
    game.WaitUntil([&] {
        const std::vector<std::string> lines = game.LogLines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) {
                found = i;
                return true;
            }
        return game.HasEnded();
    });
    return found;
}

// An input script from (seconds, event) lines, put in time order (lines of the
// same time keep their order), the seconds written as "%g" writes them.
inline std::string TimedScript(std::vector<std::pair<double, std::string>> lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script;
    for (const auto& [seconds, event] : lines) {
        char time[32];
        std::snprintf(time, sizeof time, "%g ", seconds);
        script += time + event + "\n";
    }
    return script;
}

// The aimed hunt of seed 115 on the sample level up to the shot
// (SinglePlayerScenarioTest.cpp tells the story and where the times come from):
// the match and the game start, the hunter steps right, turns towards the buck,
// loads and raises the rifle, zooms the scope in three notches and lays the
// crosshair on the buck's chest. This is the one copy of the script: the
// stories build on it and tools/take_screen_pictures.py reads it from here.
inline std::vector<std::pair<double, std::string>> AimedHuntToTheShot() {
    return {{0, "line /MatchSingle -Season:Rut"},
            {0.51, "line /InitGame"},
            {1.01, "line /EnterGame"},
            {7.31, "down D"},
            {8.51, "up D"},
            {9.01, "move 400 300"},
            {9.03, "move 335 300"},
            {9.11, "press R"},
            {11.51, "press Left_Ctrl"},
            {12.31, "wheel 120"},
            {12.41, "wheel 120"},
            {12.51, "wheel 120"},
            {12.81, "move 331 322"}};
}

// The aimed hunt of seed 115 up to the shot and the shot itself, its last line.
inline std::vector<std::pair<double, std::string>> AimedHuntThroughTheShot() {
    std::vector<std::pair<double, std::string>> lines = AimedHuntToTheShot();
    lines.push_back({13.91, "press Left_Ctrl"});
    return lines;
}

// When the whole aimed hunt's script finishes the game (the match a moment later).
constexpr double kAimedHuntFinish = 45;

// The whole aimed hunt of seed 115 (SinglePlayerScenarioTest.cpp tells its story):
// up to the shot, the shot, the run to the fallen buck with "Do Action" pressed as
// the hunter comes within reach, then the game and the match finished; `extra`
// lines join it in time order.
inline std::string AimedHuntScript(std::vector<std::pair<double, std::string>> extra = {}) {
    std::vector<std::pair<double, std::string>> lines = AimedHuntThroughTheShot();
    lines.insert(lines.end(),
                 {{15.01, "press Space"}, {15.51, "press Left_Shift"}, {15.61, "down W"}});
    for (int i = 120; i < 160; ++i) lines.push_back({i / 4.0 + 0.01, "press 0"});
    lines.insert(lines.end(), {{kAimedHuntFinish, "line /FinishGame"},
                               {kAimedHuntFinish + 0.1, "line /MatchFinish"}});
    lines.insert(lines.end(), extra.begin(), extra.end());
    return TimedScript(lines);
}

// The folder QR_PICTURES names, where the stories that take one of the README's
// pictures leave it (tools/take_screen_pictures.py runs them so), or "".
inline std::string PictureFolder() {
    const char* folder = std::getenv("QR_PICTURES");
    return folder ? folder : "";
}

// Copies a screenshot of base (its path below the base folder) as
// "<name>.jpg" into the folder QR_PICTURES names, if it names one.
inline void KeepPicture(const TempBase& base, const std::string& shot, const std::string& name) {
    const std::string folder = PictureFolder();
    if (!folder.empty())
        std::filesystem::copy_file(base.HostPath(shot), folder + "/" + name + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing);
}

// No log line of the programs holds any of `texts` (each such line is named).
inline void ExpectNoLineHolding(std::initializer_list<const CGameProcess*> games,
                                std::initializer_list<const char*> texts) {
    for (const CGameProcess* game : games)
        for (const std::string& line : game->LogLines())
            for (const char* text : texts) EXPECT_EQ(line.find(text), std::string::npos) << line;
}

// Types "/Quit" and expects a normal end.
inline ::testing::AssertionResult QuitsNormally(CGameProcess& game,
                                                const std::string& quit = "/Quit") {
    game.WriteLine(quit);
    const CGameProcess::Status status = game.WaitForExit();
    if (status.ExitedWith(0))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << game.Report();
}

}  // namespace scenario
