#pragma once
// The Listwell service's masters on 127.0.0.1 for tests: the heartbeat master
// (UDP) and the list master (TCP), on ports the system picks. Games under test
// reach them through a hosts file that names them (HostsText): write it as
// "hosts.txt" in the game's base folder.
//
// The list master lists every reporter whose challenge answer was right and
// that has not said goodbye, at the address its heartbeats came from, with the
// values of its last heartbeat, and any extra servers a test adds.
//
//   CMasterServerFixture master(names);
//   base.WriteFile("hosts.txt", master.HostsText());
//   ... master.PumpUntil([&] { return !master.Heartbeats().Reporters().empty(); }, frame);
#include <functional>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/HeartbeatMaster.h"
#include "support/ListMaster.h"

struct MasterFixtureNames {
    std::string secretKey;
    std::string masterHost;      // the heartbeat master's host name
    std::string listMasterHost;  // the list master's host name
};

class CMasterServerFixture {
public:
    explicit CMasterServerFixture(const MasterFixtureNames& names);

    bool IsOpen() const { return m_heartbeats.IsOpen() && m_list.IsOpen(); }
    CHeartbeatMaster& Heartbeats() { return m_heartbeats; }
    CListMaster& List() { return m_list; }
    std::string HostsText() const;

    bool listReporters = true;
    bool listValues = true;
    std::vector<ListedServer> extraServers;
    std::vector<ListedServer> ListedServers() const;

    void Pump();
    // Pumps, calling `also` each round (a game's frame), until done() holds or
    // timeoutMs of real time passed; answers done().
    bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& also = {},
                   int timeoutMs = static_cast<int>(CGameProcess::kWaitLimit.count()));

private:
    MasterFixtureNames m_names;
    CHeartbeatMaster m_heartbeats;
    CListMaster m_list;
};
