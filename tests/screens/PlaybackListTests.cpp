// The recorded hunts page in-process, on real recordings in a temporary folder
// read by the real match controller: the rows, their order and their lengths, an
// unreadable file left out, every recording of a large folder listed, watching,
// renaming (onto a taken name too) and deleting (with and without the question
// box, and the selection after it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/TextInput.h"
#include "match/HunterEngine.h"
#include "match/RecordingFile.h"
#include "screens/menu/MainMenuScreen.h"
#include "screens/menu/PlaybackListScreen.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

constexpr int kPlaybackTestCommand = 23;

class PlaybackListTest : public ScreensTest {
protected:
    void TearDown() override {
        if (ui)
            ui->RequestScreen(kScreenBlank), Frame();
        shell.match = nullptr;
        match.reset();
        ScreensTest::TearDown();
    }
    void WriteRecording(const std::string& name, float length, const std::string& level,
                        uint32_t kills, uint32_t flag) {
        std::vector<uint8_t> file;
        AppendRecordingPreamble(file, "Quarrow", "1.0");
        AppendRecordingBlocksEnd(file);
        RecordingHeader header;
        header.length = length;
        header.levelName = level;
        header.playerName = "Ann";
        header.killReportCount = kills;
        header.killFlag = flag;
        AppendRecordingSummary(file, header);
        base.WriteFile("Game/Rec/" + name, std::string(file.begin(), file.end()));
    }
    void OpenList() {
        StartUi();
        NetworkSettings net;
        match = std::make_unique<CHunterEngine>();
        match->SetItemFactory(&items);
        ASSERT_TRUE(match->Setup(m_engine, "Quarrow", "1.0", net));
        shell.match = match.get();
        ui->RequestScreen(kScreenMainMenu);
        ASSERT_EQ(Frame(), 1);
        menu = ui->GetMainMenu();
        ASSERT_TRUE(FramesUntil([&] {
            return ui->IsPreloaded() && !menu->FindControl(IDC_SCREEN_QR_SPLASH, 0) &&
                   menu->GetState() == CMainMenuScreen::kIdle;
        }));
        menu->GoToScreen(kPagePlayback);
        ASSERT_TRUE(FramesUntil([&] {
            return menu->GetCurrentIndex() == kPagePlayback && menu->GetSubScreen() &&
                   menu->GetSubScreen()->GetFadeMode() == kFadeShown;
        }));
        page = dynamic_cast<CPlaybackListScreen*>(menu->GetSubScreen());
        ASSERT_NE(page, nullptr);
        list = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_PLAYBACK, 0));
        ASSERT_NE(list, nullptr);
    }
    std::string Cell(int row, int column) const {
        const auto* text = dynamic_cast<const TextControl*>(list->GetLineControl(row, column));
        return text ? text->GetText() : "<none>";
    }
    void Rename(const std::string& name) {
        page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_SET_NAME, 1));
        Frame();
        BaseControl* box = page->FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0);
        ASSERT_NE(box, nullptr);
        auto* input = dynamic_cast<TextInput*>(box->FindControl(IDC_TEXTINPUT_QR_MOVIES_RENAME, 1));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetMaxLength(), 40);
        input->SetText(name.c_str());
        Key(screens_test::kVkEnter);
        Frame();
    }

    CMainMenuScreen* menu = nullptr;
    CPlaybackListScreen* page = nullptr;
    List* list = nullptr;
};

TEST(RecordingLength, ShowsMinutesOrHoursAndNeverAnOverflow) {
    struct Case {
        float seconds;
        const char* shown;
    };
    for (const Case& c :
         {Case{0.0f, "00:00"}, Case{59.9f, "00:59"}, Case{60.0f, "01:00"}, Case{3599.5f, "59:59"},
          Case{3600.0f, "01:00:00"}, Case{3725.0f, "01:02:05"}, Case{360000.0f, "100:00:00"},
          Case{std::numeric_limits<float>::infinity(), "00:00"},
          Case{-std::numeric_limits<float>::infinity(), "00:00"}, Case{std::nanf(""), "00:00"},
          Case{-5.0f, "00:00"}, Case{3.0e38f, "00:00"}})
        EXPECT_EQ(FormatRecordingLength(c.seconds), c.shown) << c.seconds;
}

