// The statement routines every section reader is built from.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "data/ProfileText.h"

using namespace profile_text;

// Each case names the routine through its shape. A match returns a pointer just past the closing
// ';', so "Name = value; next" leaves " next". The cases show several rules. Names compare without
// regard to case, but only as whole words, so "Names" is not "Name". Blanks around a value or
// index are dropped while inner ones stay, as in "a b". An empty value still matches. A missing
// '=', ']' or ';' makes the match fail.
TEST(ProfileText, MatchRoutinesTakeTheStatementShapes) {
    struct Case {
        const char* statement;
        const char* name;
        int shape;  // 0 Name=v; 1 Name[i]=v; 2 Name[i][j]=v; 3 Name(arg);
        bool matches;
        const char* value;
        const char* index1;
        const char* index2;
        const char* rest;  // text after the statement
    };
    const Case cases[] = {
        {"Name = value; next", "name", 0, true, "value", "", "", " next"},
        {"NAME=value;", "Name", 0, true, "value", "", "", ""},
        {"Name =   a b  ;", "Name", 0, true, "a b", "", "", ""},
        {"Name = ;", "Name", 0, true, "", "", "", ""},
        {"Names = 1;", "Name", 0, false, "", "", "", ""},
        {"Name 1;", "Name", 0, false, "", "", "", ""},
        {"Name = 1", "Name", 0, false, "", "", "", ""},
        {"Name[x] = 1;", "Name", 0, false, "", "", "", ""},
        {"Name[ 3rd Person #1 ] = a;", "Name", 1, true, "a", "3rd Person #1", "", ""},
        {"Name [GRASS]=a,b;x", "Name", 1, true, "a,b", "GRASS", "", "x"},
        {"Name[GRASS = a;", "Name", 1, false, "", "", "", ""},
        {"Name = a;", "Name", 1, false, "", "", "", ""},
        {"Prey[Whitetail][Rut] = Groups: 2;", "Prey", 2, true, "Groups: 2", "Whitetail", "Rut", ""},
        {"Prey[Whitetail] = Groups: 2;", "Prey", 2, false, "", "", "", ""},
        {"Call( a (b) c ) ;rest", "Call", 3, true, "a (b) c", "", "", "rest"},
        {"Call(x;", "Call", 3, false, "", "", "", ""},
        {"Call x);", "Call", 3, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // Outputs are made fresh for each case, so shapes without indexes must leave i1 and i2
        // empty to pass.
        std::string value, i1, i2;
        const char* next = nullptr;
        // Shape 3 falls to the default branch, the call-argument form, whose argument keeps nested
        // parentheses such as "a (b) c".
        switch (c.shape) {
            case 0:
                next = MatchVariable(c.statement, c.name, value);
                break;
            case 1:
                next = MatchIndexedVariable(c.statement, c.name, value, i1);
                break;
            case 2:
                next = MatchDoubleIndexedVariable(c.statement, c.name, value, i1, i2);
                break;
            default:
                next = MatchCallArgument(c.statement, c.name, value);
                break;
        }
        // A failed ASSERT here ends the whole test, not just this case.
        ASSERT_EQ(next != nullptr, c.matches);
        // For a refused statement only the null result is checked; the outputs are not compared.
        if (!c.matches)
            continue;
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(i1, c.index1);
        EXPECT_EQ(i2, c.index2);
        EXPECT_STREQ(next, c.rest);
    }
}

// A name of 127 characters still matches and one of 128 is refused. A call argument of 4094
// characters is accepted whole, and one of 4095 makes the match fail rather than being cut short.
TEST(ProfileText, LimitsOfNamesAndArguments) {
    const std::string longName(128, 'N');
    std::string value;
    EXPECT_EQ(MatchVariable((longName + " = 1;").c_str(), longName.c_str(), value), nullptr);
    const std::string okName(127, 'N');
    EXPECT_NE(MatchVariable((okName + " = 1;").c_str(), okName.c_str(), value), nullptr);

    const std::string fits = "Call(" + std::string(4094, 'a') + ");";
    const std::string tooLong = "Call(" + std::string(4095, 'a') + ");";
    EXPECT_NE(MatchCallArgument(fits.c_str(), "Call", value), nullptr);
    // The value holds the whole argument, not a truncated copy.
    EXPECT_EQ(value.size(), 4094u);
    EXPECT_EQ(MatchCallArgument(tooLong.c_str(), "Call", value), nullptr);
}

TEST(ProfileText, StripCommentsInOnePass) {
    struct Case {
        const char* in;
        int ok;
        const char* out;
    };
    const Case cases[] = {
        {"a // b\nc", 1, "a \nc"},
        {"a // b\r\nc", 1, "a \r\nc"},
        {"a /* b */ c", 1, "a  c"},
        {"/**/x/* y *//*z*/", 1, "x"},
        {"a /* b\n c */d", 1, "a d"},
        {"a /* b", 0, nullptr},
        {"/*/", 0, nullptr},
        {"a // /* not a block", 1, "a "},
        {"/* // */ b", 1, " b"},
        {"/", 1, "/"},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        ASSERT_EQ(StripComments(text.data()), c.ok);
        if (c.ok) {
            // The text is compared only when stripping succeeded.
            EXPECT_STREQ(text.c_str(), c.out);
        }
    }
    // Many comments in a large text stay linear: a megabyte of them.
    std::string big;
    // Each 13-byte repeat leaves "x\n", so 50000 repeats leave 2 * 50000 = 100000 characters.
    for (int i = 0; i < 50000; ++i) big += "/* c */x// d\n";
    ASSERT_EQ(StripComments(big.data()), 1);
    // Building a string from c_str() measures up to the new terminator, because stripping shortens
    // the text in place while big.size() stays the same.
    EXPECT_EQ(std::string(big.c_str()).size(), 100000u);
}

// Split at commas every item counts, empty ones too (a command's second value
// left empty is still its second value), unless the list names nothing at all;
// split at blanks a run of them is one separator.
TEST(ProfileText, ListItemsEmptyOnesToo) {
    struct Case {
        const char* text;
        bool blanks;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {" a , b b ,, c ", false, {"a", "b b", "", "c"}},
        {",hush", false, {"", "hush"}},
        {"Kansas,", false, {"Kansas", ""}},
        {"Kansas , ", false, {"Kansas", ""}},
        {", ,", false, {}},
        {"one", false, {"one"}},
        {"  ", false, {}},
        {"", false, {}},
        {"a  b\tc", true, {"a", "b", "c"}},
        {"  kick  Player  (1) ", true, {"kick", "Player", "(1)"}},
        {"a,,b", true, {"a,,b"}},
        {" \t ", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.blanks ? " at blanks" : ""));
        // The vector starts with a stale item, so an exact match shows that SplitValueList clears
        // it first. The return value must equal the number of items.
        std::vector<std::string> items = {"left over"};
        EXPECT_EQ(SplitValueList(c.text, items, c.blanks), static_cast<int>(c.items.size()));
        EXPECT_EQ(items, c.items);
    }
    // A null text gives zero items and still empties the vector.
    std::vector<std::string> items = {"left over"};
    EXPECT_EQ(SplitValueList(nullptr, items, false), 0);
    EXPECT_TRUE(items.empty());
}

