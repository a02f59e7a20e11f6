// The text profile reader: file handling, comments, sections and the exact error
// reports, through a small profile kind with two sections.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/DataTestKit.h"
#include "data/Profile.h"
#include "data/ProfileVocabulary.h"

using namespace profile_text;

namespace {

// "General" knows A, B and Idx[i]; "Quiet" fails without an error text when it
// meets the statement Fail = 1;.
class TestProfile : public CProfile {
public:
    // The position in this array is the index that ReadSection receives: General is 0 and Quiet is
    // 1. The same array and count go to Read and ReadFromMemory.
    static constexpr const char* kSections[2] = {"General", "Quiet"};
    // Each matched statement's name and value, in the order the reader met them. The tests compare
    // it whole against the expected list.
    std::vector<std::pair<std::string, std::string>> seen;

    // Passes 7 as the id to CProfile. No test here checks it.
    explicit TestProfile(const ProfileContext& c) : CProfile(7, c) {}
    const char* GetName() const override { return "Test"; }
    int GetType() const override { return 99; }
    int Load(const char* path) override { return Read(path, kSections, 2); }
    int LoadResources(CLoadingListener*) override { return 1; }
    void Release() override {}

    int ReadSection(char* body, int index) override {
        // ReadStatements calls this once per statement. A returned pointer lets reading continue
        // from there. In Quiet, a matched Fail returns nullptr, which fails the section with no
        // text. The reader then logs only the header, ending in a period.
        return ReadStatements(body, [this, index](const char* s) -> const char* {
            std::string v, i;
            const char* next;
            if (index == 1) {
                if ((next = MatchVariable(s, "Fail", v)))
                    return nullptr;
                return FailStatement(s, kUnknownVariable);
            }
            if ((next = MatchVariable(s, "A", v)) || (next = MatchVariable(s, "B", v))) {
                // Takes just the first character of the statement. This works because A and B are
                // one letter each and the spaced cases below still record "A", so s starts at the
                // name.
                seen.emplace_back(std::string(s, 1), v);
                return next;
            }
            if ((next = MatchIndexedVariable(s, "Idx", v, i))) {
                // The index is recorded as the matcher returns it. The "index with blanks" case
                // expects its outer blanks to be gone.
                seen.emplace_back("Idx[" + i + "]", v);
                return next;
            }
            return FailStatement(s, kUnknownVariable);
        });
    }
};

using Seen = std::vector<std::pair<std::string, std::string>>;

// One reader scenario: its text, Load's expected result, the statements ReadSection should see,
// the exact error lines and the number of 'W' lines.
struct ReaderCase {
    const char* what;
    std::string text;
    int result;
    Seen seen;
    std::vector<std::string> errors;  // "%s" stands for the file path
    int warnings = 0;
};

// Replaces only the first "%s". Each expected line has at most one.
std::string Expand(const std::string& pattern, const std::string& path) {
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, path);
    return out;
}

}  // namespace

