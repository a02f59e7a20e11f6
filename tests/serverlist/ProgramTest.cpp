// The real program with the master-server fixture, each copy in a folder of its
// own whose hosts file points the service's names at the fixture: a dedicated
// server publishes itself and answers queries; a player's copy searches the
// list, queries the server and logs it as found.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "serverlist/GsQueryAnswer.h"
#include "serverlist/GsServer.h"
#include "support/FakeGameServer.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"
#include "tests/scenarios/ShotPicture.h"
#include "tests/serverlist/SlTestKit.h"

#ifdef QR_GAME_EXECUTABLE

namespace {

using sl_test::Bytes;

// The lines the program wrote so far, its output's and then its error output's.
std::vector<std::string> Lines(const CGameProcess& game) {
    std::vector<std::string> lines = game.OutLines();
    const std::vector<std::string> errors = game.ErrLines();
    lines.insert(lines.end(), errors.begin(), errors.end());
    return lines;
}

bool HasLine(const CGameProcess& game, const std::string& wanted) {
    for (const std::string& line : Lines(game))
        if (line == wanted)
            return true;
    return false;
}

bool HasLineStarting(const CGameProcess& game, const std::string& start) {
    for (const std::string& line : Lines(game))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_master.IsOpen()); }
    // The newest base folder goes first, so each restores the resolver's base
    // that was set before it.
    void TearDown() override {
        while (!m_bases.empty()) m_bases.pop_back();
    }

    // A base folder of its own with the sample data and the hosts file.
    TempBase& Folder() {
        m_bases.push_back(std::make_unique<TempBase>());
        TempBase& base = *m_bases.back();
        base.CopySampleTree();
        base.WriteFile("hosts.txt", m_master.HostsText());
        return base;
    }

    // Each copy serves (when it hosts) on a port of its own.
    std::unique_ptr<CGameProcess> Start(const TempBase& folder, std::vector<std::string> args) {
        args.push_back("-NetworkPort:" + std::to_string(FreeUdpPort()));
        auto game = std::make_unique<CGameProcess>(folder.Path(), std::move(args));
        EXPECT_TRUE(game->IsStarted());
        return game;
    }

    // Pumps the fixture until done() holds (the programs' output is read as it
    // comes).
    bool Until(const std::function<bool()>& done) { return m_master.PumpUntil(done); }

    const Reporter* Verified() {
        for (const Reporter& r : m_master.Heartbeats().Reporters())
            if (r.verified && !r.exited)
                return &r;
        return nullptr;
    }

    std::vector<std::unique_ptr<TempBase>> m_bases;
    CMasterServerFixture m_master{sl_test::FixtureNames()};
};

TEST_F(Program, ADedicatedServerPublishesItselfAnswersQueriesAndSaysGoodbye) {
    auto server =
        Start(Folder(), {"-Dedicated_Server:TRUE", "-Server_Name:Fixture_Camp", "-Max_Players:6",
                         "-Password:hush", "-Location:Data\\World\\Levels\\Kansas\\Profile.txt",
                         "-LogDebugs"});
    ASSERT_TRUE(Until([&] { return Verified() != nullptr; })) << server->Report();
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
    const auto poll = [&] { m_master.Pump(); };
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
    ASSERT_TRUE(Until([&] {
        return HasLine(*server, "The Listwell master server refused this match.");
    })) << server->Report();
    EXPECT_TRUE(HasLine(*server, "Listwell error adding server: 4, This server is not welcome."));

    // "/Quit": the exiting heartbeat, then a normal end.
    server->WriteLine("/Quit");
    ASSERT_TRUE(Until([&] {
        for (const Reporter& r : m_master.Heartbeats().Reporters())
            if (r.address == reporter.address && r.exited)
                return server->HasEnded();
        return false;
    })) << server->Report();
    EXPECT_TRUE(server->Poll().ExitedWith(0)) << server->Report();
    EXPECT_TRUE(m_master.Heartbeats().Problems().empty());
}

