#pragma once
// CCarAgent (kind 14): a car that drives through the level along one of its "@car"
// roads, with a looping sound, following the ground, until it leaves the level's
// terrain square. The level agent sends one at random intervals (MinNewCarTimer to
// MaxNewCarTimer of the global variables).
//
// The car's model and its road are drawn from a generator seeded with the creation
// data's Index (so every peer makes the same car): the model of one "@car" object,
// the road of another (or the same). The road starts at its object's place and runs
// along its forward axis; the car sets off six of its lengths before that place, so
// that it drives in from the level's edge, but never from outside the terrain square.
#include "common/Random.h"
#include "world/VehicleAgent.h"

class CCarAgent : public CVehicleAgent {
public:
    static constexpr const char* kLoopSound = "Data\\World\\Sounds\\Cars\\CarLoop.wav";
    // The car sets off this many of its lengths before its road's place.
    static constexpr float kRunUp = 6.0f;
    // A ray this much longer than the body's height finds the ground under the car.
    static constexpr float kGroundReach = 20.0f;

    explicit CCarAgent(CLocalPeer* peer);
    ~CCarAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentCar, depth); }
    // As the train's: the movable agent's Init, the body, the status, the car object.
    int Init(const CSerializable* initData, int isLocal) override;
    // Releases the car object.
    void Done() override;
    // Full drive, the body, the ground under it, and (authoritative copy) the end of
    // the road once it left the level.
    void Update() override;
    float GetSpeed() const override;

    // Makes the car's object at the start of its road; false after logging why.
    bool CreateObject();
    // The car's engine object, null before CreateObject.
    C3DObject* GetObject() const;
    int GetObjectId() const { return m_object; }

private:
    void ChooseRoute() override;
    float RouteRunUp() const override;
    float RouteOverrun() const override;
    // Sets the body and the object on the ground under the body.
    void FollowGround();

    int m_object = -1;
    int m_model = -1;  // the placement whose model the car wears
    CRandom m_random;
    CWorldServices* m_world = nullptr;
};
