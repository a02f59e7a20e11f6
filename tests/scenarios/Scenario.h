#pragma once
// What the scenario tests share: a copy of the game in a base folder of its own,
// the real program started headless in it with its console on standard input and
// its debug lines in the log, and waits for a run of lines in order. A program
// that hosts gets a port of its own and publishes nowhere.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"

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
