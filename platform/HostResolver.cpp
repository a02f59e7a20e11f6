/*
 * Resolves a name by trying three steps in order: a dotted IPv4 literal, then the hosts file
 * located through PathResolver, then getaddrinfo unless the hosts-only variable is set. The Answer
 * is reset before the first and the last step, so system results never mix with hosts-file ones.
 * Every step caps the list at kMaxAddresses.
 */
#include "platform/HostResolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/PathResolver.h"
#include "platform/Sockets.h"

namespace HostResolver {

namespace {

constexpr size_t kMaxLineLength = 1024;
constexpr int kMaxLines = 4096;

// "a.b.c.d" or "a.b.c.d:port" into the address and the port (0 when none).
bool ParseEntryAddress(const std::string& text, uint32_t* ip, int* port) {
    // Without a colon, substr(0, npos) takes the whole text and the port stays 0.
    const size_t colon = text.find(':');
    const std::string dotted = text.substr(0, colon);
    if (!Sockets::ParseDotted(dotted.c_str(), ip))
        return false;
    *port = 0;
    if (colon == std::string::npos)
        return true;
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps the value under 100000, so the int cannot overflow before the
    // range check; "0" and "65536" are refused, while "080" gives 80.
    if (digits.empty() || digits.size() > 5)
        return false;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

bool FromHostsFile(const char* name, Answer* answer) {
    std::string path;
    if (!PathResolver::Resolve("", kHostsFile, false, &path))
        return false;
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    bool found = false;
    // Reading stops after kMaxLines lines, and an overlong line is skipped whole rather than cut.
    for (int n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        if (line.size() > kMaxLineLength)
            continue;
        // find returns npos when the line has no '#', and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string address, alias;
        uint32_t ip = 0;
        int port = 0;
        if (!(words >> address) || !ParseEntryAddress(address, &ip, &port))
            continue;
        while (words >> alias) {
            if (strcasecmp(alias.c_str(), name) != 0)
                continue;
            // Only the first matching line sets the port; later lines add addresses only.
            if (!found)
                answer->port = port;
            found = true;
            if (static_cast<int>(answer->addresses.size()) < kMaxAddresses)
                answer->addresses.push_back(ip);
            // A line adds its address once, even when it lists the name twice.
            break;
        }
    }
    return found;
}

bool HostsOnly() {
    const char* value = std::getenv(kHostsOnlyVariable);
    // For example, "1" or "yes" turns the mode on, while unset, "" or "0" leaves it off.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool FromSystem(const char* name, Answer* answer) {
    if (HostsOnly())
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // A fixed socket type makes getaddrinfo return one entry per address rather than one per
    // socket type; repeats are still filtered below.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr)
        return false;
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET || a->ai_addrlen < sizeof(sockaddr_in))
            continue;
        // s_addr is already in network byte order and is stored as it is.
        const uint32_t ip = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (uint32_t known : answer->addresses) seen = seen || known == ip;
        if (!seen && static_cast<int>(answer->addresses.size()) < kMaxAddresses)
            answer->addresses.push_back(ip);
    }
    freeaddrinfo(list);
    return !answer->addresses.empty();
}

}  // namespace

bool Resolve(const char* name, Answer* answer) {
    if (name == nullptr || *name == '\0' || answer == nullptr)
        return false;
    *answer = Answer{};
    uint32_t ip = 0;
    // A literal address skips both the hosts file and the system, and gives port 0.
    if (Sockets::ParseDotted(name, &ip)) {
        answer->addresses.push_back(ip);
        return true;
    }
    if (FromHostsFile(name, answer))
        return true;
    *answer = Answer{};
    return FromSystem(name, answer);
}

}  // namespace HostResolver
