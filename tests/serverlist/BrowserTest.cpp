// Server browsing against the list-master fixture over a real TCP connection:
// the list request, the enciphered list with every record shape, update
// messages, and lists that are cut, malformed, oversized or random.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serverlist/GsBrowser.h"
#include "serverlist/GsListRequest.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsService.h"
#include "support/FakeGameServer.h"
#include "support/TempBase.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

using sl_test::Bytes;
using sl_test::Cat;
using sl_test::Z;

// The seven key numbers sent with every Update; the request the fixture records shows them as the
// field list hostname, gamever, mapname, gametype, numplayers, maxplayers, password, in this
// order, and PlainList writes that same list out by hand.
const uint8_t kBasicKeys[] = {1, 3, 5, 6, 8, 10, 19};
constexpr const char* kFilter = "gamemode = 'openplaying'";

// One callback as the browser made it: the reason code that Count tallies and the server pointer
// passed with it.
struct Event {
    int reason;
    GsServer* server;
};

// The address in ParseDotted's form, which DottedText turns back into the same text, as the icmpIp
// check relies on.
uint32_t Ip(const char* dotted) {
    uint32_t ip = 0;
    Sockets::ParseDotted(dotted, &ip);
    return ip;
}

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        // The master fixture must be open first; its host text goes into hosts.txt in the
        // temporary base before any browser is made.
        ASSERT_TRUE(m_master.IsOpen());
        m_base.WriteFile("hosts.txt", m_master.HostsText());
        m_master.listReporters = false;
        NewBrowser();
    }

    // Replaces the browser and forgets old events, so a loop can start each case clean; the 10
    // passed here matches the ten queries in flight that the 700-server test expects.
    void NewBrowser() {
        m_events.clear();
        m_browser.reset(GsBrowserNew(
            kGsGameName, kGsGameName, sl_test::SecretKey().c_str(), 0, 10, 1,
            [](GsBrowser*, int reason, GsServer* server, void* user) {
                // The callback casts user back to this fixture and only records the event; all
                // checks happen afterwards, outside the browser's calls.
                static_cast<Browser*>(user)->m_events.push_back({reason, server});
            },
            this));
        ASSERT_TRUE(m_browser);
    }
    // A fake game server answering basic queries with a host name.
    int FakeServer(const std::string& hostName) {
        // Every request gets the same single reply: five leading bytes, then zero-ended strings in
        // the order of the basic keys; the password of "0" is what overrides a listed "1" in the
        // record-shape test.
        m_fakes.push_back(std::make_unique<CFakeGameServer>([hostName](const Bytes&) {
            return std::vector<Bytes>{Cat({{0, 1, 2, 3, 4},
                                           Z(hostName),
                                           Z("1.0"),
                                           Z("Kansas"),
                                           Z("Most_Points"),
                                           Z("1"),
                                           Z("8"),
                                           Z("0")})};
        }));
        return m_fakes.back()->Port();
    }
    int Update(bool disconnect = true) {
        // Disconnect true lets the master close after the list, which is what ListDone waits for;
        // false keeps the connection open for update messages.
        return GsBrowserUpdate(m_browser.get(), true, disconnect, kBasicKeys, 7, kFilter);
    }
    void Step() {
        // One round by hand in this order: master, each fake, then the browser's think; Until does
        // the same each time the master is pumped, until done holds, and its result is asserted at
        // every use.
        m_master.Pump();
        for (auto& f : m_fakes) f->Pump();
        GsBrowserThink(m_browser.get());
    }
    bool Until(const std::function<bool()>& done) {
        return m_master.PumpUntil(done, [this] {
            for (auto& f : m_fakes) f->Pump();
            GsBrowserThink(m_browser.get());
        });
    }
    // The end state once the master connection is closed, whether the list was read whole, refused
    // or cut.
    bool ListDone() { return m_browser->state == kGsDisconnected; }
    int Count(int reason) const {
        int n = 0;
        for (const Event& e : m_events) n += e.reason == reason ? 1 : 0;
        return n;
    }
    // Looks a server up by its public port; publicPort is kept in network order, so it is turned
    // to host order before comparing. Returns null when no listed server has that port.
    GsServer* Find(int port) {
        for (int i = 0; i < GsBrowserServerCount(m_browser.get()); ++i) {
            GsServer* s = GsBrowserServer(m_browser.get(), i);
            if (Sockets::PortFromNetwork(s->publicPort) == port)
                return s;
        }
        return nullptr;
    }
    // A plain list as the fixture builds it for a request of the basic keys.
    Bytes PlainList(const std::vector<ListedServer>& servers) {
        // Only the field list is set, matching the basic keys' request, so these are the plain
        // bytes a real Update would get, which TakePlainBytes accepts and sendRaw can send.
        SeenListRequest request;
        request.fieldList =
            "\\hostname\\gamever\\mapname\\gametype\\numplayers\\maxplayers\\password";
        return m_master.List().BuildList(request, sl_test::Loopback(), servers);
    }

    TempBase m_base;
    sl_test::FakeClock m_clock;
    CMasterServerFixture m_master{sl_test::FixtureNames()};
    std::vector<std::unique_ptr<CFakeGameServer>> m_fakes;
    GsBrowserPtr m_browser;
    std::vector<Event> m_events;
};

