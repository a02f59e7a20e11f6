// The real program with the master-server fixture, each copy in a folder of its
// own whose hosts file points the service's names at the fixture: a dedicated
// server publishes itself and answers queries; a player's copy searches the
// list, queries the server and logs it as found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "serverlist/GsQueryAnswer.h"
#include "serverlist/GsServer.h"
#include "support/FakeGameServer.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"
#include "tests/serverlist/GameRun.h"
#include "tests/serverlist/SlTestKit.h"

#ifdef QR_GAME_EXECUTABLE

namespace fs = std::filesystem;

namespace {

using sl_test::Bytes;

class Program : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_master.IsOpen()); }

    // A folder with the sample data and the hosts file.
    std::string Folder(const std::string& name) {
        const fs::path folder = fs::path(m_base.Path()) / name;
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::copy(fs::path(QR_SOURCE_DIR) / "Game", folder / "Game", fs::copy_options::recursive,
                 ec);
        EXPECT_FALSE(ec) << ec.message();
        fs::remove_all(folder / "Game" / "Profiles", ec);
        m_base.WriteFile(name + "/hosts.txt", m_master.HostsText());
        return folder.string();
    }

    // Each copy serves (when it hosts) on a port of its own.
    std::unique_ptr<CGameRun> Start(const std::string& folder, std::vector<std::string> args) {
        args.push_back("-NetworkPort:" + std::to_string(FreeUdpPort()));
        auto run = std::make_unique<CGameRun>(folder, QR_GAME_EXECUTABLE, args);
        EXPECT_TRUE(run->Started());
        return run;
    }

    // Pumps the fixture and reads the programs until done() holds.
    bool Until(const std::function<bool()>& done, std::initializer_list<CGameRun*> runs) {
        std::vector<CGameRun*> all(runs);
        return m_master.PumpUntil(done, [&] {
            for (CGameRun* r : all) r->Poll();
        });
    }

    const Reporter* Verified() {
        for (const Reporter& r : m_master.Heartbeats().Reporters())
            if (r.verified && !r.exited)
                return &r;
        return nullptr;
    }

    TempBase m_base;
    CMasterServerFixture m_master{sl_test::FixtureNames()};
};

