#pragma once
// The few system services the server-list client needs, wrapped so that the
// protocol code stays plain: the tick clock, sleeping, the socket library's
// start-up, the zero-wait readiness test, this machine's addresses, address
// parsing and name look-ups, and the runtime's pseudo-random generator.
#include <cstdint>
#include <vector>

#include "platform/Sockets.h"

// Milliseconds of the engine clock (32-bit, wraps); tests move it with a fake
// clock. SleepMs waits the calling thread.
uint32_t GsTickTime();
void GsSleepMs(uint32_t ms);

// The socket library, counted: every successful start-up needs one clean-up.
bool GsSocketStartup();
void GsSocketCleanup();
// 1 when the socket has data waiting (a readiness test with a zero timeout).
int GsCanReceive(Sockets::Handle socket);

// This machine's IPv4 addresses from the resolver entry of its host name, at most
// 5; gathered once per process.
const std::vector<uint32_t>& GsLocalAddresses();

// The reporting side's address parsing: a dotted address is used unchanged
// ("255.255.255.255" included), any other text goes through the resolver.
// 0 on failure.
uint32_t GsParseAddress(const char* text);
// A service address: the name's first address and the port the hosts file gives
// for it, else defaultPort (host order). False when the name does not resolve.
bool GsResolveService(const char* name, int defaultPort, Sockets::SocketAddress* address);

// The runtime's pseudo-random generator: seeded once, 15-bit values.
class GsRandom {
public:
    void Seed(uint32_t seed) { m_state = seed; }
    // The next value, 0..32767.
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state = 1;
};
// The generator shared by the reporting and browsing code.
GsRandom& GsSharedRandom();
