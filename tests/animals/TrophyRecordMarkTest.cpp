// The record mark the trophy room gives a score: an antler whose score equals
// its species' world record minimum is a world record (asked first), one that
// equals the record book minimum is in the record book, one a little below is
// neither. The thresholds are the profile's; the same seed builds the same
// antler under each.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "screens/trophy/TrophyInfoPanel.h"
#include "tests/animals/AntlerFixture.h"

namespace {

// The sample Whitetail's profile with both typical and non-typical minimums set.
std::string RecordMarkProfile(const std::string& sample, float recordBook, float worldRecord) {
    char book[64], world[64];
    std::snprintf(book, sizeof book, "%.9g", static_cast<double>(recordBook));
    std::snprintf(world, sizeof world, "%.9g", static_cast<double>(worldRecord));
    std::string text =
        std::regex_replace(sample, std::regex(R"(Minimum(N?T)RecordBook\[(\w+)\] = [0-9.]+;)"),
                           std::string("Minimum$1RecordBook[$2] = ") + book + ";");
    return std::regex_replace(text, std::regex(R"(Minimum(N?T)WorldRecord\[(\w+)\] = [0-9.]+;)"),
                              std::string("Minimum$1WorldRecord[$2] = ") + world + ";");
}

}  // namespace

TEST_F(AntlerTest, ARecordMarkIsGivenAtExactlyItsMinimum) {
    CAntler sample(&world);
    ASSERT_EQ(sample.Create(&whitetail->GetAntlerPieces(), NewHead(vec3(), 0.0f, 1.0f), 77, 1), 1);
    const uint32_t type = sample.GetDescription().type;
    ASSERT_TRUE(type == kAntlerTypical || type == kAntlerNonTypical) << type;
    const float score = sample.GetDescription().score;
    const std::string profile = base.ReadFile("Game/Data/Animals/Whitetail/Profile.txt");
    const struct {
        float book, record;
        const char* mark;
    } cases[] = {
        {score - 10.0f, score, "[WORLD_RECORD]"},  // at the world record: asked first
        {score, score, "[WORLD_RECORD]"},
        {score, score + 0.01f, "[RECORD_BOOK]"},  // at the record book, below the record
        {score + 0.01f, score + 0.02f, nullptr},  // just below both
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const std::string name = "Game/Data/Animals/Whitetail/Marks" + std::to_string(n++) + ".txt";
        base.WriteFile(name, RecordMarkProfile(profile, c.book, c.record));
        auto species = LoadSpecies(
            ("Data\\Animals\\Whitetail\\Marks" + std::to_string(n - 1) + ".txt").c_str());
        CAntler antler(&world);
        ASSERT_EQ(antler.Create(&species->GetAntlerPieces(), NewHead(vec3(), 0.0f, 1.0f), 77, 1),
                  1);
        ASSERT_EQ(antler.GetDescription().score, score);
        const char* mark = TrophyRecordMarkKey(antler);
        if (c.mark == nullptr)
            EXPECT_EQ(mark, nullptr);
        else
            EXPECT_STREQ(mark, c.mark);
    }
}
