// Network play between real programs on 127.0.0.1: a dedicated server and clients
// started with lines on their standard input. A client joins, enters the game as a
// hunter, chats with the server and leaves; the server lists and kicks a joined
// player; a client with the wrong password is told so; a client that is killed is
// dropped by the server; a client keeps the recording of a game its host ended;
// the server's transport runs on the machine's monotonic clock.
// Their sample data make no animal groups (the build's animals are not needed for
// a game).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "support/TempBase.h"

namespace {

// Waits for a line of the program's output that begins with `head` and ends with
// `tail` (the part between them is an address the system chose).
bool WaitForOutLineLike(CGameProcess& game, const std::string& head, const std::string& tail) {
    return game.WaitUntil([&] {
        for (const std::string& line : game.OutLines())
            if (line.size() >= head.size() + tail.size() && line.rfind(head, 0) == 0 &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    });
}

// The index of the first log line that begins with `head`, once it is there.
std::optional<size_t> WaitForLogLineStarting(CGameProcess& game, const std::string& head) {
    std::optional<size_t> found;
    game.WaitUntil([&] {
        const std::vector<std::string> lines = game.LogLines();
        for (size_t i = 0; i < lines.size() && !found; ++i)
            if (lines[i].rfind(head, 0) == 0)
                found = i;
        return found.has_value() || game.HasEnded();
    });
    return found;
}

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
    // The server starts its game once a player is there, saying how long it lets
    // the start reach the client before its level loads; the client gets its level.
    ASSERT_TRUE(s.WaitForOutLine("*** Sending the game start to 1 connected client: waiting 4 s "
                                 "for it to reach them before the level loads."))
        << s.Report();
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

// What the server sends is stamped by its transport's clock, which is the
// machine's monotonic clock (the one a time service never sets), not the wall
// clock: a correction of the wall clock moves neither the stamps nor the
// transport's waits. Its answer to a join was stamped a moment before the
// monotonic clock's reading here, on the same machine.
TEST_F(NetworkGameTest, TheServersTransportRunsOnTheMonotonicClock) {
    std::unique_ptr<CGameProcess> server = StartServer();
    network_play::CRawClient client;
    ASSERT_TRUE(client.Connect(Address(), network_play::JoinData("Quarrow", "1.0", "Mallory", "")));
    ASSERT_TRUE(server->WaitUntil([&] {
        client.Pump();
        return client.queues.q[0]->Count() > 0;
    })) << server->Report();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto monotonicMs = static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
    const CTransmissionStamp stamp = client.queues.q[0]->StampOf(0);
    ASSERT_TRUE(stamp.IsStamped());
    const auto before = static_cast<int32_t>(monotonicMs - stamp.sentMs);
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 10 * 60 * 1000) << "stamped by another clock";
    server->WriteLine("QUIT");
    EXPECT_TRUE(server->WaitForExit().ExitedWith(0)) << server->Report();
}

// A player's copy hosting: with a client joined, /InitGame waits a written time
// for the game start to reach the client, and says so before it waits; alone it
// does not wait.
TEST_F(NetworkGameTest, AHostWithAClientSaysWhatItWaitsForAtTheGameStart) {
    CGameProcess host(m_hostBase.Path(), {"-Host", "-NetworkPort:" + m_port,
                                          "-Publish_in_Listwell:false", "-TerminalInput:1"});
    ASSERT_TRUE(host.WaitForLogLine(">>> Multi-player match started.")) << host.Report();
    std::unique_ptr<CGameProcess> client = StartClient({"-Connect:" + Address()});
    // The client's profile bears the host player's name: it plays as "Player(1)".
    ASSERT_TRUE(host.WaitForLogLine(">>> Player \"Player(1)\" joined the match.")) << host.Report();

    host.WriteLine("/InitGame");
    const auto waiting = host.WaitForLogLine(
        "*** Sending the game start to 1 connected client: waiting 4 s for it to reach them "
        "before the level loads.");
    ASSERT_TRUE(waiting) << host.Report();
    const auto started = host.WaitForLogLine(">>> Game started.", *waiting);
    ASSERT_TRUE(started) << host.Report();
    ASSERT_TRUE(client->WaitForLogLine("*** Getting tree density information from level \"Kansas\"..."))
        << client->Report();

    // The client gone, the next game starts without a wait.
    client->WriteLine("/Quit");
    EXPECT_TRUE(client->WaitForExit().ExitedWith(0)) << client->Report();
    ASSERT_TRUE(host.WaitForLogLine(">>> Player \"Player(1)\" disconnected.", *started))
        << host.Report();
    host.WriteLine("/FinishGame");
    const auto finished = host.WaitForLogLine(">>> Game finished.", *started);
    ASSERT_TRUE(finished) << host.Report();
    host.WriteLine("/InitGame");
    ASSERT_TRUE(host.WaitForLogLine(">>> Game started.", *finished)) << host.Report();
    host.WriteLine("/Quit");
    EXPECT_TRUE(host.WaitForExit().ExitedWith(0)) << host.Report();
    size_t waits = 0;
    for (const std::string& line : host.LogLines())
        waits += line.rfind("*** Sending the game start to ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(waits, 1u) << host.Report();
}

TEST_F(NetworkGameTest, AClientWithTheWrongPasswordIsTold) {
    std::unique_ptr<CGameProcess> server = StartServer({"-Password:secret"});
    std::unique_ptr<CGameProcess> client = StartClient();
    client->WriteLine("/Connect " + Address() + ", wrong");
    ASSERT_TRUE(client->WaitForLogLine("*** Match ended: Wrong password.")) << client->Report();
    // The server says whom it refused and why.
    EXPECT_TRUE(WaitForOutLineLike(*server, "*** Refused a join from 127.0.0.1", ": Wrong password."))
        << server->Report();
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
    EXPECT_TRUE(WaitForOutLineLike(s, "*** Refused a join from 127.0.0.1",
                                   ": Kicked from server. (the whole address is barred until "
                                   "the game ends or /UnkickAll)"))
        << s.Report();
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
    // Once what waits for his acknowledgement was sent the transport's time-out
    // (30 s) ago; the server's log says so.
    ASSERT_TRUE(server->WaitForOutLine("*** Player \"Player\" left the match."))
        << server->Report();
    ASSERT_TRUE(server->WaitForOutLine("Connected players: 0 / 8", *joined)) << server->Report();
    const std::vector<std::string> log = server->LogLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("*** Network: connection 0 (127.0.0.1) given up: ", 0) == 0 &&
               line.find(" unacknowledged for 30.") != std::string::npos;
    })) << server->Report();
    server->WriteLine("QUIT");
    EXPECT_TRUE(server->WaitForExit().ExitedWith(0)) << server->Report();
}

