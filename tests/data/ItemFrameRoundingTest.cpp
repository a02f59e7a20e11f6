// Frame numbers of an item's Tracks section are rounded by the game's one
// rounding rule (ties to the even neighbour, saturating), like every other
// profile count and frame number.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/ItemResource.h"

TEST(ItemFrameRounding, TiesGoToTheEvenNeighbourAndHugeValuesSaturate) {
    ProfileFixture f;
    const char* path = "Data\\Items\\Steps\\Profile.txt";
    f.Write(path,
            "Tracks { FootstepFrames[WALK] = 0.5, 1.5, 2.5, 3.5, -0.5, -2.5, 1e20, -1e20; }\n");
    CItemResource item(0, f.context);
    ASSERT_EQ(item.Load(path), 1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{});
    EXPECT_EQ(item.GetFrames(CItemResource::kFootstepFrames, 0),
              (std::vector<int32_t>{0, 2, 2, 4, 0, -2, INT32_MAX, INT32_MIN}));
}
