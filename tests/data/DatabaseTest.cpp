// The profile database on a temporary game tree: ids, filter files, failures,
// lookups, the walk and cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/DataTestKit.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "data/LoadingListener.h"

namespace {

// Only a General section with a Name, which is enough for a level profile to load without errors;
// Names() below shows this name after the id.
std::string Level(const std::string& name) {
    return "General { Name = " + name + "; }\n";
}

// Four levels (one directly in the levels folder, one two folders down) and
// the globals.
void WriteTree(ProfileFixture& f) {
    f.Write("Data\\World\\Levels\\Alpha\\Profile.txt", Level("Alpha"));
    f.Write("Data\\World\\Levels\\Beta\\Profile.txt", Level("Beta"));
    f.Write("Data\\World\\Levels\\Gamma\\Sub\\ProfileMain.txt", Level("Gamma"));
    f.Write("Data\\World\\Levels\\Profile.txt", Level("Top"));
    // This file is never loaded, since the walk lists only four levels, so it shows that other
    // text files in a level folder are passed over.
    f.Write("Data\\World\\Levels\\Alpha\\Notes.txt", "not a profile");
    // Globals live in their own folder and load as one profile of their own kind, which takes the
    // id after the four levels.
    f.Write("Data\\Globals\\Profile.txt", "AnimalVision { SightHz = 4; }");
}

// The single root searched for level profiles; LoadProfiles looks in its sub-folders and also
// takes the files directly inside it.
std::vector<std::string> LevelFolders() {
    return {"Data\\World\\Levels"};
}

// Walks with GetFirst/GetNext and prints "id:name", so a single vector comparison checks the load
// order and the id numbering together.
std::vector<std::string> Names(CDatabase& db) {
    std::vector<std::string> names;
    for (CProfile* p = db.GetFirst(); p; p = db.GetNext())
        names.push_back(std::to_string(p->GetId()) + ":" + p->GetName());
    return names;
}

// Records every listener call as a string; IsCancelled lets a test stop the load after a chosen
// number of progress calls.
struct Progress : CLoadingListener {
    std::vector<std::string> calls;
    int cancelAfterProgress = -1;  // cancel once this many progress calls were seen
    int progressCalls = 0;
    void OnLoadBegin() override { calls.push_back("begin"); }
    void OnLoadProgress(int kind, float fraction) override {
        ++progressCalls;
        // The fraction is cut to four characters: kind 3 with 0.5f gives "3:0.500000", which
        // becomes "3:0.50".
        calls.push_back(std::to_string(kind) + ":" + std::to_string(fraction).substr(0, 4));
    }
    void OnLoadEnd(int ok) override { calls.push_back("end" + std::to_string(ok)); }
    int IsCancelled() override {
        // With -1 this never cancels; with 2 it stays true from the second progress call onwards,
        // so every later check sees a cancel.
        return cancelAfterProgress >= 0 && progressCalls >= cancelAfterProgress;
    }
};

}  // namespace

