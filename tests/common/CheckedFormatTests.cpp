// Texts used as formats: a text is formatted only when its conversions match
// the arguments, and shown as it is otherwise.
#include <gtest/gtest.h>

#include <string>

#include "common/CheckedFormat.h"

namespace {

TEST(CheckedFormat, FormatsOnlyWhenTheConversionsMatch) {
    struct Case {
        const char* format;
        std::string expected;
    } withInt[] = {
        {"Sending information (%d)...", "Sending information (4)..."},
        {"%03d left", "004 left"},
        {"%x%%", "4%"},
        {"no conversion at all", "no conversion at all"},
        {"%s%d%n", "%s%d%n"},      // a text where a number goes, and a write
        {"%d and %d", "%d and %d"},  // more conversions than arguments
        {"%n", "%n"},
        {"%*d", "%*d"},             // a width read from the arguments
        {"%ld", "%ld"},             // a length modifier
        {"%f", "%f"},
        {"100%", "100%"},           // a lone percent sign at the end
    };
    for (const Case& c : withInt) EXPECT_EQ(FormatChecked(c.format, 4), c.expected) << c.format;

    EXPECT_EQ(FormatChecked("%s scored %.3f", "Ann", 12.5f), "Ann scored 12.500");
    EXPECT_EQ(FormatChecked("%s scored %.3f", 12.5f, "Ann"), "%s scored %.3f");
    EXPECT_EQ(FormatChecked("Hi %s", std::string("Bo")), "Hi Bo");
    // A text from a peer is an argument: its own conversions are never read.
    EXPECT_EQ(FormatChecked("%s: %s", "Eve", "%s%n%x"), "Eve: %s%n%x");
    EXPECT_EQ(FormatChecked("%s", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(FormatChecked(nullptr, 1), "");
}

TEST(CheckedFormat, TheMatchTest) {
    EXPECT_TRUE(FormatMatches("%d/%d", "dd"));
    EXPECT_TRUE(FormatMatches("%-5.2f%%", "f"));
    EXPECT_TRUE(FormatMatches("%c", "d"));
    EXPECT_FALSE(FormatMatches("%c", "s"));
    EXPECT_FALSE(FormatMatches("%", ""));
    EXPECT_FALSE(FormatMatches("%.2", "f"));
    EXPECT_TRUE(FormatMatches("", ""));
}

}  // namespace