// A player's copy hosting a published match ("-Host") whose report the master
// refuses: the player is told in the server list's error box, over the lobby at
// 1024 x 768 (its panel, its title and its OK button where the box's layout puts
// them), and Enter closes it.
TEST_F(Program, APlayerWhosePublishedMatchIsRefusedSeesTheErrorBox) {
    TempBase& folder = Folder();
    folder.WriteFile("shot.txt", "0 wait shot\n0 press F10\n0.2 press Enter\n");
    auto player = Start(folder, {"-Host", "-Cfg:High", "-FrameStep:0.02", "-InputScript:shot.txt",
                                 "-TerminalInput:1", "-LogDebugs"});
    ASSERT_TRUE(Until([&] { return Verified() != nullptr; })) << player->Report();
    m_master.Heartbeats().SendError(*Verified(), 4, "This server is not welcome.");
    const std::string says =
        "[ui] message box says \"The Listwell master server refused this match.\"";
    ASSERT_TRUE(Until([&] { return HasLine(*player, says); })) << player->Report();
    EXPECT_TRUE(HasLine(*player, "[ui] opened message box \"IDD_QR_LISTWELL_ERROR\""));
    player->WriteLine("shot");
    ASSERT_TRUE(Until([&] {
        return HasLine(*player, "[ui] closed message box \"IDD_QR_LISTWELL_ERROR\"");
    })) << player->Report();
    EXPECT_TRUE(HasLine(*player, "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."));
    player->WriteLine("/Quit");
    ASSERT_TRUE(Until([&] { return player->HasEnded(); }));
    EXPECT_TRUE(player->Poll().ExitedWith(0)) << player->Report();

    scenario::ShotPicture shot;
    ASSERT_TRUE(shot.Load(folder, "Screenshots/QRWONE-001.jpg"));
    ASSERT_EQ(shot.image.width, 1024);
    // The dark olive panel around the text, the pale gold rule under the title,
    // the title's warm yellow letters, the text's light ones, the OK button's
    // green plate beside its word.
    const auto panel = [](const uint8_t* p) {
        return p[0] >= 20 && p[0] < 50 && p[1] >= 25 && p[1] < 50 && p[2] < 40;
    };
    const auto rule = [](const uint8_t* p) {
        return p[0] > 150 && p[1] > 140 && p[2] > 100 && p[2] < 150;
    };
    const auto title = [](const uint8_t* p) { return p[0] > 200 && p[1] > 160 && p[2] < 150; };
    const auto text = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 180; };
    for (const auto& [x, y] : {std::pair<int, int>{300, 250}, {750, 250}, {512, 400}})
        EXPECT_TRUE(panel(shot.At(x, y))) << x << "," << y << ": " << shot.Rgb(x, y);
    for (int x : {300, 512, 700}) EXPECT_TRUE(rule(shot.At(x, 297))) << x;
    EXPECT_GT(shot.Count(390, 255, 635, 282, title), 100);
    EXPECT_GT(shot.Count(240, 310, 730, 336, text), 150);
    const uint8_t* plate = shot.At(440, 490);
    EXPECT_TRUE(plate[1] > plate[0] + 4 && plate[1] > plate[2] + 10 && plate[1] < 70)
        << shot.Rgb(440, 490);
}

