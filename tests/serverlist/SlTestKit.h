#pragma once
// Shared pieces of the server-list tests: byte helpers, the fixture's names
// taken from the game, a fake engine clock, and a stand-in for the hosted
// match the reporting reads.
#include <cstdint>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/Sockets.h"
#include "serverlist/GsService.h"
#include "serverlist/ReportedMatch.h"
#include "support/LogLines.h"
#include "support/MasterServerFixture.h"

namespace sl_test {

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
inline std::string S(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A text with its NUL.
inline Bytes Z(const std::string& text) {
    Bytes b = B(text);
    b.push_back(0);
    return b;
}

inline uint32_t Loopback() {
    uint32_t ip = 0;
    Sockets::ParseDotted("127.0.0.1", &ip);
    return ip;
}
inline Sockets::SocketAddress LoopbackAt(int port) {
    return Sockets::SocketAddress{Loopback(), Sockets::PortToNetwork(port)};
}

inline std::string SecretKey() {
    char key[kGsSecretKeyLength + 1];
    GsBuildSecretKey(key);
    return key;
}

inline MasterFixtureNames FixtureNames() {
    return MasterFixtureNames{SecretKey(), GsMasterHostName(kGsGameName),
                              GsListMasterHostName(kGsGameName)};
}

// The engine clock stands still while a FakeClock lives; Advance moves it.
class FakeClock {
public:
    FakeClock() {
        s_seconds = 100.0;
        SetTimeSource([] { return s_seconds; });
    }
    ~FakeClock() { SetTimeSource(nullptr); }
    void AdvanceMs(double ms) { s_seconds += ms / 1000.0; }

private:
    static inline double s_seconds = 0.0;
};

// A game log in memory, published as the program's log while it lives.
class TestLog {
public:
    TestLog() {
        m_log.SetOutputMode(31);
        m_services.log = &m_log;
        SetEngineServices(&m_services);
    }
    ~TestLog() { SetEngineServices(nullptr); }
    CLog& Log() { return m_log; }
    // The lines at one level ('N', 'W', 'E', 'D').
    std::vector<std::string> Lines(char level) { return log_lines::AtLevel(m_log, level); }

private:
    CLog m_log;
    CServices m_services;
};

// The hosted match as the match controller will answer it, set by the test.
class StandInMatch : public CReportedMatch {
public:
    bool published = true;
    bool gameStarted = false;
    bool hasMatchAgent = true;
    CMatchResource resource;
    std::string version = "1.0";
    CDatabase* database = nullptr;
    std::vector<ReportedPlayer> players;

    StandInMatch() {
        resource.parameters.SetDefaults();
        resource.parameters.SetText(kParamServerName, "Deer Camp");
        resource.parameters.SetText(kParamLocation, "Kansas");
        resource.parameters.SetValue(kParamGameType, 1);
        resource.parameters.SetValue(kParamMaxPlayers, 12);
        resource.parameters.SetValue(kParamTimeLimit, 30);
    }
    bool IsPublished() const override { return published; }
    bool IsGameStarted() const override { return gameStarted; }
    const CMatchResource* GetMatchResource() const override {
        return hasMatchAgent ? &resource : nullptr;
    }
    std::string GetVersion() const override { return version; }
    CDatabase* GetDatabase() const override { return database; }
    int GetPlayerCount() const override { return static_cast<int>(players.size()); }
    bool GetPlayer(int n, ReportedPlayer* player) const override {
        if (n < 0 || n >= static_cast<int>(players.size()))
            return false;
        *player = players[static_cast<size_t>(n)];
        return true;
    }
};

}  // namespace sl_test
