// The trophy room on the real UI manager: the stands the trophies go to, the
// camera travelling to a stand's place, browsing and wrapping round the stands,
// turning the shown trophy by dragging over the room,
// the confirmed delete (and the trophy kept when its question cannot be asked),
// the export box and its name, the hit marks the shown trophy wears, and the
// information panel's texts, date and record marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "agents/TrophyRecord.h"
#include "animals/TrophyAntler.h"
#include "engine/EngineInterface.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/TextInput.h"
#include "match/HunterEngine.h"
#include "screens/trophy/TrophyInfoPanel.h"
#include "screens/trophy/TrophyRoomScene.h"
#include "screens/trophy/TrophyRoomScreen.h"
#include "support/GameProcess.h"
#include "tests/animals/AntlerFixture.h"
#include "tests/screens/ScreensFixture.h"

namespace {

constexpr int kRoomTestLeft = 37, kRoomTestUp = 38, kRoomTestRight = 39, kRoomTestDelete = 46;

TrophyRecord RoomTrophy(const char* species, int gender, int antlerType, float weight) {
    TrophyRecord t;
    t.speciesName = species;
    t.gender = gender;
    t.antlerType = antlerType;
    t.hasAntlers = antlerType == 4 ? 0 : 1;
    t.weight = weight;
    t.locationName = "Kansas";
    t.weaponName = "Rifle";
    t.year = 2003, t.month = 3, t.day = 5, t.hour = 14, t.minute = 7;
    return t;
}

class TrophyRoomTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        StartUi();
        shell.profiles[0].playerName = "Ann";
        auto& list = shell.profiles[0].hunter.trophies;
        list.push_back(RoomTrophy("Blacktail", 0, 0, 130.0f));  // 0: stand 3
        list.push_back(RoomTrophy("Whitetail", 0, 2, 90.0f));   // 1: a spike, stand 0
        list.push_back(RoomTrophy("Blacktail", 0, 0, 150.0f));  // 2: stand 3, shown first
        list.push_back(RoomTrophy("Whitetail", 2, 4, 25.0f));   // 3: a fawn, stand 2
        list.push_back(RoomTrophy("Elk", 0, 0, 400.0f));        // 4: no stand
        list.push_back(RoomTrophy("MuleDeer", 1, 4, 70.0f));    // 5: a doe, stand 8
    }
    // The room opened from the main menu's request.
    CTrophyRoomScreen* Open() {
        ui->RequestScreen(kScreenTrophyRoom);
        if (Frame() != 1)
            return nullptr;
        return dynamic_cast<CTrophyRoomScreen*>(ui->GetActiveScreen());
    }
    std::string Shown(BaseControl& root, int id) {
        auto* text = dynamic_cast<TextControl*>(root.FindControl(id, 1));
        return text ? text->GetText() : "(none)";
    }
    std::vector<TrophyRecord>& Trophies() { return shell.profiles[0].hunter.trophies; }
};

}  // namespace

