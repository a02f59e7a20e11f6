#pragma once
// The agent kinds: the number that selects an agent's class (and its creation-data,
// status and event records) in the factories, travels in new-agent messages and
// recordings, and stands for the class tree that CAgent::GetType answers.
//
//   kind  name         depth  base
//    0    "Base"         0    -
//    1    "Movable"      1    Base
//    2    "Hunter"       2    Movable
//    3    "Animal"       2    Movable
//    4    "Deer"         3    Animal
//    5    "Spectator"    2    Movable
//    6    "Level"        1    Base
//    7    "Match"        1    Base
//    8    "Player"       1    Base
//    9    "Bird"         3    Animal
//   10    "Duck"         4    Bird
//   11    "Train"        2    Movable
//   12    "Fish"         3    Animal
//   13    "Bottle"       1    Base
//   14    "Car"          2    Movable
#include <cstdint>

enum AgentKind : int32_t {
    kAgentBase = 0,
    kAgentMovable = 1,
    kAgentHunter = 2,
    kAgentAnimal = 3,
    kAgentDeer = 4,
    kAgentSpectator = 5,
    kAgentLevel = 6,
    kAgentMatch = 7,
    kAgentPlayer = 8,
    kAgentBird = 9,
    kAgentDuck = 10,
    kAgentTrain = 11,
    kAgentFish = 12,
    kAgentBottle = 13,
    kAgentCar = 14,
    kAgentKindCount = 15,
};

// True for 0..14.
bool IsAgentKind(int64_t kind);
// The kind's name from the table above; null for a kind outside 0..14.
const char* GetAgentKindName(int kind);
// The depth of the kind's class in the tree (0 for Base); -1 outside 0..14.
int GetAgentKindDepth(int kind);
// What an agent of `kind` answers to GetType(depth): depth below 0 gives the kind
// itself, a depth on its class line gives the kind of the class at that depth, and a
// depth below its own (deeper than the class) gives 0. 0 for a kind outside 0..14.
int AgentKindAt(int kind, int depth);