TEST_F(Program, APlayerFindsTheDedicatedServerAtListwell) {
    auto server = Start(Folder(), {"-Dedicated_Server:TRUE", "-Server_Name:Fixture_Camp"});
    ASSERT_TRUE(Until([&] { return Verified() != nullptr; })) << server->Report();

    auto player = Start(Folder(), {"-TerminalInput:1"});
    ASSERT_TRUE(Until([&] {
        return HasLine(*player, "A default player profile named \"Player\" was created.");
    })) << player->Report();
    player->WriteLine("/SearchStart Listwell");
    const std::string found = ">>> Found server: \"Fixture_Camp\" at \"127.0.0.1\", ping = ";
    ASSERT_TRUE(Until([&] { return HasLineStarting(*player, found); })) << player->Report();
    EXPECT_TRUE(HasLine(*player, ">>> Searching games at Listwell..."));
    for (const std::string& line : Lines(*player)) {
        if (line.rfind(found, 0) == 0) {
            EXPECT_EQ(line.substr(line.size() - 20), "ms (Listwell result)") << line;
        }
    }
    ASSERT_EQ(m_master.List().Requests().size(), 1u);
    EXPECT_TRUE(m_master.List().Requests()[0].wellFormed);

    // The list master's error reaches the player's log; SearchStop ends the search.
    m_master.List().errorText = "The list is closed for maintenance.";
    player->WriteLine("/SearchStart Listwell");
    ASSERT_TRUE(Until([&] {
        return HasLine(*player, "Listwell: The list is closed for maintenance.");
    })) << player->Report();
    player->WriteLine("/SearchStop");
    ASSERT_TRUE(Until(
        [&] { return HasLine(*player, ">>> Stopped to search internet games using Listwell."); }));
    player->WriteLine("/Quit");
    server->WriteLine("/Quit");
    ASSERT_TRUE(Until([&] { return player->HasEnded() && server->HasEnded(); }));
    EXPECT_TRUE(player->Poll().ExitedWith(0)) << player->Report();
    EXPECT_TRUE(server->Poll().ExitedWith(0)) << server->Report();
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
    auto player = Start(Folder(), {"-TerminalInput:1"});
    const auto pumpBoth = [&] { garbage.Pump(); };
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return HasLine(*player, "A default player profile named \"Player\" was created."); },
        pumpBoth));
    player->WriteLine("/SearchStart Listwell");
    ASSERT_TRUE(m_master.PumpUntil([&] { return garbage.Queries().size() == 1; }, pumpBoth));
    // The short answer {0, 1} completes the query: a found server without values.
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return HasLineStarting(*player, ">>> Found server: \"\" at \"127.0.0.1\""); },
        pumpBoth))
        << player->Report();

    uint32_t seed = 7;
    Bytes random(6000);
    for (uint8_t& b : random) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    m_master.List().sendRaw = true;
    for (const Bytes& list : {random, Bytes{127, 0, 0, 1, 0, 9, 1, 7}}) {
        m_master.List().rawList = list;
        const size_t before = m_master.List().Requests().size();
        player->WriteLine("/SearchStart Listwell");
        ASSERT_TRUE(m_master.PumpUntil(
            [&] {
                return m_master.List().Requests().size() > before &&
                       m_master.List().OpenConnections() == 0;
            },
            pumpBoth));
    }
    ASSERT_TRUE(m_master.PumpUntil(
        [&] { return HasLine(*player, "Listwell: The server list could not be read."); }, pumpBoth))
        << player->Report();
    player->WriteLine("/Quit");
    ASSERT_TRUE(m_master.PumpUntil([&] { return player->HasEnded(); }, pumpBoth));
    EXPECT_TRUE(player->Poll().ExitedWith(0)) << player->Report();
}

TEST_F(Program, ASearchWithoutAListMasterSaysSo) {
    Sockets::Handle closed = Sockets::OpenTcp();
    ASSERT_TRUE(Sockets::Bind(closed, sl_test::Loopback(), 0));
    const int port = Sockets::LocalPort(closed);
    Sockets::Close(closed);
    TempBase& folder = Folder();
    folder.WriteFile("hosts.txt", "127.0.0.1:" + std::to_string(port) + " " +
                                      GsListMasterHostName(kGsGameName) + "\n");
    auto player = Start(folder, {"-TerminalInput:1"});
    ASSERT_TRUE(Until([&] {
        return HasLine(*player, "A default player profile named \"Player\" was created.");
    }));
    player->WriteLine("/SearchStart listwell");
    ASSERT_TRUE(Until([&] { return HasLine(*player, ">>> Could not search games at Listwell!"); }))
        << player->Report();
    player->WriteLine("/Quit");
    ASSERT_TRUE(Until([&] { return player->HasEnded(); }));
    EXPECT_TRUE(player->Poll().ExitedWith(0)) << player->Report();
}