TEST(Database, IdsRunWithoutGapsAcrossKinds) {
    ProfileFixture f;
    WriteTree(f);
    CDatabase db(f.context);
    Progress progress;
    // LoadAll returns 1 when every kind loaded; the first argument may be null.
    ASSERT_EQ(db.LoadAll(nullptr, &progress), 1);
    EXPECT_TRUE(f.Errors().empty());
    EXPECT_EQ(Names(db),
              (std::vector<std::string>{"0:Alpha", "1:Beta", "2:Gamma", "3:Top", "4:Globals"}));
    EXPECT_EQ(db.Count(kProfileLevels), 4);
    EXPECT_EQ(db.Count(kProfileGlobals), 1);
    EXPECT_EQ(db.Count(kProfileHunters), 0);
    EXPECT_STREQ(db.GetFirstOfKind(kProfileLevels)->GetName(), "Alpha");
    EXPECT_EQ(db.GetFirstOfKind(kProfileGlobals)->GetId(), 4);
    EXPECT_EQ(db.GetFirstOfKind(kProfileAnimals), nullptr);
    EXPECT_EQ(db.GetFirstOfKind(5), nullptr);
    EXPECT_EQ(db.GetFirstOfKind(-1), nullptr);
    // The id the next loaded profile would get, one past the last used, here 5.
    EXPECT_EQ(db.GetNextId(), 5);
    // Begin, then per kind 0.0 ... 1.0, then end.
    EXPECT_EQ(progress.calls.front(), "begin");
    EXPECT_EQ(progress.calls.back(), "end1");
    // "begin" is call 0 and each of the three kinds before the levels adds 0.0 and 1.0 (calls 1 to
    // 6), so the levels start at call 7: 0.00, one step of 1/4 per file for the four files, then a
    // closing 1.00.
    const std::vector<std::string> levels(progress.calls.begin() + 7, progress.calls.begin() + 13);
    EXPECT_EQ(levels, (std::vector<std::string>{"3:0.00", "3:0.25", "3:0.50", "3:0.75", "3:1.00",
                                                "3:1.00"}));
    // The debug log gives each loaded profile its full path, including one found two folders down.
    const auto debug = f.Lines('D');
    EXPECT_NE(
        std::find(debug.begin(), debug.end(),
                  "*** Profile \"Data\\World\\Levels\\Gamma\\Sub\\ProfileMain.txt\" loaded..."),
        debug.end());
}

