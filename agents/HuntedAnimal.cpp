/*
 * Returns the CHuntedAnimal behind an agent whose depth-2 kind is Animal, else null.
 */
#include "agents/HuntedAnimal.h"

#include "agents/Agent.h"

CHuntedAnimal* AsHuntedAnimal(CAgent* agent) {
    if (!agent || agent->GetType(2) != kAgentAnimal)
        return nullptr;
    return dynamic_cast<CHuntedAnimal*>(agent);
}