TEST_F(Program, WithoutAMasterTheDedicatedServerTellsTheOperator) {
    TempBase& folder = Folder();
    folder.WriteFile("hosts.txt", "");
    auto server = Start(folder, {"-Dedicated_Server:TRUE"});
    const std::string box =
        "Could not publish this match on the Listwell server list: the network is not available.";
    ASSERT_TRUE(Until([&] { return HasLine(*server, box); })) << server->Report();
    server->WriteLine("/Quit");
    ASSERT_TRUE(Until([&] { return server->HasEnded(); }));
    EXPECT_TRUE(server->Poll().ExitedWith(0)) << server->Report();
}

#ifdef QR_RESOLVER_SPY
// A dedicated server hosts a published match in a test folder whose hosts file
// names no master: the name is unknown at once and never reaches the system's
// resolver (a stand-in for it is preloaded into the program and notes every name
// asked). Turned off, the switch the test support sets lets the name through,
// which shows the stand-in sees what the program asks (and refuses it: nothing
// leaves the machine either way).
TEST_F(Program, AHostedMatchInATestFolderNeverAsksTheSystemResolver) {
    const std::string master = GsMasterHostName(kGsGameName);
    for (const bool hostsOnly : {true, false}) {
        SCOPED_TRACE(hostsOnly ? "hosts file only" : "switch off");
        TempBase& folder = Folder();
        folder.WriteFile("hosts.txt", "");
        CGameProcess::Options options;
        options.environment = {{"LD_PRELOAD", QR_RESOLVER_SPY},
                               {"QR_RESOLVER_SPY", folder.HostPath("asked.txt")}};
        if (!hostsOnly)
            options.environment.push_back({"QR_HOSTS_ONLY", "0"});
        CGameProcess server(folder.Path(),
                            {"-Dedicated_Server:TRUE", "-NetworkPort:" + std::to_string(FreeUdpPort())},
                            options);
        const std::string box =
            "Could not publish this match on the Listwell server list: the network is not "
            "available.";
        ASSERT_TRUE(Until([&] { return HasLine(server, box); })) << server.Report();
        server.WriteLine("/Quit");
        EXPECT_TRUE(server.WaitForExit().ExitedWith(0)) << server.Report();
        const std::vector<std::string> asked =
            folder.Exists("asked.txt") ? SplitLines(folder.ReadFile("asked.txt")) : std::vector<std::string>{};
        if (hostsOnly)
            EXPECT_TRUE(asked.empty()) << asked.front();
        else
            EXPECT_NE(std::find(asked.begin(), asked.end(), master), asked.end());
    }
}

// A player's copy told to join a server by its name, in a test folder: the name
// fails at once and never reaches the system's resolver; with the switch off the
// stand-in sees it (and refuses it).
TEST_F(Program, JoiningAServerByNameInATestFolderNeverAsksTheSystemResolver) {
    const std::string server = "camp.quarrow-test.example:23457";
    for (const bool hostsOnly : {true, false}) {
        SCOPED_TRACE(hostsOnly ? "hosts file only" : "switch off");
        TempBase& folder = Folder();
        CGameProcess::Options options;
        options.environment = {{"LD_PRELOAD", QR_RESOLVER_SPY},
                               {"QR_RESOLVER_SPY", folder.HostPath("asked.txt")}};
        if (!hostsOnly)
            options.environment.push_back({"QR_HOSTS_ONLY", "0"});
        CGameProcess player(folder.Path(), {"-Connect:" + server, "-LogDebugs", "-TerminalInput:1"},
                            options);
        ASSERT_TRUE(player.WaitForLogLine("*** Network: bad server address \"" + server + "\""))
            << player.Report();
        player.WriteLine("/Quit");
        EXPECT_TRUE(player.WaitForExit().ExitedWith(0)) << player.Report();
        const std::vector<std::string> asked =
            folder.Exists("asked.txt") ? SplitLines(folder.ReadFile("asked.txt")) : std::vector<std::string>{};
        if (hostsOnly)
            EXPECT_TRUE(asked.empty()) << asked.front();
        else
            EXPECT_NE(std::find(asked.begin(), asked.end(), "camp.quarrow-test.example"), asked.end());
    }
}
#endif

}  // namespace

#endif
