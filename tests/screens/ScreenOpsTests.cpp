// The shared screen operations: distances in the player's unit, the players'
// display order, text wrapped to a width, the video mode the display offers,
// the wave at the interface volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DisplayModes.h"
#include "screens/ScreenOps.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

// Each case converts 10 m (or 0 m) by unit code: unit 1 scales by about 1.09361, unit 0 by about
// 3.28084, and unit 2 leaves metres unchanged. Codes outside 0 to 2, here 3 and -1, give 0 rather
// than a wrong scale.
TEST(ScreenOps, ConvertDistanceShowsMetresInTheUnit) {
    struct Case {
        float metres;
        int unit;
        float expected;
    } cases[] = {
        {10.0f, 1, 10.9361f}, {10.0f, 0, 32.8084f}, {10.0f, 2, 10.0f},
        {0.0f, 0, 0.0f},      {10.0f, 3, 0.0f},     {10.0f, -1, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConvertDistance(c.metres, c.unit), c.expected, 1e-4) << c.unit;
}

// ScoreOrder answers player indices, highest score first. Ties go by case-insensitive name, and
// names that are equal without case put the later index first. Example: scores 1, 3, 2 give 1, 2,
// 0. A score of -1 is still placed, and empty input gives an empty order.
TEST(ScreenOps, PlayersAreOrderedByScoreThenByNameWithoutCase) {
    struct Case {
        std::vector<std::string> names;
        std::vector<float> scores;
        std::vector<size_t> order;
    } cases[] = {
        {{"Cy", "ann", "Bob"}, {5.0f, 5.0f, 5.0f}, {1, 2, 0}},  // equal points: name order
        {{"Ann", "Bob", "Cy"}, {1.0f, 3.0f, 2.0f}, {1, 2, 0}},  // best first
        {{"ann", "ANN"}, {4.0f, 4.0f}, {1, 0}},  // names equal without case: the later first
        {{"Zed", "amy"}, {-1.0f, -1.0f}, {1, 0}},  // no trophy yet: still listed
        {{}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScoreOrder(c.names, c.scores), c.order) << c.names.size();
}

// The mode is changed in place. An offered 1024x768 is kept with answer 1. 1700x1250 becomes an
// offered mode below it, 1600x1200, keeping 32 bits, with answer 1. 320x200, with nothing offered
// below, keeps its fields and answers 0.
TEST(ScreenOps, ValidateVideoModeKeepsAnOfferedModeOrTakesTheLastBelow) {
    DisplayMode offered{1024, 768, 60, 32};
    EXPECT_EQ(ValidateVideoMode(offered), 1);
    EXPECT_EQ(offered.width, 1024);
    DisplayMode large{1700, 1250, 60, 32};
    EXPECT_EQ(ValidateVideoMode(large), 1);
    EXPECT_EQ(large.width, 1600);
    EXPECT_EQ(large.height, 1200);
    EXPECT_EQ(large.bits, 32);
    DisplayMode tiny{320, 200, 60, 32};
    EXPECT_EQ(ValidateVideoMode(tiny), 0);
    EXPECT_EQ(tiny.width, 320);
}

// WrapText measures with the UI manager's drawing, so every test here starts the UI first.
class ScreenOpsTest : public ScreensTest {
protected:
    void SetUp() override { StartUi(); }
};

// Each call replaces `lines`. Runs of blanks collapse, a word wider than the width stays whole on
// its own line, and all-blank text leaves the vector empty. A zero width, a zero third argument or
// null text leave the earlier contents untouched.
TEST_F(ScreenOpsTest, WrapTextSplitsAtBlanksAndKeepsLongWordsWhole) {
    std::vector<std::string> lines{"old"};
    WrapText(*ui, 10000, 16, "two  words", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"two words"}));
    WrapText(*ui, 8, 16, "unbreakable", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"unbreakable"}));
    WrapText(*ui, 8, 16, "a bb ccc", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "bb", "ccc"}));
    WrapText(*ui, 10000, 16, "   ", lines);
    EXPECT_TRUE(lines.empty());
    lines = {"kept"};
    WrapText(*ui, 0, 16, "text", lines);
    WrapText(*ui, 100, 0, "text", lines);
    WrapText(*ui, 100, 16, nullptr, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"kept"}));
}

// A wave answers -1 at volume 0 and for a file that does not exist. At a non-zero volume an
// existing file answers 0 or more.
TEST_F(ScreenOpsTest, AWaveAtVolumeZeroPlaysNothing) {
    ui->SetUIVolume(0.0f);
    EXPECT_EQ(PlayUiWave("Data\\Interface\\Sounds\\ChatMsg.wav"), -1);
    ui->SetUIVolume(0.0625f);
    EXPECT_GE(PlayUiWave("Data\\Interface\\Sounds\\ChatMsg.wav"), 0);
    EXPECT_EQ(PlayUiWave("Data\\Interface\\Sounds\\NoSuch.wav"), -1);
}

}  // namespace