// The rows' order by the names they show: case aside, numbers by their value.
TEST(RecordingNames, OrderByTheNameShown) {
    struct Case {
        const char* first;
        const char* second;
        bool before;  // whether `first` comes before `second`
    };
    for (const Case& c : {
             Case{"noname", "noname(3)", true},  // not by "noname.rec" after "noname(3).rec"
             Case{"noname(3)", "noname", false},
             Case{"noname(2)", "noname(10)", true},
             Case{"noname(10)", "noname(2)", false},
             Case{"noname(9)", "noname(999)", true},
             Case{"buck 2 at dusk", "buck 10", true},
             Case{"Dawn", "morning", true},  // without regard to case
             Case{"dawn", "Morning", true},
             Case{"Morning", "dawn", false},
             Case{"Dawn", "dawn", true},  // alike but for case: byte order
             Case{"dawn", "Dawn", false},
             Case{"hunt 007", "hunt 7", true},  // alike but for zeros: byte order
             Case{"hunt 7", "hunt 007", false},
             Case{"hunt 0", "hunt 00", true},
             Case{"hunt 00", "hunt 0", false},
             Case{"99999999999999999999", "100000000000000000000", true},  // never overflows
             Case{"100000000000000000000", "99999999999999999999", false},
             Case{"same", "same", false},
             Case{"", "a", true},
             Case{"a", "", false},
         }) {
        EXPECT_EQ(RecordingNameLess(c.first, c.second), c.before)
            << '"' << c.first << "\" before \"" << c.second << '"';
    }
}

// The rows are in the order of their names, whatever the files' names sort as,
// and each row's file goes with it.
TEST_F(PlaybackListTest, RowsAreListedByTheNameTheyShow) {
    for (const char* name : {"noname(3).rec", "noname.rec", "noname(10).rec", "Dawn buck.rec",
                             "noname(2).rec", "after noon.rec"})
        WriteRecording(name, 10.0f, "Kansas", 0, 0);
    OpenList();
    const std::vector<std::string> rows = {"after noon", "Dawn buck", "noname",
                                           "noname(2)",  "noname(3)", "noname(10)"};
    ASSERT_EQ(list->GetLineCount(), static_cast<int>(rows.size()));
    ASSERT_EQ(page->GetPaths().size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(Cell(static_cast<int>(r), 0), rows[r]) << r;
        EXPECT_EQ(page->GetPaths()[r], "Rec\\" + rows[r] + ".rec") << r;
    }
    list->SelectLine(2);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_PLAY, 1));
    EXPECT_EQ(shell.commands.back(),
              std::make_pair(kPlaybackTestCommand, std::string("Rec\\noname.rec")));
}

TEST_F(PlaybackListTest, ReadableRecordingsAreRowsAndACorruptFileIsLeftOut) {
    WriteRecording("Dawn buck.rec", 3725.0f, "Kansas", 2, 1);
    WriteRecording("Morning.rec", 59.9f, "Oregon", 0, 0);
    base.WriteFile("Game/Rec/Broken.rec", "this is no recording");
    OpenList();
    ASSERT_EQ(list->GetLineCount(), 2);
    ASSERT_EQ(page->GetPaths().size(), 2u);
    ASSERT_EQ(page->GetHeaders().size(), 2u);
    const std::vector<std::string> first = {"Dawn buck", "Kansas", "Ann", "01:02:05", "2", "Yes"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(0, c), first[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(Cell(1, 0), "Morning");
    EXPECT_EQ(Cell(1, 3), "00:59");
    EXPECT_EQ(Cell(1, 5), "No");
    EXPECT_EQ(page->GetPaths()[1], "Rec\\Morning.rec");
    EXPECT_EQ(list->GetSelectedLine(), 0);
    // Watching runs Playback with the row's file.
    list->SelectLine(1);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_PLAY, 1));
    EXPECT_EQ(shell.commands.back(),
              std::make_pair(kPlaybackTestCommand, std::string("Rec\\Morning.rec")));
}