// A client records the game it plays. The host's results end the game on the
// client, which keeps the recording and shows the game's length as the host
// does; a recording running when the host goes away is kept too.
TEST_F(NetworkGameTest, AClientKeepsItsRecordingWhenTheHostEndsTheGameOrLeaves) {
    CGameProcess host(m_hostBase.Path(), {"-Host", "-NetworkPort:" + m_port,
                                          "-Publish_in_Listwell:false", "-TerminalInput:1"});
    ASSERT_TRUE(host.WaitForLogLine(">>> Multi-player match started.")) << host.Report();
    std::unique_ptr<CGameProcess> client = StartClient({"-Connect:" + Address()});
    CGameProcess& c = *client;
    ASSERT_TRUE(host.WaitForLogLine(">>> Player \"Player(1)\" joined the match.")) << host.Report();
    const auto recordAGame = [&](const std::string& name, size_t from) {
        host.WriteLine("/InitGame");
        const auto level =
            c.WaitForLogLine("*** Getting tree density information from level \"Kansas\"...", from);
        if (!level)
            return false;
        c.WriteLine("/EnterGame");
        c.WriteLine("/RecStart " + name);
        return c.WaitForLogLine(">>> Recording game to \"Rec\\" + name + ".rec\"...", *level)
            .has_value();
    };

    ASSERT_TRUE(recordAGame("first", 0)) << c.Report();
    host.WriteLine("/FinishGame");
    const auto saved =
        c.WaitForLogLine("*** The game ended: game recording saved to \"Rec\\first.rec\".");
    ASSERT_TRUE(saved) << c.Report();
    const auto hostLength = WaitForLogLineStarting(host, "   Duration  : ");
    const auto clientLength = WaitForLogLineStarting(c, "   Duration  : ");
    ASSERT_TRUE(hostLength && clientLength) << host.Report() << c.Report();
    EXPECT_EQ(c.LogLines()[*clientLength], host.LogLines()[*hostLength]);
    EXPECT_TRUE(m_clientBase.Exists("Game/Rec/first.rec"));

    ASSERT_TRUE(recordAGame("second", *saved)) << c.Report();
    host.WriteLine("/Quit");
    EXPECT_TRUE(host.WaitForExit().ExitedWith(0)) << host.Report();
    ASSERT_TRUE(
        c.WaitForLogLine("*** The game ended: game recording saved to \"Rec\\second.rec\".", *saved))
        << c.Report();
    EXPECT_TRUE(m_clientBase.Exists("Game/Rec/second.rec"));
    c.WriteLine("/Quit");
    EXPECT_TRUE(c.WaitForExit().ExitedWith(0)) << c.Report();
}

}  // namespace