TEST(TrophyRoomPlacement, EachTrophyHasTheStandOfItsSpeciesAndClass) {
    const struct {
        int antlerType;
        int column;
    } columns[] = {{0, 0}, {2, 0}, {1, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {-1, 3}, {1000, 3}};
    for (const auto& c : columns)
        EXPECT_EQ(TrophyStandColumn(c.antlerType), c.column) << c.antlerType;
    const struct {
        const char* species;
        int row;
    } rows[] = {{"Whitetail", 0}, {"whitetail", 0}, {"BLACKTAIL", 1},
                {"MuleDeer", 2},  {"Elk", 3},       {"", 3}};
    for (const auto& r : rows) EXPECT_EQ(TrophyStandRow(r.species), r.row) << r.species;
    EXPECT_EQ(TrophyStandIndex(1, 2), 5);
    EXPECT_EQ(TrophyStandIndex(3, 0), kNoTrophyStand);
    EXPECT_EQ(TrophyStandIndex(0, 3), kNoTrophyStand);
    EXPECT_EQ(TrophyStandCameraNode(kNoTrophyStand), nullptr);  // no camera place to read past
    EXPECT_STREQ(TrophyStandBaseNode(4), "Base BTD non-typical");
}

TEST(TrophyRoomPlacement, TheSceneFillsTheStandsAndRenumbersThemAfterADelete) {
    std::vector<TrophyRecord> list = {
        RoomTrophy("Blacktail", 0, 0, 130.0f), RoomTrophy("Whitetail", 0, 2, 90.0f),
        RoomTrophy("Blacktail", 0, 0, 150.0f), RoomTrophy("Whitetail", 0, 0, 120.0f),
        RoomTrophy("Elk", 0, 0, 400.0f)};
    CTrophyRoomScene scene;
    scene.Populate(&list, nullptr, nullptr);
    EXPECT_EQ(scene.GetStandIndex(), kNoTrophyStand);  // the last one listed has no stand
    EXPECT_EQ(scene.Stand(3).trophies, (std::vector<int>{0, 2}));
    EXPECT_EQ(scene.Stand(3).selection, 1);  // the second one listed is shown first
    EXPECT_EQ(scene.Stand(0).trophies, (std::vector<int>{1, 3}));
    // Stand 0 shows entry 3; deleting entry 2 from stand 3 moves it to 2.
    scene.SetStandIndex(3);
    ASSERT_TRUE(scene.DeleteSelected());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(scene.Stand(3).trophies, (std::vector<int>{0}));
    EXPECT_EQ(scene.Stand(0).trophies, (std::vector<int>{1, 2}));
    EXPECT_EQ(scene.SelectedTrophy(0)->weight, 120.0f);
    // The next delete removes the entry the stand shows, not its old neighbour.
    scene.SetStandIndex(0);
    ASSERT_TRUE(scene.DeleteSelected());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].speciesName, "Elk");
    EXPECT_EQ(scene.Stand(0).selection, 0);
    EXPECT_EQ(scene.SelectedTrophy(0)->weight, 90.0f);
    scene.SetStandIndex(kNoTrophyStand);
    EXPECT_FALSE(scene.DeleteSelected());
}

TEST(TrophyRoomDate, TheDateFollowsTheFormatAndStaysInsideItsBuffer) {
    TrophyRecord t = RoomTrophy("Whitetail", 0, 0, 100.0f);
    t.second = 9;
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {
        {"%d.%m.%Y %H:%M", "05.3.2003 14:07"},
        {"%h:%M:%s", "02:07:09"},
        {"100%", "100"},       // a "%" at the end stands for nothing
        {"50%% %q", "50% q"},  // "%%" is one percent sign, an unknown directive its letter
        {"%Y%", "2003"},
        {"100%%", "100%"},  // also at the very end
    };
    for (const auto& c : cases) {
        char buffer[64];
        ASSERT_EQ(FormatTrophyDateWith(c.format, t, buffer, sizeof buffer), 1) << c.format;
        EXPECT_STREQ(buffer, c.shown) << c.format;
    }
    char small[6];
    ASSERT_EQ(FormatTrophyDateWith("%d.%m.%Y %H:%M", t, small, sizeof small), 1);
    EXPECT_STREQ(small, "05.3.");
    char buffer[64] = "x";
    EXPECT_EQ(FormatTrophyDateWith("", t, buffer, sizeof buffer), 0);
    EXPECT_EQ(FormatTrophyDateWith("[Trophy_Date_Format]", t, buffer, sizeof buffer), 0);
}

namespace {

// Antlers of small species written by the test (the sample Whitetail's pieces).
class TrophyRecordMarkTest : public AntlerTest {};

}  // namespace

