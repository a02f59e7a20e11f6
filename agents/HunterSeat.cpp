/*
 * Answers whether the hunter's holder is a vehicle or a drivable one, stores the seat mode with a
 * finite value, and empties the seat on leaving.
 */
#include "agents/HunterSeat.h"

#include "agents/HunterItem.h"
#include "agents/HunterTuning.h"

int CHunterSeat::IsInVehicle() const {
    return m_holder && m_holder->GetType(2) == kItemVehicle ? 1 : 0;
}

int CHunterSeat::IsInDrivableHolder() const {
    return m_holder && m_holder->IsDrivable() ? 1 : 0;
}

void CHunterSeat::SetSeatMode(int32_t mode, float value) {
    m_seatMode = mode;
    m_seatValue = FiniteOr(value, 0.0f);
}

void CHunterSeat::Leave() {
    m_holder = nullptr;
    m_rideObject = -1;
}
