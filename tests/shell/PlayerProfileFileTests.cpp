#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "common/Scrambler.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "shell/PlayerProfileFile.h"
#include "support/LogLines.h"
#include "support/TempBase.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A temporary base folder, a disk rooted at it and an in-memory game log.
class ProfileFolder : public ::testing::Test {
protected:
    ProfileFolder() {
        m_log.SetOutputMode(CLog::kOutNormal | CLog::kOutDebug | CLog::kOutWarning |
                            CLog::kOutError);
        m_services.log = &m_log;
        m_services.disk = &disk;
        SetEngineServices(&m_services);
    }
    ~ProfileFolder() override { SetEngineServices(nullptr); }

    std::vector<std::string> LogLines() { return log_lines::Tagged(m_log); }
    bool Logged(const std::string& line) {
        for (const auto& l : LogLines())
            if (l == line)
                return true;
        return false;
    }

    // The stored form of a profile's bytes: scrambled with the seed of their length.
    static std::string Stored(Bytes plain) {
        GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(plain.size())), plain.data(),
                                plain.size());
        return std::string(plain.begin(), plain.end());
    }
    static Bytes Plain(const std::string& stored) {
        Bytes b(stored.begin(), stored.end());
        GetScrambler().Scramble(MakeProfileSeed(static_cast<uint32_t>(b.size())), b.data(),
                                b.size());
        return b;
    }
    static Bytes Written(CPlayerProfile p) {
        Bytes b(kProfileWorkBufferSize);
        b.resize(static_cast<size_t>(p.Write(b.data(), kProfileWorkBufferSize)));
        return b;
    }
    static CPlayerProfile Named(const char* name) {
        CPlayerProfile p;
        p.playerName = name;
        return p;
    }

    TempBase base;
    CDisk disk{""};

private:
    CLog m_log;
    CServices m_services;
};

TEST_F(ProfileFolder, SaveAndLoadThroughTheRealFile) {
    std::vector<CPlayerProfile> list = {Named("Bob")};
    list[0].hunter.trophies.push_back(TrophyRecord());
    list[0].SetSelected(true);
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(list[0].filePath, "Profiles\\Bob.pro");
    ASSERT_TRUE(base.Exists("Profiles/Bob.pro"));

    // The file is the record's bytes, scrambled with the seed of its length.
    const std::string stored = base.ReadFile("Profiles/Bob.pro");
    EXPECT_EQ(Plain(stored), Written(list[0]));
    EXPECT_NE(static_cast<uint8_t>(stored[0]), 6);

    std::vector<CPlayerProfile> loaded;
    EXPECT_EQ(LoadPlayerProfiles("Profiles", loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].filePath, "Profiles\\Bob.pro");
    EXPECT_EQ(loaded[0], list[0]);
    EXPECT_TRUE(Logged("@D@>>> Profile \"Bob.pro\" read: Ok."));
    EXPECT_FALSE(base.Exists("Profiles/Bob.pro.tmp"));
}

// The seed keys every saved profile file, so its values are fixed (worked out once
// from the scrambler's seed formula and the profile constant).
TEST_F(ProfileFolder, TheSeedBuiltFromTheLengthHasFixedValues) {
    EXPECT_EQ(MakeProfileSeed(0), 0x43248F67u);
    EXPECT_EQ(MakeProfileSeed(100), 0x7098F64Bu);
    // The one length the formula turns into 0 gets the stand-in seed.
    EXPECT_EQ(MakeProfileSeed(1878185837u), 0x1F3D5B79u);
    for (uint32_t n = 0; n < 100000; ++n) ASSERT_NE(MakeProfileSeed(n), 0u);
}

