// The registry file under the base folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "support/TempBase.h"

namespace {

// Each test gets its own base folder, so the registry file starts absent.
TEST(Registry, StoresReplacesAndDeletesValues) {
    TempBase base;
    std::string v;
    EXPECT_FALSE(Registry::GetString("SOFTWARE\\Listwell\\games", "qrwoned", &v));
    ASSERT_TRUE(Registry::SetString("SOFTWARE\\Listwell\\games", "qrwoned", "/opt/game/quarrow"));
    ASSERT_TRUE(Registry::SetString("SOFTWARE\\Other", "qrwoned", "other"));
    // Keys and names match without regard to case, either slash works, and a trailing separator is
    // ignored.
    EXPECT_TRUE(Registry::GetString("software/listwell/GAMES/", "QRWONED", &v));
    EXPECT_EQ(v, "/opt/game/quarrow");
    ASSERT_TRUE(
        Registry::SetString("Software\\Listwell\\Games", "qrwoned", "new\tvalue\nwith\\odd"));
    EXPECT_TRUE(Registry::GetString("SOFTWARE\\Listwell\\games", "qrwoned", &v));
    EXPECT_EQ(v, "new\tvalue\nwith\\odd");
    EXPECT_TRUE(Registry::GetString("SOFTWARE\\Other", "qrwoned", &v));
    EXPECT_EQ(v, "other");
    EXPECT_TRUE(Registry::DeleteValue("SOFTWARE\\Other", "QRWONED"));
    // Deleting a value that is already gone answers false.
    EXPECT_FALSE(Registry::DeleteValue("SOFTWARE\\Other", "qrwoned"));
    EXPECT_FALSE(Registry::GetString("SOFTWARE\\Other", "qrwoned", &v));
    EXPECT_TRUE(base.Exists(Registry::kFileName));
    // An empty key is refused.
    EXPECT_FALSE(Registry::SetString("", "x", "y"));
}

TEST(Registry, DamagedFileLinesAreSkipped) {
    TempBase base;
    // Only the "K\tN\tV\r\n" line has three tab-separated fields with a key; the other lines are
    // skipped.
    base.WriteFile(Registry::kFileName, "garbage line\nonly\ttwo\nK\tN\tV\r\n\t\t\n");
    std::string v;
    EXPECT_TRUE(Registry::GetString("k", "n", &v));
    // The CR of a CRLF ending is not part of the value.
    EXPECT_EQ(v, "V");
    EXPECT_TRUE(Registry::SetString("k2", "n2", "v2"));
    // Writing a new value keeps the good line read from the damaged file.
    EXPECT_TRUE(Registry::GetString("K", "N", &v));
}

TEST(Registry, FailuresAreAnsweredNotThrown) {
    TempBase base;
    // A folder occupies the registry file's path, so both reading and writing answer false.
    base.WriteFile("registry.txt/blocked", "");  // a folder where the file should be
    std::string v;
    EXPECT_FALSE(Registry::SetString("SOFTWARE\\Listwell\\games", "qrwoned", "x"));
    EXPECT_FALSE(Registry::GetString("SOFTWARE\\Listwell\\games", "qrwoned", &v));
}

}  // namespace
