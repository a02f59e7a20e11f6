// The one path resolver and the CDisk search built on it, in a temporary base.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "support/TempBase.h"

namespace {

struct ResolveCase {
    const char* root;
    const char* path;
    bool ok;
    const char* expected;  // relative to the base, "/" separators (when ok)
};

// Every row resolves against the three files written above. Separators may be either slash, and
// the path and the root match existing names in any letter case. Doubled separators, "." and a
// trailing separator drop out: root "game" with "Data\\\\Hunters\\.\\Buck\\" gives
// Game/Data/Hunters/Buck. Absolute, drive and share forms are refused, and an empty path resolves
// to the base itself.
TEST(PathResolver, ResolvesTable) {
    TempBase base;
    base.WriteFile("Game/Data/Hunters/Buck/Profile.txt", "x");
    base.WriteFile("Game/Data/Interface/Screens/English/QR_main.sss", "x");
    base.WriteFile("top.txt", "x");

    // ".." is counted against the base, not the root. From root Game, "..\\top.txt" climbs to the
    // base and is allowed, and "..\\..\\etc\\passwd" climbs above it and is refused.
    // "a\\..\\..\\x" steps into a, back out, then one level past the base, so it fails too.
    const ResolveCase cases[] = {
        {"", "Game\\Data\\Hunters\\Buck\\Profile.txt", true, "Game/Data/Hunters/Buck/Profile.txt"},
        {"", "game/data/hunters/buck/profile.TXT", true, "Game/Data/Hunters/Buck/Profile.txt"},
        {"Game", "data\\interface/screens\\english\\qr_MAIN.sss", true,
         "Game/Data/Interface/Screens/English/QR_main.sss"},
        {"game", "Data\\\\Hunters\\.\\Buck\\", true, "Game/Data/Hunters/Buck"},
        // a missing component keeps its spelling, the existing ones are matched
        {"Game", "data\\NewFolder\\new.TXT", true, "Game/Data/NewFolder/new.TXT"},
        {"Game", "Data\\Hunters\\..\\Hunters\\buck\\profile.txt", true,
         "Game/Data/Hunters/Buck/Profile.txt"},
        // ".." may leave the root but not the base
        {"Game", "..\\top.txt", true, "top.txt"},
        {"Game", "..\\..\\etc\\passwd", false, ""},
        {"", "..\\x", false, ""},
        {"", "a\\..\\..\\x", false, ""},
        {"", "/etc/passwd", false, ""},
        {"", "\\etc\\passwd", false, ""},
        {"", "\\\\server\\share\\x", false, ""},
        {"", "C:\\Windows\\win.ini", false, ""},
        {"", "c:relative.txt", false, ""},
        {"/tmp", "x", false, ""},
        {"", "", true, ""},
    };
    for (const ResolveCase& c : cases) {
        std::string host;
        // host is declared inside the loop, so each case starts from an empty string. Every case
        // passes false as the third argument.
        const bool ok = PathResolver::Resolve(c.root, c.path, false, &host);
        EXPECT_EQ(ok, c.ok) << "root '" << c.root << "' path '" << c.path << "'";
        // The path is compared only when both sides agree on success, so a wrong ok reports once
        // and no meaningless path is checked.
        if (ok && c.ok) {
            EXPECT_EQ(host, base.HostPath(c.expected)) << c.path;
        }
    }
}

// Both spellings exist side by side, which needs a case-sensitive host file system. Here "Data"
// matches by case while README.txt matches exactly.
TEST(PathResolver, ExactCaseWinsOverOtherCase) {
    TempBase base;
    base.WriteFile("Data/readme.txt", "lower");
    base.WriteFile("Data/README.txt", "upper");
    std::string host;
    ASSERT_TRUE(PathResolver::Resolve("", "data\\README.txt", false, &host));
    EXPECT_EQ(host, base.HostPath("Data/README.txt"));
    // No exact match: the smallest name in byte order, whatever the folder order.
    ASSERT_TRUE(PathResolver::Resolve("", "DATA\\Readme.TXT", false, &host));
    // 'R' (0x52) sorts before 'r' (0x72), so README.txt is the smallest name.
    EXPECT_EQ(host, base.HostPath("Data/README.txt"));
}

TEST(PathResolver, WriteCreatesMissingFoldersAndReusesExistingCase) {
    TempBase base;
    base.WriteFile("Game/Profiles/keep.txt", "x");
    CDisk disk("Game");
    const int h = disk.Open("profiles\\Sub\\Deeper\\new.pro", CDisk::kWrite);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(disk.Write(h, "abc", 3));
    disk.Close(h);
    EXPECT_EQ(base.ReadFile("Game/Profiles/Sub/Deeper/new.pro"), "abc");
    EXPECT_FALSE(base.Exists("Game/profiles"));
}

TEST(PathResolver, WriteThroughAFileAsFolderFails) {
    TempBase base;
    base.WriteFile("Game/file", "x");
    CDisk disk("Game");
    // A plain file where a folder is needed makes Open fail with -1, where success gives a handle
    // above zero.
    EXPECT_EQ(disk.Open("file\\child.txt", CDisk::kWrite), -1);
}

// Each TempBase makes itself the resolver's base while it lives and gives the previous base back
// when it goes, so nested ones stack.
TEST(PathResolver, TempBaseRestoresPreviousBase) {
    const std::string before = PathResolver::GetBaseFolder();
    {
        TempBase base;
        EXPECT_EQ(PathResolver::GetBaseFolder(), base.Path());
        {
            TempBase inner;
            EXPECT_EQ(PathResolver::GetBaseFolder(), inner.Path());
        }
        EXPECT_EQ(PathResolver::GetBaseFolder(), base.Path());
    }
    EXPECT_EQ(PathResolver::GetBaseFolder(), before);
}

std::vector<std::string> Found(CDisk& disk) {
    std::vector<std::string> out;
    char buf[260];
    // GetFoundFile fills a 260-byte buffer for each index below GetFoundCount, and every call is
    // expected to succeed.
    for (int i = 0; i < disk.GetFoundCount(); ++i) {
        EXPECT_TRUE(disk.GetFoundFile(i, buf, sizeof(buf)));
        out.emplace_back(buf);
    }
    return out;
}

// Sets a folder's modification time to one fixed moment long ago, as if nothing
// had changed in it for a while (a listing read right after a change is always
// read again) and as if nothing changed since the last settle.
void Settle(const TempBase& base, const std::string& folder) {
    timespec times[2];
    // utimensat takes access time first and modification time second. Both get the same fixed
    // second, well in the past.
    times[0].tv_sec = 1000000000;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, base.HostPath(folder).c_str(), times, 0), 0) << folder;
}

