// The README's table of the default keys is the game's own: one row a key
// control of the binding table (kGameControls), in its order, named as the
// English settings page names it, with the new profile's two keys as that page
// shows them (the engine's key names in the language's words). A changed
// default key, a renamed control or an edited README row fails here, and the
// failure prints the table the README should hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/ControlBinding.h"
#include "common/Localization.h"
#include "screens/menu/KeyBindControl.h"
#include "support/ShellFixture.h"
#include "support/TempBase.h"

namespace {

using KeyRow = std::vector<std::string>;  // control, key, second key

constexpr const char* kKeyTableHeader = "| Control | Key | Second key |";

std::string TrimmedReadmeCell(const std::string& cell) {
    const size_t first = cell.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return cell.substr(first, cell.find_last_not_of(' ') - first + 1);
}

// The rows of the README's key table: the lines after its header and separator
// up to the first line that is no table row, each split into its cells.
std::vector<KeyRow> ReadmeKeyRows(const std::string& readme) {
    std::vector<KeyRow> rows;
    std::istringstream lines(readme);
    std::string line;
    while (std::getline(lines, line) && line != kKeyTableHeader) {
    }
    std::getline(lines, line);  // the separator
    while (std::getline(lines, line) && line.size() > 1 && line.front() == '|' &&
           line.back() == '|') {
        KeyRow row;
        std::istringstream cells(line.substr(1, line.size() - 2));
        std::string cell;
        while (std::getline(cells, cell, '|')) row.push_back(TrimmedReadmeCell(cell));
        rows.push_back(row);
    }
    return rows;
}

// A key cell: the name the settings page shows, in backticks; empty for none.
std::string ReadmeKeyCell(int code) {
    return code < 0 ? "" : "`" + KeyBindingText(code) + "`";
}

std::vector<KeyRow> DefaultReadmeKeyRows() {
    std::vector<KeyRow> rows;
    for (int c = 0; c < kFirstFixedControl; ++c) {
        const GameControlEntry& entry = kGameControls[c];
        rows.push_back({Localize("[Control_Desc_%s]", entry.name),
                        ReadmeKeyCell(entry.defaultBinding.primary),
                        ReadmeKeyCell(entry.defaultBinding.secondary)});
    }
    return rows;
}

std::string ReadmeKeyTable(const std::vector<KeyRow>& rows) {
    std::string table = std::string(kKeyTableHeader) + "\n|---|---|---|\n";
    for (const KeyRow& row : rows) {
        table += "|";
        for (const std::string& cell : row) table += " " + cell + " |";
        table += "\n";
    }
    return table;
}

class ReadmeKeys : public ShellTest {};

TEST_F(ReadmeKeys, TheKeyTableIsTheBindingTablesDefaultsAsTheSettingsPageShowsThem) {
    m_base.CopySampleTree("Data/Languages/English");
    ASSERT_GT(LoadLanguage("English"), 0);
    const std::string readme = ReadSourceFile("README.md");
    const std::vector<KeyRow> expected = DefaultReadmeKeyRows();
    EXPECT_EQ(ReadmeKeyRows(readme), expected) << "README.md's key table should read:\n"
                                               << ReadmeKeyTable(expected);
    // Every control and key has its English words (a missing text is logged).
    EXPECT_EQ(NewLines(), Lines{});
}

}  // namespace
