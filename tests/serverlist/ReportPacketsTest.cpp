// The reporting side's packets without sockets: what a hosted match answers to
// each kind of packet, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "serverlist/GsChallenge.h"
#include "serverlist/GsReport.h"
#include "tests/serverlist/SlTestKit.h"

namespace {

using sl_test::B;
using sl_test::Bytes;
using sl_test::Cat;
using sl_test::Z;

// The instance key that Binary puts into every packet unless a test passes another; replies repeat
// it after their type byte, and packets that carry a different key are treated as meant for
// another instance.
const Bytes kKey = {0x11, 0x22, 0x33, 0x44};

// A small game: server keys 1 "Deer Camp", 4 23457, 5 empty; two players.
struct Game {
    // Counts the addError calls, so the error test can show that a second error from the master is
    // never handled.
    int errors = 0;
    int lastCode = 0;
    std::string lastMessage;
    int natCookies = 0;
    uint32_t lastCookie = 0;
    int messages = 0;
    // Read by the serverKey callback for key 1 on every query, so a test can change the host name
    // before it sends one.
    std::string hostName = "Deer Camp";
};

// Every callback casts its user pointer to Game*, which relies on SetUp pointing m_record.user at
// m_game.
GsReportCallbacks SmallGameCallbacks() {
    GsReportCallbacks cb;
    // Key 5 and unknown keys write nothing here, yet the query test shows that they still answer
    // an empty value.
    cb.serverKey = [](int key, GsOutBuffer* out, void* user) {
        if (key == 1)
            out->AddString(static_cast<Game*>(user)->hostName.c_str());
        else if (key == 4)
            out->AddInt(23457);
    };
    // Values follow the player index: player 1 answers "p1" for key 21 and "10" for key 22.
    cb.playerKey = [](int key, int index, GsOutBuffer* out, void*) {
        if (key == 21)
            out->AddString(("p" + std::to_string(index)).c_str());
        else if (key == 22)
            out->AddInt(index * 10);
    };
    // Kind 0 lists the server keys and kind 1 the player keys; any other kind gets no keys, which
    // is why the team section of the every-key reply is empty.
    cb.keyList = [](int kind, GsKeyBuffer* keys, void*) {
        if (kind == 0)
            for (int k : {1, 4, 5}) keys->Add(k);
        if (kind == 1)
            for (int k : {21, 22}) keys->Add(k);
    };
    // Two players and nothing of any other kind; this sets the {0, 2} count in the player
    // sections.
    cb.count = [](int kind, void*) { return kind == 1 ? 2 : 0; };
    cb.addError = [](int code, const char* message, void* user) {
        Game* g = static_cast<Game*>(user);
        g->errors++;
        g->lastCode = code;
        g->lastMessage = message;
    };
    cb.natNegotiate = [](uint32_t cookie, void* user) {
        static_cast<Game*>(user)->natCookies++;
        static_cast<Game*>(user)->lastCookie = cookie;
    };
    cb.clientMessage = [](const uint8_t*, int, void* user) {
        static_cast<Game*>(user)->messages++;
    };
    return cb;
}

class ReportPackets : public ::testing::Test {
protected:
    // Send compares the sender's address with m_record.master, so a packet counts as the master's
    // only when it comes from this loopback port.
    void SetUp() override {
        m_record.gameName = "qrwoned";
        m_record.secretKey = "Tk9dEr";
        std::memcpy(m_record.instanceKey, kKey.data(), 4);
        m_record.callbacks = SmallGameCallbacks();
        m_record.user = &m_game;
        m_record.master = sl_test::LoopbackAt(27900);
    }

    // The reply to a packet from `from` (the master by default); empty when none.
    Bytes Send(const Bytes& packet, bool fromMaster = true) {
        GsOutBuffer reply;
        const auto from = fromMaster ? m_record.master : sl_test::LoopbackAt(5000);
        // A false return means the handler has no reply, and Send turns that into empty Bytes, so
        // an expected Bytes{} means "no answer".
        if (!GsReportHandlePacket(&m_record, packet.data(), static_cast<int>(packet.size()), from,
                                  &reply))
            return {};
        // Only the used part of the buffer is copied, so a reply never carries leftover bytes.
        return Bytes(reply.Data(), reply.Data() + reply.Used());
    }

    // The frame is 0xFE 0xFD, the type, a 4-byte key and the payload; for example, Binary(2,
    // B("hi")) gives FE FD 02 11 22 33 44 'h' 'i'.
    static Bytes Binary(uint8_t type, const Bytes& payload, const Bytes& key = kKey) {
        return Cat({{0xFE, 0xFD, type}, key, payload});
    }