// The score's record mark at exactly a threshold of the species: a score equal
// to the world record is one (the world record is asked before the record book),
// one equal to the record book is in the book, and one a hair below both has no
// mark. The thresholds take no part in the build: each species builds the same
// antler from the same seed.
TEST_F(TrophyRecordMarkTest, AMarkIsGivenAtExactlyItsThreshold) {
    // Main beams on both sides with one tine each: a typical antler.
    const std::string rules =
        "Spike[Easy] = 0%; MainBoth[Easy] = 100%;\n"
        "CreatePointNeither[2][Easy] = 0; CreatePointBoth[2][Easy] = 100;\n";
    const std::vector<std::string> pieces = {"f1.j3d", "f1_g2.j3d"};
    auto probe = WriteSpecies("Probe", rules, pieces);
    CAntler first(&world);
    ASSERT_EQ(first.Create(&probe->GetAntlerPieces(), NewHead(), 21, 0), 1);
    ASSERT_EQ(first.GetDescription().type, kAntlerTypical);
    const float score = first.GetDescription().score;
    ASSERT_GT(score, 0.0f);
    const float above = std::nextafter(score, 1e9f);
    const struct {
        const char* species;
        float book, record;
        const char* mark;
    } cases[] = {
        {"AtTheRecord", score, score, "[WORLD_RECORD]"},
        {"AtTheBook", score, above, "[RECORD_BOOK]"},
        {"BelowBoth", above, above, nullptr},
    };
    for (const auto& c : cases) {
        char thresholds[160];
        std::snprintf(thresholds, sizeof thresholds,
                      "MinimumTRecordBook[Easy] = %.17g; MinimumTWorldRecord[Easy] = %.17g;\n",
                      static_cast<double>(c.book), static_cast<double>(c.record));
        auto species = WriteSpecies(c.species, rules + thresholds, pieces);
        CAntler antler(&world);
        ASSERT_EQ(antler.Create(&species->GetAntlerPieces(), NewHead(), 21, 0), 1);
        ASSERT_EQ(antler.GetDescription().score, score) << c.species;
        const char* mark = TrophyRecordMarkKey(antler);
        EXPECT_STREQ(mark ? mark : "(none)", c.mark ? c.mark : "(none)") << c.species;
    }
}

TEST(TrophyRoomTexts, NamesArePickedOnlyInsideTheirTables) {
    EXPECT_STREQ(TrophyGenderName(2), "Fawn");
    EXPECT_EQ(TrophyGenderName(3), nullptr);
    EXPECT_EQ(TrophySeasonName(-1), nullptr);
    EXPECT_STREQ(TrophyLevelName(2), "Expert");
    EXPECT_EQ(TrophyQualityName(4), nullptr);
    EXPECT_EQ(TrophyDistanceUnitName(3), nullptr);
    EXPECT_EQ(TrophyPointSheet(9), nullptr);
    EXPECT_STREQ(TrophyPointSheet(4),
                 "Data\\Interface\\2D\\Screens\\pointsheet_MDBTDnon-typical.tex");
    TrophyRecord t = RoomTrophy("Whitetail", 0, 0, 100.0f);
    EXPECT_EQ(IsMultiWeaponTrophy(t), 0);
    t.hits.push_back({});
    t.hits[0].weaponName = "Rifle";
    EXPECT_EQ(IsMultiWeaponTrophy(t), 0);
    t.hits.push_back({});
    t.hits[1].weaponName = "Bow";
    EXPECT_EQ(IsMultiWeaponTrophy(t), 1);
}