TEST(Database, FilterFilesChooseTheSubFolders) {
    struct Case {
        const char* what;
        const char* filter;  // null: no filter file
        std::vector<std::string> names;
        int warnings;
    };
    // A missing filter file loads every sub-folder and warns once. An empty one keeps only the
    // folder's own files. Listed names match without regard to case, after spaces, "\r" and
    // comments are dropped. A listed path may also point below a sub-folder.
    const std::vector<Case> cases = {
        {"missing filter file: everything", nullptr, {"0:Alpha", "1:Beta", "2:Gamma", "3:Top"}, 1},
        {"empty filter file: the folder's own files", "", {"0:Top"}, 0},
        {"listed folders and the folder's own files",
         "// shipped levels\nAlpha\r\n  gamma  \n",
         {"0:Alpha", "1:Gamma", "2:Top"},
         0},
        {"comments and blank lines",
         "/* Beta is\n not shipped */\n\nalpha // first\n",
         {"0:Alpha", "1:Top"},
         0},
        {"a listed path below a sub-folder", "Gamma\\Sub\n", {"0:Gamma", "1:Top"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileFixture f;
        WriteTree(f);
        if (c.filter)
            f.Write("Data\\World\\Levels\\QRWONE.txt", c.filter);
        CDatabase db(f.context);
        // LoadProfiles returns how many profiles it loaded, so each case expects the length of its
        // name list.
        EXPECT_EQ(db.LoadProfiles(kProfileLevels, LevelFolders(), "QRWONE", nullptr),
                  static_cast<int>(c.names.size()));
        EXPECT_EQ(Names(db), c.names);
        EXPECT_TRUE(f.Errors().empty());
        const auto warnings = f.Lines('W');
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings);
        // Only the missing-file case warns, and its warning names the file it tried to read.
        if (c.warnings) {
            EXPECT_EQ(warnings[0],
                      "*** Could not read filter filename \"Data\\World\\Levels\\QRWONE.txt\"!!!");
        }
    }
}

TEST(Database, FilterFileWithAnOpenCommentStopsTheLoad) {
    ProfileFixture f;
    WriteTree(f);
    f.Write("Data\\World\\Levels\\QRWONE.txt", "Alpha /* open");
    CDatabase db(f.context);
    // The filter is read before any profile, so the broken comment gives -1 and even the folder's
    // own file is left unloaded.
    EXPECT_EQ(db.LoadProfiles(kProfileLevels, LevelFolders(), "QRWONE", nullptr), -1);
    EXPECT_EQ(f.Errors(), std::vector<std::string>{"*** Error while parsing comments in "
                                                   "\"Data\\World\\Levels\\QRWONE.txt\"!!!"});
    EXPECT_EQ(db.Size(), 0u);
}

TEST(Database, OneBadProfileStopsLoading) {
    ProfileFixture f;
    WriteTree(f);
    f.Write("Data\\World\\Levels\\Beta\\Profile.txt", "General { Name = Beta; Height = 3; }");
    CDatabase db(f.context);
    Progress progress;
    // LoadAll reports failure as 0. Alpha was read before Beta failed and stays in the database,
    // but loading stops, so the globals are never read.
    EXPECT_EQ(db.LoadAll("", &progress), 0);
    EXPECT_EQ(f.Errors(),
              (std::vector<std::string>{
                  "READING(Data\\World\\Levels\\Beta\\Profile.txt): Error found at section "
                  "\"General\":",
                  "-> Height = 3; <- UNKNOWN VARIABLE"}));
    EXPECT_EQ(Names(db), std::vector<std::string>{"0:Alpha"});
    EXPECT_EQ(db.GetFirstOfKind(kProfileGlobals), nullptr);  // never reached
    EXPECT_EQ(progress.calls.back(), "end0");
    // LoadProfiles reports failure as -1; Beta is still bad, so loading the levels alone fails
    // again.
    EXPECT_EQ(db.LoadProfiles(kProfileLevels, LevelFolders(), nullptr, nullptr), -1);
}

TEST(Database, AKindWithoutAClassStopsAtItsFirstFile) {
    ProfileFixture f;
    f.Write("Data\\Hunters\\Profile.txt", "General { }");
    CDatabase db(f.context);
    // kProfileKindCount is one past the last kind, so no profile class exists for it; the error
    // shows the kind as "?" and the load fails at the first file.
    EXPECT_EQ(db.LoadProfiles(kProfileKindCount, {"Data\\Hunters"}, nullptr, nullptr), -1);
    EXPECT_EQ(f.Errors(),
              std::vector<std::string>{"*** Could not create a profile of kind \"?\" for "
                                       "\"Data\\Hunters\\Profile.txt\"!!!"});
    // A folder that does not exist loads nothing and returns 0, not -1. Neither call used an id,
    // so GetNextId stays 0.
    EXPECT_EQ(db.LoadProfiles(kProfileAnimals, {"Data\\Animals"}, nullptr, nullptr), 0);
    EXPECT_EQ(db.GetNextId(), 0);
}

TEST(Database, Lookups) {
    ProfileFixture f;
    WriteTree(f);
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll(nullptr, nullptr), 1);
    // Find matches the name without regard to case, but only within the given kind.
    CProfile* beta = db.Find(kProfileLevels, "BETA");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetId(), 1);
    EXPECT_EQ(db.Find(kProfileGlobals, "Beta"), nullptr);
    EXPECT_EQ(db.Find(kProfileLevels, "Globals"), nullptr);
    EXPECT_EQ(db.Find(kProfileGlobals, "globals"), db.GetFirstOfKind(kProfileGlobals));
    EXPECT_EQ(db.Find(kProfileLevels, nullptr), nullptr);
    // FindByName compares the whole profile path without regard to case; a folder path alone does
    // not match, and null gives null.
    EXPECT_EQ(db.FindByName("data\\world\\LEVELS\\beta\\profile.TXT"), beta);
    EXPECT_EQ(db.FindByName("Data\\World\\Levels\\Beta"), nullptr);
    EXPECT_EQ(db.FindByName(nullptr), nullptr);
    // The globals kind creates a CGlobalsResource object.
    EXPECT_NE(dynamic_cast<CGlobalsResource*>(db.GetFirstOfKind(kProfileGlobals)), nullptr);
}