TEST_F(Browser, TheRequestIsLaidOutByteForByte) {
    ASSERT_EQ(Update(), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return !m_master.List().Requests().empty(); }));
    const SeenListRequest& r = m_master.List().Requests()[0];
    EXPECT_TRUE(r.wellFormed);
    // The length counts the whole request, its own two bytes included.
    EXPECT_EQ(r.declaredLength, r.receivedLength);
    // 2 + 3 + 4 + 8 + 8 + 8 + 25 + 66 + 4 = 128: 25 is the 24-character filter with its zero, 66
    // the 65-character field list with its zero, and two of the 8s are "qrwoned" with its zero,
    // once as listed game and once as asking game.
    EXPECT_EQ(r.declaredLength, 2 + 3 + 4 + 8 + 8 + 8 + 25 + 66 + 4u);
    EXPECT_EQ(r.version, 0u);
    EXPECT_EQ(r.listGame, "qrwoned");
    EXPECT_EQ(r.askingGame, "qrwoned");
    EXPECT_EQ(r.filter, kFilter);
    EXPECT_EQ(r.fieldList,
              "\\hostname\\gamever\\mapname\\gametype\\numplayers\\maxplayers\\password");
    EXPECT_EQ(r.options, 0u);
    ASSERT_EQ(r.challenge.size(), 8u);
    // The eight challenge bytes on the wire must be the very ones the browser keeps in its
    // challenge field.
    EXPECT_EQ(Bytes(r.challenge), Bytes(m_browser->challenge, m_browser->challenge + 8));
    // A filter of 257 characters is refused before anything is sent.
    const std::string longFilter(257, 'f');
    EXPECT_EQ(GsBrowserUpdate(m_browser.get(), true, true, kBasicKeys, 7, longFilter.c_str()),
              kGsBrowserBadRequest);
}