// The fourth and fifth arguments act as the least and most item counts. "1,2,3,4" with at most 3
// and "1" with at least 2 both answer -1. Otherwise the count is returned, and an item that is no
// number, like "x", gives 0.0.
TEST(ProfileText, ListsAndAssignments) {
    float f[3] = {};
    EXPECT_EQ(ParseFloatList("1.5, -2, x", f, 1, 3, false), 3);
    EXPECT_FLOAT_EQ(f[0], 1.5f);
    EXPECT_FLOAT_EQ(f[1], -2.0f);
    EXPECT_FLOAT_EQ(f[2], 0.0f);
    // With the last argument true the list splits at blanks, so "1 2" gives two items.
    EXPECT_EQ(ParseFloatList("1 2", f, 1, 3, true), 2);
    EXPECT_EQ(ParseFloatList("1,2,3,4", f, 1, 3, false), -1);
    EXPECT_EQ(ParseFloatList("1", f, 2, 3, false), -1);

    std::string name, value;
    // Name and value are both trimmed around the given separator.
    EXPECT_EQ(SplitAssignment(" 17 : 45 ", name, value, ':'), 1);
    EXPECT_EQ(name, "17");
    EXPECT_EQ(value, "45");
    // With separator 0 the split falls at the first '=' and the rest is kept whole, "b = c".
    EXPECT_EQ(SplitAssignment("a = b = c", name, value, 0), 1);
    EXPECT_EQ(value, "b = c");
    // Text without the separator, or with nothing before it, answers 0.
    EXPECT_EQ(SplitAssignment("1745", name, value, ':'), 0);
    EXPECT_EQ(SplitAssignment(" :45", name, value, ':'), 0);
}

