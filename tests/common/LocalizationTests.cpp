/*
 * Tests the language table and its uses. LoadLanguage reads the .txt files directly inside one
 * language folder and answers how many it read. Localize formats a bracketed key with printf-style
 * arguments, turns blanks into underscores and looks the result up without regard to case. When no
 * text exists it answers the formatted key itself and logs an error. The fixture's NewLines
 * answers the log lines written since its previous call, so a bare call clears them and a later
 * check sees only what came after. Other cases cover screen-script paths built from the language
 * name, the sample language files in the source tree, the loading listener's text and per-kind
 * fractions, and FormatWithOneText.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "common/Localization.h"
#include "shell/GameLoadingListener.h"
#include "support/ShellFixture.h"
#include "support/TempBase.h"

namespace {

// The bracketed keys of a language file, lower-cased.
std::set<std::string> KeysOf(const std::string& text) {
    // A set, so a key repeated in one file counts once, and comparing two files' sets ignores both
    // order and translated text.
    std::set<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Leading blanks and tabs are skipped; a blank line, or one whose first visible character
        // is not '[', holds no key.
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '[')
            continue;
        // A line with '[' but no closing ']' is ignored rather than taken to its end.
        const size_t end = line.find(']', start);
        if (end == std::string::npos)
            continue;
        // The key keeps both brackets, so "  [Plain] Text" yields "[plain]" after the lower-casing
        // below.
        std::string key = line.substr(start, end - start + 1);
        // The cast to unsigned char keeps std::tolower defined for bytes above 127, which a plain
        // char would pass as negative values.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        keys.insert(key);
    }
    return keys;
}

class LocalizationTest : public ShellTest {
protected:
    void WriteLanguage(const std::string& language, const std::string& file,
                       const std::string& text) {
        // Writes into the test base under Game/Data/Languages/<language>/, the folder LoadLanguage
        // reads for that language.
        m_base.WriteFile("Game/Data/Languages/" + language + "/" + file, text);
    }
};

TEST_F(LocalizationTest, FormatsNormalisesAndLooksUp) {
    WriteLanguage("English", "a.txt",
                  "[Listwell_Error_4] Error four\n"
                  "[Settings_Desc_Video_HRes] Screen width\n"
                  "[plain] Plain text %s\n");
    // One .txt file in the folder, so the answer is 1.
    EXPECT_EQ(LoadLanguage("English"), 1);
    // The key is formatted first, to "[Listwell_Error_4]", and only then looked up.
    EXPECT_STREQ(Localize("[Listwell_Error_%d]", 4), "Error four");
    // Blanks from the arguments become underscores too.
    EXPECT_STREQ(Localize("[Settings_Desc_%s]", "Video HRes"), "Screen width");
    // Spaces in the pattern itself are normalised too, and the lookup ignores case, so this finds
    // the same text as the "Video HRes" call above.
    EXPECT_STREQ(Localize("[settings desc video hres]"), "Screen width");
    // A found text is answered as stored: its own "%s" is not formatted.
    EXPECT_STREQ(Localize("[plain]"), "Plain text %s");
    // Every lookup above was found, so no miss was logged.
    EXPECT_EQ(NewLines(), Lines{});
}

TEST_F(LocalizationTest, MissingKeyAnswersItselfAndLogs) {
    EXPECT_EQ(LoadLanguage("English"), 0);  // no folder: every key answers itself
    // The answer is the normalised key, with the blank of "Vote passed" turned into an underscore.
    EXPECT_STREQ(Localize("[Vote passed %d]", 3), "[Vote_passed_3]");
    // The '%' arriving in an argument is copied once into the key and not read again as a format.
    EXPECT_STREQ(Localize("[%s]", "100% sure"), "[100%_sure]");
    EXPECT_EQ(NewLines(), (Lines{"@E@Missing localized string [Vote_passed_3]",
                                 "@E@Missing localized string [100%_sure]"}));

    // A long argument is cut to the key buffer, never past it.
    const std::string longArg(1000, 'k');
    const std::string answer = Localize("[x_%s]", longArg.c_str());
    // However long the argument, the answer stops at 259 characters.
    EXPECT_EQ(answer.size(), 259u);
    EXPECT_EQ(answer.substr(0, 3), "[x_");
}

TEST_F(LocalizationTest, LaterFilesReplaceEarlierKeysAndOnlyTxtIsRead) {
    WriteLanguage("English", "a.txt", "[k] first\n[only_a] A\n");
    WriteLanguage("English", "b.txt", "[K] second\n");
    WriteLanguage("English", "c.dat", "[other] not read\n");
    WriteLanguage("English", "sub/d.txt", "[deep] not read\n");
    // Only a.txt and b.txt count: c.dat lacks the .txt ending and sub/d.txt sits in a subfolder,
    // which is not searched.
    EXPECT_EQ(LoadLanguage("English"), 2);
    // "[K]" folds to the same key as "[k]"; b.txt, read after a.txt, replaces its text while
    // a.txt's other keys stay.
    EXPECT_STREQ(Localize("[k]"), "second");
    EXPECT_STREQ(Localize("[only_a]"), "A");
    // Keys from files that were not read answer themselves.
    EXPECT_STREQ(Localize("[other]"), "[other]");
    EXPECT_STREQ(Localize("[deep]"), "[deep]");
}

TEST_F(LocalizationTest, ScreenScriptPaths) {
    // The path uses backslashes and the current language name, English unless SetLanguageName has
    // changed it.
    EXPECT_STREQ(GetScreenScriptPath("QR_main.sss"),
                 "data\\interface\\screens\\English\\QR_main.sss");
    // Without a file name the answer is the language folder, with no trailing separator.
    EXPECT_STREQ(GetScreenScriptPath(nullptr), "data\\interface\\screens\\English");
    SetLanguageName("Portuguese");
    EXPECT_STREQ(GetScreenScriptPath("QR_InGame.sss"),
                 "data\\interface\\screens\\Portuguese\\QR_InGame.sss");
    const std::string longName(400, 'n');
    // A name longer than the path buffer is cut, so the answer stops at 259 characters.
    EXPECT_EQ(std::string(GetScreenScriptPath(longName.c_str())).size(), 259u);
}

TEST_F(LocalizationTest, SampleLanguagesCarryTheShellKeys) {
    // The real sample files are read from the source tree, not from the test base.
    const std::string english = ReadSourceFile("Game/Data/Languages/English/Shell.txt");
    const std::string portuguese = ReadSourceFile("Game/Data/Languages/Portuguese/Shell.txt");
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(portuguese.empty());
    // Both languages must define the same keys, so a key added to one file alone fails here.
    EXPECT_EQ(KeysOf(english), KeysOf(portuguese));

    for (const char* language : {"English", "Portuguese"}) {
        // The first letter picks which sample text this pass writes.
        WriteLanguage(language, "Shell.txt", language[0] == 'E' ? english : portuguese);
        ReleaseLanguage();
        ASSERT_EQ(LoadLanguage(language), 1) << language;
        // Drops the log lines from loading so the check after the lookups sees only misses.
        NewLines();
        for (const char* key : {"[opening_server]", "[connecting_to_server]", "[starting_game]",
                                "[saving_recording]", "[starting_playback]", "[interface_loading]",
                                "[Listwell_Error_0]", "[Listwell_Error_1]", "[Listwell_Error_2]"})
            EXPECT_STRNE(Localize("%s", key), key) << language;
        // These lookups ignore their answers: a missing key shows only as an error line, checked
        // after the loops; they cover the three apply steps, every setting and the five loading
        // kinds.
        for (int step = 0; step < 3; ++step)
            Localize("[settings_desc_%s]", CGameSettings::GetApplyStepName(step));
        for (int i = 0; i < SettingsCount; ++i)
            Localize("[settings_desc_%s]", GetSettingInfo(i)->name);
        for (int kind = 0; kind < 5; ++kind)
            Localize("[resource_desc_%s]", GetLoadingKindName(kind));
        EXPECT_EQ(NewLines(), Lines{}) << language << ": a key is missing";
        // The loading text has exactly one "%s" for the resource description.
        const std::string loading = Localize("[interface_loading]");
        // When the first and last "%s" are at the same place there is at most one; the next check
        // makes it exactly one.
        EXPECT_EQ(loading.find("%s"), loading.rfind("%s")) << language;
        EXPECT_NE(loading.find("%s"), std::string::npos) << language;
    }
}

// The blind, the tripod chair and the tree stand share the concealment actions'
// texts (the HUD shows the item's own icon beside them): in each sample language
// the texts fit all three and name none of them, so the chair and the tree stand
// do not offer to get into a blind.
TEST_F(LocalizationTest, TheConcealmentActionsNameNoOneConcealment) {
    const struct {
        const char* language;
        // Lower-case stems matched as substrings, so a stem also catches longer words that contain
        // it.
        std::vector<const char*> names;  // words naming one kind of concealment
    } table[] = {{"English", {"blind", "chair", "tripod", "tree"}},
                 {"Portuguese", {"abrigo", "cadeira", "trip", "rvore"}}};
    for (const auto& row : table) {
        const std::string path =
            std::string("Game/Data/Languages/") + row.language + "/Screens.txt";
        // Each language's sample Screens.txt is copied into the test base, so the check reads the
        // shipped text.
        WriteLanguage(row.language, "Screens.txt", ReadSourceFile(path));
        ReleaseLanguage();
        ASSERT_EQ(LoadLanguage(row.language), 1) << row.language;
        for (const char* action : {"Enter_Concealment", "Leave_Concealment"}) {
            std::string text = Localize("[action_desc_%s]", action);
            // A '[' in the answer means the key was missing and came back as itself.
            EXPECT_EQ(text.find('['), std::string::npos) << row.language << " " << action;
            // Lower-cased so that a capitalised word in the text still matches its lower-case
            // stem.
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* name : row.names)
                EXPECT_EQ(text.find(name), std::string::npos) << row.language << ": " << text;
        }
    }
}

TEST_F(LocalizationTest, LoadingListenerTextAndFractions) {
    WriteLanguage("English", "a.txt",
                  "[interface_loading] Loading %s (100%%) %d %n\n"
                  "[resource_desc_Animals] animals\n");
    ASSERT_EQ(LoadLanguage("English"), 1);
    CGameLoadingListener listener;
    // Cancelling before OnLoadBegin: the check after it shows that beginning a load clears the
    // cancellation.
    listener.Cancel();
    listener.OnLoadBegin();
    EXPECT_EQ(listener.IsCancelled(), 0);
    // Kind 2 uses "[resource_desc_Animals]", whose text fills the loading pattern's "%s".
    listener.OnLoadProgress(2, 0.25f);
    // The language text is a pattern, not a format: only its "%s" is filled.
    EXPECT_EQ(listener.GetText(), "Loading animals (100%) %d %n");
    EXPECT_FLOAT_EQ(listener.GetFraction(2), 0.25f);
    // Kinds run from 0 to 4; 7 and -1 change neither the text nor any fraction.
    listener.OnLoadProgress(7, 1.0f);  // no such kind: ignored
    listener.OnLoadProgress(-1, 1.0f);
    EXPECT_EQ(listener.GetText(), "Loading animals (100%) %d %n");
    // The fraction 2.0 is held to 1.0, as the next check shows; kind 0's description key is
    // missing, so the key is shown and logged.
    listener.OnLoadProgress(0, 2.0f);  // no text for hunters: the key shows
    EXPECT_EQ(listener.GetText(), "Loading [resource_desc_Hunters] (100%) %d %n");
    EXPECT_FLOAT_EQ(listener.GetFraction(0), 1.0f);

    // A level's terrain progress arrives as kind 3 while a listener is kept.
    ForwardLevelLoadProgress(0.5f);
    EXPECT_FLOAT_EQ(listener.GetFraction(3), 0.0f);
    SetLevelLoadListener(&listener);
    ForwardLevelLoadProgress(0.5f);
    // The listener is unset before it leaves scope, so later forwarding cannot reach it.
    SetLevelLoadListener(nullptr);
    EXPECT_FLOAT_EQ(listener.GetFraction(3), 0.5f);

    // OnLoadEnd(1) logs completion; OnLoadBegin logs the wait line and resets every fraction, as
    // kind 2 back at 0 shows.
    listener.OnLoadEnd(1);
    listener.OnLoadBegin();
    EXPECT_FLOAT_EQ(listener.GetFraction(2), 0.0f);
    listener.OnLoadEnd(0);
    // The "Levels" miss comes from the forwarded kind 3 progress, and OnLoadEnd(0) logs the error
    // line instead of completion.
    EXPECT_EQ(
        NewLines(),
        (Lines{"@D@Loading, please wait...", "@E@Missing localized string [resource_desc_Hunters]",
               "@E@Missing localized string [resource_desc_Levels]", "@D@Loading completed.",
               "@D@Loading, please wait...", "@E@Error while loading!"}));
}

TEST(FormatWithOneText, FillsOnlyTheFirstText) {
    char out[32];
    // Only the first "%s" takes the text; the second "%s" and the "%d" stay verbatim, and "%%"
    // collapses to "%".
    FormatWithOneText("a %s b %s %d %%", "X", out, sizeof out);
    EXPECT_STREQ(out, "a X b %s %d %");
    // The output size counts the terminator, so a size of 8 keeps 7 characters.
    FormatWithOneText("%s", "0123456789012345678901234567890123456789", out, 8);
    EXPECT_STREQ(out, "0123456");
    // A null format writes an empty string rather than leaving the buffer as it was.
    FormatWithOneText(nullptr, "x", out, sizeof out);
    EXPECT_STREQ(out, "");
    // A lone '%' at the end is copied as is, and with no "%s" in the format the null text is never
    // used.
    FormatWithOneText("trailing %", nullptr, out, sizeof out);
    EXPECT_STREQ(out, "trailing %");
}

}  // namespace