TEST_F(TrophyRoomTest, TheRoomOpensAtTheLastListedTrophyAndTheCameraTravelsToItsStand) {
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(LogCount("[ui] opened screen \"IDC_SCREEN_QR_TROPHYROOM\""), 1);
    EXPECT_EQ(shell.music, "Media\\Trophy Room.wav");
    CTrophyRoomScene& scene = *room->Scene();
    ASSERT_GE(scene.GetRoomObject(), 0);
    EXPECT_EQ(scene.GetStandIndex(), 8);
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_HUNTER_NAME), "Ann");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_GENDER), "Doe");
    // The camera closes in on the stand's place and stays there.
    vec3 place;
    mat3 frame;
    ASSERT_TRUE(scene.FindRoomNode("Camera MD antlerless", &place, &frame));
    CWorldServices* world = GetEngineInterface();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(FramesUntil(
        [&] { return LogCount("[ui] trophy room camera at \"Camera MD antlerless\"") == 1; }));
    for (int i = 0; i < 200; ++i) Frame();
    const vec3 at = world->GetCameraPosition();
    EXPECT_NEAR(at.x, place.x, 0.01f);
    EXPECT_NEAR(at.y, place.y, 0.01f);
    EXPECT_NEAR(at.z, place.z, 0.01f);
    EXPECT_NEAR(Vec3Dot(world->GetCameraOrientation().n, frame.n), 1.0f, 1e-3f);
}

TEST_F(TrophyRoomTest, LeftAndRightWrapRoundTheStandsAndUpBrowsesAStand) {
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    Key(kRoomTestRight);
    Frame();
    EXPECT_EQ(scene.GetStandIndex(), 0);
    EXPECT_EQ(scene.GetRow(), 0);
    EXPECT_EQ(scene.GetColumn(), 0);
    Key(kRoomTestLeft);
    Frame();
    EXPECT_EQ(scene.GetStandIndex(), 8);
    // The Blacktail typical stand holds two; its counter reads "2 of 2".
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_BLACKTAIL, 1));
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_TYPICAL, 1));
    EXPECT_EQ(scene.GetStandIndex(), 3);
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_COUNTER), "2 of 2");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_WEIGHT), "150 lb");
    Key(kRoomTestUp);  // already the last: nothing changes
    Frame();
    EXPECT_EQ(scene.Stand(3).selection, 1);
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_DOWN, 1));
    EXPECT_EQ(scene.Stand(3).selection, 0);
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_COUNTER), "1 of 2");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_WEIGHT), "130 lb");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_DATE), "Mar 05, 2003 02:07 pm");
    // Escape goes back to the main menu.
    Key(screens_test::kVkEscape);
    Frame();
    Frame();
    EXPECT_EQ(ui->GetScreenKind(), kScreenMainMenu);
}

TEST_F(TrophyRoomTest, DraggingOverTheRoomTurnsTheShownTrophyADegreeAPixel) {
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    ASSERT_EQ(scene.GetStandIndex(), 8);
    ASSERT_EQ(scene.Stand(8).yaw, kTrophyStandYaw);
    const struct {
        const char* what;
        uint32_t message;
        int x, y;
        float yaw;  // the stand's yaw afterwards
    } steps[] = {
        {"moved without a button", kWmMouseMove, 140, 200, 200.0f},
        {"left button down", kWmLButtonDown, 140, 200, 200.0f},
        {"dragged right", kWmMouseMove, 170, 200, 230.0f},
        {"dragged left", kWmMouseMove, 20, 210, 80.0f},
        {"up and down only", kWmMouseMove, 20, 300, 80.0f},
        {"beside the room, over the panel", kWmMouseMove, 500, 300, 80.0f},
        {"left button up", kWmLButtonUp, 500, 300, 80.0f},
        {"moved back without a button", kWmMouseMove, 100, 300, 80.0f},
        {"right button down", kWmRButtonDown, 100, 300, 80.0f},
        {"dragged with the right button, past 0", kWmMouseMove, 10, 300, 350.0f},
    };
    for (const auto& s : steps) {
        Post(s.message, 0, MakeMouseLParam(s.x, s.y));
        Frame();
        EXPECT_FLOAT_EQ(scene.Stand(8).yaw, s.yaw) << s.what;
    }
    EXPECT_EQ(scene.Stand(0).yaw, kTrophyStandYaw);  // only the shown stand turns
}