// Leading blanks are skipped and reading stops at the first character that does not fit. No number
// at all gives 0. Integer overflow clamps to INT_MAX or INT_MIN, float overflow clamps to plus or
// minus FLT_MAX, and "nan" gives 0.
TEST(ProfileText, NumbersConvertLikeAtofAndAtoiButSafely) {
    EXPECT_EQ(ToInt("  42abc"), 42);
    EXPECT_EQ(ToInt("abc"), 0);
    EXPECT_EQ(ToInt("-7"), -7);
    EXPECT_EQ(ToInt("99999999999999999999"), INT_MAX);
    EXPECT_EQ(ToInt("-99999999999999999999"), INT_MIN);
    EXPECT_FLOAT_EQ(ToFloat(" 2.5e1x"), 25.0f);
    EXPECT_FLOAT_EQ(ToFloat("x"), 0.0f);
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ, since the clamp must give exactly FLT_MAX.
    EXPECT_EQ(ToFloat("1e300"), FLT_MAX);
    EXPECT_EQ(ToFloat("-1e300"), -FLT_MAX);
    EXPECT_EQ(ToFloat("nan"), 0.0f);
}

// The high bytes 0x80 and 0xff count as blanks. ReadToken returns the end of the token, stopping
// at '=', or null when none starts the text.
TEST(ProfileText, TokensBlanksAndMarkers) {
    EXPECT_TRUE(IsBlank(' '));
    EXPECT_TRUE(IsBlank('\x80'));
    EXPECT_TRUE(IsBlank('\xff'));
    EXPECT_FALSE(IsBlank('!'));
    const char* t = "abc=1";
    EXPECT_EQ(ReadToken(t), t + 3);
    EXPECT_EQ(ReadToken("=x"), nullptr);
    EXPECT_EQ(ReadToken(""), nullptr);
    const char* s = "ab { c";
    // The pointer points at the '{', and null comes back when a ';' appears before it.
    EXPECT_EQ(FindCharBeforeDelimiter(s, '{'), s + 3);
    EXPECT_EQ(FindCharBeforeDelimiter("ab ; {", '{'), nullptr);
    EXPECT_STREQ(FindLastChar("a\\b\\c", '\\'), "\\c");
    char trim[] = "  ab  ";
    TrimTrailingBlanks(trim);
    EXPECT_STREQ(trim, "  ab");
    char one[] = " ";
    // A string made only of one blank keeps that blank.
    TrimTrailingBlanks(one);
    EXPECT_STREQ(one, " ");
    std::string err;
    // Only the first statement, up to and including its ';', is copied.
    CopyLineForError(err, "A = 1; B = 2;");
    EXPECT_EQ(err, "A = 1;");
    const char* names[] = {"RAIN", "SNOW"};
    // The names are joined by ", " and a ']' closes the marker.
    EXPECT_EQ(MarkerWithNames(" <- X: [", names, 2), " <- X: [RAIN, SNOW]");
    // FindName ignores case and answers -1 for an unknown name.
    EXPECT_EQ(FindName("snow", names, 2), 1);
    EXPECT_EQ(FindName("hail", names, 2), -1);
}
