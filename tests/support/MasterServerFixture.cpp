/*
 * Joins the heartbeat master and the list master: each Pump first handles heartbeats, then answers
 * list browsers with servers built from the reporters seen so far plus extraServers, so a
 * heartbeat read in a round is listed in that same round.
 */
#include "support/MasterServerFixture.h"

#include <chrono>
#include <thread>

CMasterServerFixture::CMasterServerFixture(const MasterFixtureNames& names)
    : m_names(names), m_heartbeats(names.secretKey), m_list(names.secretKey) {}

std::string CMasterServerFixture::HostsText() const {
    return "127.0.0.1:" + std::to_string(m_heartbeats.Port()) + "  " + m_names.masterHost + "\n" +
           "127.0.0.1:" + std::to_string(m_list.Port()) + "  " + m_names.listMasterHost + "\n";
}

// Reporters' ports arrive in network order and are turned to host order, as ListedServer holds
// them; flag 64 is added only when a last heartbeat exists.
std::vector<ListedServer> CMasterServerFixture::ListedServers() const {
    std::vector<ListedServer> servers;
    if (listReporters) {
        for (const Reporter& r : m_heartbeats.Reporters()) {
            if (!r.verified || r.exited)
                continue;
            ListedServer s;
            s.ip = r.address.ip;
            s.port = Sockets::PortFromNetwork(r.address.port);
            if (listValues && !r.heartbeats.empty()) {
                s.flags |= 64;
                for (const auto& [name, value] : r.heartbeats.back().keys) s.values[name] = value;
            }
            servers.push_back(s);
        }
    }
    servers.insert(servers.end(), extraServers.begin(), extraServers.end());
    return servers;
}

void CMasterServerFixture::Pump() {
    m_heartbeats.Pump();
    m_list.Pump(ListedServers());
}

// done() is checked before the first round and the deadline only between rounds, so a slow round
// can overrun it; rounds are 2 ms apart.
bool CMasterServerFixture::PumpUntil(const std::function<bool()>& done,
                                     const std::function<void()>& also, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Pump();
        if (also)
            also();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
