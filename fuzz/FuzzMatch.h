#pragma once
// What the match fuzz targets share: a small real match. The sample tree is copied
// into a temporary base folder and cut down (one group each of whitetails, ducks and
// birds, no other animals), the engine runs headless and quiet, and the controller
// loads the real profiles; its agents are the real ones of every kind (level, match,
// player, hunter, animals, vehicles), so every record reader and event handler of a
// real agent is reached.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/HunterInitData.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "fuzz/TempFolder.h"
#include "items/ItemFactory.h"
#include "match/AgentFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/MatchResource.h"
#include "world/LevelAgent.h"

namespace fuzz_match {

inline constexpr const char* kLevel = "Data\\World\\Levels\\Kansas\\Profile.txt";

inline void Check(bool ok, const char* what = "") {
    if (!ok) {
        std::fprintf(stderr, "fuzz match: %s failed\n", what);
        std::abort();
    }
}

class CQuietListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int) override { return 0; }
};

// The end of the word (letters, digits, '_') that starts at `from`.
inline size_t PreyWordEnd(const std::string& text, size_t from) {
    while (from < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[from])) || text[from] == '_'))
        ++from;
    return from;
}

// The globals profile's prey entries, "Prey[Kind] = ...;" and
// "Prey[Kind][Season] = ...;": one group of every size for whitetails, ducks and
// birds, none of the other kinds. The rest of the text is kept as it is.
inline std::string CutDownPrey(const std::string& text) {
    std::string out;
    size_t copied = 0;
    for (size_t at = text.find("Prey["); at != std::string::npos; at = text.find("Prey[", at + 1)) {
        const size_t kind = at + 5;
        const size_t kindEnd = PreyWordEnd(text, kind);
        if (kindEnd == kind || kindEnd >= text.size() || text[kindEnd] != ']')
            continue;
        size_t next = kindEnd + 1;
        if (next < text.size() && text[next] == '[') {
            const size_t seasonEnd = PreyWordEnd(text, next + 1);
            if (seasonEnd > next + 1 && seasonEnd < text.size() && text[seasonEnd] == ']')
                next = seasonEnd + 1;
        }
        if (text.compare(next, 3, " = ") != 0)
            continue;
        const size_t end = text.find(';', next + 3);
        if (end == std::string::npos)
            break;
        const std::string name = text.substr(kind, kindEnd - kind);
        const bool kept = name == "Whitetail" || name == "Duck" || name == "Bird";
        out.append(text, copied, next + 3 - copied);
        out += kept ? "Groups: 1, EasyGroups: 1, NormalGroups: 1, ExpertGroups: 1;"
                    : "Groups: 0, EasyGroups: 0, NormalGroups: 0, ExpertGroups: 0;";
        copied = end + 1;
        at = end;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// A copy of the sample tree in a new temporary base folder, cut down, made the
// base folder of the process. Answers the folder.
inline std::string PrepareBase(const char* prefix) {
    const std::string base = fuzz_temp::MakeFolder(prefix);
    Check(!base.empty());
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(std::string(QR_SOURCE_DIR) + "/Game", base + "/Game",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    Check(!ec);
    fs::create_directories(base + "/Game/Rec", ec);
    const std::string globals = base + "/Game/Data/Globals/Profile.txt";
    std::ifstream in(globals, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    text = CutDownPrey(text);
    std::ofstream out(globals, std::ios::binary | std::ios::trunc);
    out << text;
    Check(out.good());
    PathResolver::SetBaseFolder(base.c_str());
    return base;
}

// The engine (headless, no terminal, nothing logged) and the controller with the
// real profiles.
struct Engine {
    CZelvo* engine = nullptr;
    CItemMaker items;
    std::unique_ptr<CHunterEngine> controller;
    CQuietListener listener;
};

inline void StartEngine(Engine& e) {
    tagFrontEndOptions quiet;
    quiet.terminal = 0;
    SetFrontEndOptions(quiet);
    e.engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 1, nullptr);
    Check(e.engine != nullptr);
    // QR_FUZZ_LOG=1 shows the log (its debug lines too) on the error output, for a
    // look at what a target's match does.
    const char* show = std::getenv("QR_FUZZ_LOG");
    const bool shown = show && *show == '1';
    CLog* log = e.engine->GetServices()->log;
    log->SetOutputMode(
        shown ? CLog::kOutNormal | CLog::kOutDebug | CLog::kOutWarning | CLog::kOutError : 0);
    log->SetEcho(shown ? stderr : nullptr);
    e.controller = std::make_unique<CHunterEngine>();
    e.controller->SetItemFactory(&e.items);
    NetworkSettings network;
    InitNetworkSettings(&network);
    network.port = 0;  // any free port
    Check(e.controller->Setup(e.engine, "Quarrow", "1.0", network) == 1);
    Check(e.controller->Init("QRWONE", nullptr) == 1);
}

// The real agent of a kind; a second level agent beside a standing one is refused
// (a level loads for seconds: one per match is what a match has).
inline std::unique_ptr<CAgent> MakeRealAgent(int kind) {
    if (kind < 0 || kind >= kAgentKindCount)
        return nullptr;
    CHunterEngine* match = GetContextMatch();
    if (kind == kAgentLevel && match && match->GetLevelAgent())
        return nullptr;
    return CreateAgent(kind);
}

// A hosted match (dedicated: no ground cover, no weather) with its level, the host's
// player "Alice" and her hunter, and a car of the level's or a train.
inline void StartRealHost(Engine& e) {
    CPlayerInitData player;
    player.Name = "Alice";
    ProfileParameterBlock parameters;
    parameters.SetText(kParamLocation, kLevel);
    parameters.SetValue(kParamPublishInListwell, 0);
    parameters.SetValue(kParamTimeMultiplier, 0);  // the day never ends
    parameters.SetValue(kParamTimeLimit, 0);
    e.controller->SetAgentMaker(&MakeRealAgent);
    Check(e.controller->StartHosted(&player, parameters, &e.listener, nullptr) == 1, "the host");
    Check(e.controller->CreateLevelAgent() == 1, "the level");
    CLocalPeer* peer = e.controller->GetLocalPeer();
    Check(peer && peer->GetLocalPlayer());
    CHunterInitData hunter;
    hunter.Player = peer->GetLocalPlayer()->GetRef();
    hunter.Model = "Jim";
    hunter.X = -300.0f;
    hunter.Z = 450.0f;
    hunter.Items = {{"BoltRifle2", 0}, {"Binoculars_10_25", 0}};
    hunter.Skills.Init();
    Check(e.controller->CreateHunterAgent(nullptr, hunter) == 1, "the hunter");
    CCarInitData car;
    std::unique_ptr<CAgent> vehicle = CreateAgent(kAgentCar);
    if (vehicle && vehicle->Init(&car, 1)) {
        peer->CreateLocalAgent(std::move(vehicle));
    } else {
        CTrainInitData train;
        std::unique_ptr<CAgent> locomotive = CreateAgent(kAgentTrain);
        if (locomotive && locomotive->Init(&train, 1))
            peer->CreateLocalAgent(std::move(locomotive));
    }
    for (int i = 0; i < 3; ++i) e.controller->Update(1.0f / 30.0f);
}

// The kinds of the match's agents, for a start-up line of the target.
inline std::string AgentKinds(CHunterEngine& controller) {
    std::string kinds;
    if (CLocalPeer* peer = controller.GetLocalPeer())
        for (const auto& [ref, agent] : peer->GetAgents())
            kinds += std::string(kinds.empty() ? "" : " ") + GetAgentKindName(agent->GetType(-1));
    return kinds;
}

}  // namespace fuzz_match