TEST_F(Program, ADedicatedServerPublishesItselfAnswersQueriesAndSaysGoodbye) {
    auto server = Start(
        Folder("server"),
        {"-Dedicated_Server:TRUE", "-Server_Name:Fixture_Camp", "-Max_Players:6", "-Password:hush",
         "-Location:Data\\World\\Levels\\Kansas\\Profile.txt", "-LogDebugs"});
    ASSERT_TRUE(Until([&] { return Verified() != nullptr; }, {server.get()})) << server->Output();
    const Reporter reporter = *Verified();
    const ReportedHeartbeat& hb = reporter.heartbeats.front();
    ASSERT_TRUE(hb.wellFormed);
    EXPECT_EQ(hb.keys.at("gamename"), "qrwoned");
    EXPECT_EQ(hb.keys.at("localport"),
              std::to_string(Sockets::PortFromNetwork(reporter.address.port)));
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"hostname", "Fixture_Camp"},
        {"gamever", "1.0"},
        {"hostport", "23457"},
        {"numplayers", "0"},
        {"maxplayers", "6"},
        {"gamemode", "openplaying"},
        {"timeelapsed", "0"},
        {"password", "1"},
        {"gametype", "Most_Points"},
        // The level profile that the location names, found in the game's data.
        {"mapname", "Kansas"},
    };
    for (const auto& [name, value] : keys) EXPECT_EQ(hb.keys.at(name), value) << name;
    EXPECT_TRUE(hb.players.empty());

    // Browsing players' queries, binary and text.
    const auto poll = [&] {
        m_master.Pump();
        server->Poll();
    };
    const Bytes full = {0xFE, 0xFD, 0x00, 7, 7, 7, 7, 0xFF, 0xFF, 0xFF};
    const Bytes answer = AskOnce(reporter.address, full, poll);
    ASSERT_GT(answer.size(), 5u);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 5), (Bytes{0, 7, 7, 7, 7}));
    GsServer* s = GsServerNew(0, 0);
    GsReadBinaryAnswer(s, answer.data(), static_cast<int>(answer.size()), true, nullptr, 0);
    EXPECT_STREQ(GsServerGetString(s, "hostname", ""), "Fixture_Camp");
    EXPECT_STREQ(GsServerGetString(s, "maxplayers", ""), "6");
    GsServerFree(s);
    const std::string text = sl_test::S(AskOnce(reporter.address, sl_test::B("\\status\\"), poll));
    EXPECT_EQ(text.rfind("\\hostname\\Fixture_Camp\\gamever\\1.0\\", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 18), "final\\\\queryid\\1.1");

    // The master's refusal reaches the operator.
    m_master.Heartbeats().SendError(reporter, 4, "This server is not welcome.");
    ASSERT_TRUE(
        Until([&] { return server->HasLine("The Listwell master server refused this match."); },
              {server.get()}))
        << server->Output();
    EXPECT_TRUE(server->HasLine("Listwell error adding server: 4, This server is not welcome."));

    // "/Quit": the exiting heartbeat, then a normal end.
    server->Send("/Quit");
    ASSERT_TRUE(Until(
        [&] {
            for (const Reporter& r : m_master.Heartbeats().Reporters())
                if (r.address == reporter.address && r.exited)
                    return server->Ended();
            return false;
        },
        {server.get()}))
        << server->Output();
    EXPECT_EQ(server->ExitCode(), 0);
    EXPECT_TRUE(m_master.Heartbeats().Problems().empty());
}

TEST_F(Program, APlayerFindsTheDedicatedServerAtListwell) {
    auto server = Start(Folder("server"), {"-Dedicated_Server:TRUE", "-Server_Name:Fixture_Camp"});
    ASSERT_TRUE(Until([&] { return Verified() != nullptr; }, {server.get()})) << server->Output();

    auto player = Start(Folder("player"), {"-TerminalInput:1"});
    ASSERT_TRUE(Until(
        [&] { return player->HasLine("A default player profile named \"Player\" was created."); },
        {server.get(), player.get()}))
        << player->Output();
    player->Send("/SearchStart Listwell");
    const std::string found = ">>> Found server: \"Fixture_Camp\" at \"127.0.0.1\", ping = ";
    ASSERT_TRUE(Until([&] { return player->HasLineStarting(found); }, {server.get(), player.get()}))
        << player->Output();
    EXPECT_TRUE(player->HasLine(">>> Searching games at Listwell..."));
    for (const std::string& line : player->Lines()) {
        if (line.rfind(found, 0) == 0) {
            EXPECT_EQ(line.substr(line.size() - 20), "ms (Listwell result)") << line;
        }
    }
    ASSERT_EQ(m_master.List().Requests().size(), 1u);
    EXPECT_TRUE(m_master.List().Requests()[0].wellFormed);

    // The list master's error reaches the player's log; SearchStop ends the search.
    m_master.List().errorText = "The list is closed for maintenance.";
    player->Send("/SearchStart Listwell");
    ASSERT_TRUE(
        Until([&] { return player->HasLine("Listwell: The list is closed for maintenance."); },
              {server.get(), player.get()}))
        << player->Output();
    player->Send("/SearchStop");
    ASSERT_TRUE(Until(
        [&] { return player->HasLine(">>> Stopped to search internet games using Listwell."); },
        {server.get(), player.get()}));
    player->Send("/Quit");
    server->Send("/Quit");
    ASSERT_TRUE(
        Until([&] { return player->Ended() && server->Ended(); }, {server.get(), player.get()}));
    EXPECT_EQ(player->ExitCode(), 0);
    EXPECT_EQ(server->ExitCode(), 0);
}

