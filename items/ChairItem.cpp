/*
 * Tripod seat handling: each frame the chair updates as a blind and then calls HoldLook. Enter
 * records where the rider stands, seats him at the "@chair" stand point and marks the chair
 * occupied and ridden; Leave undoes those steps in turn and sets him down at the recorded place.
 * GetHunterHelper gives a helper point of the structure, or the chair's own position.
 */
#include "items/ChairItem.h"

#include "agents/HunterAgent.h"
#include "engine/world/SceneObject.h"

void CChairItem::Update() {
    CBlindItem::Update();
    HoldLook();
}

vec3 CChairItem::GetHunterHelper(int hands) {
    C3DHelper point;
    if (C3DObject* object = GetWorldObject();
        object && object->GetHelper(hands ? "@hunter_Hands" : "@hunter", &point))
        return point.position;
    return m_position;
}

int CChairItem::Enter() {
    CHunterAgent* rider = Rider();
    CFPSBody* body = rider ? rider->GetBody() : nullptr;
    // Refused (0) without a rider, when someone already sits, or before the tripod is set up.
    if (!rider || IsOccupied() || !IsPlaced())
        return 0;
    // The rider's feet (body position less its height offset), kept so Leave's SeatDown returns
    // him to the ground where he stood; without a body, the chair's own position.
    m_seat = body ? body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f) : GetPosition();
    rider->Seat().SetHolder(this);
    SeatUp(StandSeat("@chair"));
    rider->Seat().SetSeatMode(0, 0.0f);
    SetOccupied(1);
    rider->Seat().SetRideObject(GetWorldObjectId());
    PostEntered();
    return 1;
}

void CChairItem::Leave(const vec3& near) {
    CHunterAgent* rider = Rider();
    if (rider && IsOccupied()) {
        rider->Seat().SetSeatMode(0, 0.0f);
        rider->Seat().SetHolder(nullptr);
        SeatDown(m_seat);
        StopSeatAnimations();
        rider->Seat().SetRideObject(-1);
    }
    // Cleared even with no rider, so the chair can always be entered again.
    SetOccupied(0);
}
