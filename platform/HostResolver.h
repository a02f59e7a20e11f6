#pragma once
// Name resolution for the server-list client: a host name into its IPv4
// addresses. The hosts file "hosts.txt" under the base folder is read first, so
// an installation (and every test) can point the service's names at machines of
// its choosing; then the system's resolver answers, unless the environment
// variable QR_HOSTS_ONLY is set (to anything but "" or "0"): then a name the
// hosts file does not list is unknown and nothing is asked of the system (the
// test support sets it, so no test's program looks a name up off the machine).
//
// Hosts file: one entry per line, the address, blanks, then one or more names;
// "#" starts a comment. The address may carry a port ("127.0.0.1:40123"): a
// caller that talks to a fixed service port uses that port instead, which is how
// tests reach master-server fixtures listening on ports they chose. Names match
// without regard to case; several lines for one name give several addresses (the
// first line's port counts).
//
//   127.0.0.1:41000  qrwoned.master.listwell.example
#include <cstdint>
#include <vector>

namespace HostResolver {

constexpr const char* kHostsFile = "hosts.txt";
constexpr const char* kHostsOnlyVariable = "QR_HOSTS_ONLY";
constexpr int kMaxAddresses = 8;

struct Answer {
    std::vector<uint32_t> addresses;  // network order, at most kMaxAddresses
    int port = 0;                     // from the hosts file; 0 when none was given
};

// A dotted address answers itself; a name is looked up as above. False when the
// name is empty or unknown.
bool Resolve(const char* name, Answer* answer);

}  // namespace HostResolver
