/*
 * Tests converting between a trophy slot number and its species-and-category pair in both
 * directions, and releasing a slot table's engine handles through a releaser interface. In the
 * cases, the slot is species × 3 + category for species and category from 0 to 2. A species or
 * category of 3 gives slot 9, the "none" slot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/TrophySlots.h"

namespace {

// For example, species 2 and category 1 give 2 × 3 + 1 = 7. Species 4 or species -1 leave the
// earlier slot 5 as it was.
TEST(TrophySlots, SlotFromSpeciesAndCategory) {
    const struct {
        int species, category, slotBefore, slot;
    } cases[] = {
        {0, 0, 5, 0}, {2, 1, 5, 7}, {2, 2, 5, 8}, {1, 0, 5, 3},  {3, 0, 5, 9},
        {3, 3, 5, 9}, {0, 3, 5, 9}, {4, 1, 5, 5}, {-1, 0, 5, 5},  // neither a place nor "none":
                                                                  // unchanged
    };
    for (const auto& c : cases) {
        TrophyPlace p{c.slotBefore, c.species, c.category};
        ComputeTrophySlot(p);
        EXPECT_EQ(p.slot, c.slot) << c.species << "," << c.category;
    }
}

TEST(TrophySlots, PlaceFromSlot) {
    // Every slot from 0 to 8 survives the round trip, from slot to place and back to slot.
    for (int slot = 0; slot < 9; ++slot) {
        TrophyPlace p{slot, 3, 3};
        SetTrophyPlaceFromSlot(p);
        ComputeTrophySlot(p);
        EXPECT_EQ(p.slot, slot);
    }
    TrophyPlace seven{7, 3, 3};
    SetTrophyPlaceFromSlot(seven);
    EXPECT_EQ(seven.species, 2);
    EXPECT_EQ(seven.category, 1);
    // Slot 9 leaves the species and category as they were, so "none" carries no place.
    TrophyPlace none{9, 1, 2};
    SetTrophyPlaceFromSlot(none);
    EXPECT_EQ(none.species, 1);
    EXPECT_EQ(none.category, 2);
}

// Records the handles it is given instead of freeing them, so the test can count the release
// calls.
class RecordingReleaser : public CTrophyRoomReleaser {
public:
    void ReleaseObject(int32_t h) override { objects.push_back(h); }
    void ReleaseResource(int32_t h) override { resources.push_back(h); }
    std::vector<int32_t> objects, resources;
};

// The scene and resource handles belong to the table, not to each slot. Even with every slot
// filled, they are released once each, and each slot's three object handles are only reset to -1.
TEST(TrophySlots, ReleaseFreesHandlesOnceAndResetsEverySlot) {
    TrophySlotTable table;
    table.scene = 12;
    table.resource = 34;
    for (TrophySlot& s : table.slots) {
        s.objects = {1, 2, 3};
        s.shown = 1;
        s.distance = 50.0f;
        s.pieces = {4, 5};
        s.marks = {6};
    }
    RecordingReleaser engine;
    ReleaseTrophySlots(table, engine);
    EXPECT_EQ(engine.objects, std::vector<int32_t>{12});
    EXPECT_EQ(engine.resources, std::vector<int32_t>{34});
    EXPECT_EQ(table.scene, -1);
    EXPECT_EQ(table.resource, -1);
    for (const TrophySlot& s : table.slots) {
        EXPECT_EQ(s.objects, (std::array<int32_t, 3>{-1, -1, -1}));
        EXPECT_EQ(s.shown, 0);
        EXPECT_EQ(s.distance, 200.0f);
        EXPECT_TRUE(s.pieces.empty());
        EXPECT_TRUE(s.marks.empty());
    }
    // The first call leaves the handles at -1, so the second call releases nothing.
    ReleaseTrophySlots(table, engine);  // nothing left to release
    EXPECT_EQ(engine.objects.size(), 1u);
    EXPECT_EQ(engine.resources.size(), 1u);
}

}  // namespace
