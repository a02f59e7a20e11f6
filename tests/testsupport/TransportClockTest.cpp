// The held transport clock of tests/support/TransportClock.h, as the transport
// library's own service reads it.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "support/TransportClock.h"

// Held by a test, the transport's clock is what the transport library's own
// service reads; it stands still while the real clock runs, moves by the test's
// steps, and let go never goes back.
TEST(TransportClock, HeldItMovesOnlyByTheTestsStepsAndLetGoNeverGoesBack) {
    ASSERT_EQ(enet_initialize(), 0);
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    ASSERT_NE(host, nullptr);
    ENetEvent event;
    uint32_t last = 0;
    {
        CHeldTransportClock clock;
        const uint32_t at = CHeldTransportClock::Now();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        enet_host_service(host, &event, 0);
        EXPECT_EQ(host->serviceTime, at);
        clock.Step(60000);
        enet_host_service(host, &event, 0);
        EXPECT_EQ(host->serviceTime, at + 60000);
        last = host->serviceTime;
    }
    enet_host_service(host, &event, 0);
    EXPECT_GE(static_cast<int32_t>(host->serviceTime - last), 0);
    enet_host_destroy(host);
    enet_deinitialize();
}
