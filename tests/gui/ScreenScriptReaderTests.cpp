// The screen-script reader: its grammar and every error message, the byte-wise
// order of the id names, child readers, and a folder whose files fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "gui/ScreenScriptReader.h"
#include "support/TempBase.h"

namespace {

// The reader's answer and its messages for one script text.
struct Parsed {
    int ok = 0;
    std::vector<std::string> errors;
};

Parsed Parse(const std::string& text) {
    // The cast to CDisk* picks the constructor that takes a disk rather than the one that takes a
    // parent reader; a bare nullptr would fit both pointer types and not compile.
    ScreenScriptReader reader(static_cast<CDisk*>(nullptr));
    Parsed p;
    // ParseText answers 1 on success and 0 on failure, and every case below expects 0.
    p.ok = reader.ParseText(text);
    p.errors = reader.GetErrors();
    return p;
}

}  // namespace

TEST(ScreenScriptReader, EachFaultHasItsMessage) {
    // The 2100-character value trips "chunk too large", while the 1100-character value further
    // down gets past that check and meets "value too large".
    const std::string big(2100, 'x');
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"no closing brace", "S\nButton IDC_A { Text = a;", "missing token '}'"},
        {"chunk too large", "S\nButton IDC_A { Text = " + big + "; }", "chunk too large"},
        {"one word", "S\nButton }", "missing control type/ID"},
        {"no opening brace", "S\nButton IDC_A Text = a; }", "missing token '{'"},
        {"bad type", "S\nKnob IDC_A { }", "invalid control type \"Knob\""},
        {"brace glued to the id", "S\nButton IDC_A{ }", "invalid control ID \"IDC_A{\""},
        {"id starts with a digit", "S\nButton 1IDC { }", "invalid control ID \"1IDC\""},
        {"property without =", "S\nButton IDC_A { Text }", "missing token '='"},
        {"value without ;", "S\nButton IDC_A { Text = a }", "missing token ';'"},
        {"= glued to the name", "S\nButton IDC_A { Text= a; }", "invalid property name \"Text=\""},
        {"unknown property", "S\nButton IDC_A { Colour = 1; }", "invalid property name \"Colour\""},
        {"value too long", "S\nButton IDC_A { Text = " + std::string(1100, 'v') + "; }",
         "value too large"},
        {"file starts with a blank", " S\nButton IDC_A { }", "missing screen"},
    };
    // Each case's whole error list must equal its single message, so any case that reports a
    // second fault fails.
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.ok, 0) << c.what;
        EXPECT_EQ(p.errors, std::vector<std::string>{c.message}) << c.what;
    }
}

TEST(ScreenScriptReader, ReadsScreensControlsAndValues) {
    ScreenScriptReader reader(static_cast<CDisk*>(nullptr));
    // Digits and punctuation between chunks are skipped up to the next letter.
    ASSERT_EQ(reader.ParseText("QR_Test  // 2 -- 42: ;;\n"
                               "button IDC_OK {\n  Text =   [ok] ;\n  left = 0.1;}\n"
                               "123 ;;; TextControl IDC_BASE { }"),
              1);
    ASSERT_EQ(reader.GetScreenCount(), 1);
    const ScriptScreenRecord* s = reader.GetScreen(0);
    ASSERT_NE(s, nullptr);
    // An index past the last screen answers nullptr rather than failing.
    EXPECT_EQ(reader.GetScreen(1), nullptr);
    ASSERT_EQ(s->controls.size(), 2u);
    // The type name is kept as written, lower case included.
    EXPECT_EQ(s->controls[0].typeName, "button");
    ASSERT_EQ(s->controls[0].properties.size(), 2u);
    EXPECT_EQ(s->controls[0].properties[0].value, "[ok] ");  // trailing blank kept
    EXPECT_EQ(s->controls[0].properties[1].name, "left");
    EXPECT_EQ(s->controls[1].typeName, "TextControl");
}

TEST(ScreenScriptReader, IdsFollowTheByteOrderOfTheNames) {
    ScreenScriptReader reader(static_cast<CDisk*>(nullptr));
    // Screen and control names share one numbering from 1000 in byte order. "IDC_B" sorts before
    // "IDC_a" because 'B' is 0x42 and 'a' is 0x61, and both sort before "SCREEN_X" because 'I'
    // comes before 'S'.
    ASSERT_EQ(reader.ParseText("SCREEN_X\nRect IDC_a { }\nRect IDC_B { }"), 1);
    EXPECT_EQ(reader.GetId("IDC_B"), 1000);
    EXPECT_EQ(reader.GetId("IDC_a"), 1001);
    EXPECT_EQ(reader.GetId("SCREEN_X"), 1002);
    // The screen record carries the same number that GetId gives for its name.
    EXPECT_EQ(reader.GetScreen(0)->id, 1002);
    EXPECT_EQ(reader.GetId("nothing"), -1);
    // Upper case, then "_", then lower case; a name before the longer names it
    // begins; names that differ only in case are two entries, and both answer
    // the id of the one that sorts first.
    ScreenScriptReader order(static_cast<CDisk*>(nullptr));
    // The byte values are 'B' 0x42, 'S' 0x53, '_' 0x5F, 'a' 0x61 and 'b' 0x62, so the ids run A
    // 1000, AB 1001, A_ 1002, Ab 1003, S 1004 and ab 1005.
    ASSERT_EQ(order.ParseText("S\nRect A_ { } Rect AB { } Rect Ab { } Rect A { } Rect ab { }"), 1);
    const std::vector<std::string> expected = {"A", "AB", "A_", "Ab", "S", "ab"};
    EXPECT_EQ(std::vector<std::string>(order.GetNames().begin(), order.GetNames().end()), expected);
    EXPECT_EQ(order.GetId("ab"), 1001);  // matches "AB" first
    // "Ab" has its own entry at 1003, but the lookup ignores case and answers the first match in
    // sorted order, which is AB's 1001.
    EXPECT_EQ(order.GetId("Ab"), 1001);
}

