// The temporary base folder: the sample tree copied whole or in part (without
// what a run writes), and everything below the folder removed with it, links
// removed but never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempBase.h"

namespace fs = std::filesystem;

namespace {

// The files below root (relative paths, sorted) with their sizes.
std::vector<std::pair<std::string, uintmax_t>> Files(const fs::path& root) {
    std::vector<std::pair<std::string, uintmax_t>> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files.emplace_back(e.path().lexically_relative(root).string(), e.file_size());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(TempBase, TheSampleTreeIsCopiedWholeOrInPartWithoutWhatARunWrites) {
    TempBase base;
    base.CopySampleTree();
    std::vector<std::pair<std::string, uintmax_t>> expected;
    for (const auto& file : Files(SampleTreePath())) {
        const std::string& rel = file.first;
        const std::string top = rel.substr(0, rel.find('/'));
        const bool written = top == "game.log" || top == "Profiles" || top == "Rec" ||
                             top == "Trophies" || fs::path(rel).filename() == "TreeDensity.dat";
        if (!written)
            expected.push_back(file);
    }
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(Files(base.HostPath("Game")), expected);
    EXPECT_EQ(base.ReadFile("Game/Data/Interface/2D/Fonts/BigFont.pcx"),
              ReadSourceFile("Game/Data/Interface/2D/Fonts/BigFont.pcx"));

    // A part: a folder (given with either separator, a trailing one too) or a file.
    TempBase part;
    part.CopySampleTree("Data\\Interface\\2D\\Fonts\\");
    part.CopySampleTree("Data/Interface/Sounds/Action.wav");
    std::vector<std::pair<std::string, uintmax_t>> fonts;
    for (const auto& file : Files(SampleTreePath("Data/Interface/2D/Fonts")))
        fonts.emplace_back("Data/Interface/2D/Fonts/" + file.first, file.second);
    fonts.emplace_back("Data/Interface/Sounds/Action.wav",
                       fs::file_size(SampleTreePath("Data/Interface/Sounds/Action.wav")));
    std::sort(fonts.begin(), fonts.end());
    EXPECT_EQ(Files(part.HostPath("Game")), fonts);
}

TEST(TempBase, EverythingBelowTheFolderGoesWithItAndLinksAreNotFollowed) {
    TempBase outside;
    outside.WriteFile("kept/file.txt", "stays");
    std::string path;
    {
        TempBase base;
        path = base.Path();
        base.WriteFile("a/b/c/d.txt", "deep");
        for (int i = 0; i < 300; ++i)  // more names than one read of a folder takes
            base.WriteFile("many/file-with-a-long-name-number-" + std::to_string(i), "x");
        base.WriteFile("locked/inner.txt", "read-only");
        chmod(base.HostPath("locked/inner.txt").c_str(), 0444);
        ASSERT_EQ(symlink(outside.HostPath("kept").c_str(), base.HostPath("a/to-folder").c_str()), 0);
        ASSERT_EQ(symlink(outside.HostPath("kept/file.txt").c_str(),
                          base.HostPath("to-file").c_str()),
                  0);
        ASSERT_EQ(symlink("nowhere", base.HostPath("a/b/dangling").c_str()), 0);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(outside.ReadFile("kept/file.txt"), "stays");
}
