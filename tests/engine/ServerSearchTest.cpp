// The server search against real servers on 127.0.0.1, and its datagram formats.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Time.h"
#include "engine/net/Server.h"
#include "engine/net/ServerSearch.h"
#include "support/TempBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the title and address into the request's fixed fields with snprintf, which cuts an
// over-long string to the field's size and always ends it with a terminator.
tagServerSearchRequest Request(const std::string& title, const std::string& address) {
    tagServerSearchRequest request;
    std::snprintf(request.title, sizeof(request.title), "%s", title.c_str());
    std::snprintf(request.address, sizeof(request.address), "%s", address.c_str());
    return request;
}

// One reply taken out of a search, with the sender's address text and the published data copied
// into strings so the test can compare them by value.
struct Reply {
    std::string address;
    std::string data;
};

// Steps the servers and the search until a reply comes (bounded).
bool WaitForReply(CServerSearch& search, std::vector<CServer*> servers, Reply* out,
                  int maxSteps = 5000) {
    // Each step first lets every server process incoming datagrams, so a query already sent can be
    // answered, then polls the search once; 5000 steps with a 1 ms sleep bound the wait to a few
    // seconds.
    for (int i = 0; i < maxSteps; ++i) {
        for (CServer* s : servers) s->UpdateIncomingNetworkData();
        char address[64] = {};
        const uint8_t* data = nullptr;
        int length = 0;
        if (search.NextReply(address, sizeof(address), &data, &length)) {
            out->address = address;
            // Assigning with the explicit length keeps any zero bytes in the data instead of
            // stopping at the first one.
            out->data.assign(reinterpret_cast<const char*>(data), length);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(ServerSearch, FindsAServerAtAnAddressWithItsPublishedData) {
    CServer server;
    // The server starts on port 0 and the test reads the real port back with GetPort, so the
    // address below names wherever the server ended up.
    ASSERT_EQ(server.Start("Quarrow", 0, 1), 1);
    const std::string info = "Deer Valley|2/8|Best_Trophy";
    ASSERT_EQ(server.SetServerData(info.data(), static_cast<int>(info.size())), 1);
    const std::string at = "127.0.0.1:" + std::to_string(server.GetPort());

    // A search for another title runs first and is never answered.
    CServerSearch other;
    // Same address but a different title: the test expects this search never to receive a reply,
    // because only a search whose title matches the server's is answered.
    ASSERT_EQ(other.Start(Request("Another game", at)), 1);

    CServerSearch search;
    ASSERT_EQ(search.Start(Request("Quarrow", at)), 1);
    EXPECT_EQ(search.IsRunning(), 1);
    Reply reply;
    // The loop has to step the server, because a reply only comes once the server handles the
    // query.
    ASSERT_TRUE(WaitForReply(search, {&server}, &reply));
    EXPECT_EQ(reply.address, at);
    EXPECT_EQ(reply.data, info);

    // Each server once per search, even when it answers the repeated query.
    for (int i = 0; i < 20; ++i) server.UpdateIncomingNetworkData();
    // Twenty more server updates go by and still no second reply comes, so a server that answers a
    // repeated query is reported only once per search.
    char address[64];
    const uint8_t* data = nullptr;
    int length = 0;
    EXPECT_EQ(search.NextReply(address, sizeof(address), &data, &length), 0);
    EXPECT_EQ(other.NextReply(address, sizeof(address), &data, &length), 0);

    // Once stopped, the search reports that it is not running and NextReply gives nothing.
    search.Stop();
    EXPECT_EQ(search.IsRunning(), 0);
    EXPECT_EQ(search.NextReply(address, sizeof(address), &data, &length), 0);
}

TEST(ServerSearch, LanSearchGoesToTheLanTarget) {
    CServer first, second;
    ASSERT_EQ(first.Start("Quarrow", 0, 1), 1);
    ASSERT_EQ(second.Start("Quarrow", 0, 1), 1);
    ASSERT_EQ(first.SetServerData("first", 5), 1);
    ASSERT_EQ(second.SetServerData("second", 6), 1);

    CServerSearch search;
    // A request with an empty address goes to the LAN target; only the second server's port is
    // named, so the reply must be "second" even though the first server is stepped too.
    ASSERT_EQ(search.SetLanTarget(("127.0.0.1:" + std::to_string(second.GetPort())).c_str()), 1);
    ASSERT_EQ(search.Start(Request("Quarrow", "")), 1);
    Reply reply;
    ASSERT_TRUE(WaitForReply(search, {&first, &second}, &reply));
    EXPECT_EQ(reply.data, "second");
    // A port that is not a number makes SetLanTarget fail and return 0.
    EXPECT_EQ(search.SetLanTarget("not an address:x"), 0);
}

TEST(ServerSearch, ServerWithoutDataOrStoppedGivesNoReply) {
    CServer server;
    ASSERT_EQ(server.Start("Quarrow", 0, 1), 1);
    const std::string at = "127.0.0.1:" + std::to_string(server.GetPort());
    CServerSearch search;
    ASSERT_EQ(search.Start(Request("Quarrow", at)), 1);
    // About 30 ms of server steps pass, and a server that has published no data stays silent for
    // all of them.
    for (int i = 0; i < 30; ++i) {
        server.UpdateIncomingNetworkData();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    char address[64];
    const uint8_t* data = nullptr;
    int length = 0;
    EXPECT_EQ(search.NextReply(address, sizeof(address), &data, &length), 0);

    // Publishing later is enough: the search repeats its query (the engine clock
    // runs fast here, so the repeat is due at once).
    ASSERT_EQ(server.SetServerData("late", 4), 1);
    // Static, so the lambda can read it without capturing anything.
    static double fakeNow = 0.0;
    // Moving the fake clock a full kQueryInterval ahead makes the next repeat of the query due on
    // the first step.
    fakeNow = GetTimeDouble() + CServerSearch::kQueryInterval;
    SetTimeSource([] { return fakeNow; });
    Reply reply;
    const bool found = WaitForReply(search, {&server}, &reply);
    // The real clock comes back before the assertion, because a failing ASSERT returns at once and
    // would leave the fake clock in place for later tests.
    SetTimeSource(nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(reply.data, "late");

    // Start returns 0 for a host name that does not resolve and for a port above 65535.
    EXPECT_EQ(search.Start(Request("Quarrow", "no-such-host-name.invalid:1")), 0);
    EXPECT_EQ(search.Start(Request("Quarrow", "127.0.0.1:70000")), 0);
}

// The game reaches the server, the client and the search through the engine
// interface object.
TEST(ServerSearch, ThroughTheEngineInterface) {
    TempBase base;
    tagSetupData setup;
    CZelvo* zelvo = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 1, &setup);
    ASSERT_NE(zelvo, nullptr);
    CEngineInterface* engine = zelvo->GetServices()->engine;
    ASSERT_NE(engine, nullptr);
    CServer* server = engine->GetNetworkServer();
    ASSERT_NE(server, nullptr);
    ASSERT_NE(engine->GetNetworkClient(), nullptr);
    // The override of 0 is set before Start, and the test then reaches the server through GetPort
    // rather than through 23457.
    server->SetPortOverride(0);
    ASSERT_EQ(server->Start("Quarrow", 23457, 1), 1);
    ASSERT_EQ(server->SetServerData("hosted", 6), 1);
    const std::string at = "127.0.0.1:" + std::to_string(server->GetPort());
    ASSERT_EQ(engine->StartServerSearch(Request("Quarrow", at)), 1);
    std::string got;
    // The loop ends once any data has come, since "hosted" is not empty; it sleeps only on steps
    // with no reply.
    for (int i = 0; i < 5000 && got.empty(); ++i) {
        server->UpdateIncomingNetworkData();
        char address[64];
        const uint8_t* data = nullptr;
        int length = 0;
        if (engine->NextServerSearchReply(address, sizeof(address), &data, &length))
            got.assign(reinterpret_cast<const char*>(data), length);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, "hosted");
    // The search is stopped through the engine before the engine object is destroyed.
    engine->StopServerSearch();
    DestroyZelvo(zelvo);
}

TEST(ServerSearch, DatagramFormats) {
    const Bytes query = CServerSearch::BuildQuery("Quarrow");
    // Query layout: the four bytes QRSQ, version 1, a one-byte title length of 7, then the seven
    // title bytes with no terminator.
    const Bytes expectQuery = {'Q', 'R', 'S', 'Q', 1, 7, 'Q', 'u', 'a', 'r', 'r', 'o', 'w'};
    EXPECT_EQ(query, expectQuery);
    std::string title;
    EXPECT_TRUE(CServerSearch::ParseQuery(query.data(), query.size(), &title));
    EXPECT_EQ(title, "Quarrow");

    const uint8_t payload[] = {9, 8, 7};
    const Bytes reply = CServerSearch::BuildReply(payload, 3);
    // Reply layout: QRSR, version 1, a two-byte length written low byte first (3, 0), then the
    // three payload bytes.
    const Bytes expectReply = {'Q', 'R', 'S', 'R', 1, 3, 0, 9, 8, 7};
    EXPECT_EQ(reply, expectReply);
    const uint8_t* data = nullptr;
    size_t length = 0;
    EXPECT_TRUE(CServerSearch::ParseReply(reply.data(), reply.size(), &data, &length));
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(data, payload, 3), 0);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The parser demands the whole layout and an exact size: "title short" declares 3 bytes but
    // carries 2, "bytes left over" declares 1 but carries 2, and a reply's QRSR magic is refused
    // as a query.
    const Case badQueries[] = {
        {"empty", {}},
        {"magic only", {'Q', 'R', 'S', 'Q'}},
        {"no title length", {'Q', 'R', 'S', 'Q', 1}},
        {"wrong version", {'Q', 'R', 'S', 'Q', 2, 0}},
        {"title short", {'Q', 'R', 'S', 'Q', 1, 3, 'a', 'b'}},
        {"bytes left over", {'Q', 'R', 'S', 'Q', 1, 1, 'a', 'b'}},
        {"a reply", expectReply},
    };
    for (const Case& c : badQueries)
        EXPECT_FALSE(CServerSearch::ParseQuery(c.bytes.data(), c.bytes.size(), &title)) << c.what;
    // The same rules hold for replies: a missing length, version 0, too few data bytes or extra
    // ones, or a query's magic all cause a rejection.
    const Case badReplies[] = {
        {"empty", {}},
        {"no length", {'Q', 'R', 'S', 'R', 1, 3}},
        {"wrong version", {'Q', 'R', 'S', 'R', 0, 0, 0}},
        {"data short", {'Q', 'R', 'S', 'R', 1, 3, 0, 1, 2}},
        {"bytes left over", {'Q', 'R', 'S', 'R', 1, 1, 0, 1, 2}},
        {"a query", expectQuery},
    };
    for (const Case& c : badReplies)
        EXPECT_FALSE(CServerSearch::ParseReply(c.bytes.data(), c.bytes.size(), &data, &length))
            << c.what;
    // The quick check accepts both kinds of datagram by their opening bytes and turns away bytes
    // that begin with neither magic.
    EXPECT_TRUE(CServerSearch::LooksLikeSearchDatagram(query.data(), query.size()));
    EXPECT_TRUE(CServerSearch::LooksLikeSearchDatagram(reply.data(), reply.size()));
    const uint8_t transport[] = {0x80, 0x00, 0x12, 0x34, 0x56};
    EXPECT_FALSE(CServerSearch::LooksLikeSearchDatagram(transport, sizeof(transport)));
}

}  // namespace
