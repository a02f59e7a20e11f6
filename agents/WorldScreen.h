#pragma once
// What came from a peer or a recording is screened before it moves anything: every
// position and vector it carries must be finite and inside the running level's
// walls plus a margin (IsInsideWorld). A record that fails is refused the way a
// record with a bad value is.
#include "engine/core/Math.h"

class CAgentEvent;
class CAgentStatus;
class CSerializable;

// A status: a movable one's position inside the world and its velocity finite and
// within kFarthestCoordinate a second. Other statuses hold no place and pass.
bool IsStatusInsideWorld(const CAgentStatus& status);

// An agent's creation data: a movable agent's starting place (x, z), a bottle's
// position, the placed blinds and stands among a hunter's item states. Records of
// other kinds pass.
bool IsCreationInsideWorld(const CSerializable& data);

// An event: a hunter's records that place something (a projectile's origin, where
// the hunter leaves a vehicle or a blind, where a blind is made or entered, an
// item's vectors) and the finiteness of every vector it holds. Other events pass.
bool IsEventInsideWorld(const CAgentEvent& event);