TEST(Database, TheWalkAndItsEnd) {
    ProfileFixture f;
    WriteTree(f);
    CDatabase db(f.context);
    // GetNext before any GetFirst has nothing to continue and returns null.
    EXPECT_EQ(db.GetNext(), nullptr);  // no walk yet
    ASSERT_EQ(db.LoadAll(nullptr, nullptr), 1);
    CProfile* first = db.GetFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 0);
    // GetFirst starts a walk. The flag drops to 0 once GetNext has run past the last profile, and
    // later GetNext calls keep returning null.
    EXPECT_EQ(db.IsEnumerating(), 1);
    int seen = 1;
    while (db.GetNext()) ++seen;
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(db.IsEnumerating(), 0);
    EXPECT_EQ(db.GetNext(), nullptr);
    EXPECT_EQ(db.GetNext(), nullptr);
    // A walk stopped early.
    db.GetFirst();
    db.GetNext();
    // EndEnumeration stops a walk early; after it GetNext returns null until GetFirst restarts
    // from id 0.
    db.EndEnumeration();
    EXPECT_EQ(db.IsEnumerating(), 0);
    EXPECT_EQ(db.GetNext(), nullptr);
    EXPECT_EQ(db.GetFirst(), first);  // a new walk starts from the beginning
}

TEST(Database, ClearReleasesAndOptionallyKeeps) {
    ProfileFixture f;
    WriteTree(f);
    CDatabase db(f.context);
    ASSERT_EQ(db.LoadAll(nullptr, nullptr), 1);
    // Clear(1) keeps all five profiles, so Find still reaches them, but resets each kind's first
    // entry, so GetFirstOfKind returns null.
    db.Clear(1);
    EXPECT_EQ(db.Size(), 5u);
    EXPECT_EQ(db.GetFirstOfKind(kProfileLevels), nullptr);
    EXPECT_NE(db.Find(kProfileLevels, "Alpha"), nullptr);
    // Clear(0) removes every profile, so a walk finds nothing.
    db.Clear(0);
    EXPECT_EQ(db.Size(), 0u);
    EXPECT_EQ(db.GetFirst(), nullptr);
}

TEST(Database, CancellationStopsLoading) {
    {
        // Cancelled in the middle of a kind: the load fails there.
        ProfileFixture f;
        WriteTree(f);
        CDatabase db(f.context);
        Progress progress;
        // The first call is 0.0 and the second is Alpha's step. The cancel is seen after Alpha
        // loaded, so LoadProfiles returns -1 with one profile kept.
        progress.cancelAfterProgress = 2;  // 0.0, then the first file
        EXPECT_EQ(db.LoadProfiles(kProfileLevels, LevelFolders(), nullptr, &progress), -1);
        EXPECT_EQ(db.Size(), 1u);
    }
    {
        // Cancelled during the levels: the globals are never read.
        ProfileFixture f;
        WriteTree(f);
        CDatabase db(f.context);
        Progress progress;
        // Three empty kinds give 6 calls; the levels' 0.0, Alpha and Beta bring the total to 9.
        // The load ends as failed with no globals.
        progress.cancelAfterProgress = 9;  // 2 per empty kind, levels 0.0, 1st and 2nd file
        EXPECT_EQ(db.LoadAll(nullptr, &progress), 0);
        EXPECT_EQ(progress.calls.back(), "end0");
        EXPECT_EQ(db.Count(kProfileGlobals), 0);
    }
    {
        // Cancelled between kinds: the next kind is not loaded.
        ProfileFixture f;
        WriteTree(f);
        CDatabase db(f.context);
        // Turns the cancel on when the animals kind reports 1.0, so the check before the levels
        // already sees it and no level is loaded.
        struct CancelAfterAnimals : Progress {
            void OnLoadProgress(int kind, float fraction) override {
                Progress::OnLoadProgress(kind, fraction);
                if (kind == kProfileAnimals && fraction == 1.0f)
                    cancelAfterProgress = 0;
            }
        } progress;
        EXPECT_EQ(db.LoadAll(nullptr, &progress), 0);
        EXPECT_EQ(db.Size(), 0u);  // stopped after the animals, before the levels
        EXPECT_EQ(progress.calls.back(), "end0");
    }
}
