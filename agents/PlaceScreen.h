#pragma once
// Where another peer or a recording may put an agent this side holds: each agent
// answers for the places it can be at (CMovableAgent::CanBeAt): most agents inside
// the level's walls plus kWorldMargin, a hunter within the walls plus the little a
// holder moves him, the level's trains and cars anywhere along their routes (they
// run on past the walls). What agents/WorldScreen.h checks of a record's values
// comes first; these add the agent's own bound once the agent is known.
class CAgent;
class CAgentStatus;

// A status for the agent: StatusValueRefusal's checks, then a movable status's
// position where the agent can be ("a status outside the level"). Null when it
// passes.
const char* AgentStatusRefusal(const CAgent& agent, const CAgentStatus& status);

// A new agent made from another peer's or a recording's creation data: a movable
// agent's start (its creation data's x and z, at height 0), and its body where its
// making put it, where it can be ("an agent placed outside the level"). Null when it
// passes, and for agents that hold no place.
const char* NewAgentRefusal(const CAgent& agent);
