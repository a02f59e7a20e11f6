#include "support/TransportClock.h"

#include <enet/enet.h>

#include <ctime>

namespace {

bool g_held = false;
enet_uint32 g_heldAt = 0;
// Added to the real clock once a held clock that ran ahead of it is let go, so
// the transport's clock never goes back.
enet_uint32 g_lead = 0;

// The machine's monotonic clock in milliseconds, as the engine's transport reads it.
enet_uint32 TransportClockReal() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<enet_uint32>(now.tv_sec * 1000 + now.tv_nsec / 1000000) + g_lead;
}

}  // namespace

// The transport's clock, as the engine reads it (milliseconds of the monotonic
// clock), or the held time. This definition takes the place of the engine's.
extern "C" enet_uint32 enet_time_get(void) {
    return g_held ? g_heldAt : TransportClockReal();
}

CHeldTransportClock::CHeldTransportClock() {
    g_heldAt = TransportClockReal();
    g_held = true;
}

CHeldTransportClock::~CHeldTransportClock() {
    const enet_uint32 real = TransportClockReal();
    if (static_cast<int32_t>(g_heldAt - real) > 0)
        g_lead += g_heldAt - real;
    g_held = false;
}

void CHeldTransportClock::Step(uint32_t milliseconds) {
    g_heldAt += milliseconds;
}

uint32_t CHeldTransportClock::Now() {
    return enet_time_get();
}
