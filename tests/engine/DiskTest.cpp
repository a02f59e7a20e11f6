// File handles of CDisk: read, write, append, seek, size, delete, and the
// answers for bad handles and bad arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "support/TempBase.h"

namespace {

// Lookups ignore case and accept either separator. The file written as "Profiles\\Settings.cfg"
// opens as "profiles/settings.CFG", and the first handle is at least 1.
TEST(Disk, WriteReadSeekSize) {
    TempBase base;
    CDisk disk("Game");
    int h = disk.Open("Profiles\\Settings.cfg", CDisk::kWrite);
    ASSERT_GE(h, 1);
    EXPECT_TRUE(disk.Write(h, "hello world", 11));
    EXPECT_EQ(disk.GetSize(h), 11);
    disk.Close(h);

    h = disk.Open("profiles/settings.CFG", CDisk::kRead);
    ASSERT_GE(h, 1);
    EXPECT_EQ(disk.GetSize(h), 11);
    char buf[16] = {};
    int got = -1;
    EXPECT_TRUE(disk.Read(h, buf, 5, &got));
    EXPECT_EQ(got, 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(disk.Tell(h), 5);
    // Seek answers the new position: 5 before the end of 11 bytes is 6.
    EXPECT_EQ(disk.Seek(h, -5, CDisk::kSeekEnd), 6);
    EXPECT_TRUE(disk.Read(h, buf, 5));
    EXPECT_EQ(std::string(buf, 5), "world");
    // a short read answers 0 and tells how much it got
    EXPECT_EQ(disk.Seek(h, 8, CDisk::kSeekSet), 8);
    // From position 8 only 3 of the 11 bytes remain, so the read reports 3 and answers false.
    EXPECT_FALSE(disk.Read(h, buf, 10, &got));
    EXPECT_EQ(got, 3);
    // A negative absolute position and an unknown origin (7) both answer -1.
    EXPECT_EQ(disk.Seek(h, -1, CDisk::kSeekSet), -1);
    EXPECT_EQ(disk.Seek(h, 0, 7), -1);
    // a read-only handle does not write
    EXPECT_FALSE(disk.Write(h, "x", 1));
    disk.Close(h);
}

// A zero-byte read with a null buffer succeeds. A one-byte read at the end fails and reports 0.
TEST(Disk, ZeroByteReadsAndWritesSucceed) {
    TempBase base;
    base.WriteFile("Game/empty.bin", "");
    CDisk disk("Game");
    const int h = disk.Open("EMPTY.bin", CDisk::kRead);
    ASSERT_GE(h, 1);
    EXPECT_EQ(disk.GetSize(h), 0);
    int got = -1;
    EXPECT_TRUE(disk.Read(h, nullptr, 0, &got));
    EXPECT_EQ(got, 0);
    char c;
    EXPECT_FALSE(disk.Read(h, &c, 1, &got));  // at the end
    EXPECT_EQ(got, 0);
    disk.Close(h);
    const int w = disk.Open("out.bin", CDisk::kWrite);
    EXPECT_TRUE(disk.Write(w, nullptr, 0));
    disk.Close(w);
}

// Append writes after the existing bytes. A missing file opened for append is created, along with
// its folder.
TEST(Disk, AppendKeepsContent) {
    TempBase base;
    base.WriteFile("Game/log.txt", "one ");
    CDisk disk("Game");
    const int h = disk.Open("LOG.txt", CDisk::kAppend);
    ASSERT_GE(h, 1);
    EXPECT_TRUE(disk.Write(h, "two", 3));
    disk.Close(h);
    EXPECT_EQ(base.ReadFile("Game/log.txt"), "one two");
    const int n = disk.Open("New\\appended.txt", CDisk::kAppend);  // created when missing
    ASSERT_GE(n, 1);
    disk.Close(n);
    EXPECT_TRUE(base.Exists("Game/New/appended.txt"));
}

// None of these handles is open yet: the first open later gets 1. Every call answers with failure,
// and a failed read sets the count to 0 over its prior 99.
TEST(Disk, BadHandlesAndArgumentsNeverCrash) {
    TempBase base;
    base.WriteFile("Game/a.txt", "abc");
    CDisk disk("Game");
    char buf[4];
    int got = 99;
    for (int bad : {-1, 0, 1, 2, 1000, -2147483647 - 1, 2147483647}) {
        EXPECT_FALSE(disk.Read(bad, buf, 1, &got)) << bad;
        EXPECT_EQ(got, 0);
        EXPECT_FALSE(disk.Write(bad, "x", 1));
        EXPECT_EQ(disk.Seek(bad, 0, CDisk::kSeekSet), -1);
        EXPECT_EQ(disk.Tell(bad), -1);
        EXPECT_EQ(disk.GetSize(bad), -1);
        disk.Close(bad);
    }
    const int h = disk.Open("a.txt", CDisk::kRead);
    ASSERT_EQ(h, 1);
    // A negative size, or a null buffer with bytes asked for, is refused on a good handle.
    EXPECT_FALSE(disk.Read(h, buf, -1));
    EXPECT_FALSE(disk.Read(h, nullptr, 2));
    EXPECT_FALSE(disk.Write(h, "x", -5));
    disk.Close(h);
    disk.Close(h);  // twice
    EXPECT_FALSE(disk.Read(h, buf, 1));
    // handles of closed files are given again, lowest first
    EXPECT_EQ(disk.Open("a.txt", CDisk::kRead), 1);
    EXPECT_EQ(disk.Open("a.txt", CDisk::kRead), 2);

    // A null, empty or missing name, mode 0, and paths that leave the root or are absolute all
    // answer -1.
    EXPECT_EQ(disk.Open(nullptr, CDisk::kRead), -1);
    EXPECT_EQ(disk.Open("", CDisk::kRead), -1);
    EXPECT_EQ(disk.Open("missing.txt", CDisk::kRead), -1);
    EXPECT_EQ(disk.Open("a.txt", 0), -1);
    EXPECT_EQ(disk.Open("..\\..\\escape.txt", CDisk::kWrite), -1);
    EXPECT_EQ(disk.Open("/tmp/abs.txt", CDisk::kWrite), -1);
    base.WriteFile("Game/Folder/x", "");
    EXPECT_EQ(disk.Open("folder", CDisk::kRead), -1);  // a folder is not a file
    EXPECT_EQ(disk.Open("folder", CDisk::kWrite), -1);
}

// Exist ignores case and is false for a folder. FileExists resolves from the base, above Game, and
// refuses absolute paths. Delete refuses folders, removes a file once, and is false the second
// time.
TEST(Disk, ExistDeleteAndFileExists) {
    TempBase base;
    base.WriteFile("Game/Profiles/Player.pro", "p");
    base.WriteFile("Game/Dir/x", "");
    CDisk disk("Game");
    EXPECT_TRUE(disk.Exist("profiles\\player.PRO"));
    EXPECT_FALSE(disk.Exist("profiles"));
    EXPECT_FALSE(disk.Exist("nothing"));
    EXPECT_FALSE(disk.Exist(nullptr));
    EXPECT_TRUE(FileExists("game\\Profiles\\PLAYER.pro"));
    EXPECT_FALSE(FileExists("Profiles\\Player.pro"));  // relative to the base, not Game
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_FALSE(FileExists("/etc/passwd"));
    EXPECT_FALSE(disk.Delete("Dir"));  // folders are not deleted
    EXPECT_TRUE(disk.Delete("PROFILES/player.pro"));
    EXPECT_FALSE(disk.Exist("profiles\\player.pro"));
    EXPECT_FALSE(disk.Delete("PROFILES/player.pro"));
    EXPECT_FALSE(disk.Delete("..\\..\\x"));
}

TEST(Disk, HostPathAndPacks) {
    TempBase base;
    base.WriteFile("Game/Data/x.txt", "");
    CDisk disk("Game");
    // HostPath gives the real path with the case found on disk. A path with a drive letter gives
    // "".
    EXPECT_EQ(disk.HostPath("data\\X.TXT"), base.HostPath("Game/Data/x.txt"));
    EXPECT_EQ(disk.HostPath("C:\\x"), "");
    EXPECT_TRUE(disk.LoadPacks("."));
    EXPECT_FALSE(disk.LoadPacks("NoSuchFolder"));
    // A disk built without a root resolves from the base, so the path starts with the Game folder.
    CDisk rootless;
    EXPECT_TRUE(rootless.Exist("GAME\\data\\x.txt"));
}

// A cap equal to the file size is enough, and the read replaces what the vector held before. On
// each refusal the vector is left empty and the reason is written. A 12-byte file with a cap of 11
// gives "too large (12 bytes)", while missing or escaping paths give "cannot open".
TEST(Disk, ReadWholeFileBoundsItsRead) {
    TempBase base;
    base.WriteFile("Game/Data/notes.txt", "twelve bytes");
    base.WriteFile("Game/Data/empty.txt", "");
    CDisk disk("Game");
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string why;
    ASSERT_TRUE(disk.ReadWholeFile("data\\NOTES.txt", 12, &bytes, &why)) << why;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "twelve bytes");
    EXPECT_TRUE(disk.ReadWholeFile("Data/empty.txt", 0, &bytes, &why));
    EXPECT_TRUE(bytes.empty());

    struct Refusal {
        const char* path;
        size_t maxBytes;
        const char* reason;
    };
    for (const Refusal& r : {Refusal{"Data/notes.txt", 11, "too large (12 bytes)"},
                             Refusal{"Data/missing.txt", 100, "cannot open"},
                             Refusal{"..\\..\\etc\\passwd", 100, "cannot open"}}) {
        bytes.assign(4, 7);
        EXPECT_FALSE(disk.ReadWholeFile(r.path, r.maxBytes, &bytes, &why)) << r.path;
        EXPECT_TRUE(bytes.empty()) << r.path;
        EXPECT_NE(why.find(r.reason), std::string::npos) << r.path << ": " << why;
    }
}

// The bytes reach the file through the destructor alone, with no Close.
TEST(Disk, DestructorClosesOpenFiles) {
    TempBase base;
    {
        CDisk disk("Game");
        const int h = disk.Open("w.txt", CDisk::kWrite);
        ASSERT_GE(h, 1);
        disk.Write(h, "kept", 4);
    }
    EXPECT_EQ(base.ReadFile("Game/w.txt"), "kept");
}

}  // namespace
