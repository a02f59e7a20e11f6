#pragma once
// CBottleAgent (kind 13): a breakable object of the level, a scene object made from one
// of the level's breakable object types, which can be shattered. Shattering swaps the
// model for the type's broken one and gives its glass part the type's glass setting;
// the authoritative copy tells the other peers with a CBottleEvent, and the broken
// state also travels in the creation data, so a peer that joins later makes the bottle
// already broken.
#include <cstdint>
#include <memory>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"

// The bottle's event: nothing beyond the event base (int32 SenderId, 4 bytes).
class CBottleEvent : public CAgentEvent {
public:
    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
};

class C3DObject;

class CBottleAgent : public CAgent {
public:
    explicit CBottleAgent(CLocalPeer* peer);
    ~CBottleAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentBottle, depth); }
    const char* GetName() const override { return "Bottle"; }
    // CAgent::Init with a CBottleInitData; then, with a level and an ObjectIndex of one
    // of its breakable types (0..count-1), the scene object of the type's first model
    // (its second when Variant is set) at the record's position and orientation, with
    // a hit-marks behaviour of 0 marks. 0 in every other case.
    int Init(const CSerializable* initData, int isLocal) override;
    // Releases the scene object.
    void Done() override;
    // A copy that mirrors another peer's bottle shatters when events arrived for it.
    void HandleMessages() override;

    // Swaps the object for the type's broken model (at the same place), gives its first
    // "@glass" part the type's glass setting, marks the creation data broken (Variant
    // 1) and, on the authoritative copy, posts a CBottleEvent. Nothing without an
    // object, or when the broken object cannot be made.
    void Shatter();

    // The bottle's scene object; null when there is none.
    C3DObject* GetObject() const;
    int GetObjectId() const { return m_objectId; }

private:
    int AttachObject(int modelHandle, const vec3& position, const mat3& orientation);

    int32_t m_objectId = -1;
};