TEST_F(PlaybackListTest, RenamingOntoATakenNameIsRefusedAndKeepsBothFiles) {
    WriteRecording("First.rec", 10.0f, "Kansas", 0, 0);
    WriteRecording("Second.rec", 20.0f, "Kansas", 0, 0);
    OpenList();
    const std::string first = base.ReadFile("Game/Rec/First.rec");
    const std::string second = base.ReadFile("Game/Rec/Second.rec");
    list->SelectLine(0);
    Rename("Second");
    EXPECT_EQ(page->FindControl(IDC_SCREEN_QR_MOVIES_RENAME, 0), nullptr);
    ASSERT_TRUE(ui->HasOverlayScreens());  // the error box
    EXPECT_EQ(base.ReadFile("Game/Rec/First.rec"), first);
    EXPECT_EQ(base.ReadFile("Game/Rec/Second.rec"), second);
    EXPECT_EQ(list->GetLineCount(), 2);
    ui->RemoveOverlays(IDC_SCREEN_QR_MSGBOX);
    // A free name is taken, made safe on the way.
    list->SelectLine(0);
    Rename("Buck: at dusk");
    EXPECT_FALSE(ui->HasOverlayScreens());
    EXPECT_FALSE(base.Exists("Game/Rec/First.rec"));
    EXPECT_EQ(base.ReadFile("Game/Rec/Buck_ at dusk.rec"), first);
    ASSERT_EQ(list->GetLineCount(), 2);
    EXPECT_EQ(Cell(0, 0), "Buck_ at dusk");
    EXPECT_FALSE(menu->IsInactive());
}

TEST_F(PlaybackListTest, DeletingAsksFirst) {
    WriteRecording("A.rec", 10.0f, "Kansas", 0, 0);
    WriteRecording("B.rec", 10.0f, "Kansas", 0, 0);
    OpenList();
    list->SelectLine(0);
    Key(46);  // Delete
    Frame();
    ASSERT_NE(page->GetDeleteBox(), nullptr);
    EXPECT_STREQ(dynamic_cast<TextControl*>(
                     page->GetDeleteBox()->FindControl(IDC_TEXT_QR_DELETE_PLAYBACK_QUESTION, 1))
                     ->GetText(),
                 "\"A.rec\"?");
    EXPECT_TRUE(base.Exists("Game/Rec/A.rec"));
    // No keeps it.
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox()->GetFadeMode() == kFadeShown; }));
    page->OnCommand(page->GetDeleteBox()->FindControl(IDC_BUTTON_QR_CONFIRM_MOVIE_NO, 1));
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox() == nullptr; }));
    EXPECT_TRUE(base.Exists("Game/Rec/A.rec"));
    EXPECT_FALSE(page->IsInactive());
    // Yes deletes it.
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_DELETE, 1));
    Frame();
    page->OnCommand(page->GetDeleteBox()->FindControl(IDC_BUTTON_QR_CONFIRM_MOVIE_YES, 1));
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox() == nullptr; }));
    EXPECT_FALSE(base.Exists("Game/Rec/A.rec"));
    ASSERT_EQ(list->GetLineCount(), 1);
    EXPECT_EQ(Cell(0, 0), "B");
    EXPECT_FALSE(page->IsInactive());
}

// Every recording of the folder is a row (300 of them, more than a folder search
// keeps by default), each can be watched and deleted; after a delete the row
// that took the deleted one's place is selected, except in place of the first
// row: deleting the first or the last row leaves none selected.
TEST_F(PlaybackListTest, EveryRecordingIsListedAndADeleteSelectsTheRowInItsPlace) {
    constexpr int kRecordings = 300;
    auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "hunt %03d", i);
        return std::string(text);
    };
    for (int i = 0; i < kRecordings; ++i)
        WriteRecording(name(i) + ".rec", float(i), "Kansas", 0, 0);
    OpenList();
    ASSERT_EQ(list->GetLineCount(), kRecordings);
    ASSERT_EQ(page->GetPaths().size(), size_t(kRecordings));
    for (int i : {0, 254, 255, 299}) {
        EXPECT_EQ(Cell(i, 0), name(i)) << i;
        EXPECT_EQ(page->GetPaths()[size_t(i)], "Rec\\" + name(i) + ".rec") << i;
    }
    list->SelectLine(299);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_PLAY, 1));
    EXPECT_EQ(shell.commands.back(),
              std::make_pair(kPlaybackTestCommand, std::string("Rec\\hunt 299.rec")));

    // Deletes the selected row, answering the question with yes.
    auto deleteSelected = [&] {
        page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_DELETE, 1));
        Frame();
        ASSERT_NE(page->GetDeleteBox(), nullptr);
        page->OnCommand(page->GetDeleteBox()->FindControl(IDC_BUTTON_QR_CONFIRM_MOVIE_YES, 1));
        ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox() == nullptr; }));
    };
    struct Case {
        int selected;         // the row deleted
        const char* deleted;  // its recording
        int count;            // the rows left
        int selectedAfter;    // -1: none
        const char* inPlace;  // the row at the deleted one's place, if any
    };
    for (const Case& c : {Case{270, "hunt 270", 299, 270, "hunt 271"},
                          Case{298, "hunt 299", 298, -1, nullptr},
                          Case{1, "hunt 001", 297, 1, "hunt 002"},
                          Case{0, "hunt 000", 296, -1, "hunt 002"}}) {
        SCOPED_TRACE(c.deleted);
        list->SelectLine(c.selected);
        ASSERT_EQ(list->GetSelectedLine(), c.selected);
        deleteSelected();
        EXPECT_FALSE(base.Exists(std::string("Game/Rec/") + c.deleted + ".rec"));
        ASSERT_EQ(list->GetLineCount(), c.count);
        EXPECT_EQ(page->GetPaths().size(), size_t(c.count));
        EXPECT_EQ(page->GetHeaders().size(), size_t(c.count));
        EXPECT_EQ(list->GetSelectedLine(), c.selectedAfter);
        if (c.inPlace) {
            EXPECT_EQ(Cell(c.selected, 0), c.inPlace);
        }
    }
    // With no row selected, Delete asks nothing and deletes nothing.
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_DELETE, 1));
    Frame();
    EXPECT_EQ(page->GetDeleteBox(), nullptr);
    EXPECT_EQ(list->GetLineCount(), 296);
}

