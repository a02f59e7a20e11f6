// The socket and name-resolution stand-ins, on 127.0.0.1 with ports the system
// picks.
#include <gtest/gtest.h>

#include <string>

#include "platform/HostResolver.h"
#include "platform/Sockets.h"
#include "support/TempBase.h"

namespace {

using Sockets::SocketAddress;

uint32_t Loopback() {
    uint32_t ip = 0;
    // ip stays 0 if parsing fails.
    Sockets::ParseDotted("127.0.0.1", &ip);
    return ip;
}

TEST(Sockets, DottedAddressesParseOnlyWhenWellFormed) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Exactly four decimal parts from 0 to 255 are accepted, with leading zeros allowed. Empty
    // parts, extra text, letters and five-digit or longer-than-range parts are refused.
    const Case cases[] = {
        {"127.0.0.1", true},  {"255.255.255.255", true}, {"0.0.0.0", true},   {"1.2.3", false},
        {"1.2.3.4.5", false}, {"256.1.1.1", false},      {"1.2.3.4 ", false}, {"a.b.c.d", false},
        {"", false},          {"01.002.3.4", true},      {"1..2.3", false},   {"1234.1.1.1", false},
    };
    for (const Case& c : cases) {
        uint32_t ip = 0;
        EXPECT_EQ(Sockets::ParseDotted(c.text, &ip), c.ok) << c.text;
    }
    uint32_t ip = 0;
    ASSERT_TRUE(Sockets::ParseDotted("10.20.30.40", &ip));
    EXPECT_EQ(Sockets::DottedText(ip), "10.20.30.40");
    // Port conversion to network order and back is lossless.
    EXPECT_EQ(Sockets::PortFromNetwork(Sockets::PortToNetwork(27900)), 27900);
}

TEST(Sockets, DatagramsTravelBetweenTwoSockets) {
    Sockets::Handle a = Sockets::OpenUdp();
    Sockets::Handle b = Sockets::OpenUdp();
    ASSERT_NE(a, Sockets::kNoSocket);
    // Port 0 lets the system choose one; LocalPort reads back the chosen port.
    ASSERT_TRUE(Sockets::Bind(a, Loopback(), 0));
    ASSERT_TRUE(Sockets::Bind(b, Loopback(), 0));
    const int portB = Sockets::LocalPort(b);
    ASSERT_GT(portB, 0);
    // A taken port cannot be bound twice.
    Sockets::Handle c = Sockets::OpenUdp();
    // A third socket cannot bind the port b already holds.
    EXPECT_FALSE(Sockets::Bind(c, Loopback(), portB));
    Sockets::Close(c);

    char buffer[16];
    SocketAddress from;
    EXPECT_EQ(Sockets::CanReceive(b), 0);
    // With nothing pending, the call answers kWouldBlock at once instead of waiting.
    EXPECT_EQ(Sockets::ReceiveFrom(b, buffer, sizeof buffer, &from), Sockets::kWouldBlock);
    ASSERT_EQ(
        Sockets::SendTo(a, "hello", 5, SocketAddress{Loopback(), Sockets::PortToNetwork(portB)}),
        5);
    ASSERT_EQ(Sockets::WaitReceive(b, 5000), 1);
    // A datagram longer than the room is cut.
    ASSERT_EQ(Sockets::ReceiveFrom(b, buffer, 3, &from), 3);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    // The sender's port comes back in network order and equals a's bound port.
    EXPECT_EQ(Sockets::PortFromNetwork(from.port), Sockets::LocalPort(a));
    EXPECT_EQ(from.ip, Loopback());
    Sockets::Close(a);
    Sockets::Close(b);
}

