#pragma once
// The transport's clock in a test program. The transport library reads its clock
// through enet_time_get, which the engine defines (the machine's monotonic clock)
// and TransportClock.cpp defines again for the test program it is linked into, in
// the engine's place (the library's own calls go through its symbol table, so they
// reach this one; the file is linked only into programs whose tests use it). It
// reads the monotonic clock as the engine does until a test holds it. Held,
// it stands still and moves only when the test steps it: round trips,
// retransmissions and the time-out of a connection then count the test's frames,
// however slowly a loaded machine runs them.
//
//   CHeldTransportClock clock;   // before the server and client are made
//   ... each frame of the test: clock.Step(1);
#include <cstdint>

class CHeldTransportClock {
public:
    // Holds the clock at the real clock's reading.
    CHeldTransportClock();
    // Lets it follow the real clock again (never behind the held time).
    ~CHeldTransportClock();
    CHeldTransportClock(const CHeldTransportClock&) = delete;
    CHeldTransportClock& operator=(const CHeldTransportClock&) = delete;

    void Step(uint32_t milliseconds);
    // What the transport reads now, in milliseconds.
    static uint32_t Now();
};
