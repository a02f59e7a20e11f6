/*
 * Thin wrappers over the engine clock, sleep, the platform Sockets layer and HostResolver.
 * GsLocalAddresses resolves the host name once, on its first call, into a function-local static
 * that keeps at most five addresses. GsParseAddress tries dotted form before the resolver.
 * GsResolveService fills an address with the first resolved IP and a network-order port.
 */
#include "serverlist/GsSystem.h"

#include <string>

#include "engine/core/Time.h"
#include "platform/HostResolver.h"

namespace {
constexpr size_t kMaxLocalAddresses = 5;
}

uint32_t GsTickTime() {
    return GetTickCount();
}

void GsSleepMs(uint32_t ms) {
    SleepMilliseconds(ms);
}

bool GsSocketStartup() {
    return Sockets::Startup();
}

void GsSocketCleanup() {
    Sockets::Cleanup();
}

int GsCanReceive(Sockets::Handle socket) {
    // Any other CanReceive result, including an error, reads as 0.
    return Sockets::CanReceive(socket) == 1 ? 1 : 0;
}

const std::vector<uint32_t>& GsLocalAddresses() {
    static const std::vector<uint32_t> addresses = [] {
        std::vector<uint32_t> found;
        HostResolver::Answer answer;
        const std::string name = Sockets::LocalHostName();
        if (!name.empty() && HostResolver::Resolve(name.c_str(), &answer))
            for (uint32_t ip : answer.addresses)
                if (found.size() < kMaxLocalAddresses)
                    found.push_back(ip);
        return found;
    }();
    return addresses;
}

uint32_t GsParseAddress(const char* text) {
    uint32_t ip = 0;
    if (text == nullptr)
        return 0;
    if (Sockets::ParseDotted(text, &ip))
        return ip;
    HostResolver::Answer answer;
    if (!HostResolver::Resolve(text, &answer) || answer.addresses.empty())
        return 0;
    return answer.addresses.front();
}

bool GsResolveService(const char* name, int defaultPort, Sockets::SocketAddress* address) {
    HostResolver::Answer answer;
    if (!HostResolver::Resolve(name, &answer) || answer.addresses.empty())
        return false;
    address->ip = answer.addresses.front();
    // The resolver's port wins when nonzero. For example, with no port found and defaultPort
    // 28910, the port is 28910 converted to network order.
    address->port = Sockets::PortToNetwork(answer.port != 0 ? answer.port : defaultPort);
    return true;
}

GsRandom& GsSharedRandom() {
    static GsRandom random;
    return random;
}
