#pragma once
// The four factories of the agent kinds: a new agent travels as its kind, its
// creation data and its status, and the receiving side rebuilds each from the kind.
// Every factory answers null for a kind outside 0..14 (a negative kind included) and
// when memory is short.
//
//   kind         agent           creation data        status          event
//    0 Base      CAgent          CNetRecord           CAgentStatus    CAgentEvent
//    1 Movable   CMovableAgent   CMovableInitData     CMovableStatus  CAgentEvent
//    2 Hunter    CHunterAgent    CHunterInitData      CHunterStatus   EventStatusRecord
//    3 Animal    CAnimalAgent    CAnimalInitData      CAnimalStatus   CAnimalEvent
//    4 Deer      CDeerAgent      CAnimalInitData      CDeerStatus     CAnimalEvent
//    5 Spectator CSpectatorAgent CSpectatorInitData   CMovableStatus  CAgentEvent
//    6 Level     CLevelAgent     LevelAgentRecord     CAgentStatus    CAgentEvent
//    7 Match     CMatchAgent     CMatchResource       CMatchStatus    CMatchMessage
//    8 Player    CPlayerAgent    CPlayerInitData      CPlayerStatus   CAgentEventRecord
//    9 Bird      CBirdAgent      CAnimalInitData      CBirdStatus     CAnimalEvent
//   10 Duck      CDuckAgent      CAnimalInitData      CDuckStatus     CAnimalEvent
//   11 Train     CTrainAgent     CTrainInitData       CMovableStatus  CAgentEvent
//   12 Fish      CFishAgent      CAnimalInitData      CAnimalStatus   CAnimalEvent
//   13 Bottle    CBottleAgent    CBottleInitData      CAgentStatus    CBottleEvent
//   14 Car       CCarAgent       CCarInitData         CMovableStatus  CAgentEvent
//
// CreateAgent makes the classes that exist in this build (the base, the movable agent,
// the hunter, the animal, the spectator, the level, the match, the player, the train,
// the bottle and the car here); each agent class adds its line to CreateAgent's table,
// and the match agent's message class its line to CreateAgentEvent's.
#include <cstdint>
#include <memory>

class CAgent;
class CAgentEvent;
class CAgentStatus;
class CSerializable;

// A new agent of the kind, constructed with the context's local peer and not yet
// initialised (the caller calls Init with a creation-data record).
std::unique_ptr<CAgent> CreateAgent(int64_t kind);
// An empty creation-data record of the kind's class, to be read into or filled.
std::unique_ptr<CSerializable> CreateAgentResource(int64_t kind);
// A default status record of the kind's class, stamped with the game time now.
std::unique_ptr<CAgentStatus> CreateAgentStatus(int64_t kind);
// A default event record of the class agents of the kind post, to be read into.
std::unique_ptr<CAgentEvent> CreateAgentEvent(int64_t kind);
