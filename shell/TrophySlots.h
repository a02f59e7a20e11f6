#pragma once
// The trophy room's slot table: nine display places, one for each pair of
// species (0 "Whitetail", 1 "Blacktail", 2 "MuleDeer") and category (0..2).
// Slot = species x 3 + category; 9 stands for no slot, species or category 3
// for none.
#include <array>
#include <cstdint>
#include <vector>

struct TrophyPlace {
    int32_t slot = 9;      // 0..8, 9 none
    int32_t species = 3;   // 0..2, 3 none
    int32_t category = 3;  // 0..2, 3 none
};

struct TrophySlot {
    static constexpr float kDefaultDistance = 200.0f;
    // What the room's build routine adds to the slot (antler pieces, hit marks).
    std::vector<int32_t> pieces;
    std::vector<int32_t> marks;
    std::array<int32_t, 3> objects{-1, -1, -1};  // engine object handles, -1 none
    int32_t shown = 0;
    float distance = kDefaultDistance;
};

struct TrophySlotTable {
    int32_t scene = -1;     // engine object handle of the room, -1 none
    int32_t resource = -1;  // engine resource handle, -1 none
    std::array<TrophySlot, 9> slots;
};

class CWorldServices;

// What releasing the table needs of the engine interface: an object release
// (for the scene handle) and a resource release.
class CTrophyRoomReleaser {
public:
    virtual ~CTrophyRoomReleaser() = default;
    virtual void ReleaseObject(int32_t handle) = 0;
    virtual void ReleaseResource(int32_t handle) = 0;
};

// slot = species x 3 + category when both are 0..2; 9 when either is 3; other
// values leave the slot unchanged.
void ComputeTrophySlot(TrophyPlace& place);
// The inverse for slots 0..8; a slot above 8 (or below 0) leaves the place unchanged.
void SetTrophyPlaceFromSlot(TrophyPlace& place);
// Handles to -1, distance 200.0, not shown, both lists emptied.
void ResetTrophySlot(TrophySlot& slot);
// Releases the scene and the resource handle (each only when not -1, then set
// to -1), then resets all nine slots.
void ReleaseTrophySlots(TrophySlotTable& table, CTrophyRoomReleaser& engine);
// The same through the engine's world services.
void ReleaseTrophySlots(TrophySlotTable& table, CWorldServices& world);