TEST_F(TrophyRoomTest, ADeleteIsAskedFirstAndKeptOrDoneAsAnswered) {
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    scene.SetStandIndex(3);
    Key(kRoomTestDelete);
    Frame();
    BaseControl* box = room->GetDeleteBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetId(), IDC_SCREEN_QR_TROPHY_DELETE);
    // Added while the information panel shows, the box is drawn after it: its
    // buttons lie over the panel.
    const BaseControl* panel = room->FindControl(IDC_SCREEN_QR_TROPHY_INFO, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(room->GetChild(room->GetChildCount() - 1), box);
    EXPECT_LT(room->IndexOfChild(panel), room->IndexOfChild(box));
    // Keep: the box fades out and the trophy stays.
    Click(*box->FindControl(IDC_BUTTON_QR_CONFIRM_TROPHY_KEEP, 1));
    ASSERT_TRUE(FramesUntil([&] { return room->GetDeleteBox() == nullptr; }));
    EXPECT_EQ(Trophies().size(), 6u);
    // Delete: the shown trophy (entry 2) goes and the profiles are saved.
    Key(kRoomTestDelete);
    Frame();
    ASSERT_NE(room->GetDeleteBox(), nullptr);
    Frame();
    Click(*room->GetDeleteBox()->FindControl(IDC_BUTTON_QR_CONFIRM_TROPHY_REMOVE, 1));
    ASSERT_TRUE(FramesUntil([&] { return room->GetDeleteBox() == nullptr; }));
    ASSERT_EQ(Trophies().size(), 5u);
    EXPECT_EQ(Trophies()[2].speciesName, "Whitetail");
    EXPECT_EQ(scene.Stand(3).trophies, (std::vector<int>{0}));
    EXPECT_EQ(shell.commands.back().first, 5);  // SaveProfiles
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_WEIGHT), "130 lb");
    EXPECT_FALSE(room->FindControl(IDC_TEXT_QR_TROPHY_COUNTER, 1)->IsVisible());  // one left
}

TEST_F(TrophyRoomTest, WithoutItsQuestionATrophyIsKeptAndTheErrorShown) {
    std::remove(base.HostPath("Game/Data/Interface/Screens/English/QR_DeleteTrophy.sss").c_str());
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    room->Scene()->SetStandIndex(3);
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_DELETE, 1));
    EXPECT_EQ(room->GetDeleteBox(), nullptr);
    EXPECT_EQ(Trophies().size(), 6u);
    EXPECT_EQ(LogCount("Could not load trophy deletion confirmation screen"), 1);
    ASSERT_TRUE(ui->HasOverlayScreens());
    EXPECT_TRUE(room->IsEnabled());
}

// Without a stand (the room opens at a trophy of another species) there is
// nothing to browse, delete or export, and the camera stays where it is.
TEST_F(TrophyRoomTest, WithoutAStandNothingIsBrowsedDeletedOrExported) {
    Trophies().push_back(RoomTrophy("Elk", 0, 0, 410.0f));  // listed last
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    ASSERT_EQ(scene.GetStandIndex(), kNoTrophyStand);
    CWorldServices* world = GetEngineInterface();
    ASSERT_NE(world, nullptr);
    const vec3 before = world->GetCameraPosition();
    Key(kRoomTestUp);
    Key(kRoomTestDelete);
    Frame();
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_DOWN, 1));
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT, 1));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(room->GetDeleteBox(), nullptr);
    EXPECT_EQ(room->FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1), nullptr);
    EXPECT_EQ(Trophies().size(), 7u);
    EXPECT_EQ(room->IsTrophyShown(), 0);
    EXPECT_EQ(world->GetCameraPosition().x, before.x);
    EXPECT_EQ(world->GetCameraPosition().z, before.z);
    // Right goes on to stand 0.
    Key(kRoomTestRight);
    Frame();
    EXPECT_EQ(scene.GetStandIndex(), 0);
}

