#pragma once
// What the agents need of the running match, in one place: the match controller
// implements CAgentContext and publishes it with SetAgentContext for as long as a
// match runs (tests publish their own). Without a context the factories still make
// agents and records (no peer, time stamps 0), and every step that needs the match
// (creating a body, finding the level) fails cleanly.
#include "engine/core/Math.h"

// How this program takes part in the running match: the match controller's run
// mode, which every agent may ask through its context.
enum RunMode : int {
    RunModeSinglePlayer = 0,
    RunModeHost = 1,       // host with a local player
    RunModeDedicated = 2,  // host without a local player
    RunModeClient = 3,
    RunModePlayback = 4,
    RunModeWildlife = 5,
    RunModeNone = 6,  // no match
};

// Why a match ended (0-18 as the peers' refusals and the texts number them;
// GetExitReasonText gives each its text), and kNone while none is set yet.
enum class ExitReason : int {
    kFinishedByUser = 0,
    kEndOfDay = 1,
    kDisconnectedByServer = 2,
    kWrongVersion = 3,
    kWrongPassword = 4,
    kServerFull = 5,
    kInvalidPlayerName = 6,
    kKicked = 7,
    kBanned = 8,
    kBadPacket = 9,
    kCouldNotConnect = 10,
    kConnectTimedOut = 11,
    kMapNotFound = 12,
    kMapNotWorking = 13,
    kDedicatedWithLocalPlayer = 14,
    kNoLocalPlayer = 15,
    kInternalError = 16,
    kEndOfPlayback = 17,
    kPlaybackError = 18,
    kNone = 19,
};
constexpr int kExitReasonCount = 19;
// The text of an exit reason 0-18; null outside.
const char* GetExitReasonText(int reason);
inline const char* GetExitReasonText(ExitReason reason) {
    return GetExitReasonText(static_cast<int>(reason));
}

class CAgent;
class CFPSPhysics;
class CHunterHost;
class CLevel;
class CLocalPeer;
class CObjectRef;
class CWorldServices;
struct CKillRecord;
class C3DObject;

// The level of the running match as the agents use it. Geometry (terrain heights,
// water, collision) is the engine level object's; the rest is the level's own.
class CLevelServices {
public:
    virtual ~CLevelServices() = default;

    // The created engine level (terrain, water, objects); null while there is none.
    virtual CLevel* GetLevelObject() = 0;
    // The view distance of the level (world units); the peers' relevance radius.
    virtual float GetFrustumDistance() = 0;
    // Half the level's extent along x and along z (world units, around the origin):
    // where its walls stand. False when the level knows none.
    virtual bool GetWorldHalfSize(float* x, float* z) { return false; }

    // Moving spheres that bend the level's dynamic ground objects: the id of a new
    // one (-1 when the level keeps none), then moves and its removal by that id.
    virtual int AddDynamicObjectBender(const vec3& centre, float radius) = 0;
    virtual void MoveDynamicObjectBender(int id, const vec3& centre, float radius) = 0;
    virtual void RemoveDynamicObjectBender(int id) = 0;

    // The level's breakable object types (bottles): their count, the model resource
    // handle of a type's first (whole, which 0) or second (broken, which 1) model (-1
    // when there is none), and the glass setting a type gives to one part (mesh) of an
    // object made from it.
    virtual int GetBottleTypeCount() = 0;
    virtual int GetBottleModel(int type, int which) = 0;
    virtual void ApplyGlass(int type, C3DObject* object, int part) = 0;
    // Replaces the object's behaviour by a hit-marks behaviour holding `count` marks.
    virtual void AttachHitMarksBehavior(C3DObject* object, int count) = 0;
};

class CAgentContext {
public:
    virtual ~CAgentContext() = default;

    // The match's local peer, handed to every agent the factory makes; may be null.
    virtual CLocalPeer* GetLocalPeer() = 0;
    // The run mode (RunMode above; RunModeNone without a match).
    virtual int GetRunMode() = 0;
    // Seconds of the current frame, and the game time taken once per frame: seconds
    // since the match started, in double precision so that stamps and their
    // differences keep sub-millisecond steps however long a server runs.
    virtual float GetFrameTime() = 0;
    virtual double GetGameTime() = 0;
    // The match agent, null while there is none; the match clock is its parameters'
    // elapsed seconds (0.0 without a match agent).
    virtual CAgent* GetMatchAgent() = 0;
    virtual double GetMatchSeconds() = 0;
    // The match's physics world and its level; null while there is none.
    virtual CFPSPhysics* GetPhysics() = 0;
    virtual CLevelServices* GetLevel() = 0;
    // The engine's world (objects, camera and view tests); null without an engine.
    virtual CWorldServices* GetWorldServices() = 0;
    // What the hunter needs of the match beyond this context (agents/HunterHost.h),
    // when the context is not a hunter host itself; null: none.
    virtual CHunterHost* GetMatchHunterHost() { return nullptr; }
    // An animal died from a shot (the record says how): the match controller logs
    // the kill and tells the shooter. Nothing without a match.
    virtual void OnAnimalKilled(CAgent& animal, const CKillRecord& record) {}
    // Whether the agent is the one the match watches for debugging (an animal
    // draws its path and steering with debug rays then). False without a match.
    virtual bool IsDebugAgent(const CObjectRef& agent) { return false; }
};

// The published context (kept in the program context); null while no match runs.
CAgentContext* GetAgentContext();
void SetAgentContext(CAgentContext* context);

// The game time of the published context, 0.0 without one (the time stamp of new
// status records).
double AgentGameTime();

// World units a metre.
constexpr float kWorldUnitsPerMetre = 10.0f;

// How far outside the level's walls a position from elsewhere may lie (world units,
// 50 m: a body pushed against a wall, a copy a little behind), and the bound of
// every coordinate while no level stands.
constexpr float kWorldMargin = 500.0f;
constexpr float kFarthestCoordinate = 1.0e6f;

// Whether a position that came from a peer or a recording may move anything: every
// coordinate finite, x and z inside the running level's walls plus kWorldMargin,
// y and (without a level) x and z within kFarthestCoordinate.
bool IsInsideWorld(const vec3& position);
// The same with another allowance beyond the walls (world units, held to 0 and
// more): IsInsideWorld is IsWithinWalls(position, kWorldMargin).
bool IsWithinWalls(const vec3& position, float beyond);
// The nearest point to a finite position that IsWithinWalls(.., beyond) takes (x, y
// and z held to their bounds); a position that is not finite comes back as it is.
vec3 HoldWithinWalls(const vec3& position, float beyond);