TEST_F(ProfileFolder, DuplicateNamesGetANumberAndResavingKeepsNames) {
    std::vector<CPlayerProfile> list = {Named("Hunter"), Named("hunter"), Named("Hunter")};
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(list[0].filePath, "Profiles\\Hunter.pro");
    EXPECT_EQ(list[1].filePath, "Profiles\\hunter(1).pro");
    EXPECT_EQ(list[2].filePath, "Profiles\\Hunter(2).pro");
    // Saving again replaces each profile's own file instead of numbering anew.
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(list[0].filePath, "Profiles\\Hunter.pro");
    EXPECT_EQ(list[1].filePath, "Profiles\\hunter(1).pro");
    EXPECT_EQ(list[2].filePath, "Profiles\\Hunter(2).pro");
    EXPECT_FALSE(base.Exists("Profiles/Hunter(3).pro"));
    std::vector<CPlayerProfile> loaded;
    EXPECT_EQ(LoadPlayerProfiles("Profiles", loaded), 3);
}

// A number freed during a save is the first one free for the profiles after it:
// each takes the first "(n)" no file has, or its own file when that comes first.
TEST_F(ProfileFolder, ANumberFreedInASaveIsTakenByTheNextProfileOfThatName) {
    std::vector<CPlayerProfile> list = {Named("Hunter"), Named("Hunter"), Named("Hunter"),
                                        Named("Hunter"), Named("HUNTER")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(list[4].filePath, "Profiles\\HUNTER(4).pro");
    list[1].playerName = "Other";
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    const char* const wanted[] = {"Profiles\\Hunter.pro", "Profiles\\Other.pro",
                                  "Profiles\\Hunter(1).pro", "Profiles\\Hunter(2).pro",
                                  "Profiles\\HUNTER(3).pro"};
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].filePath, wanted[i]) << i;
    EXPECT_FALSE(base.Exists("Profiles/HUNTER(4).pro"));
    // A file alike but for case is replaced, not doubled.
    EXPECT_FALSE(base.Exists("Profiles/Hunter(3).pro"));
    std::vector<CPlayerProfile> loaded;
    EXPECT_EQ(LoadPlayerProfiles("Profiles", loaded), 5);
    list.push_back(Named("hunter"));
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(list[5].filePath, "Profiles\\hunter(4).pro");
}

