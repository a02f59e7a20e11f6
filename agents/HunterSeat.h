#pragma once
// CHunterSeat: how the hunter sits in a holder: the holder item it is in (a vehicle,
// a blind, a tree stand, a chair; null on foot), the hold flag of its status, the
// seat mode and value the holder gives, and the holder's object in the world, which
// the hunter's own view rays pass through. The hunter's inventory enters and leaves
// holders, the holders set their seat; the hunter agent owns the seat and hands it to
// its parts.
#include <cstdint>

class CHunterItem;

class CHunterSeat {
public:
    CHunterItem* GetHolder() const { return m_holder; }
    void SetHolder(CHunterItem* holder) { m_holder = holder; }
    // Whether the holder is a vehicle, and whether it is one the hunter drives.
    int IsInVehicle() const;
    int IsInDrivableHolder() const;
    int GetHoldFlag() const { return m_holdFlag; }
    void SetHoldFlag(int on) { m_holdFlag = on ? 1 : 0; }
    // How the hunter sits in its holder: mode 0 riding (or not seated), 1 in a blind,
    // with the seat value the holder gives (0.5 in a blind).
    void SetSeatMode(int32_t mode, float value);
    int32_t GetSeatMode() const { return m_seatMode; }
    float GetSeatValue() const { return m_seatValue; }
    // The holder's object in the world while the hunter sits in it (-1: none).
    void SetRideObject(int32_t objectId) { m_rideObject = objectId; }
    int32_t GetRideObject() const { return m_rideObject; }
    // Out of every holder (the hunter's items are gone).
    void Leave();

private:
    CHunterItem* m_holder = nullptr;
    int32_t m_holdFlag = 0;
    int32_t m_seatMode = 0;
    float m_seatValue = 0.0f;
    int32_t m_rideObject = -1;
};
