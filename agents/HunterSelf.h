#pragma once
// CHunterSelf: the hunter agent as its parts reach it. A part never holds the agent:
// what it needs of the movable agent the hunter is comes through here (the physics
// body and its walker, whether this copy is its player's own, its reference, whether
// it is in view, the view the camera placed, the sounds the animals hear, the event
// records and its own status, the turn ramp), and the rest through the objects the
// agent hands each part (its tuning, seat, bag, models, controls and the other parts).
#include <memory>

#include "agents/FPSWalker.h"
#include "agents/MovableAgent.h"

class CHunterSelf {
public:
    explicit CHunterSelf(CMovableAgent& agent) : m_agent(agent) {}

    // The body; null before the hunter's Init made it and after its Done.
    CFPSBody* Body() const { return m_agent.GetBody(); }
    // The body as a walker (the hunter's always is one), null without a body.
    CFPSWalker* Walker() const {
        CFPSBody* body = Body();
        return body && body->GetKind() == kBodyWalker ? static_cast<CFPSWalker*>(body) : nullptr;
    }
    int IsLocal() const { return m_agent.IsLocal(); }
    // Whether every peer takes a place of the hunter's (CMovableAgent::CanBeAt).
    bool CanBeAt(const vec3& position) const { return m_agent.CanBeAt(position); }
    const CObjectRef& Ref() const { return m_agent.GetRef(); }
    int IsVisible() const { return m_agent.IsVisible(); }
    // The view of the frame: eye, frame and field of view.
    const vec3& ViewPosition() const { return m_agent.GetViewPosition(); }
    const mat3& ViewFrame() const { return m_agent.GetViewFrame(); }
    float ViewFov() const { return m_agent.GetViewFov(); }
    // A sound of the globals' table where the animals hear it.
    void PlaySoundAt(int sound, const vec3& position, float loudness) const {
        m_agent.PlaySoundAt(sound, position, loudness);
    }
    // The event records: posting one, and the ones on the agent's list.
    void Post(std::unique_ptr<CAgentEvent> event) const;
    int EventCount() const { return m_agent.GetEventCount(); }
    const CAgentEvent* Event(int i) const { return m_agent.GetEvent(i); }
    // The agent's own status record (another peer's copy: the last one received).
    const CAgentStatus* Status() const { return m_agent.GetStatus(); }
    float TurnRamp() const { return m_agent.GetTurnRamp(); }
    void SetTurnRamp(float ramp) const { m_agent.SetTurnRamp(ramp); }
    // The agent itself, for the match's reports that name it (a taken trophy).
    CAgent& Agent() const { return m_agent; }

private:
    CMovableAgent& m_agent;
};