TEST(ProfileReader, EdgeCasesGiveTheExactReports) {
    // 1100 characters. The "over-long section name" case expects the reported name to be cut to
    // 1023 characters.
    const std::string longName(1100, 'x');
    // A stray ; or } at the top level stops the file with a warning yet succeeds, and a stray ;
    // inside a body ends that body. The first } closes a section, so a nested section's text
    // becomes one unknown statement. A missing ; lets the value run to the }, leaving a trailing
    // blank before the marker. An unknown section fails even after earlier sections were read.
    const std::vector<ReaderCase> cases = {
        {"only comments and blanks", "// nothing\n/* at all */\n  \r\n\t", 1, {}, {}},
        {"spaced section", "General { A = 1; }", 1, {{"A", "1"}}, {}},
        {"upper-case section, no blanks", "GENERAL{A=1;}", 1, {{"A", "1"}}, {}},
        {"two statements on one line", "General { A = 1;B=2; }", 1, {{"A", "1"}, {"B", "2"}}, {}},
        {"statements with blanks after ;",
         "General{A = 1; B = 2 ;}",
         1,
         {{"A", "1"}, {"B", "2"}},
         {}},
        {"repeated section", "General{A=1;} general{A=2;}", 1, {{"A", "1"}, {"A", "2"}}, {}},
        {"value keeps inner blanks, trailing cut",
         "General { A =  one two  ; }",
         1,
         {{"A", "one two"}},
         {}},
        {"index with blanks",
         "General { Idx[ 3rd Person #1 ] = x; }",
         1,
         {{"Idx[3rd Person #1]", "x"}},
         {}},
        {"stray top-level ; ends the file",
         "General{A=1;} ; General{B=2;}",
         1,
         {{"A", "1"}},
         {},
         1},
        {"stray top-level } ends the file", "General{A=1;} } Nonsense{", 1, {{"A", "1"}}, {}, 1},
        {"stray ; inside a body ends the body", "General{A=1; ; B=2;}", 1, {{"A", "1"}}, {}, 1},
        {"two block comments back to back", "/* a *//* b */General{A=1;}", 1, {{"A", "1"}}, {}},
        {"block comment inside a statement", "General{A/*x*/=/*y*/1;}", 1, {{"A", "1"}}, {}},
        {"line comment keeps the line end",
         "General{A=1;// B=2;\nB=3;}",
         1,
         {{"A", "1"}, {"B", "3"}},
         {}},
        {"tab and high bytes inside a comment",
         "// caf\xc3\xa9\tstill comment\nGeneral{A=1;}",
         1,
         {{"A", "1"}},
         {}},
        {"high bytes are blanks",
         "General\xa0{\xa0"
         "A\xff=\xa0"
         "1;}",
         1,
         {{"A", "1"}},
         {}},
        {"NUL acts as a blank",
         std::string("General{A=1;\0B=2;}", 18),
         1,
         {{"A", "1"}, {"B", "2"}},
         {}},
        {"nested braces: the first } closes",
         "General { A = 1; Nested { B = 2; } }",
         0,
         {{"A", "1"}},
         {"READING(%s): Error found at section \"General\":",
          "-> Nested { B = 2; <- UNKNOWN VARIABLE"}},
        {"unknown statement",
         "General { A = 1;\n  Z = 3; B = 4; }",
         0,
         {{"A", "1"}},
         {"READING(%s): Error found at section \"General\":", "-> Z = 3; <- UNKNOWN VARIABLE"}},
        {"statement without ;",
         "General { A = 1 }",
         0,
         {},
         {"READING(%s): Error found at section \"General\":", "-> A = 1  <- UNKNOWN VARIABLE"}},
        {"error text stops at the line end",
         "General { Z = 3\n; }",
         0,
         {},
         {"READING(%s): Error found at section \"General\":", "-> Z = 3 <- UNKNOWN VARIABLE"}},
        {"section failing without a text",
         "Quiet { Fail = 1; }",
         0,
         {},
         {"READING(%s): Error found at section \"Quiet\"."}},
        {"unclosed comment",
         "General { A = 1; } /* open",
         0,
         {},
         {"READING(%s): Syntax error on comments!"}},
        {"half comment marker is not a comment",
         "General { A = 1; } /*/",
         0,
         {},
         {"READING(%s): Syntax error on comments!"}},
        {"unknown section",
         "General{A=1;} Other { A = 1; }",
         0,
         {{"A", "1"}},
         {"READING(%s): Unknown section \"Other\"."}},
        {"missing {",
         "General A = 1; }",
         0,
         {},
         {"READING(%s): Missing \"{\" to open section \"General\"."}},
        {"missing { at the end",
         "General",
         0,
         {},
         {"READING(%s): Missing \"{\" to open section \"General\"."}},
        {"text between name and { is skipped", "General junk { A = 1; }", 1, {{"A", "1"}}, {}},
        {"missing }",
         "General { A = 1;",
         0,
         {},
         {"READING(%s): Missing \"}\" to close section \"General\"."}},
        {"over-long section name",
         longName + " { }",
         0,
         {},
         {"READING(%s): Unknown section \"" + std::string(1023, 'x') + "\"."}},
    };

    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFixture f;
        // The file is written at the same path the profile loads next, and the expected lines take
        // that path through Expand.
        f.Write("Data\\T\\Profile.txt", c.text);
        TestProfile p(f.context);
        const std::string path = "Data\\T\\Profile.txt";
        EXPECT_EQ(p.Load(path.c_str()), c.result);
        EXPECT_EQ(p.seen, c.seen);
        std::vector<std::string> expected;
        for (const std::string& e : c.errors) expected.push_back(Expand(e, path));
        EXPECT_EQ(f.Errors(), expected);
        EXPECT_EQ(static_cast<int>(f.Lines('W').size()), c.warnings);
        // The path and folder are checked in every case, including failing ones. The folder is
        // everything up to and including the last backslash.
        EXPECT_EQ(p.GetFilePath(), path);
        EXPECT_EQ(p.GetFolder(), "Data\\T\\");
    }
}

TEST(ProfileReader, FileProblemsAreReported) {
    ProfileFixture f;
    // An empty file is reported differently from a missing one.
    f.Write("Data\\Empty\\Profile.txt", "");
    TestProfile missing(f.context), empty(f.context);
    EXPECT_EQ(missing.Load("Data\\None\\Profile.txt"), 0);
    EXPECT_EQ(empty.Load("Data\\Empty\\Profile.txt"), 0);
    EXPECT_EQ(f.Errors(),
              (std::vector<std::string>{"READING(Data\\None\\Profile.txt): Profile not found!",
                                        "READING(Data\\Empty\\Profile.txt): Profile is empty!"}));

    ProfileContext noDisk;  // no disk, no log: fails quietly
    TestProfile alone(noDisk);
    // The path has no backslash, so the folder is empty here.
    EXPECT_EQ(alone.Load("Profile.txt"), 0);
    EXPECT_EQ(alone.GetFolder(), "");
}

TEST(ProfileReader, ReadFromMemoryMatchesTheFileReader) {
    ProfileFixture f;
    TestProfile p(f.context);
    // The explicit length keeps the embedded NUL, which here is 18 bytes. ReadFromMemory takes a
    // size rather than stopping at the NUL, and the NUL reads as a blank, as in the file case.
    const std::string text("General{A=1;\0B=2;}", 18);
    EXPECT_EQ(
        p.ReadFromMemory("Mem\\Profile.txt", text.data(), text.size(), TestProfile::kSections, 2),
        1);
    EXPECT_EQ(p.seen, (Seen{{"A", "1"}, {"B", "2"}}));
    // The folder comes from the name given to ReadFromMemory, in the same way as for a file path.
    EXPECT_EQ(p.GetFolder(), "Mem\\");
}
