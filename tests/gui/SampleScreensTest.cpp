// The sample screens folders: parsed by the real reader, every entry of the id
// table gets its number, in every language, and the header the screens use says
// the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "gui/ScreenIds.h"
#include "gui/ScreenScriptReader.h"
#include "support/TempBase.h"
#include "tests/gui/GuiFixture.h"

namespace {

struct Entry {
    int number = 0;
    std::string name;
};

// Text after '#' is cut off. Each remaining line must give a number, two words that are read and
// dropped, and a name; blank lines and lines that don't parse are skipped.
std::vector<Entry> ReadTable() {
    std::istringstream in(ReadSourceFile("tools/screen_ids.txt"));
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Entry e;
        std::string kind, scripts;
        if (words >> e.number >> kind >> scripts >> e.name)
            out.push_back(e);
    }
    return out;
}

// Copies a language's sample folder into the temporary base.
void CopyFolder(TempBase& base, const std::string& language) {
    base.CopySampleTree("Data/Interface/Screens/" + language);
}

}  // namespace

TEST(SampleScreens, EveryTableEntryGetsItsNumber) {
    const std::vector<Entry> table = ReadTable();
    // The lower bound keeps an empty or unread table from passing the loops below with no checks
    // made.
    ASSERT_GE(table.size(), 20u);
    for (const char* language : {"English", "Portuguese"}) {
        TempBase base;
        CopyFolder(base, language);
        CDisk disk("Game");
        ScreenScriptReader reader(&disk);
        // When parsing fails, the first error the reader kept is shown, or nothing if it kept
        // none.
        ASSERT_EQ(
            reader.ParseDirectory((std::string("Data\\Interface\\Screens\\") + language).c_str()),
            1)
            << (reader.GetErrors().empty() ? "" : reader.GetErrors()[0]);
        // The folder must yield exactly as many names as the header counts, in both languages.
        EXPECT_EQ(static_cast<int>(reader.GetNames().size()), kScreenScriptNameCount);
        for (const Entry& e : table)
            EXPECT_EQ(reader.GetId(e.name), e.number) << language << " " << e.name;
    }
}

TEST(SampleScreens, TheHeaderAgreesWithTheTable) {
    const std::string header = ReadSourceFile("gui/ScreenIds.h");
    for (const Entry& e : ReadTable()) {
        // The whole declaration is searched as one string, so a changed number or spelling in the
        // header fails here.
        const std::string line = "constexpr int " + e.name + " = " + std::to_string(e.number) + ";";
        EXPECT_NE(header.find(line), std::string::npos) << line;
    }
    // These fixed numbers are pinned separately from the table.
    EXPECT_EQ(IDC_SCREEN_QR_INGAME, 1250);
    EXPECT_EQ(IDC_SCREEN_QR_MAIN, 1263);
    EXPECT_EQ(IDC_CURSOR_QR_POINTER, 1162);
}