// The information panel's script is part of the room: without it the room does
// not open and says why.
TEST_F(TrophyRoomTest, WithoutItsInformationPanelTheRoomDoesNotOpen) {
    std::remove(base.HostPath("Game/Data/Interface/Screens/English/QR_TrophyRoomInfo.sss").c_str());
    ui->RequestScreen(kScreenTrophyRoom);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(LogCount("Erro loading trophy info screen QR_TrophyRoomInfo.sss"), 1);
}

TEST_F(TrophyRoomTest, AnExportIsNamedAfterTheTrophyAndItsNameMadeSafe) {
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    room->Scene()->SetStandIndex(3);
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT, 1));
    auto* input = dynamic_cast<TextInput*>(room->FindControl(IDC_TEXTINPUT_QR_TROPHY_EXPORT, 1));
    ASSERT_NE(input, nullptr);
    EXPECT_STREQ(input->GetText(), "BTT_Ann_03_05_2003_14_07");
    // The box opens with its caret after the name: Backspace takes its last
    // letter and typing goes on at its end.
    Key(8);
    Post(kWmChar, 'x');
    Frame();
    EXPECT_STREQ(input->GetText(), "BTT_Ann_03_05_2003_14_0x");
    input->SetText("a:b?c");
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT_SAVE, 1));
    ASSERT_EQ(shell.exports.size(), 1u);
    EXPECT_EQ(shell.exports[0].first, "Ann");
    EXPECT_EQ(shell.exports[0].second, "Trophies\\a_b_c.qrt");
    Frame();
    EXPECT_EQ(room->FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1), nullptr);
    EXPECT_TRUE(room->IsEnabled());
    // A name with nothing usable is refused with its reason; so is a failed write.
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT, 1));
    input = dynamic_cast<TextInput*>(room->FindControl(IDC_TEXTINPUT_QR_TROPHY_EXPORT, 1));
    ASSERT_NE(input, nullptr);
    input->SetText("   ");
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_EQ(shell.exports.size(), 1u);
    ASSERT_TRUE(ui->HasOverlayScreens());
    auto* text = dynamic_cast<TextControl*>(
        ui->GetOverlays().back()->FindControl(IDC_TEXT_QR_MESSAGE_TEXT, 1));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "That name cannot be a file name: use letters and digits.");
    // Escape with the box open cancels the export instead of leaving the room.
    ui->RemoveOverlays(IDC_SCREEN_QR_MSGBOX);
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_EXPORT, 1));
    ASSERT_NE(room->FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1), nullptr);
    Key(screens_test::kVkEscape);
    Frame();
    Frame();
    EXPECT_EQ(ui->GetScreenKind(), kScreenTrophyRoom);
    EXPECT_EQ(room->FindControl(IDC_SCREEN_QR_TROPHY_EXPORT, 1), nullptr);
}

TEST_F(TrophyRoomTest, ThePanelTellsWhatTheTrophyIs) {
    Trophies()[0].customLocation = 1;
    Trophies()[0].locationName = "Ridge";
    Trophies()[0].locationLength = 0x1234CDEFu;
    Trophies()[0].hits.resize(2);
    Trophies()[0].hits[0].weaponName = "Rifle";
    Trophies()[0].hits[1].weaponName = "Bow";
    Trophies()[0].secondName = "Scope4x";
    Trophies()[0].gameplayLevel = 2;
    Trophies()[0].quality = 2;
    Trophies()[0].season = 7;  // from a damaged file: no season name to read past
    Trophies()[0].month = 0;
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    scene.SetStandIndex(3);
    scene.Stand(3).selection = 0;
    room->OnCommand(room->FindControl(IDC_BUTTON_QR_TROPHY_ROOM_TYPICAL, 1));
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_LOCATION), "Ridge (CDEF)");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_WEAPON), "Several weapons");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_SCOPE), "");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_DIFFICULTY), "Expert");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_EXCELLENCE), "Very good");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_SEASON), "Unknown");
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_DATE), "(no date)");  // month 0 has no name
    // Without a built antler the antler texts and the table stay empty.
    EXPECT_EQ(Shown(*room, IDC_TEXT_QR_TROPHY_INFO_FINAL_SCORE), "");
    // The measurement table: 11 rows, a label and three values each.
    auto* table = room->FindControl(IDC_LIST_QR_TROPHY_INFO, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(static_cast<List*>(table)->GetLineCount(), 11);
    auto* label = dynamic_cast<TextControl*>(static_cast<List*>(table)->GetLineControl(6, 0));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->GetText(), "Girth H1");
    // F9 hides the panel while a trophy is shown, and shows it again.
    Key(120);
    Frame();
    Frame();
    EXPECT_EQ(room->IsInfoPanelEnabled(), 0);
    EXPECT_FALSE(room->FindControl(IDC_SCREEN_QR_TROPHY_INFO, 1)->IsVisible());
    Key(120);
    Frame();
    Frame();
    EXPECT_TRUE(room->FindControl(IDC_SCREEN_QR_TROPHY_INFO, 1)->IsVisible());
}