TEST(ScreenScriptReader, ASecondFileOfTheSameScreenAddsToIt) {
    ScreenScriptReader reader(static_cast<CDisk*>(nullptr));
    ASSERT_EQ(reader.ParseText("MAIN\nText IDC_Z { }"), 1);
    // "main" matches the screen "MAIN" regardless of case, so the second file's control joins that
    // screen instead of starting a new one.
    ASSERT_EQ(reader.ParseText("main\nText IDC_A { }"), 1);
    ASSERT_EQ(reader.GetScreenCount(), 1);
    EXPECT_EQ(reader.GetScreen(0)->controls.size(), 2u);
    // Ids are numbered again after every file.
    EXPECT_EQ(reader.GetScreen(0)->controls[0].id, 1001);
    EXPECT_EQ(reader.GetScreen(0)->controls[1].id, 1000);
}

TEST(ScreenScriptReader, AChildTakesItsParentsIdsAndReportsToIt) {
    ScreenScriptReader root(static_cast<CDisk*>(nullptr));
    ASSERT_EQ(root.ParseText("ROOT\nText IDC_M { } Text IDC_N { }"), 1);
    // The child is built from a pointer to the root reader rather than from a disk.
    ScreenScriptReader child(&root);
    ASSERT_EQ(child.ParseText("OTHER\nText IDC_N { } Text IDC_NEW { }"), 1);
    // In its own set the child would number IDC_N 1000, so 1001 shows that the root's table (IDC_M
    // 1000, IDC_N 1001, ROOT 1002) answers first.
    EXPECT_EQ(child.GetId("IDC_N"), 1001);    // the root's number
    EXPECT_EQ(child.GetId("IDC_NEW"), 1001);  // its own set: IDC_N, IDC_NEW, OTHER
    // The lower-case lookup still finds OTHER.
    EXPECT_EQ(child.GetId("other"), 1002);
    EXPECT_EQ(child.ParseText("X\nText 9 { }"), 0);
    // The child keeps no errors of its own: its list compares equal to the root's, and the fault
    // lands there.
    EXPECT_TRUE(child.GetErrors() == root.GetErrors());
    ASSERT_EQ(root.GetErrors().size(), 1u);
    EXPECT_EQ(root.GetErrors()[0], "invalid control ID \"9\"");
}

TEST(ScreenScriptReader, AFolderParsesEveryFileAndReportsEveryFailure) {
    TempBase base;
    base.WriteFile("Game/S/a.sss", "A_SCREEN\nText IDC_A1 { }");
    base.WriteFile("Game/S/b.sss", "B_SCREEN\nText IDC_B1 { Text = x }");
    base.WriteFile("Game/S/c.sss", "C_SCREEN\nText IDC_C1 { }");
    base.WriteFile("Game/S/d.sss", "D_SCREEN\nNope IDC_D1 { }");
    base.WriteFile("Game/S/e.sss", "E_SCREEN\nText IDC_E1 { }");
    base.WriteFile("Game/S/notes.txt", "not a script");
    CDisk disk("Game");
    ScreenScriptReader reader(&disk);
    // The folder answers 0 once any file fails. Each failing file adds its own fault and then a
    // line naming the file with a backslash path, and the .txt file adds nothing.
    EXPECT_EQ(reader.ParseDirectory("S"), 0);
    EXPECT_EQ(
        reader.GetErrors(),
        (std::vector<std::string>{"missing token ';'", "Error parsing file S\\b.sss",
                                  "invalid control type \"Nope\"", "Error parsing file S\\d.sss"}));
    // The files after a failure were read: their names hold their places.
    EXPECT_GT(reader.GetId("IDC_E1"), 0);
    // All five screens are counted, including the two whose files failed.
    EXPECT_EQ(reader.GetScreenCount(), 5);
    EXPECT_EQ(reader.ParseFile("S\\missing.sss"), 0);
    // A missing file adds its own message, quoting the path as given.
    EXPECT_EQ(reader.GetErrors().back(), "Script file not found \"S\\missing.sss\"");
}

TEST(ScreenScriptReader, TypeNamesIgnoreCase) {
    EXPECT_EQ(ControlTypeFromName("imagebutton"), 14);
    EXPECT_EQ(ControlTypeFromName("SCROLL"), 16);
    EXPECT_EQ(ControlTypeFromName("Scrollbar"), 17);
    // Each type below 17 must come back as itself from its name.
    for (int t = 0; t < 17; ++t) EXPECT_EQ(ControlTypeFromName(ControlTypeName(t)), t);
}
