#pragma once
// CHunterItemOwner: the hunter agent as the owner of its items. It answers what an
// item asks of its owner (items/ItemOwner.h) from the hunter's own parts: its two
// models and their controllers, its profile, view, stance and skills, its host's
// agents and peer id, its records, sounds, view shakes and splashes.
//
// Readings of the hunter's values: the aiming stance (state value 2) is the prone
// stance; attribute 6 is the hunter's Weapons skill; the raise time of the use ramp
// is the profile's InventoryFadeSecs; the hunter lets a bow aim in again after a shot
// while it is not in a drivable holder; hits on hunters are always reported; a
// call is heard as far as the globals' SoundRadius of a blown call.
#include "items/ItemOwner.h"

class CHunterAgent;

class CHunterItemOwner : public CItemOwner {
public:
    explicit CHunterItemOwner(CHunterAgent& hunter) : m_hunter(hunter) {}

    CAgent* GetOwnerAgent() override;
    C3DObject* GetModel(int view) override;
    C3DAnim* GetAnimations(int view) override;
    const CHunterResource* GetHunterProfile() override;
    int IsFirstPersonView() override;
    int IsOnDrivableHolder() override;
    int GetStateValue() override;
    float GetAttribute(int index) override;
    float GetRaiseTime() override;
    int AllowsAimAgain() override;
    void PushItemView() override;
    void PopItemView() override;
    int IsShooter() override;
    int32_t GetLocalPeerId() override;
    void GetCameraVectors(vec3* position, vec3* direction) override;
    vec3 GetPosition() override;
    void PostItemEvent(std::unique_ptr<CAgentEvent> event) override;
    void MakeSound(int soundType, const vec3& position) override;
    void ShotNoiseEffect(float strength, float minSeconds, float maxSeconds) override;
    void SplashInWater(const vec3& point) override;
    int32_t GetHunterHitGate() override { return 0; }
    void GetMatchAgents(std::vector<CAgent*>* out) override;
    CHunterItem* GetOwnerItem(int index) override;
    int32_t GetCurrentHandIndex() override;
    CHunterAgent* GetHunterAgent() override { return &m_hunter; }
    float GetSkill(int index) override;
    void StartScentMasking(float delay, float duration) override;
    void MakeCallSound(int itemIndex, const vec3& position) override;
    void ReportToPlayer(int message) override;

private:
    CHunterAgent& m_hunter;
};
