#pragma once
// CTrainAgent (kind 11): a train that crosses the level. An engine and a number of
// cargo cars (MinTrainCargoLinks to MaxTrainCargoLinks of the global variables),
// made from the models of the level's "@locomotive_engine" and "@locomotive_cargo"
// objects, drive at TrainVelocity along the heading of the engine's placement, with
// a looping sound and one horn at departure. Its parts take hit marks.
//
// The route: the train starts where an engine placement stands (one drawn at
// random when the level has several) and drives straight on along that placement's
// forward axis; the cars follow the engine's path one behind the other, each a
// whole part's length behind the one before (centre to centre, half of each). The
// run is over once every part lies wholly outside the level's terrain square while
// the engine drives away from its centre (a track may run close to the level's edge).
//
// Every choice (the engine placement, the number of cargo cars, each car's model)
// is drawn from a generator seeded with the creation data's Index, so every peer
// builds the same train.
#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "world/VehicleAgent.h"

class CTrainAgent : public CVehicleAgent {
public:
    static constexpr const char* kLoopSound = "Data\\World\\Sounds\\Train\\TrainLoop.wav";
    static constexpr const char* kHornSound = "Data\\World\\Sounds\\Train\\TrainHorn.wav";
    // More cargo cars than this are never made, whatever the global variables say.
    static constexpr int32_t kMostCargoLinks = 64;

    explicit CTrainAgent(CLocalPeer* peer);
    ~CTrainAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentTrain, depth); }
    // The movable agent's Init, the body, the status, the parts; 0 after logging which
    // step failed.
    int Init(const CSerializable* initData, int isLocal) override;
    // Releases the parts.
    void Done() override;
    // Full drive, the body, the parts laid along the path, the horn, the end of the run.
    void Update() override;
    float GetSpeed() const override;

    // Builds the parts from the level's placements; false after logging why.
    bool CreateObjects();

    // The parts' engine objects, the engine first.
    const std::vector<int>& GetParts() const { return m_parts; }
    int GetCargoCount() const { return m_parts.empty() ? 0 : int(m_parts.size()) - 1; }
    // The game time at which the horn blew (0 before).
    double GetHornTime() const { return m_hornTime; }

private:
    // Chooses the engine placement and, on the authoritative copy, writes its place
    // and heading into the creation data; none when the level has no engine.
    void ChooseRoute() override;
    float RouteOverrun() const override;
    // The number of cargo cars, the range of the global variables held to what can be
    // built.
    int32_t CargoLinks();
    bool CreatePart(const char* model);
    void ReleaseParts();
    // The engine's path: its positions, newest last.
    void RecordPath(const vec3& position);
    // The point of the path `back` units behind its newest point, and the direction
    // of travel there.
    vec3 PathPoint(float back, vec3* direction) const;
    void LayOutParts();
    void BlowHorn();
    bool HasLeftLevel() const;

    std::vector<int> m_parts;
    std::vector<float> m_lengths;
    double m_hornTime = 0.0;
    CRandom m_random;
    CWorldServices* m_world = nullptr;
    int m_engine = -1;  // the engine placement used
    std::vector<vec3> m_path;
};