TEST_F(Browser, EveryRecordShapeBecomesAServerAndEachIsAskedForItsPing) {
    const int portA = FakeServer("Camp A");
    const int portB = FakeServer("Camp B");
    const int portC = FakeServer("Camp C");
    ListedServer a;
    a.flags = 16 | 64;
    a.ip = sl_test::Loopback();
    a.port = portA;
    a.values = {{"hostname", "Camp A"}, {"gamever", "1.0"},
                {"mapname", "Kansas"},  {"gametype", "Most_Points"},
                {"numplayers", "3"},    {"maxplayers", "8"},
                {"password", "1"}};
    ListedServer b;
    // Behind the player's own public address: asked at its private address.
    b.flags = 1 | 2 | 4 | 8 | 16 | 32 | 128;
    b.ip = sl_test::Loopback();
    b.port = 1;
    b.privateIp = sl_test::Loopback();
    b.privatePort = portB;
    b.icmpIp = Ip("10.0.0.6");
    b.rules = {{"gamemode", "openplaying"}, {"timelimit", "30"}};
    ListedServer c;  // no port of its own: the list's default port
    c.flags = 0;
    c.ip = sl_test::Loopback();
    ListedServer again = a;  // listed twice: the second record updates the first
    again.values["hostname"] = "Camp A again";
    ListedServer portless;  // no port at all: nobody to ask
    portless.flags = 0;
    portless.ip = Ip("10.9.9.9");
    // portless is left out here; four records go out, but again shares a's address and port, so
    // three servers result and each answers its one query, giving three updated events.
    m_master.extraServers = {a, b, c, again};
    // c has no port, so it takes portC and the third fake answers for it.
    m_master.List().defaultPort = portC;
    ASSERT_EQ(Update(), kGsBrowserOk);
    // Waits for the list's end and for all three answers, since the answers replace listed values
    // checked below.
    ASSERT_TRUE(Until([&] { return ListDone() && Count(kGsServerUpdated) == 3; }));

    ASSERT_EQ(GsBrowserServerCount(m_browser.get()), 3);
    EXPECT_EQ(Count(kGsServerAdded), 3);
    EXPECT_EQ(Count(kGsBrowserError), 0);
    // The list carries the player's public address as the master saw it, loopback here; the query
    // side keeps the same address to tell which servers share it.
    EXPECT_EQ(Sockets::DottedText(m_browser->publicIp), "127.0.0.1");
    EXPECT_EQ(m_browser->queries.ownPublicIp, sl_test::Loopback());
    GsServer* sa = Find(portA);
    // b is found by its public port 1, though its query went to portB at its private address.
    GsServer* sb = Find(1);
    GsServer* sc = Find(portC);
    ASSERT_TRUE(sa && sb && sc);
    // The list's values came first; the answer to the query refreshed them.
    EXPECT_STREQ(GsServerGetString(sa, "hostname", ""), "Camp A");
    // The list said password 1 and the fake answers 0, so reading 0 shows the answer overwrote the
    // list's value.
    EXPECT_EQ(GsServerGetInt(sa, "password", -1), 0);
    // a appears twice in the list yet is asked only once.
    EXPECT_EQ(m_fakes[0]->Queries().size(), 1u);
    EXPECT_EQ(sb->flags, b.flags);
    EXPECT_EQ(Sockets::DottedText(sb->privateIp), "127.0.0.1");
    EXPECT_EQ(Sockets::PortFromNetwork(sb->privatePort), portB);
    EXPECT_STREQ(GsServerGetString(sb, "hostname", ""), "Camp B");
    EXPECT_EQ(Sockets::DottedText(sb->icmpIp), "10.0.0.6");
    // timelimit came only from b's rules, and the answer did not remove it.
    EXPECT_STREQ(GsServerGetString(sb, "timelimit", ""), "30");
    EXPECT_STREQ(GsServerGetString(sc, "hostname", ""), "Camp C");
    // c's record had no values; the answer alone filled hostname and left it in the basic-keys
    // state.
    EXPECT_EQ(sc->state, kGsStateBasicKeys);

    // A record without a port while the list's default port is 0 is skipped.
    m_master.extraServers = {portless, again};
    m_master.List().defaultPort = 0;
    // Clear empties the server list but keeps the browser, so the old events are dropped by hand
    // too.
    GsBrowserClear(m_browser.get());
    m_events.clear();
    ASSERT_EQ(Update(), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return ListDone(); }));
    // Only again makes a server: portless is dropped since neither it nor the list has a port.
    ASSERT_EQ(GsBrowserServerCount(m_browser.get()), 1);
    EXPECT_EQ(Count(kGsServerAdded), 1);
}

TEST_F(Browser, AListReadInPiecesOfAnySizeReadsAlike) {
    std::vector<ListedServer> servers;
    for (int i = 0; i < 5; ++i) {
        ListedServer s;
        s.flags = 16 | 64 | 128;
        s.ip = sl_test::Loopback();
        s.port = 9 + i;  // nobody answers there
        s.values = {{"hostname", "Camp " + std::to_string(i)}, {"gametype", "Best_Trophy"}};
        s.rules = {{"rule", std::to_string(i)}};
        servers.push_back(s);
    }
    const Bytes list = PlainList(servers);
    // Pieces of 1, 2, 7 and the whole length, each with a new browser; with 7 the last piece is
    // list.size() % 7 bytes, which the min cuts to.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, list.size()}) {
        NewBrowser();
        for (size_t at = 0; at < list.size(); at += piece)
            ASSERT_TRUE(GsBrowserTakePlainBytes(m_browser.get(), list.data() + at,
                                                std::min(piece, list.size() - at)));
        ASSERT_EQ(GsBrowserServerCount(m_browser.get()), 5) << piece;
        // Feeding bytes by hand never closes a connection, so the state stops at list complete
        // rather than disconnected.
        EXPECT_EQ(m_browser->state, kGsListComplete) << piece;
        EXPECT_STREQ(GsServerGetString(GsBrowserServer(m_browser.get(), 4), "hostname", ""),
                     "Camp 4");
        EXPECT_STREQ(GsServerGetString(GsBrowserServer(m_browser.get(), 2), "gametype", ""),
                     "Best_Trophy");
        EXPECT_STREQ(GsServerGetString(GsBrowserServer(m_browser.get(), 3), "rule", ""), "3");
    }
}

