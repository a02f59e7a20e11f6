// The idle wait's sources on real descriptors: a datagram on a socket that was
// added, a posted wake-up and standard-input-like pipes end the wait; a
// descriptor closed without being removed is dropped instead of ending every
// wait from then on. No wait here runs out its time unless that is the check
// (timeouts of 0), so nothing depends on the machine's speed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/WakeSources.h"

namespace {

constexpr uint32_t kWakeTestLongWait = 60000;

struct WakeTestSocket {
    WakeTestSocket() {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &n);
    }
    ~WakeTestSocket() {
        WakeSources::RemoveDescriptor(fd);
        close(fd);
    }
    void SendTo(const WakeTestSocket& other) const {
        const char byte = 7;
        sendto(fd, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&other.address),
               sizeof other.address);
    }
    void Drain() const {
        char buffer[16];
        while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
    int fd = -1;
    sockaddr_in address{};
};

TEST(WakeSources, NothingWaitingMeansTheTimeRunsOut) {
    EXPECT_FALSE(WakeSources::Wait(0));
}

TEST(WakeSources, ADatagramOnAnAddedSocketEndsTheWait) {
    WakeTestSocket listener, sender;
    WakeSources::AddDescriptor(listener.fd);
    EXPECT_FALSE(WakeSources::Wait(0));
    sender.SendTo(listener);
    EXPECT_TRUE(WakeSources::Wait(kWakeTestLongWait));
    listener.Drain();
    EXPECT_FALSE(WakeSources::Wait(0));
    // Once removed, its datagrams no longer count.
    WakeSources::RemoveDescriptor(listener.fd);
    sender.SendTo(listener);
    EXPECT_FALSE(WakeSources::Wait(0));
}

TEST(WakeSources, APostEndsOneWaitAndTheExtraDescriptorCounts) {
    WakeSources::Prepare();
    WakeSources::Post();
    WakeSources::Post();
    EXPECT_TRUE(WakeSources::Wait(kWakeTestLongWait));
    EXPECT_FALSE(WakeSources::Wait(0));  // the posts were taken together

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(WakeSources::Wait(0, fds[0]));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(WakeSources::Wait(kWakeTestLongWait, fds[0]));
    close(fds[0]);
    close(fds[1]);
}

TEST(WakeSources, ADescriptorClosedWithoutBeingRemovedIsDropped) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    WakeSources::AddDescriptor(fd);
    close(fd);
    EXPECT_TRUE(WakeSources::Wait(kWakeTestLongWait));  // the system says it is not open
    EXPECT_FALSE(WakeSources::Wait(0));
}

}  // namespace