TEST(Sockets, TcpConnectsSendsAndSeesTheClose) {
    Sockets::Handle listener = Sockets::OpenTcp();
    ASSERT_TRUE(Sockets::Bind(listener, Loopback(), 0));
    // Listening with a backlog of 4 lets the client connect before Accept is called.
    ASSERT_TRUE(Sockets::Listen(listener, 4));
    const SocketAddress at{Loopback(), Sockets::PortToNetwork(Sockets::LocalPort(listener))};

    Sockets::Handle client = Sockets::OpenTcp();
    ASSERT_TRUE(Sockets::ConnectTcp(client, at, 5000));
    // A pending connection shows as readable on the listener.
    ASSERT_EQ(Sockets::WaitReceive(listener, 5000), 1);
    // Passing null skips reporting the peer's address.
    Sockets::Handle server = Sockets::Accept(listener, nullptr);
    ASSERT_NE(server, Sockets::kNoSocket);

    ASSERT_TRUE(Sockets::SendAll(client, "abcdef", 6, 5000));
    ASSERT_EQ(Sockets::WaitReceive(server, 5000), 1);
    char buffer[8];
    // All 6 bytes arrive in one read of up to 8; the next read would block.
    EXPECT_EQ(Sockets::Receive(server, buffer, sizeof buffer), 6);
    EXPECT_EQ(Sockets::Receive(server, buffer, sizeof buffer), Sockets::kWouldBlock);
    Sockets::Close(client);
    // The peer's close also shows as readable, and then Receive returns 0.
    ASSERT_EQ(Sockets::WaitReceive(server, 5000), 1);
    EXPECT_EQ(Sockets::Receive(server, buffer, sizeof buffer), 0);
    Sockets::Close(server);

    // Nobody listens any more: the connect is refused.
    Sockets::Close(listener);
    Sockets::Handle late = Sockets::OpenTcp();
    // Once the listener is closed, the same address refuses the connection.
    EXPECT_FALSE(Sockets::ConnectTcp(late, at, 5000));
    Sockets::Close(late);
}

TEST(HostResolver, TheHostsFileAnswersFirstWithItsPorts) {
    TempBase base;
    // Each line holds an address, an optional port, names, and an optional # comment.
    base.WriteFile(HostResolver::kHostsFile,
                   "# the service's masters\n"
                   "127.0.0.1:41234   qrwoned.master.listwell.example  other.name\n"
                   "10.0.0.9          QRWONED.MASTER.listwell.example\n"
                   "not-an-address    broken.example\n"
                   "127.0.0.2:99999   badport.example\n"
                   "127.0.0.3         plain.example # trailing comment\n");
    HostResolver::Answer answer;
    ASSERT_TRUE(HostResolver::Resolve("qrwoned.master.listwell.example", &answer));
    // Both lines naming the host count, whatever the case, in file order; the port comes from the
    // line that gives one.
    ASSERT_EQ(answer.addresses.size(), 2u);
    EXPECT_EQ(Sockets::DottedText(answer.addresses[0]), "127.0.0.1");
    EXPECT_EQ(Sockets::DottedText(answer.addresses[1]), "10.0.0.9");
    EXPECT_EQ(answer.port, 41234);
    ASSERT_TRUE(HostResolver::Resolve("Other.Name", &answer));
    // Every name on a line shares that line's port.
    EXPECT_EQ(answer.port, 41234);
    ASSERT_TRUE(HostResolver::Resolve("plain.example", &answer));
    EXPECT_EQ(Sockets::DottedText(answer.addresses[0]), "127.0.0.3");
    // A line without a port gives port 0.
    EXPECT_EQ(answer.port, 0);
    // A dotted address answers itself; bad lines are skipped.
    ASSERT_TRUE(HostResolver::Resolve("192.168.1.7", &answer));
    EXPECT_EQ(Sockets::DottedText(answer.addresses[0]), "192.168.1.7");
    // A line with a bad address, or a port above 65535, is skipped, so its names stay unknown.
    EXPECT_FALSE(HostResolver::Resolve("broken.example", &answer));
    EXPECT_FALSE(HostResolver::Resolve("badport.example", &answer));
    // An empty name fails.
    EXPECT_FALSE(HostResolver::Resolve("", &answer));
    // A test's folder keeps names on the machine: what the file does not list is
    // unknown, even "localhost", and the system's resolver is not asked.
    EXPECT_FALSE(HostResolver::Resolve("localhost", &answer));
}

}  // namespace