TEST_F(Browser, TheMastersErrorTextAndTheShortList) {
    // With an error text set, the master answers with that text instead of a list: one error
    // event, the text copied into errorText, and no servers.
    m_master.List().errorText = "Too many requests from your address.";
    ASSERT_EQ(Update(), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return ListDone(); }));
    EXPECT_EQ(Count(kGsBrowserError), 1);
    EXPECT_EQ(m_browser->errorText, "Too many requests from your address.");
    EXPECT_EQ(GsBrowserServerCount(m_browser.get()), 0);

    // Option 2: the list ends after the address and the default port.
    m_master.List().errorText.clear();
    m_master.List().defaultPort = 4567;
    ListedServer s;
    s.ip = sl_test::Loopback();
    s.port = 9;
    m_master.extraServers = {s};
    // kGsOptionNoList goes out as options 2; the extra server in the fixture is then never read,
    // and no callback fires at all.
    m_browser->options = kGsOptionNoList;
    m_events.clear();
    ASSERT_EQ(Update(), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return ListDone(); }));
    EXPECT_EQ(m_master.List().Requests().back().options, 2u);
    EXPECT_EQ(Sockets::PortFromNetwork(m_browser->defaultPort), 4567);
    EXPECT_EQ(GsBrowserServerCount(m_browser.get()), 0);
    EXPECT_TRUE(m_events.empty());
}

// Frames an update message: a two-byte length, high byte first, counting the three header bytes
// too, then the type. A body of {1, 2, 3} gives {0, 6, type, 1, 2, 3}.
Bytes Message(uint8_t type, const Bytes& body) {
    const size_t n = body.size() + 3;
    return Cat({{static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF), type}, body});
}

// One record: the flags byte, the loopback address in its in-memory byte order, the port in
// network order, then the field values already encoded.
Bytes Record(uint8_t flags, uint16_t port, const Bytes& values) {
    const uint32_t ip = sl_test::Loopback();
    const uint16_t net = Sockets::PortToNetwork(port);
    return Cat(
        {{flags},
         Bytes(reinterpret_cast<const uint8_t*>(&ip), reinterpret_cast<const uint8_t*>(&ip) + 4),
         Bytes(reinterpret_cast<const uint8_t*>(&net), reinterpret_cast<const uint8_t*>(&net) + 2),
         values});
}