// Deleting the only recording leaves an empty list and no selection.
TEST_F(PlaybackListTest, DeletingTheOnlyRecordingLeavesAnEmptyList) {
    WriteRecording("Only.rec", 10.0f, "Kansas", 0, 0);
    OpenList();
    ASSERT_EQ(list->GetSelectedLine(), 0);
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_DELETE, 1));
    Frame();
    ASSERT_NE(page->GetDeleteBox(), nullptr);
    page->OnCommand(page->GetDeleteBox()->FindControl(IDC_BUTTON_QR_CONFIRM_MOVIE_YES, 1));
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox() == nullptr; }));
    EXPECT_FALSE(base.Exists("Game/Rec/Only.rec"));
    EXPECT_EQ(list->GetLineCount(), 0);
    EXPECT_EQ(list->GetSelectedLine(), -1);
}

TEST_F(PlaybackListTest, EscapeAnswersTheDeleteQuestionWithNoAndOpensNoQuitBox) {
    WriteRecording("A.rec", 10.0f, "Kansas", 0, 0);
    OpenList();
    list->SelectLine(0);
    Key(46);  // Delete
    Frame();
    ASSERT_NE(page->GetDeleteBox(), nullptr);
    // The box is drawn over the page's controls.
    EXPECT_EQ(page->GetChild(page->GetChildCount() - 1), page->GetDeleteBox());
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox()->GetFadeMode() == kFadeShown; }));
    Key(screens_test::kVkEscape);
    ASSERT_TRUE(FramesUntil([&] { return page->GetDeleteBox() == nullptr; }));
    EXPECT_TRUE(base.Exists("Game/Rec/A.rec"));
    EXPECT_EQ(menu->GetQuitBox(), nullptr);  // the key was the box's, not the menu's
    EXPECT_FALSE(page->IsInactive());
}

TEST_F(PlaybackListTest, WithoutTheQuestionBoxNothingIsDeleted) {
    WriteRecording("Keep.rec", 10.0f, "Kansas", 0, 0);
    OpenList();
    ASSERT_TRUE(base.Exists("Game/Data/Interface/Screens/English/QR_DeletePlayback.sss"));
    std::remove(base.HostPath("Game/Data/Interface/Screens/English/QR_DeletePlayback.sss").c_str());
    // A box is read from its script when it opens.
    page->OnCommand(page->FindControl(IDC_BUTTON_QR_PLAYBACK_LIST_DELETE, 1));
    Frame();
    EXPECT_EQ(page->GetDeleteBox(), nullptr);
    EXPECT_EQ(LogCount("Could not load playback deletion confirmation screen"), 1);
    EXPECT_TRUE(base.Exists("Game/Rec/Keep.rec"));
    EXPECT_EQ(list->GetLineCount(), 1);
    EXPECT_FALSE(page->IsInactive());
}

}  // namespace
