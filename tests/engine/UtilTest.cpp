// Command-line options, case-insensitive search, allocation and CPU checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Util.h"

namespace {

// Each case searches a whole command line for an option without regard to case and takes the value
// that follows it, up to a space, tab, newline or the end of the line; when the option occurs
// twice the first wins, and "-Host" is found even inside "x-Hostile", leaving "ile" as the value.
TEST(Util, GetStringParmCases) {
    struct Case {
        const char* cmdLine;
        const char* option;
        // 1 when the option occurs and 0 when it does not; the value is checked either way.
        int found;
        const char* value;
    } cases[] = {
        {"game.exe -Language:Portuguese -LogDebugs", "-Language:", 1, "Portuguese"},
        {"game.exe -language:english", "-LANGUAGE:", 1, "english"},
        {"-LogDebugs", "-LogDebugs", 1, ""},
        {"-Cfg:medium\t-Host", "-cfg:", 1, "medium"},
        {"-Name:Bob\n", "-Name:", 1, "Bob"},
        {"-Name:", "-Name:", 1, ""},
        {"-Host", "-Connect:", 0, ""},
        {"", "-Host", 0, ""},
        {"-Connect:1.2.3.4 -Connect:5.6.7.8", "-connect:", 1, "1.2.3.4"},
        {"x-Hostile", "-Host", 1, "ile"},  // matched anywhere, as the game does
    };
    for (const Case& c : cases) {
        // Starting from "junk" shows that the output is cleared even when the option is missing,
        // since those cases expect an empty string.
        char out[260] = "junk";
        EXPECT_EQ(GetStringParm(c.cmdLine, c.option, out, sizeof(out)), c.found) << c.cmdLine;
        EXPECT_STREQ(out, c.value) << c.cmdLine;
    }
}

TEST(Util, GetStringParmBounds) {
    const std::string longValue(1000, 'v');
    const std::string line = "-Name:" + longValue + " -Host";
    char out[400];
    std::memset(out, 'z', sizeof(out));
    EXPECT_EQ(GetStringParm(line.c_str(), "-name:", out, sizeof(out)), 1);
    // The buffer holds 400 bytes, yet the copy stops at 259 characters plus the terminator, so
    // that cap holds whatever room is offered.
    EXPECT_EQ(std::strlen(out), 259u);  // never more than 259 characters
    char small[8];
    std::memset(small, 'z', sizeof(small));
    EXPECT_EQ(GetStringParm(line.c_str(), "-name:", small, sizeof(small)), 1);
    // Eight bytes take seven 'v's and the terminator.
    EXPECT_STREQ(small, "vvvvvvv");
    char one[1] = {'z'};
    EXPECT_EQ(GetStringParm(line.c_str(), "-name:", one, 1), 1);
    EXPECT_EQ(one[0], 0);
    // A null buffer of size 0 still lets the call report whether the option is present.
    EXPECT_EQ(GetStringParm(line.c_str(), "-host", nullptr, 0), 1);
    EXPECT_EQ(GetStringParm(nullptr, "-host", nullptr, 0), 0);
    EXPECT_EQ(GetStringParm(line.c_str(), nullptr, nullptr, 0), 0);
    // An empty option is reported as not found rather than matching at once.
    EXPECT_EQ(GetStringParm(line.c_str(), "", nullptr, 0), 0);
}

TEST(Util, Stristr) {
    const char* text = "Data\\Interface\\Screens";
    EXPECT_EQ(stristr(text, "interface"), text + 5);
    EXPECT_EQ(stristr(text, "SCREENS"), text + 15);
    // An empty needle matches at the start of the text.
    EXPECT_EQ(stristr(text, ""), text);
    EXPECT_EQ(stristr(text, "screensX"), nullptr);
    EXPECT_EQ(stristr(static_cast<const char*>(nullptr), "a"), nullptr);
    EXPECT_EQ(stristr(text, nullptr), nullptr);
    const char* overlap = "aAb";
    // At index 0, 'a' matches 'A' but 'A' fails against 'B'; the search must resume at index 1,
    // one past where the attempt began, to find "Ab" there.
    EXPECT_EQ(stristr(overlap, "AB"), overlap + 1);  // a false start does not hide a match
    // The overload for a writable buffer returns a writable pointer into it, so the hit can be
    // changed in place.
    char buf[] = "Hello World";
    char* hit = stristr(buf, "WORLD");
    ASSERT_NE(hit, nullptr);
    *hit = 'w';
    EXPECT_STREQ(buf, "Hello world");
}

TEST(Util, EqualNoCase) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Quarrow", "QUARROW", true}, {"", "", true},         {"Quarrow", "Quarro", false},
        {"Quarro", "Quarrow", false}, {"a\\b", "A\\B", true}, {"\xC9t\xE9", "\xE9T\xC9", false},
    };
    // The last pair differs only by 0x20 in each byte above 0x7F, yet it is not equal: only 't'
    // and 'T' fold there.
    for (const auto& c : cases) EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // A null operand is never equal, not even to the empty string.
    EXPECT_FALSE(EqualNoCase("", nullptr));
    // The std::string is compared over all three of its characters, so it stops neither at the
    // embedded NUL nor after "a".
    EXPECT_FALSE(EqualNoCase(std::string("a\0b", 3), "a"));  // the whole name counts
}

TEST(Util, FastAllocGivesDistinctWritableBlocks) {
    // Two zero-size requests still give two distinct blocks that are not null.
    void* a = FastAlloc(0);
    void* b = FastAlloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    char* c = static_cast<char*>(FastAlloc(100));
    ASSERT_NE(c, nullptr);
    std::memset(c, 1, 100);
    FastFree(a);
    FastFree(b);
    FastFree(c);
    FastFree(nullptr);
}

TEST(Util, Crc32GoesOnFromAnEarlierValue) {
    // 0xCBF43926 is the well-known CRC-32 of the nine digits.
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
    // Passing the CRC of "1234" in as the starting value for "56789" gives the same result as one
    // pass over all nine digits.
    EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
    // Zero bytes leave the running value unchanged.
    EXPECT_EQ(Crc32(0x1234u, "", 0), 0x1234u);
}

TEST(Util, CpuChecksAgreeWithEachOther) {
#if defined(__x86_64__)
    EXPECT_EQ(CheckKatmaiSupport(), 1);  // every x86-64 processor has SSE and SSE2
    EXPECT_EQ(CheckWillametteSupport(), 1);
#else
    // Off x86-64 the test only requires that the second check passing implies that the first one
    // passes.
    if (CheckWillametteSupport())
        EXPECT_EQ(CheckKatmaiSupport(), 1);
#endif
}

}  // namespace
