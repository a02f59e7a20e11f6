#pragma once
// CMatchState: the running match as every part of the match controller sees it
// (match/HunterEngine.h): what Setup and Init gave (kept across a reset), and the
// match that runs now: its local peer (which owns the agents), physics world,
// level, listeners, run mode, whether a game runs, and the clocks the frame
// keeps. The controller owns one and hands it to its parts at construction; each
// part keeps its own state beside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "agents/AgentContext.h"
#include "common/Serializable.h"

class CAgent;
class CDatabase;
class CEngineInterface;
class CEngineResourceLoader;
class CFPSPhysics;
class CHunterItemFactory;
class CLevelAgent;
class CLevelResource;
class CLoadingListener;
class CLocalPeer;
class CMatchAgent;
class CMatchEventListener;
class CNetworkPeerFactory;
class CZelvo;
struct CServices;

class CMatchState {
public:
    // Makes the agents the controller creates (match, player, level, hunter,
    // spectator); the agent factory's CreateAgent unless a test gives its own.
    using AgentMaker = std::function<std::unique_ptr<CAgent>(int kind)>;

    CMatchState();
    ~CMatchState();
    CMatchState(const CMatchState&) = delete;
    CMatchState& operator=(const CMatchState&) = delete;

    // Back to no match: no peer, database, physics or level, no listeners, run
    // mode none, no game, clocks 0, no debug agent. What Setup and Init gave stays.
    void Reset();

    // The engine's services: Setup's engine, else the published ones.
    CServices* Services() const;
    // The engine interface object; null without an engine.
    CEngineInterface* Engine() const;
    // The local peer's match and level agents; null without them.
    CMatchAgent* MatchAgent() const;
    CLevelAgent* LevelAgent() const;
    std::unique_ptr<CAgent> MakeAgent(int kind) const;
    // Non-zero while a level runs in the match: on a deciding side while a game
    // runs, on a client while the host's level agent is here.
    int IsGameStarted() const;

    // Kept across Reset: what Setup, Init and the program gave.
    CZelvo* engine = nullptr;
    std::string gameTitle;
    std::string version;
    std::string productTag;
    int32_t networkPort = 0;
    float gravity = 0.0f;
    AgentMaker agentMaker;
    CNetworkPeerFactory* peerFactory = nullptr;
    CHunterItemFactory* itemFactory = nullptr;

    // The running match.
    std::unique_ptr<CLocalPeer> localPeer;
    std::unique_ptr<CDatabase> database;
    std::unique_ptr<CEngineResourceLoader> resourceLoader;
    std::unique_ptr<CFPSPhysics> physics;
    CLevelResource* world = nullptr;
    CMatchEventListener* eventListener = nullptr;
    CLoadingListener* loadingListener = nullptr;
    int runMode = RunModeNone;
    int gameStarted = 0;
    float frameTime = 0.0f;
    double matchClock = 0.0;
    double previousMatchClock = 0.0;
    double engineTime = 0.0;
    double matchStartTime = 0.0;
    // The agent whose workings the debug aids show (an animal's path with the
    // TestAnimalPathBuilding tweak); invalid: none.
    CObjectRef debugAgent;
};
