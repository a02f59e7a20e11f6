#pragma once
// What came from a peer or a recording is screened before it moves anything: every
// position and vector it carries must be finite and inside the running level's
// walls plus a margin (IsInsideWorld; a status's within kFarthestCoordinate, its
// agent then holding it to where that agent can be, agents/PlaceScreen.h), every
// angle finite and within its range. A record that fails is refused the way a
// record with a bad value is.
//
// Each screen answers why it refuses a record (the text a refusal line names),
// or null when the record passes; the Is... forms answer whether it passes.
#include "engine/core/Math.h"

class CAgentEvent;
class CAgentStatus;
class CSerializable;

// The angles a status or creation record may carry (degrees, either way): a heading
// or a view's yaw within one turn, a pitch or a view's pitch within straight up and
// down. The sender's own angles always are (headings are kept in 0..360).
constexpr float kMostTurnDegrees = 360.0f;
constexpr float kMostPitchDegrees = 90.0f;

// A status: a movable one's position finite and within kFarthestCoordinate, and its
// velocity finite and within kFarthestCoordinate a second ("a status outside the
// level"); its heading, and a hunter's pitch and view offsets, finite ("a status with
// an angle that is not finite") and within their range ("a status with an angle
// beyond its range"). Other statuses hold no place and pass. The agent a status is
// for holds its place to where it can be (agents/PlaceScreen.h, which calls this
// first): the level's walls are that agent's business.
const char* StatusValueRefusal(const CAgentStatus& status);

// An agent's creation data: a movable agent's starting place (x, z), a bottle's
// position, the placed blinds and stands and the vehicles standing free among a
// hunter's item states ("an agent placed outside the level"); a movable agent's
// heading ("an agent with an angle that is not finite", "an agent with an angle
// beyond its range"). Records of other kinds pass. A train's or a car's start is only
// held within kFarthestCoordinate here: the level's vehicles run on past its walls,
// and where one may be is its route's business once it is made (agents/PlaceScreen.h).
const char* CreationRefusal(const CSerializable& data);
bool IsCreationInsideWorld(const CSerializable& data);

// An event: every vector and the orientation a hunter's record holds finite ("a
// record with a vector that is not finite"), its hit value finite ("a hit value that
// is not finite"), and the records that place something (a projectile's origin,
// where the hunter leaves a vehicle or a blind, where a blind is made or entered, an
// item's vectors, a hit's point) inside ("a record placing something outside the
// level"). Other events pass.
const char* EventRefusal(const CAgentEvent& event);
bool IsEventInsideWorld(const CAgentEvent& event);
