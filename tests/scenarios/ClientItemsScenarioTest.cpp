// A client whose data lacks items its host has plays on beside the hunters who carry
// them, between real programs: the host's player enters with the kit of every new
// profile (its grunt call and its tripod stand among his items, his horse last),
// and the client's data lacks the call and the stand. The client enters: its copy
// of the host's hunter leaves the two out (each named once) and keeps the others,
// his horse standing where the host has it (the stand's state record, which came
// before the horse's, went with the stand). The host's player takes up his call
// and blows it: the client passes the use over, named once. Through it all the
// client stays connected, and its chat reaches the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

// Where a log's first trace of the host player's hunter puts him and his horse
// (metres): "[trace] Hunter(-1.4) "Player" at 1.2, -3.4 m, heading 90, standing,
// on foot, Mildred at 1.7, -3.4 m".
struct HorseBeside {
    float x = 0.0f, z = 0.0f;
    float horseX = 0.0f, horseZ = 0.0f;
};

bool FirstTraceWithHorse(const std::vector<std::string>& lines, HorseBeside* seen) {
    static const std::regex trace(
        R"re(\[trace\] Hunter\([^)]*\) "Player" at (-?[\d.]+), (-?[\d.]+) m, .*)re"
        R"re(on foot, Mildred at (-?[\d.]+), (-?[\d.]+) m)re");
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, trace)) {
            *seen = {std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
            return true;
        }
    return false;
}

size_t ClientItemsLinesEqualTo(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

TEST(ClientItemsScenario, AClientWhoseDataLacksTheHostPlayersItemsPlaysOn) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    for (scenario::Program* p : {&host, &client}) network_play::RemoveAnimalGroups(p->base);
    network_play::WithoutShippedItem(client.base, "Grunt_Call");
    network_play::WithoutShippedItem(client.base, "Tripod1");
    // The host's player takes up his sixth hand item, the call ("6"), and blows it
    // once its ramp is up (the Use Item key), twice.
    host.base.WriteFile("call.txt", "0 wait call\n0 press 0x07\n2 press 0x1D\n4 press 0x1D\n");
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-InputScript:call.txt");
    CGameProcess& h = host.Start(options);
    size_t hostAt = 0;
    ASSERT_TRUE(scenario::HostsAndEnters(h, &hostAt));

    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port)});
    size_t clientAt = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt));

    // The client's copy of the host's hunter, his horse where the host has it.
    HorseBeside onHost, onClient;
    ASSERT_TRUE(
        c.WaitUntil([&] { return FirstTraceWithHorse(c.LogLines(), &onClient) || c.HasEnded(); }));
    ASSERT_TRUE(FirstTraceWithHorse(c.LogLines(), &onClient)) << c.Report();
    ASSERT_TRUE(FirstTraceWithHorse(h.LogLines(), &onHost)) << h.Report();
    EXPECT_LT(std::hypot(onClient.horseX - onHost.horseX, onClient.horseZ - onHost.horseZ), 0.5f)
        << "the client has the horse at " << onClient.horseX << ", " << onClient.horseZ
        << "; the host at " << onHost.horseX << ", " << onHost.horseZ;
    EXPECT_LT(std::hypot(onClient.x - onHost.x, onClient.z - onHost.z), 0.5f);

    // The call blown on the host reaches nothing on the client.
    h.WriteLine("call");
    const std::string leftOut = "*** Refused a use of an item this client left out from peer #-1.";
    ASSERT_TRUE(Shows(c, {leftOut})) << "the host's player blew no call:\n" << h.Report();

    c.WriteLine("still hunting");
    ASSERT_TRUE(Shows(h, {"Player(1): still hunting"}, &hostAt));
    const std::vector<std::string> log = c.LogLines();
    for (const char* item : {"Grunt_Call", "Tripod1"})
        EXPECT_EQ(ClientItemsLinesEqualTo(
                      log, std::string("*** Refused an item this client does not know (\"") + item +
                               "\") from peer #-1."),
                  1u)
            << item;
    EXPECT_EQ(ClientItemsLinesEqualTo(log, leftOut), 1u);
    scenario::ExpectNoLineHolding({&c}, {"BadPacket", "Match has ended"});
    EXPECT_FALSE(c.HasEnded());
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

}  // namespace
