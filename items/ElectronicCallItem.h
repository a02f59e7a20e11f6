#pragma once
// CElectronicCallItem (item type 15): a caller the hunter sets on the ground, 2
// metres ahead, which then calls by itself every kCallInterval seconds until he
// takes it back (using it again within 8 metres of it). Setting it out and taking
// it back travel as the hunter's item records (vectors: the place and the facing;
// the item operation: taken back), so every copy has it where it stands; a new
// copy learns it from the emitter state record. Its calls draw animals as any
// call does, from where it stands, and never fail.
#include "items/CallItem.h"

class CElectronicCallItem : public CItemKind<CCallItem, kItemElectronicCall, 2> {
public:
    static constexpr float kCallInterval = 10.0f;
    static constexpr float kPlaceDistance = 20.0f;
    static constexpr float kReachSquared = 6400.0f;

    using CItemKind::CItemKind;
    ~CElectronicCallItem() override;

    // ---- CItem
    void WriteState(ItemStateRecord& record) const override;
    void ReadState(const ItemStateRecord& record) override;
    void Release() override;
    // Raised (the base use); on the hunter's own copy: set out, or taken back when
    // near (too far: the player is told).
    void Use() override;
    // Calls while it stands and emits.
    void Update() override;
    // Set out at a place, facing a direction.
    void VectorOperation(const vec3& place, const vec3& facing) override;
    // Taken back.
    void SecondOperation() override;
    void StartEmitting() override { m_emitting = 1; }
    void StopEmitting() override { m_emitting = 0; }

    int IsActive() const { return m_active; }
    int IsEmitting() const { return m_emitting; }
    const vec3& GetDevicePosition() const { return m_position; }

protected:
    vec3 CallPlace() const override { return m_position; }

private:
    void ShowDevice();
    void HideDevice();

    int32_t m_active = 0;
    int32_t m_emitting = 0;
    vec3 m_position;
    vec3 m_facing;
    float m_timer = 0.0f;
    int m_object = -1;
};
