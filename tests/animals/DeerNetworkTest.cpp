// The deer over the network, between two real programs on 127.0.0.1: a dedicated
// server runs the level's bucks and a client that joins it holds their copies.
// Both write each deer's place and antler to their debug logs whenever it moved
// on 2 m: the client's copies carry the antlers the server built, and they walk
// where the server's deer walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempBase.h"
#include "support/Tracks.h"

namespace {

struct Place {
    float x = 0.0f, z = 0.0f;  // metres
};

// One deer's trace lines in a log: where it stood, every 2 m of its way, and
// what its antler lines said.
struct Track {
    std::vector<Place> places;
    std::vector<std::string> antlers;
};

// "[trace] Whitetail_Male(7) at 12.3, -45.6 m, antler Typical, 8 points, score 120.50"
std::map<std::string, Track> Tracks(const std::vector<std::string>& lines) {
    static const std::regex trace(
        R"(\[trace\] (Whitetail_\w+\(\d+\)) at (-?[\d.]+), (-?[\d.]+) m, (.*))");
    std::map<std::string, Track> tracks;
    std::smatch m;
    for (const std::string& line : lines) {
        if (!std::regex_match(line, m, trace))
            continue;
        Track& t = tracks[m[1]];
        t.places.push_back({std::stof(m[2]), std::stof(m[3])});
        t.antlers.push_back(m[4]);
    }
    return tracks;
}

using tracks::DistanceToTrack;

// How far a track wandered from its first place.
float Wandered(const std::vector<Place>& track) {
    float farthest = 0.0f;
    for (const Place& p : track)
        farthest = std::max(farthest, std::hypot(p.x - track[0].x, p.z - track[0].z));
    return farthest;
}

// The sample data with two groups of Whitetail bucks as the level's only animals (no doe families:
// every group is bachelors or a lone buck, so antlers are there to compare).
void PrepareBase(TempBase& base) {
    base.CopySampleTree();
    const std::string globals = "Game/Data/Globals/Profile.txt";
    std::string text = base.ReadFile(globals);
    static const std::regex prey(R"(Prey\[(\w+)\](\[\w+\])? = [^;]*;)");
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator i(text.begin(), text.end(), prey), end; i != end; ++i) {
        out.append(from, text.cbegin() + i->position());
        const std::string count = (*i)[1] == "Whitetail" ? "2" : "0";
        out += "Prey[" + (*i)[1].str() + "]" + (*i)[2].str() + " = Groups: " + count +
               ", EasyGroups: " + count + ", NormalGroups: " + count + ", ExpertGroups: " + count +
               ";";
        from = text.cbegin() + i->position() + i->length();
    }
    out.append(from, text.cend());
    base.WriteFile(globals, out);

    const std::string whitetail = "Game/Data/Animals/Whitetail/Profile.txt";
    std::string profile = base.ReadFile(whitetail);
    const std::string does = "GroupChance[Doe family] = 60;";
    ASSERT_NE(profile.find(does), std::string::npos);
    profile.replace(profile.find(does), does.size(), "GroupChance[Doe family] = 0;");
    base.WriteFile(whitetail, profile);
}

}  // namespace

TEST(DeerNetwork, TheClientSeesTheSameDeerMoveWithTheSameAntlers) {
    TempBase hostBase, clientBase;
    PrepareBase(hostBase);
    PrepareBase(clientBase);
    const std::string port = std::to_string(FreeUdpPort());
    CGameProcess server(hostBase.Path(), {"-Dedicated_Server:TRUE", "-NetworkPort:" + port,
                                          "-Publish_in_Listwell:false", "-LogDebugs"});
    ASSERT_TRUE(server.WaitForOutLine(">>> Multi-player match started - dedicated server."))
        << server.Report();
    CGameProcess client(clientBase.Path(),
                        {"-Connect:127.0.0.1:" + port, "-TerminalInput:1", "-LogDebugs"});
    ASSERT_TRUE(client.WaitForLogLine("*** Player \"Player\" joined the match."))
        << client.Report();
    ASSERT_TRUE(server.WaitForOutLine(">>> Game started.")) << server.Report();

    // Until a copy on the client has walked 10 m away from where it was first
    // (deer stand and graze for long spells: the limit only ends a hung run).
    const auto enough = [&client] {
        for (const auto& [deer, track] : Tracks(client.LogLines()))
            if (Wandered(track.places) > 10.0f)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(enough, std::chrono::minutes(4))) << client.Report() << server.Report();
    const auto copies = Tracks(client.LogLines());
    const auto deer = Tracks(server.LogLines());

    int antlered = 0;
    float wandered = 0.0f;
    for (const auto& [name, copy] : copies) {
        SCOPED_TRACE(name);
        const auto own = deer.find(name);
        ASSERT_NE(own, deer.end());
        const Track& track = own->second;
        // One antler all along, the server's.
        EXPECT_EQ(std::count(copy.antlers.begin(), copy.antlers.end(), track.antlers[0]),
                  std::ptrdiff_t(copy.antlers.size()))
            << track.antlers[0];
        antlered += track.antlers[0].rfind("antler ", 0) == 0 ? 1 : 0;
        // Every place of the copy (but its first, which may stand where the deer
        // was made) lies on the server's track, within the smoothing of the copy
        // and the 2 m the server's deer may have walked past its last line.
        for (size_t i = 1; i < copy.places.size(); ++i)
            EXPECT_LT(DistanceToTrack(copy.places[i], track.places), 3.0f)
                << i << ": " << copy.places[i].x << ", " << copy.places[i].z;
        wandered = std::max(wandered, Wandered(copy.places));
    }
    EXPECT_GE(copies.size(), 2u);
    EXPECT_GE(copies.size(), deer.size());  // the client sees every deer
    EXPECT_GE(antlered, 2);
    EXPECT_GT(wandered, 10.0f);  // a deer walked away on the client
    client.WriteLine("/Quit");
    EXPECT_TRUE(client.WaitForExit().ExitedWith(0)) << client.Report();
    server.WriteLine("QUIT");
    EXPECT_TRUE(server.WaitForExit().ExitedWith(0)) << server.Report();
}