TEST_F(Browser, UpdateMessagesOnAConnectionKeptOpen) {
    // keepOpen plus Update(false) leaves the master connection up after the list, so the state
    // waits at list complete and SendUpdate can reach the browser.
    m_master.List().keepOpen = true;
    ASSERT_EQ(Update(false), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return m_browser->state == kGsListComplete; }));
    // The field list of the request: hostname (string) ... numplayers (byte) ...
    const Bytes values =
        Cat({{255}, Z("Fresh Camp"), {255}, Z("1.0"), {255}, Z("Kansas"), {1}, {4}, {9}, {0}});
    m_master.List().SendUpdate(Message(2, Record(16 | 64, 9, values)));  // a new server
    ASSERT_TRUE(Until([&] { return GsBrowserServerCount(m_browser.get()) == 1; }));
    GsServer* s = GsBrowserServer(m_browser.get(), 0);
    EXPECT_STREQ(GsServerGetString(s, "hostname", ""), "Fresh Camp");
    EXPECT_STREQ(GsServerGetString(s, "gametype", ""), "Most_Points");
    EXPECT_EQ(GsServerGetInt(s, "numplayers", 0), 4);
    EXPECT_EQ(m_events.back().reason, kGsServerUpdated);
    // The same address and port with no values: the server is known, and the browser reports the
    // update as failed instead of adding anything.
    m_master.List().SendUpdate(Message(2, Record(16, 9, {})));  // known, without values
    ASSERT_TRUE(Until([&] { return m_events.back().reason == kGsServerUpdateFailed; }));
    m_master.List().SendUpdate(Message(9, {1, 2, 3}));  // an unknown type is passed over
    // The echo of this type 3 message, checked byte for byte, also shows the browser stepped over
    // the unknown type 9 before it.
    m_master.List().SendUpdate(Message(3, sl_test::B("ping?")));
    ASSERT_TRUE(Until([&] { return m_master.List().Echoes().size() == 1; }));
    EXPECT_EQ(m_master.List().Echoes()[0], Message(3, sl_test::B("ping?")));
    // A new field list: one short field.
    m_master.List().SendUpdate(Message(1, Cat({{1}, {2}, Z("hostport")})));
    // With the field list now one field of type 2, the record's bytes 0x5B 0xA1 read high byte
    // first: 0x5B * 256 + 0xA1 = 23296 + 161 = 23457.
    m_master.List().SendUpdate(Message(2, Record(16 | 64, 10, {0x5B, 0xA1})));
    ASSERT_TRUE(Until([&] { return GsBrowserServerCount(m_browser.get()) == 2; }));
    EXPECT_EQ(GsServerGetInt(GsBrowserServer(m_browser.get(), 1), "hostport", 0), 23457);
    // Delete: reported, then freed at the next think.
    const uint32_t ip = sl_test::Loopback();
    const uint16_t port = Sockets::PortToNetwork(9);
    Bytes del(reinterpret_cast<const uint8_t*>(&ip), reinterpret_cast<const uint8_t*>(&ip) + 4);
    del.insert(del.end(), reinterpret_cast<const uint8_t*>(&port),
               reinterpret_cast<const uint8_t*>(&port) + 2);
    // A delete body is the four address bytes and the network-order port, the layout of a record
    // without its flags and values.
    m_master.List().SendUpdate(Message(4, del));
    ASSERT_TRUE(Until([&] { return Count(kGsServerDeleted) == 1; }));
    EXPECT_EQ(GsBrowserServerCount(m_browser.get()), 1);
    EXPECT_EQ(m_browser->removed.size(), 1u);
    Step();
    EXPECT_TRUE(m_browser->removed.empty());
    // Only the server at port 10 is left to ask, so exactly one query is in flight or still
    // waiting.
    EXPECT_EQ(m_browser->queries.inFlight.count + m_browser->queries.pending.count, 1);
    // Deletes do not end the list: with the connection open the state stays list complete.
    EXPECT_EQ(m_browser->state, kGsListComplete);
}

TEST_F(Browser, UpdateMessagesOfImpossibleLengthsAreRefused) {
    m_master.List().keepOpen = true;
    for (const Bytes& bad :
         {Bytes{0, 0, 1}, Bytes{0, 1, 1}, Bytes{0, 2, 1}, Bytes{0x10, 0x01, 3}}) {
        NewBrowser();
        ASSERT_EQ(Update(false), kGsBrowserOk);
        ASSERT_TRUE(Until([&] { return m_browser->state == kGsListComplete; }));
        m_master.List().SendUpdate(bad);
        // The low length byte labels which message failed.
        ASSERT_TRUE(Until([&] { return ListDone(); })) << int(bad[1]);
        EXPECT_EQ(Count(kGsBrowserError), 1);
        EXPECT_EQ(m_browser->errorText, "The server list could not be read.");
    }
}