TEST_F(Program, HostileListsAndAnswersLeaveThePlayersCopyRunning) {
    // A listed "server" that answers every query with garbage, one that answers
    // with a cut answer, and lists that are random or malformed.
    CFakeGameServer garbage([](const Bytes&) {
        return std::vector<Bytes>{Bytes(3000, 0xAB), Bytes{0, 1}, Bytes{0xFE, 0xFD}};
    });
    ListedServer listed;
    listed.ip = sl_test::Loopback();
    listed.port = garbage.Port();
    m_master.extraServers = {listed};
    auto player = Start(Folder("player"), {"-TerminalInput:1"});
    const auto pumpBoth = [&] {
        garbage.Pump();
        player->Poll();
    };
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return player->HasLine("A default player profile named \"Player\" was created."); },
        pumpBoth));
    player->Send("/SearchStart Listwell");
    ASSERT_TRUE(m_master.PumpUntil([&] { return garbage.Queries().size() == 1; }, pumpBoth));
    // The short answer {0, 1} completes the query: a found server without values.
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return player->HasLineStarting(">>> Found server: \"\" at \"127.0.0.1\""); },
        pumpBoth))
        << player->Output();

    uint32_t seed = 7;
    Bytes random(6000);
    for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    m_master.List().sendRaw = true;
    for (const Bytes& list : {random, Bytes{127, 0, 0, 1, 0, 9, 1, 7}}) {
        m_master.List().rawList = list;
        const size_t before = m_master.List().Requests().size();
        player->Send("/SearchStart Listwell");
        ASSERT_TRUE(m_master.PumpUntil(
            [&] {
                return m_master.List().Requests().size() > before &&
                       m_master.List().OpenConnections() == 0;
            },
            pumpBoth));
    }
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return player->HasLine("Listwell: The server list could not be read."); }, pumpBoth))
        << player->Output();
    player->Send("/Quit");
    ASSERT_TRUE(m_master.PumpUntil([&] { return player->Ended(); }, pumpBoth));
    EXPECT_EQ(player->ExitCode(), 0);
}

TEST_F(Program, ASearchWithoutAListMasterSaysSo) {
    Sockets::Handle closed = Sockets::OpenTcp();
    ASSERT_TRUE(Sockets::Bind(closed, sl_test::Loopback(), 0));
    const int port = Sockets::LocalPort(closed);
    Sockets::Close(closed);
    const std::string folder = Folder("player");
    m_base.WriteFile("player/hosts.txt", "127.0.0.1:" + std::to_string(port) + " " +
                                             GsListMasterHostName(kGsGameName) + "\n");
    auto player = Start(folder, {"-TerminalInput:1"});
    ASSERT_TRUE(Until(
        [&] { return player->HasLine("A default player profile named \"Player\" was created."); },
        {player.get()}));
    player->Send("/SearchStart listwell");
    ASSERT_TRUE(Until([&] { return player->HasLine(">>> Could not search games at Listwell!"); },
                      {player.get()}))
        << player->Output();
    player->Send("/Quit");
    ASSERT_TRUE(Until([&] { return player->Ended(); }, {player.get()}));
    EXPECT_EQ(player->ExitCode(), 0);
}

TEST_F(Program, WithoutAMasterTheDedicatedServerTellsTheOperator) {
    const std::string folder = Folder("alone");
    m_base.WriteFile("alone/hosts.txt", "");
    auto server = Start(folder, {"-Dedicated_Server:TRUE"});
    const std::string box =
        "Could not publish this match on the Listwell server list: the network is not available.";
    ASSERT_TRUE(Until([&] { return server->HasLine(box); }, {server.get()})) << server->Output();
    server->Send("/Quit");
    ASSERT_TRUE(Until([&] { return server->Ended(); }, {server.get()}));
    EXPECT_EQ(server->ExitCode(), 0);
}

}  // namespace

#endif
