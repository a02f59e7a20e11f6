// Network play between real programs on 127.0.0.1: a dedicated server and clients
// started with lines on their standard input. A client joins, enters the game as a
// hunter, chats with the server and leaves; the server lists and kicks a joined
// player; a client with the wrong password is told so; a client that is killed is
// dropped by the server. Their sample data
// make no animal groups (the build's animals are not needed for a game).
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "support/TempBase.h"

namespace {

class NetworkGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (TempBase* base : {&m_hostBase, &m_clientBase}) {
            base->CopySampleTree();
            network_play::RemoveAnimalGroups(*base);
        }
        m_port = std::to_string(FreeUdpPort());
    }

    // The dedicated server, hosting from the selected profile's host parameters
    // (with the options of its command line).
    std::unique_ptr<CGameProcess> StartServer(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments = {"-Dedicated_Server:TRUE", "-NetworkPort:" + m_port,
                                              "-Publish_in_Listwell:false"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        auto server = std::make_unique<CGameProcess>(m_hostBase.Path(), arguments);
        EXPECT_TRUE(server->WaitForOutLine(">>> Multi-player match started - dedicated server."))
            << server->Report();
        return server;
    }
    std::unique_ptr<CGameProcess> StartClient(std::vector<std::string> options = {}) {
        options.push_back("-TerminalInput:1");
        options.push_back("-LogDebugs");
        return std::make_unique<CGameProcess>(m_clientBase.Path(), options);
    }
    std::string Address() const { return "127.0.0.1:" + m_port; }

    TempBase m_hostBase;
    TempBase m_clientBase;
    std::string m_port;
};

TEST_F(NetworkGameTest, AClientJoinsADedicatedServerEntersChatsAndLeaves) {
    std::unique_ptr<CGameProcess> server = StartServer();
    std::unique_ptr<CGameProcess> client = StartClient({"-Connect:" + Address()});
    CGameProcess& s = *server;
    CGameProcess& c = *client;

    ASSERT_TRUE(c.WaitForLogLine(">>> Connection established.")) << c.Report();
    ASSERT_TRUE(c.WaitForLogLine("*** Player \"Player\" joined the match.")) << c.Report();
    ASSERT_TRUE(s.WaitForOutLine(">>> Player \"Player\" is connecting...")) << s.Report();
    ASSERT_TRUE(s.WaitForOutLine("*** Player \"Player\" joined the match.")) << s.Report();
    const auto joined = s.WaitForOutLine("Connected players: 1 / 8");
    ASSERT_TRUE(joined) << s.Report();
    // The server starts its game once a player is there; the client gets its level.
    ASSERT_TRUE(s.WaitForOutLine(">>> Game started.")) << s.Report();
    ASSERT_TRUE(c.WaitForLogLine("*** Getting tree density information from level \"Kansas\"..."))
        << c.Report();

    c.WriteLine("/EnterGame");
    ASSERT_TRUE(c.WaitForLogLine(">>> Entered the game.")) << c.Report();
    ASSERT_TRUE(s.WaitForOutLine(">>> Player \"Player\" has entered the game.")) << s.Report();

    c.WriteLine("hello from the client");
    ASSERT_TRUE(s.WaitForOutLine("Player: hello from the client")) << s.Report();
    s.WriteLine("hello from the server");
    ASSERT_TRUE(c.WaitForLogLine("Server: hello from the server")) << c.Report();

    c.WriteLine("/MatchFinish");
    ASSERT_TRUE(c.WaitForLogLine(">>> Match finished.")) << c.Report();
    ASSERT_TRUE(s.WaitForOutLine("*** Player \"Player\" left the match.")) << s.Report();
    ASSERT_TRUE(s.WaitForOutLine("Connected players: 0 / 8", *joined)) << s.Report();

    c.WriteLine("/Quit");
    EXPECT_TRUE(c.WaitForExit().ExitedWith(0)) << c.Report();
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
    for (const std::string& line : s.LogLines())
        EXPECT_EQ(line.find("BadPacket"), std::string::npos) << line;
}

TEST_F(NetworkGameTest, AClientWithTheWrongPasswordIsTold) {
    std::unique_ptr<CGameProcess> server = StartServer({"-Password:secret"});
    std::unique_ptr<CGameProcess> client = StartClient();
    client->WriteLine("/Connect " + Address() + ", wrong");
    ASSERT_TRUE(client->WaitForLogLine("*** Match ended: Wrong password.")) << client->Report();
    // The server stays up for the next client, whose password differs only in case.
    client->WriteLine("/Connect " + Address() + ", SECRET");
    ASSERT_TRUE(client->WaitForLogLine("*** Player \"Player\" joined the match."))
        << client->Report();
    ASSERT_TRUE(server->WaitForOutLine("Connected players: 1 / 8")) << server->Report();
}

// The server's console lists the joined player by its connection and kicks it;
// the kicked client's next join is refused as kicked.
TEST_F(NetworkGameTest, TheServerListsAndKicksAJoinedPlayer) {
    std::unique_ptr<CGameProcess> server = StartServer();
    std::unique_ptr<CGameProcess> client = StartClient({"-Connect:" + Address()});
    CGameProcess& s = *server;
    CGameProcess& c = *client;
    const auto joined = s.WaitForOutLine("Connected players: 1 / 8");
    ASSERT_TRUE(joined) << s.Report();

    s.WriteLine("/ListPlayers");
    const auto listed = s.WaitForOutLine(">>> Players: 1", *joined);
    ASSERT_TRUE(listed) << s.Report();
    ASSERT_TRUE(s.WaitForOutLine("       \"Player\" <0>", *listed)) << s.Report();

    s.WriteLine("/Kick player");
    ASSERT_TRUE(s.WaitForOutLine(">>> Player kicked.", *listed)) << s.Report();
    ASSERT_TRUE(s.WaitForOutLine("Connected players: 0 / 8", *joined)) << s.Report();
    ASSERT_TRUE(c.WaitForLogLine("*** Match ended: Disconnected by server.")) << c.Report();

    c.WriteLine("/Connect " + Address());
    ASSERT_TRUE(c.WaitForLogLine("*** Match ended: Kicked from server.")) << c.Report();
    c.WriteLine("/Quit");
    EXPECT_TRUE(c.WaitForExit().ExitedWith(0)) << c.Report();
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

TEST_F(NetworkGameTest, AKilledClientIsDroppedByTheServer) {
    std::unique_ptr<CGameProcess> server = StartServer();
    std::unique_ptr<CGameProcess> client = StartClient({"-Connect:" + Address()});
    const auto joined = server->WaitForOutLine("Connected players: 1 / 8");
    ASSERT_TRUE(joined) << server->Report();
    client->Kill();
    // Within the transport's time-out (30 s at most).
    ASSERT_TRUE(server->WaitForOutLine("*** Player \"Player\" left the match."))
        << server->Report();
    ASSERT_TRUE(server->WaitForOutLine("Connected players: 0 / 8", *joined)) << server->Report();
    server->WriteLine("QUIT");
    EXPECT_TRUE(server->WaitForExit().ExitedWith(0)) << server->Report();
}

}  // namespace