TEST_F(Browser, HostileListsAreRefusedAndNothingHangs) {
    ListedServer good;
    good.flags = 16 | 64;
    good.ip = sl_test::Loopback();
    good.port = 9;
    good.values = {{"hostname", "Good"}};
    const Bytes goodList = PlainList({good, good});
    struct Case {
        const char* what;
        std::function<void(CListMaster&)> set;
        bool refused;  // a reason 5; else the connection simply closed
        int servers;
    };
    uint32_t seed = 99;
    // Seeded with 99, so every run sends the same random lists; each byte is bits 16 to 23 of the
    // next state.
    auto random = [&](size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) x = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
        return b;
    };
    // The first record, then one whose string field points beyond the three
    // frequent values.
    const Bytes one = PlainList({good});
    // one ends in the five bytes 0, FF, FF, FF, FF that close a list; they are cut off, the bad
    // record added and the same five put back, so only the index 7 is wrong.
    const Bytes badIndex = Cat(
        {Bytes(one.begin(), one.end() - 5), Record(16 | 64, 10, {7}), {0, 0xFF, 0xFF, 0xFF, 0xFF}});
    ListedServer huge = good;
    huge.flags |= 128;
    // A 5000-character rule makes the second record too big once the first is read, hence one
    // server and an error.
    huge.rules = {{"motd", std::string(5000, 'm')}};
    // servers of -1 skips the count check where the bytes are random or unreadable; the cut cases
    // close without an error event, so only the servers read before the cut are counted.
    const Case cases[] = {
        {"cut inside the header", [](CListMaster& m) { m.cutAfter = 3; }, false, 0},
        {"cut inside the second record",
         [&](CListMaster& m) { m.cutAfter = 15 + goodList.size() - 8; }, false, 1},
        {"a frequent value beyond the table",
         [&](CListMaster& m) {
             m.sendRaw = true;
             m.rawList = badIndex;
         },
         true, 1},
        {"a record larger than the buffer",
         [&](CListMaster& m) {
             m.sendRaw = true;
             m.rawList = PlainList({good, huge});
         },
         true, 1},
        {"a field type that does not exist",
         [&](CListMaster& m) {
             m.sendRaw = true;
             // Loopback address and port 9, then one field of type 7 named hostname, then the
             // closing bytes.
             m.rawList = Cat(
                 {{127, 0, 0, 1, 0, 9}, {1, 7}, Z("hostname"), {0}, {0, 0xFF, 0xFF, 0xFF, 0xFF}});
         },
         true, 0},
        {"a list sent without the cipher",
         [&](CListMaster& m) {
             m.sendRaw = true;
             m.encipherRaw = false;
             m.rawList = goodList;
         },
         false, -1},
        {"random bytes",
         [&](CListMaster& m) {
             m.sendRaw = true;
             m.rawList = random(3000);
         },
         false, -1},
        {"more random bytes",
         [&](CListMaster& m) {
             m.sendRaw = true;
             m.rawList = random(9000);
         },
         false, -1},
    };
    // Without sendRaw the fixture sends these two good servers, which the cut cases cut into.
    m_master.extraServers = {good, good};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CListMaster& list = m_master.List();
        // Each case starts from normal sending before applying its own change, so no setting leaks
        // from one case into the next.
        list.sendRaw = false;
        list.encipherRaw = true;
        list.cutAfter = 0;
        list.rawList.clear();
        c.set(list);
        NewBrowser();
        ASSERT_EQ(Update(), kGsBrowserOk);
        ASSERT_TRUE(Until([&] { return ListDone(); }));
        if (c.refused) {
            EXPECT_EQ(Count(kGsBrowserError), 1);
        }
        if (c.servers >= 0) {
            EXPECT_EQ(GsBrowserServerCount(m_browser.get()), c.servers);
        }
        // Whatever went wrong, the browser holds no unread bytes once disconnected.
        EXPECT_TRUE(m_browser->buffer.empty());
    }
}

TEST_F(Browser, AListLargerThanTheBufferIsReadWhole) {
    std::vector<ListedServer> servers;
    for (int i = 0; i < 700; ++i) {
        ListedServer s;
        s.flags = 16 | 64;
        s.ip = sl_test::Loopback();
        s.port = 20000 + i;
        // Distinct ports and names, so the last server can be checked after the whole list is
        // read.
        s.values = {{"hostname", "Camp number " + std::to_string(i)}, {"gametype", "Most_Points"}};
        servers.push_back(s);
    }
    m_master.extraServers = servers;
    ASSERT_EQ(Update(), kGsBrowserOk);
    ASSERT_TRUE(Until([&] { return ListDone(); }));
    EXPECT_EQ(Count(kGsBrowserError), 0);
    ASSERT_EQ(GsBrowserServerCount(m_browser.get()), 700);
    EXPECT_STREQ(GsServerGetString(GsBrowserServer(m_browser.get(), 699), "hostname", ""),
                 "Camp number 699");
    // Every server is queued for a ping, but ten are in flight, matching the 10 passed to
    // GsBrowserNew, and the other 690 wait.
    EXPECT_EQ(m_browser->queries.inFlight.count, 10);
    EXPECT_EQ(m_browser->queries.pending.count, 690);
}

}  // namespace