    GsReportRecord m_record;
    Game m_game;
};

TEST_F(ReportPackets, QueriesAreAnsweredSectionBySection) {
    // Every query reply starts with type 0 and the key, and a malformed payload gets this header
    // alone.
    const Bytes header = Cat({{0x00}, kKey});
    struct Case {
        const char* what;
        Bytes payload;
        Bytes reply;
    };
    // Each payload is three counts (server, player, team), each followed by that many key ids. For
    // example, {2, 1, 4, 0, 0} asks for keys 1 and 4, giving "Deer Camp" and "23457". {3, 1, 4}
    // claims three ids but only two follow. A player section answers a two-byte count and then
    // each player's values in order. A count of 255 asks for every key, sent with its name.
    const Case cases[] = {
        {"no keys in any list", {0, 0, 0}, header},
        {"fewer than three counts", {0, 0}, header},
        {"a list longer than the payload", {3, 1, 4}, header},
        {"basic server keys", {2, 1, 4, 0, 0}, Cat({header, Z("Deer Camp"), Z("23457")})},
        {"an unknown key answers an empty value", {1, 99, 0, 0}, Cat({header, Z("")})},
        {"player keys by id",
         {0, 2, 21, 22, 0},
         Cat({header, {0, 2}, Z("p0"), Z("0"), Z("p1"), Z("10")})},
        {"every key",
         {255, 255, 255},
         Cat({header,
              Z("hostname"),
              Z("Deer Camp"),
              Z("hostport"),
              Z("23457"),
              Z("mapname"),
              Z(""),
              {0},
              {0, 2},
              Z("player_"),
              Z("score_"),
              {0},
              Z("p0"),
              Z("0"),
              Z("p1"),
              Z("10"),
              {0, 0},
              {0}})},
    };
    // The case's description is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(Send(Binary(0, c.payload)), c.reply) << c.what;
}

TEST_F(ReportPackets, AChallengeIsAnsweredOnlyWhenItEndsWithItsNul) {
    const Bytes header = Cat({{0x01}, kKey});
    // Builds the expected reply by running GsChallengeAnswer over the challenge without its
    // closing NUL.
    auto answer = [&](const Bytes& challenge) {
        return Cat({header, Z(GsChallengeAnswer("Tk9dEr", challenge.data(), challenge.size()))});
    };
    EXPECT_EQ(Send(Binary(1, Z("QrWc7k2p"))), Cat({header, Z("Y8htrzHgqAYA")}));
    EXPECT_EQ(Send(Binary(1, B("QrWc7k2p"))), header);  // no closing NUL
    // 64 characters plus the NUL make 65 bytes, which is still answered; one more character makes
    // 66 bytes, which gets the bare header.
    const std::string longest(64, 'c');
    EXPECT_EQ(Send(Binary(1, Z(longest))), answer(B(longest)));
    EXPECT_EQ(Send(Binary(1, Z(longest + "c"))), header);  // 66 bytes
    EXPECT_EQ(Send(Binary(1, {})), header);                // no payload at all
    // A NUL inside the challenge is part of it.
    EXPECT_EQ(Send(Binary(1, {'a', 'b', 0, 'c', 0})), answer({'a', 'b', 0, 'c'}));
}

TEST_F(ReportPackets, EchoesComeBackAsTypeFiveCutAt32Bytes) {
    const Bytes payload(40, 'e');
    // A 40-byte payload comes back under type 5 with only its first 32 bytes; a shorter payload,
    // such as "hi", comes back whole.
    EXPECT_EQ(Send(Binary(2, payload)), Cat({{0x05}, kKey, Bytes(32, 'e')}));
    EXPECT_EQ(Send(Binary(2, B("hi"))), Cat({{0x05}, kKey, B("hi")}));
}

TEST_F(ReportPackets, MasterErrorsCountOnlyWithTheInstanceKeyAndOnlyOnce) {
    // A packet that carries a key other than kKey leaves the error callback untouched and gets no
    // answer.
    EXPECT_EQ(Send(Binary(4, Cat({{4}, Z("refused")}), {9, 9, 9, 9})), Bytes{});
    EXPECT_EQ(Send(Binary(4, {4})), Bytes{});  // one payload byte is too short
    EXPECT_EQ(m_game.errors, 0);
    // The code byte 0xFE, read as a signed char, is -2.
    EXPECT_EQ(Send(Binary(4, Cat({{0xFE}, Z("gone")}))), Bytes{});
    EXPECT_EQ(m_game.errors, 1);
    EXPECT_EQ(m_game.lastCode, -2);  // the code byte is signed
    EXPECT_EQ(m_game.lastMessage, "gone");
    // A handled master error sets listedState to -1.
    EXPECT_EQ(m_record.listedState, -1);
    // Once an error has been handled, a second one, even with a valid key and message, does not
    // reach the callback.
    Send(Binary(4, Cat({{4}, Z("again")})));
    EXPECT_EQ(m_game.errors, 1);
}

TEST_F(ReportPackets, ClientMessagesAreAcknowledgedAlwaysAndHandledOnce) {
    const Bytes message = Cat({{1, 2, 3, 4}, B("hello")});
    const Bytes ack = Cat({{0x07}, kKey, {1, 2, 3, 4}});
    // The same message key is acknowledged each time, but the callback runs only for the first
    // copy.
    EXPECT_EQ(Send(Binary(6, message)), ack);
    EXPECT_EQ(Send(Binary(6, message)), ack);
    EXPECT_EQ(m_game.messages, 1);
    // Eleven other keys push the first out of the ten remembered.
    for (uint8_t k = 10; k < 21; ++k) Send(Binary(6, {k, 0, 0, 0}));
    EXPECT_EQ(m_game.messages, 12);
    Send(Binary(6, message));
    EXPECT_EQ(m_game.messages, 13);
    // The NAT negotiation message gives its cookie, in network order.
    Send(Binary(6, Cat({{5, 5, 5, 5}, {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2}, {0, 0, 1, 2}})));
    EXPECT_EQ(m_game.natCookies, 1);
    EXPECT_EQ(m_game.lastCookie, 0x0102u);
    // Another instance key, or no message key, gets no answer.
    EXPECT_EQ(Send(Binary(6, message, {0, 0, 0, 0})), Bytes{});
    // Three payload bytes are fewer than a 4-byte message key, so there is no acknowledgement.
    EXPECT_EQ(Send(Binary(6, {1, 2, 3})), Bytes{});
}

TEST_F(ReportPackets, TextQueriesGetTheStatusText) {
    // The expected text shows the backslash turned into an underscore, "Deer_Camp".
    m_game.hostName = "Deer\\Camp";  // a backslash would split the pairs
    const std::string expected =
        "\\hostname\\Deer_Camp\\hostport\\23457\\mapname\\\\"
        "player_0\\p0\\player_1\\p1\\score_0\\0\\score_1\\10\\"
        "final\\\\queryid\\1.1";
    // Text queries come from a non-master address here, and the reply is the whole key set and
    // player list, ending with final and queryid.
    EXPECT_EQ(sl_test::S(Send(B("\\status\\"), false)), expected);
    // A basic-and-info query gets the same full text as status.
    EXPECT_EQ(sl_test::S(Send(B("\\basic\\\\info\\"), false)), expected);
}

TEST_F(ReportPackets, OtherPacketsAreIgnored) {
    // These are a line starting with ';', plain text, a frame too short to hold its key, types 3
    // and 9, and a lone 0xFE byte; none of them is answered.
    for (const Bytes& p : {B(";semicolon"), B("hello"), Bytes{0xFE, 0xFD, 0, 1, 2, 3},
                           Binary(3, {1}), Binary(9, {1, 2, 3}), Bytes{0xFE}}) {
        EXPECT_EQ(Send(p), Bytes{});
    }
    // Ignored packets leave listedState at 1.
    EXPECT_EQ(m_record.listedState, 1);
}

TEST_F(ReportPackets, OnlyAWholePacketFromTheMasterEndsTheRetries) {
    // A query from another address is answered, but it does not count as the master speaking.
    Send(Binary(0, {0, 0, 0}), false);  // a browsing player's query
    EXPECT_EQ(m_record.listedState, 1);
    Send(Binary(1, B("no nul")));  // the master, but not a whole challenge
    EXPECT_EQ(m_record.listedState, 1);
    Send(Binary(4, {4, 0}, {0, 0, 0, 0}));  // an error for another instance
    EXPECT_EQ(m_record.listedState, 1);
    // Only a whole challenge from the master moves listedState from 1 to 0.
    Send(Binary(1, Z("QrWc7k2p")));
    EXPECT_EQ(m_record.listedState, 0);
}

TEST(ReportBuffers, StringsAreCutAtTheRoomLeft) {
    GsOutBuffer out;
    // kSize-4 characters plus the NUL use kSize-3 bytes, which leaves 3.
    const std::string big(GsOutBuffer::kSize - 4, 'x');
    out.AddString(big.c_str());
    EXPECT_EQ(out.Room(), 3);
    // With 3 bytes left, "abcdef" is cut to "ab" plus its NUL, which fills the buffer.
    out.AddString("abcdef");
    EXPECT_EQ(out.Room(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()) + big.size() + 1), "ab");
    out.AddString("more");
    // A full buffer takes nothing more, and AddShortBE reports that by returning false.
    EXPECT_FALSE(out.AddShortBE(1));
    EXPECT_EQ(out.Used(), GsOutBuffer::kSize);
    GsKeyBuffer keys;
    // Of the ids -1 to 299, 254 are kept, and the first one kept is 1; -1 and 0 are not.
    for (int k = -1; k < 300; ++k) keys.Add(k);
    EXPECT_EQ(keys.Count(), 254);
    EXPECT_EQ(keys.Ids()[0], 1);
}

}  // namespace