TEST_F(ProfileFolder, RenamedProfileReplacesItsOldFile) {
    std::vector<CPlayerProfile> list = {Named("Bob")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    list[0].playerName = "Rob";
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_FALSE(base.Exists("Profiles/Bob.pro"));
    EXPECT_TRUE(base.Exists("Profiles/Rob.pro"));
    EXPECT_EQ(list[0].filePath, "Profiles\\Rob.pro");
    // A name needing sanitizing is saved under its safe form.
    list[0].playerName = "  a/b.c  ";
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_TRUE(base.Exists("Profiles/a_b_c.pro"));
    EXPECT_FALSE(base.Exists("Profiles/Rob.pro"));
}

TEST_F(ProfileFolder, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
    std::vector<CPlayerProfile> list = {Named("Bob")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    const std::string before = base.ReadFile("Profiles/Bob.pro");
    const std::string folder = base.HostPath("Profiles");
    ASSERT_EQ(chmod(base.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The superuser writes into read-only folders: save as an ordinary user.
    const bool root = geteuid() == 0;
    if (root && seteuid(65534) != 0) {
        chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "cannot act as an ordinary user here";
    }
    list[0].playerName = "Rob";
    const int renamed = SavePlayerProfiles("Profiles", list);
    list[0].playerName = "Bob";
    const int same = SavePlayerProfiles("Profiles", list);
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(folder.c_str(), 0755);

    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(same, 0);
    EXPECT_EQ(base.ReadFile("Profiles/Bob.pro"), before);
    EXPECT_FALSE(base.Exists("Profiles/Rob.pro"));
    EXPECT_EQ(list[0].filePath, "Profiles\\Bob.pro");
}

TEST_F(ProfileFolder, AWriteThatFailsHalfwayKeepsTheOldFile) {
    std::vector<CPlayerProfile> list = {Named("Bob")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    const std::string before = base.ReadFile("Profiles/Bob.pro");

    // A file-size limit far below a profile's size makes every write fail the
    // way a full disk does.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    list[0].playerName = "Rob";
    const int renamed = SavePlayerProfiles("Profiles", list);
    list[0].playerName = "Bob";
    const int same = SavePlayerProfiles("Profiles", list);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(same, 0);
    EXPECT_EQ(base.ReadFile("Profiles/Bob.pro"), before);
    EXPECT_FALSE(base.Exists("Profiles/Rob.pro"));
    EXPECT_FALSE(base.Exists("Profiles/Rob.pro.tmp"));
    EXPECT_FALSE(base.Exists("Profiles/Bob.pro.tmp"));
    EXPECT_EQ(list[0].filePath, "Profiles\\Bob.pro");
}

TEST_F(ProfileFolder, AProfileTooLargeForTheWorkBufferIsNotSaved) {
    std::vector<CPlayerProfile> list = {Named("Big"), Named("Small")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    TrophyRecord t;
    t.hits.assign(10000, TrophyHit{std::string(30, 'w'), 0, {}, {}, 0});
    list[0].hunter.trophies.push_back(t);
    list[0].playerName = "Bigger";
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 0);
    EXPECT_TRUE(base.Exists("Profiles/Big.pro"));
    EXPECT_FALSE(base.Exists("Profiles/Bigger.pro"));
    EXPECT_TRUE(base.Exists("Profiles/Small.pro"));  // the others are still saved
}

// Profiles rebuilt from damaged files are listed under their files' paths, with
// the name the defaults give them; the bytes of each file are kept aside, and
// the save gives each profile a file of its own, replacing the damaged one.
TEST_F(ProfileFolder, ProfilesRebuiltFromDamagedFilesAreListedUnderTheirFiles) {
    base.WriteFile("Profiles/a.pro", Stored(Written(Named("Unnamed Player"))));
    Bytes truncated = Written(Named("Cut"));
    truncated.resize(1 + 8 + 4 + 4);  // tag, title, version, "Cut"
    const std::string damaged = Stored(truncated);
    for (const char* file : {"Profiles/b.pro", "Profiles/c.pro", "Profiles/d.pro"})
        base.WriteFile(file, damaged);
    std::vector<CPlayerProfile> list;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles\\", list), 4);
    std::vector<std::string> listed;
    for (const CPlayerProfile& p : list) listed.push_back(p.playerName + " at " + p.filePath);
    EXPECT_EQ(listed, (std::vector<std::string>{"Unnamed Player at Profiles\\a.pro",
                                                "Unnamed Player at Profiles\\b.pro",
                                                "Unnamed Player at Profiles\\c.pro",
                                                "Unnamed Player at Profiles\\d.pro"}));
    // Listed, the damaged files are still where they were, and their bytes beside them.
    for (const char* file : {"b", "c", "d"}) {
        const std::string path = std::string("Profiles/") + file + ".pro";
        EXPECT_EQ(base.ReadFile(path), damaged) << file;
        EXPECT_EQ(base.ReadFile(path + ".damaged"), damaged) << file;
    }
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", list), 1);
    std::set<std::string> paths;
    for (const CPlayerProfile& p : list) paths.insert(p.filePath);
    EXPECT_EQ(paths, (std::set<std::string>{
                         "Profiles\\Unnamed Player.pro", "Profiles\\Unnamed Player(1).pro",
                         "Profiles\\Unnamed Player(2).pro", "Profiles\\Unnamed Player(3).pro"}));
    for (const char* file : {"b", "c", "d"}) {
        EXPECT_FALSE(base.Exists(std::string("Profiles/") + file + ".pro")) << file;
        EXPECT_EQ(base.ReadFile(std::string("Profiles/") + file + ".pro.damaged"), damaged)
            << file;
    }
    std::vector<CPlayerProfile> again;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles\\", again), 4);
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", again), 1);
    std::set<std::string> pathsAgain;
    for (const CPlayerProfile& p : again) pathsAgain.insert(p.filePath);
    EXPECT_EQ(pathsAgain, paths);
}

TEST_F(ProfileFolder, LoadingKeepsWhatCanBeReadAndSaysWhy) {
    CPlayerProfile good = Named("Good");
    base.WriteFile("Profiles/good.pro", Stored(Written(good)));
    base.WriteFile("Profiles/Sub/Deeper/deep.pro", Stored(Written(Named("Deep"))));

    Bytes other = Written(Named("Other"));
    other[8] = 'x';  // another product's title
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < other.size(); ++i) sum += other[i];
    std::memcpy(&other[other.size() - 4], &sum, 4);
    base.WriteFile("Profiles/other.pro", Stored(other));

    Bytes flipped = Written(Named("Flipped"));
    flipped[flipped.size() / 2] ^= 1;
    base.WriteFile("Profiles/flipped.pro", Stored(flipped));

    Bytes truncated = Written(Named("Cut"));
    truncated.resize(1 + 8 + 4 + 4);  // tag, title, version, "Cut"
    base.WriteFile("Profiles/cut.pro", Stored(truncated));

    base.WriteFile("Profiles/empty.pro", "");
    base.WriteFile("Profiles/notes.txt", "not a profile");

    std::vector<CPlayerProfile> list;
    EXPECT_EQ(LoadPlayerProfiles(disk, "Profiles\\", list), 3);
    ASSERT_EQ(list.size(), 3u);
    // The defaulted profile is listed under its file's path; its damaged bytes
    // were copied aside, where no load reads them and no save deletes them.
    EXPECT_EQ(list[0].filePath, "Profiles\\cut.pro");
    EXPECT_EQ(list[0].playerName, "Unnamed Player");
    EXPECT_EQ(base.ReadFile("Profiles/cut.pro"), Stored(truncated));
    EXPECT_EQ(base.ReadFile("Profiles/cut.pro.damaged"), Stored(truncated));
    EXPECT_EQ(list[1].filePath, "Profiles\\good.pro");
    EXPECT_EQ(list[1].playerName, "Good");
    EXPECT_EQ(list[2].filePath, "Profiles\\Sub\\Deeper\\deep.pro");

    EXPECT_TRUE(
        Logged("@W@>>> Profile \"cut.pro\" read: Error, replaced by a full default "
               "player profile."));
    EXPECT_TRUE(
        Logged("@E@>>> Profile \"other.pro\" read: Error, incompatible to this "
               "application."));
    EXPECT_TRUE(Logged("@E@>>> Profile \"flipped.pro\" read: Error, unrecoverable information."));
    EXPECT_TRUE(Logged("@E@>>> Profile \"empty.pro\" read: Error, file with null size."));
}

// What a start and an exit do with the profile folder: load every profile, save
// them all. Answers the number of profiles listed.
size_t StartAndExit(CDisk& disk) {
    std::vector<CPlayerProfile> list;
    LoadPlayerProfiles(disk, "Profiles", list);
    SavePlayerProfiles(disk, "Profiles", list);
    return list.size();
}

// The names and contents of the files in the profile folder.
std::vector<std::pair<std::string, std::string>> FolderContents(const TempBase& base) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(base.HostPath("Profiles"))) {
        const std::string name = entry.path().filename().string();
        files.emplace_back(name, base.ReadFile("Profiles/" + name));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Damaged copies of a real profile file: whatever a load makes of them, the
// damaged bytes are still in the folder after the exit saved the profiles, and a
// second start and exit add nothing.
TEST_F(ProfileFolder, DamagedFilesKeepTheirBytesAndDoNotMultiply) {
    CPlayerProfile real = Named("Hunter");
    real.hunter.trophies.push_back(TrophyRecord());
    real.SetSelected(true);
    const Bytes plain = Written(real);
    const std::string stored = Stored(plain);
    const size_t n = stored.size();
    // The hunter section's version byte: after the tag, the title, the version,
    // the name, the controls section and the hunter section's size.
    const size_t hunterVersionAt = 1 + 8 + 4 + 7 + 4 + (2 + 29 * 8) + 4;
    ASSERT_EQ(plain[hunterVersionAt], HunterEntry::kVersion);

    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t{1}, size_t{9}, size_t{16}, size_t{20}, hunterVersionAt, n / 2, n - 4,
                       n - 1})
        cases.push_back({"cut to " + std::to_string(cut), stored.substr(0, cut)});
    for (size_t at : {size_t{0}, size_t{10}, hunterVersionAt, n / 2, n - 1}) {
        std::string flipped = stored;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        cases.push_back({"bit flipped at " + std::to_string(at), flipped});
    }
    cases.push_back({"one byte appended", stored + "x"});
    cases.push_back({"a block appended", stored + std::string(100, '\0')});
    cases.push_back({"zero filled", std::string(n, '\0')});
    {
        Bytes unknown = plain;
        unknown[hunterVersionAt] = HunterEntry::kVersion + 1;
        uint32_t sum = 0;
        for (size_t i = 0; i + 4 < unknown.size(); ++i) sum += unknown[i];
        std::memcpy(&unknown[unknown.size() - 4], &sum, 4);
        cases.push_back({"hunter section of an unknown version", Stored(unknown)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBase caseBase;
        CDisk caseDisk("");
        CServices services;
        CLog log;
        services.log = &log;
        services.disk = &caseDisk;
        SetEngineServices(&services);
        caseBase.WriteFile("Profiles/Hunter.pro", c.bytes);

        const size_t listed = StartAndExit(caseDisk);
        const auto afterFirst = FolderContents(caseBase);
        bool kept = false;
        for (const auto& [name, bytes] : afterFirst) kept = kept || bytes == c.bytes;
        EXPECT_TRUE(kept) << "the damaged bytes are gone";

        EXPECT_EQ(StartAndExit(caseDisk), listed);
        const auto afterSecond = FolderContents(caseBase);
        EXPECT_EQ(afterSecond.size(), afterFirst.size());
        for (size_t i = 0; i < afterFirst.size() && i < afterSecond.size(); ++i)
            EXPECT_EQ(afterSecond[i].first, afterFirst[i].first);
    }
    SetEngineServices(nullptr);
}

// A section of an unknown version: the profile is listed (with that section
// defaulted) and the file as it was is copied aside before the save rewrites it.
TEST_F(ProfileFolder, ASectionLostIsCopiedAsideBeforeTheSaveRewritesIt) {
    Bytes plain = Written(Named("Hunter"));
    const size_t at = 1 + 8 + 4 + 7 + 4 + (2 + 29 * 8) + 4;
    plain[at] = HunterEntry::kVersion + 1;
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < plain.size(); ++i) sum += plain[i];
    std::memcpy(&plain[plain.size() - 4], &sum, 4);
    const std::string stored = Stored(plain);
    base.WriteFile("Profiles/Hunter.pro", stored);

    std::vector<CPlayerProfile> list;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", list), 1);
    EXPECT_EQ(list[0].playerName, "Hunter");
    EXPECT_EQ(list[0].filePath, "Profiles\\Hunter.pro");
    EXPECT_TRUE(Logged("@W@>>> Profile \"Hunter.pro\" read: Error, hunters were lost."));
    EXPECT_TRUE(Logged(
        "@W@>>> Profile \"Hunter.pro\" read: the damaged file was kept as \"Hunter.pro.damaged\"."));
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", list), 1);
    EXPECT_EQ(base.ReadFile("Profiles/Hunter.pro.damaged"), stored);
    EXPECT_NE(base.ReadFile("Profiles/Hunter.pro"), stored);
}

// A save stopped before its rename leaves "<name>.pro.tmp": a complete one is
// used at the next start, an unfinished one removed.
TEST_F(ProfileFolder, TheFileOfAnInterruptedSaveIsUsedOrRemoved) {
    base.WriteFile("Profiles/Old.pro", Stored(Written(Named("Old"))));
    base.WriteFile("Profiles/Old.pro.tmp", Stored(Written(Named("Newer"))));
    const std::string half = Stored(Written(Named("Half")));
    base.WriteFile("Profiles/Half.pro", Stored(Written(Named("Half"))));
    base.WriteFile("Profiles/Half.pro.tmp", half.substr(0, half.size() / 2));

    std::vector<CPlayerProfile> list;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", list), 2);
    EXPECT_EQ(list[0].playerName, "Half");
    EXPECT_EQ(list[1].playerName, "Newer");
    EXPECT_EQ(list[1].filePath, "Profiles\\Old.pro");
    EXPECT_FALSE(base.Exists("Profiles/Old.pro.tmp"));
    EXPECT_FALSE(base.Exists("Profiles/Half.pro.tmp"));
    EXPECT_TRUE(Logged("@W@>>> Profile \"Half.pro\": the file of an interrupted save was removed."));
    EXPECT_TRUE(Logged(
        "@W@>>> Profile \"Old.pro\": the file of an interrupted save was complete and used."));
}

// A file larger than any profile (a sparse 3 GB file) is reported as such and
// left alone.
TEST_F(ProfileFolder, AFileTooLargeIsSaidToBeSo) {
    base.WriteFile("Profiles/Huge.pro", "x");
    ASSERT_EQ(truncate(base.HostPath("Profiles/Huge.pro").c_str(), 3LL << 30), 0);
    std::vector<CPlayerProfile> list;
    EXPECT_EQ(LoadPlayerProfiles(disk, "Profiles", list), 0);
    EXPECT_TRUE(Logged("@E@>>> Profile \"Huge.pro\" read: Error, file too large."));
    struct stat st;
    ASSERT_EQ(stat(base.HostPath("Profiles/Huge.pro").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3LL << 30);
}

TEST_F(ProfileFolder, DeleteRemovesFileAndEntry) {
    std::vector<CPlayerProfile> list = {Named("A"), Named("B"), Named("C")};
    ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
    EXPECT_EQ(DeletePlayerProfile("Profiles", list, 3), 0);
    EXPECT_EQ(DeletePlayerProfile("Profiles", list, -1), 0);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(DeletePlayerProfile("Profiles", list, 1), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].playerName, "C");
    EXPECT_FALSE(base.Exists("Profiles/B.pro"));
    EXPECT_TRUE(base.Exists("Profiles/C.pro"));
    list.push_back(Named("Unsaved"));
    EXPECT_EQ(DeletePlayerProfile("Profiles", list, 2), 1);
}

TEST(ProfileFiles, NoEngineDiskMeansNothingIsDone) {
    SetEngineServices(nullptr);
    std::vector<CPlayerProfile> list = {CPlayerProfile()};
    EXPECT_EQ(LoadPlayerProfiles("Profiles", list), 0);
    EXPECT_EQ(SavePlayerProfiles("Profiles", list), 0);
    EXPECT_EQ(DeletePlayerProfile("Profiles", list, 0), 0);
    EXPECT_EQ(list.size(), 1u);
}

TEST(ProfileFiles, FileNameOfAPlayerName) {
    const struct {
        std::string name, file;
    } cases[] = {
        {"  a/b.c  ", "a_b_c"},   {std::string(60, 'n'), std::string(47, 'n')}, {"x\x01y", "x_y"},
        {"caf\xc3\xa9", "caf__"}, {"<a*b?c:d|e\"f+g%h>", "_a_b_c_d_e_f_g_h_"},  {"   ", ""},
        {"Jim Bob", "Jim Bob"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProfileFileName(c.name), c.file) << c.name;
}

}  // namespace