// Folder listings are kept: the same paths again read no folder, and a change
// to a folder, by the game or by anything else, is seen.
TEST(PathResolver, KeptListingsFollowChanges) {
    TempBase base;
    base.WriteFile("Game/Data/Hunters/Buck.txt", "x");
    // "" is the base itself. Settling it and every folder on the way means the first Resolve keeps
    // listings whose times will not change.
    for (const char* folder : {"", "Game", "Game/Data", "Game/Data/Hunters"}) Settle(base, folder);
    std::string host;
    ASSERT_TRUE(PathResolver::Resolve("game", "DATA\\hunters\\buck.TXT", false, &host));
    EXPECT_EQ(host, base.HostPath("Game/Data/Hunters/Buck.txt"));
    // Three more resolves with other letter cases must read no folder, so the read count has to
    // stay at this snapshot.
    const uint64_t reads = PathResolver::FolderReadCount();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PathResolver::Resolve("Game", "data\\Hunters\\BUCK.txt", false, &host));
        EXPECT_EQ(host, base.HostPath("Game/Data/Hunters/Buck.txt"));
    }
    EXPECT_EQ(PathResolver::FolderReadCount(), reads);

    // A file made from outside changes the folder's time: it is found.
    base.WriteFile("Game/Data/Hunters/Doe.txt", "x");
    // Writing Doe.txt moved Hunters' modification time to now, so its listing is read again.
    ASSERT_TRUE(PathResolver::Resolve("Game", "data\\hunters\\DOE.TXT", false, &host));
    EXPECT_EQ(host, base.HostPath("Game/Data/Hunters/Doe.txt"));
    Settle(base, "Game/Data/Hunters");
    // After settling back to the old time, Doe.txt is still found, from the listing read after the
    // change.
    ASSERT_TRUE(PathResolver::Resolve("Game", "data\\hunters\\DOE.TXT", false, &host));

    // The game's own writes and deletes are seen even when the folder's time
    // claims nothing changed.
    CDisk disk("Game");
    const int h = disk.Open("Data\\Hunters\\Fawn.txt", CDisk::kWrite);
    ASSERT_GT(h, 0);
    disk.Close(h);
    // The time is put back to one the kept listing already saw, so only the resolver's own record
    // of the game's write can make Fawn.txt visible.
    Settle(base, "Game/Data/Hunters");
    ASSERT_TRUE(PathResolver::Resolve("Game", "data\\hunters\\FAWN.txt", false, &host));
    EXPECT_EQ(host, base.HostPath("Game/Data/Hunters/Fawn.txt"));
    EXPECT_TRUE(disk.Delete("DATA\\Hunters\\fawn.TXT"));
    Settle(base, "Game/Data/Hunters");
    EXPECT_FALSE(disk.Exist("data\\hunters\\fawn.txt"));
    // Once deleted, nothing matches FAWN.txt, so it resolves like a missing component, with its
    // spelling as written.
    ASSERT_TRUE(PathResolver::Resolve("Game", "data\\hunters\\FAWN.txt", false, &host));
    EXPECT_EQ(host, base.HostPath("Game/Data/Hunters/FAWN.txt"));  // kept as written
}

