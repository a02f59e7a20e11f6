/*
 * Turns an agent kind number into the objects that kind needs: the agent itself, its initial
 * resource, its status record and its event record, one switch for each. A kind missing from a
 * switch, like any unknown number, gets null from that factory, so a new kind needs a case in all
 * four. Many kinds share one resource, status or event type; for example, all five animal kinds
 * read their setup into CAnimalInitData. Only CreateAgent uses the agent context, to give each
 * agent the local peer.
 */
#include "match/AgentFactory.h"

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "agents/AnimalStatus.h"
#include "agents/BottleAgent.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInitData.h"
#include "agents/MovableAgent.h"
#include "animals/AnimalAgent.h"
#include "animals/BirdAgent.h"
#include "animals/DeerAgent.h"
#include "animals/DuckAgent.h"
#include "animals/FishAgent.h"
#include "match/MatchAgent.h"
#include "match/MatchMessage.h"
#include "match/MatchResource.h"
#include "match/PlayerAgent.h"
#include "match/SpectatorAgent.h"
#include "world/CarAgent.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentRecord.h"
#include "world/TrainAgent.h"

namespace {

// Builds T from the forwarded arguments and hands it back as a pointer to Base, the factory's
// return type, so each case of a switch yields the same pointer type.
template <class Base, class T, class... Args>
std::unique_ptr<Base> Make(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

}  // namespace

std::unique_ptr<CAgent> CreateAgent(int64_t kind) {
    CAgentContext* context = GetAgentContext();
    // Without a context the peer is null, and the agent is still built, with that null peer.
    CLocalPeer* peer = context ? context->GetLocalPeer() : nullptr;
    switch (kind) {
    case kAgentBase:
        return Make<CAgent, CAgent>(peer);
    case kAgentMovable:
        return Make<CAgent, CMovableAgent>(peer);
    case kAgentHunter:
        return Make<CAgent, CHunterAgent>(peer);
    case kAgentAnimal:
        return Make<CAgent, CAnimalAgent>(peer);
    case kAgentDeer:
        return Make<CAgent, CDeerAgent>(peer);
    case kAgentSpectator:
        return Make<CAgent, CSpectatorAgent>(peer);
    case kAgentBird:
        return Make<CAgent, CBirdAgent>(peer);
    case kAgentDuck:
        return Make<CAgent, CDuckAgent>(peer);
    case kAgentFish:
        return Make<CAgent, CFishAgent>(peer);
    case kAgentLevel:
        return Make<CAgent, CLevelAgent>(peer);
    case kAgentMatch:
        return Make<CAgent, CMatchAgent>(peer);
    case kAgentPlayer:
        return Make<CAgent, CPlayerAgent>(peer);
    case kAgentTrain:
        return Make<CAgent, CTrainAgent>(peer);
    case kAgentBottle:
        return Make<CAgent, CBottleAgent>(peer);
    case kAgentCar:
        return Make<CAgent, CCarAgent>(peer);
    default:
        return nullptr;
    }
}

// Each agent kind's initial data: the plain base kind uses the bare CNetRecord, and the animal
// kinds all share CAnimalInitData.
std::unique_ptr<CSerializable> CreateAgentResource(int64_t kind) {
    switch (kind) {
    case kAgentBase:
        return Make<CSerializable, CNetRecord>();
    case kAgentMovable:
        return Make<CSerializable, CMovableInitData>();
    case kAgentHunter:
        return Make<CSerializable, CHunterInitData>();
    case kAgentAnimal:
    case kAgentDeer:
    case kAgentBird:
    case kAgentDuck:
    case kAgentFish:
        return Make<CSerializable, CAnimalInitData>();
    case kAgentSpectator:
        return Make<CSerializable, CSpectatorInitData>();
    case kAgentLevel:
        return Make<CSerializable, LevelAgentRecord>();
    case kAgentMatch:
        return Make<CSerializable, CMatchResource>();
    case kAgentPlayer:
        return Make<CSerializable, CPlayerInitData>();
    case kAgentTrain:
        return Make<CSerializable, CTrainInitData>();
    case kAgentBottle:
        return Make<CSerializable, CBottleInitData>();
    case kAgentCar:
        return Make<CSerializable, CCarInitData>();
    default:
        return nullptr;
    }
}

// Animal and fish share CAnimalStatus, while deer, bird and duck have their own. Base, level and
// bottle use the plain status, and four moving kinds share CMovableStatus.
std::unique_ptr<CAgentStatus> CreateAgentStatus(int64_t kind) {
    switch (kind) {
    case kAgentBase:
    case kAgentLevel:
    case kAgentBottle:
        return Make<CAgentStatus, CAgentStatus>();
    case kAgentMovable:
    case kAgentSpectator:
    case kAgentTrain:
    case kAgentCar:
        return Make<CAgentStatus, CMovableStatus>();
    case kAgentHunter:
        return Make<CAgentStatus, CHunterStatus>();
    case kAgentAnimal:
    case kAgentFish:
        return Make<CAgentStatus, CAnimalStatus>();
    case kAgentDeer:
        return Make<CAgentStatus, CDeerStatus>();
    case kAgentMatch:
        return Make<CAgentStatus, CMatchStatus>();
    case kAgentPlayer:
        return Make<CAgentStatus, CPlayerStatus>();
    case kAgentBird:
        return Make<CAgentStatus, CBirdStatus>();
    case kAgentDuck:
        return Make<CAgentStatus, CDuckStatus>();
    default:
        return nullptr;
    }
}

// Hunters exchange EventStatusRecord (use, fire, reload, hits, zoom) and players CAgentEventRecord
// (chat, votes, scores). Kinds with no events of their own get the base event, which carries only
// the sender id.
std::unique_ptr<CAgentEvent> CreateAgentEvent(int64_t kind) {
    switch (kind) {
    case kAgentBase:
    case kAgentMovable:
    case kAgentSpectator:
    case kAgentLevel:
    case kAgentTrain:
    case kAgentCar:
        return Make<CAgentEvent, CAgentEvent>();
    case kAgentHunter:
        return Make<CAgentEvent, EventStatusRecord>();
    case kAgentAnimal:
    case kAgentDeer:
    case kAgentBird:
    case kAgentDuck:
    case kAgentFish:
        return Make<CAgentEvent, CAnimalEvent>();
    case kAgentMatch:
        return Make<CAgentEvent, CMatchMessage>();
    case kAgentPlayer:
        return Make<CAgentEvent, CAgentEventRecord>();
    case kAgentBottle:
        return Make<CAgentEvent, CBottleEvent>();
    default:
        return nullptr;
    }
}
