/*
 * Maps trophy places to the room's nine slots and back, and clears the room's engine handles
 * through a small release interface that CWorldReleaser adapts to the world services.
 */
#include "shell/TrophySlots.h"

#include "engine/world/WorldServices.h"

namespace {

bool InRange(int32_t v) {
    return v >= 0 && v <= 2;
}

class CWorldReleaser : public CTrophyRoomReleaser {
public:
    explicit CWorldReleaser(CWorldServices& world) : m_world(world) {}
    void ReleaseObject(int32_t handle) override { m_world.ReleaseObject(handle); }
    void ReleaseResource(int32_t handle) override { m_world.ReleaseResource(handle); }

private:
    CWorldServices& m_world;
};

}  // namespace

void ComputeTrophySlot(TrophyPlace& place) {
    // Species 2 with category 1 gives slot 7; species 1 with category 3 gives 9; species 5 with
    // category 0 leaves the slot as it was.
    if (InRange(place.species) && InRange(place.category))
        place.slot = place.species * 3 + place.category;
    else if (place.species == 3 || place.category == 3)
        place.slot = 9;
}

void SetTrophyPlaceFromSlot(TrophyPlace& place) {
    // Slot 7 gives species 2 and category 1; slot 9 leaves species and category untouched rather
    // than setting them to 3.
    if (place.slot < 0 || place.slot > 8)
        return;
    place.species = place.slot / 3;
    place.category = place.slot % 3;
}

void ResetTrophySlot(TrophySlot& slot) {
    slot.objects = {-1, -1, -1};
    slot.distance = TrophySlot::kDefaultDistance;
    slot.shown = 0;
    slot.pieces.clear();
    slot.marks.clear();
}

void ReleaseTrophySlots(TrophySlotTable& table, CTrophyRoomReleaser& engine) {
    if (table.scene != -1) {
        engine.ReleaseObject(table.scene);
        table.scene = -1;
    }
    if (table.resource != -1) {
        engine.ReleaseResource(table.resource);
        table.resource = -1;
    }
    // With the handles at -1, a second call releases nothing. Each slot's own object handles are
    // only reset to -1, with no release call.
    for (TrophySlot& slot : table.slots) ResetTrophySlot(slot);
}

void ReleaseTrophySlots(TrophySlotTable& table, CWorldServices& world) {
    CWorldReleaser releaser(world);
    ReleaseTrophySlots(table, releaser);
}