namespace {

// The room with the sample tree and a match, whose database gives the species:
// the trophies stand on their stands as models.
class TrophyRoomModelsTest : public TrophyRoomTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        TrophyRoomTest::SetUp();
        StartMatch();
    }
};

}  // namespace

// A trophy wears its hits as marks of the item profile that made them (a hit of
// a weapon the game does not know leaves none), and they turn with it on its
// stand; a trophy without hits wears none.
TEST_F(TrophyRoomModelsTest, TheShownTrophyWearsItsHitMarksAndTheyTurnWithIt) {
    Trophies()[3].hits = {{"BoltRifle2", 1, vec3(2.0f, 1.0f, 3.0f), vec3(0, 0, 1), 0},
                          {"Musket", 1, vec3(0.0f, 1.0f, 3.0f), vec3(0, 0, 1), 0},
                          {"Crossbow", 0, vec3(-1.0f, 0.5f, 2.0f), vec3(1, 0, 0), 2}};
    CTrophyRoomScreen* room = Open();
    ASSERT_NE(room, nullptr);
    CTrophyRoomScene& scene = *room->Scene();
    CWorldServices* world = GetEngineInterface();
    ASSERT_NE(world, nullptr);
    C3DObject* fawn = world->GetObject(scene.Stand(2).placedObject);
    C3DObject* spike = world->GetObject(scene.Stand(0).placedObject);
    ASSERT_NE(fawn, nullptr);
    ASSERT_NE(spike, nullptr);
    EXPECT_EQ(spike->GetDecalCount(), 0);
    ASSERT_EQ(fawn->GetDecalCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CResource* texture = world->GetResource(fawn->GetDecal(i)->texture);
        ASSERT_NE(texture, nullptr);
        EXPECT_STRCASEEQ(texture->GetName(), kTrophyMarkTexture);
        EXPECT_FLOAT_EQ(fawn->GetDecal(i)->size, kTrophyMarkSize);
    }
    // Turned a quarter round its stand: each mark swings round the trophy's
    // upright axis, as far from it and as high as before.
    const vec3 centre = fawn->GetPosition();
    auto place = [fawn](int i) {
        vec3 point, direction;
        fawn->GetDecalPlace(*fawn->GetDecal(i), &point, &direction);
        return point;
    };
    std::vector<vec3> before;
    for (int i = 0; i < 2; ++i) before.push_back(place(i));
    scene.TurnStand(2, 90.0f);
    ASSERT_EQ(fawn->GetDecalCount(), 2);
    auto across = [&](const vec3& p) { return std::hypot(p.x - centre.x, p.z - centre.z); };
    for (size_t i = 0; i < 2; ++i) {
        const vec3 after = place(int(i));
        EXPECT_NEAR(across(after), across(before[i]), 1e-3f) << i;
        EXPECT_NEAR(after.y, before[i].y, 1e-3f) << i;
        EXPECT_GT(Vec3Distance(after, before[i]), 0.5f) << i;
    }
}