TEST(DiskFind, RecursiveSortedWithBackslashes) {
    TempBase base;
    base.WriteFile("Game/Data/Languages/English/b.txt", "");
    base.WriteFile("Game/Data/Languages/English/A.TXT", "");
    base.WriteFile("Game/Data/Languages/English/c.dat", "");
    base.WriteFile("Game/Data/Languages/English/Sub/z.txt", "");
    base.WriteFile("Game/Data/Languages/English/Sub/a.txt", "");
    base.WriteFile("Game/Data/Languages/English/Sub_x.txt", "");
    base.WriteFile("Game/Data/Languages/English/Sub/Deep/m.txt", "");
    CDisk disk("Game");

    ASSERT_EQ(disk.FindAllFiles("data/languages\\English", "*.txt", 255, true), 6);
    EXPECT_EQ(Found(disk), (std::vector<std::string>{
                               "data\\languages\\English\\A.TXT",
                               "data\\languages\\English\\b.txt",
                               "data\\languages\\English\\Sub\\a.txt",
                               "data\\languages\\English\\Sub\\Deep\\m.txt",
                               "data\\languages\\English\\Sub\\z.txt",
                               "data\\languages\\English\\Sub_x.txt",
                           }));

    // A trailing separator in the folder is not doubled, and "*.TXT" matches lower-case
    // extensions. Without recursion only the three files directly in English count, Sub_x.txt
    // among them.
    ASSERT_EQ(disk.FindAllFiles("Data\\Languages\\English\\", "*.TXT", 255, false), 3);
    EXPECT_EQ(Found(disk), (std::vector<std::string>{"Data\\Languages\\English\\A.TXT",
                                                     "Data\\Languages\\English\\b.txt",
                                                     "Data\\Languages\\English\\Sub_x.txt"}));

    // maxCount keeps the first hits in sorted order
    ASSERT_EQ(disk.FindAllFiles("Data\\Languages\\English", "*", 2, true), 2);
    EXPECT_EQ(Found(disk), (std::vector<std::string>{"Data\\Languages\\English\\A.TXT",
                                                     "Data\\Languages\\English\\b.txt"}));
}

// Patterns match names ignoring letter case, so "profile*.txt" takes profile22.TXT too. "*.*" also
// matches noext, so the dot is not required. "?" needs exactly one character, which makes
// "Profile.txt?" match nothing and "**?**" match every non-empty name.
TEST(DiskFind, Patterns) {
    TempBase base;
    for (const char* n : {"Profile.txt", "Profile1.txt", "profile22.TXT", "Other.txt", "noext"})
        base.WriteFile(std::string("Game/Data/") + n, "");
    CDisk disk("Game");
    struct {
        const char* pattern;
        int count;
    } cases[] = {
        {"profile*.txt", 3}, {"Profile?.txt", 1}, {"*", 5},     {"*.*", 5},   {"", 5},
        {"*22*", 1},         {"noext", 1},        {"*.dat", 0}, {"**?**", 5}, {"P*e*.t?t", 3},
        {"Profile.txt?", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(disk.FindAllFiles("Data", c.pattern, 255, false), c.count) << c.pattern;
    // A null pattern counts every file, like "*" or an empty pattern.
    EXPECT_EQ(disk.FindAllFiles("Data", nullptr, 255, false), 5);
    EXPECT_EQ(disk.FindAllFiles("Missing", "*", 255, true), 0);
    // A folder above the base, a missing folder and a maxCount of zero each give zero hits, not a
    // failure.
    EXPECT_EQ(disk.FindAllFiles("..\\..", "*", 255, true), 0);
    EXPECT_EQ(disk.FindAllFiles("Data", "*", 0, true), 0);
}

TEST(DiskFind, FoundFileBuffer) {
    TempBase base;
    base.WriteFile("Game/Data/abc.txt", "");
    CDisk disk("Game");
    ASSERT_EQ(disk.FindAllFiles("Data", "*", 255, true), 1);
    char buf[32];
    EXPECT_TRUE(disk.GetFoundFile(0, buf, sizeof(buf)));
    EXPECT_STREQ(buf, "Data\\abc.txt");
    EXPECT_FALSE(disk.GetFoundFile(0, buf, 12));  // needs 13 with the NUL
    EXPECT_TRUE(disk.GetFoundFile(0, buf, 13));
    // An index past the last hit, a negative index or a null buffer each make GetFoundFile return
    // false.
    EXPECT_FALSE(disk.GetFoundFile(1, buf, sizeof(buf)));
    EXPECT_FALSE(disk.GetFoundFile(-1, buf, sizeof(buf)));
    EXPECT_FALSE(disk.GetFoundFile(0, nullptr, 10));
}

}  // namespace
