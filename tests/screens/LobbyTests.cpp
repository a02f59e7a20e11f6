// The lobby page on the real UI manager: the chat history placed as list lines
// (a long entry wrapped, a cleared history refilled), Enter sending the chat
// line, the waiting indicator stepping with the manager's clock, the online
// notice of the first lobby fading out, the end-of-game reason, and the results
// captions of a buck and a doe; over a hosted match, the score table's order,
// cells and alignment, the winner's trophy in the results view and the match's
// information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentInitData.h"
#include "agents/TrophyRecord.h"
#include "animals/Antler.h"
#include "animals/TrophyAntler.h"
#include "common/ProgramContext.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "engine/EngineInterface.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "gui/List.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/TextControl.h"
#include "gui/TextInput.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "screens/menu/MenuPages.h"
#include "screens/trophy/ChatInfoScreen.h"
#include "screens/trophy/TrophyRoomScene.h"
#include "screens/trophy/TrophyRoomScreen.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/MatchFixture.h"
#include "tests/screens/ScreensFixture.h"

namespace {

class LobbyTest : public screens_test::ScreensTest {
protected:
    void SetUp() override { StartUi(); }
    // The host's lobby page on the blank screen.
    CChatInfoScreen* OpenLobby(int page = kPageHostLobby) {
        std::unique_ptr<BaseControl> made = MakeMenuPage(*ui, page, 0);
        auto* lobby = dynamic_cast<CChatInfoScreen*>(made.get());
        if (lobby == nullptr)
            return nullptr;
        ui->GetActiveScreen()->AddChild(std::move(made), 1);  // as the main menu adds its page
        return lobby->Init() ? lobby : nullptr;
    }
    std::string Shown(BaseControl& root, int id) {
        auto* text = dynamic_cast<TextControl*>(root.FindControl(id, 1));
        return text ? text->GetText() : "(none)";
    }
    List& Chat(BaseControl& lobby) {
        return *static_cast<List*>(lobby.FindControl(IDC_LIST_QR_CHATINFO_CHAT, 1));
    }
};

}  // namespace

TEST(LobbyResults, TheCaptionsTellABuckFromADoe) {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = 0;
    t.weight = 127.6f;
    t.antlerType = 1;
    t.score = 131.5f;
    std::string caption, points;
    const struct {
        int gender, antlerType, recordFlag;
        const char* caption;
        const char* points;
    } cases[] = {
        {0, 1, 0, "128lb [antler_type_Non-Typical] Whitetail buck", "131.500 points"},
        {0, 0, 1, "128lb [antler_type_Typical] Whitetail buck", "131.500 points \"World Record\""},
        {0, 9, 0, "128lb [antler_type_General] Whitetail buck", "131.500 points"},  // unknown type
        {1, 4, 0, "128 lb, Whitetail doe!", ""},
        {2, 4, 0, "128 lb, Whitetail doe!", ""},
    };
    for (const auto& c : cases) {
        t.gender = c.gender;
        t.antlerType = c.antlerType;
        t.recordFlag = c.recordFlag;
        DescribeResultTrophy(t, &caption, &points);
        EXPECT_EQ(caption, c.caption) << c.gender << " " << c.antlerType;
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(LobbyTest, TheChatHistoryIsPlacedAndEnterSendsTheLine) {
    ui->AddChatEntry("Ann", "hello");
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Frame();
    Frame();
    ASSERT_EQ(Chat(*lobby).GetLineCount(), 1);
    auto* first = dynamic_cast<TextControl*>(Chat(*lobby).GetLineControl(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetText(), "Ann: hello");
    // A long entry becomes several lines, all at once, the last one selected.
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "word ";
    ui->AddChatEntry("Bob", longText);
    Frame();
    EXPECT_GT(Chat(*lobby).GetLineCount(), 2);
    EXPECT_EQ(Chat(*lobby).GetSelectedLine(), Chat(*lobby).GetLineCount() - 1);
    // A cleared history empties the list and refills it.
    ui->ClearChatEntries();
    ui->AddChatEntry("Cy", "again");
    Frame();
    Frame();
    ASSERT_EQ(Chat(*lobby).GetLineCount(), 1);
    EXPECT_STREQ(dynamic_cast<TextControl*>(Chat(*lobby).GetLineControl(0, 0))->GetText(),
                 "Cy: again");
    // Enter on an empty line sends nothing; on a typed one it sends it as chat.
    auto* input = dynamic_cast<TextInput*>(lobby->FindControl(IDC_TEXTINPUT_QR_CHATINFO_CHAT, 1));
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsFocused());
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_TRUE(shell.commands.empty());
    for (char c : std::string("hi all")) Post(kWmChar, static_cast<uint64_t>(c));
    Key(screens_test::kVkEnter);
    Frame();
    ASSERT_EQ(shell.commands.size(), 1u);
    EXPECT_EQ(shell.commands[0], std::make_pair(1, std::string("hi all")));
    EXPECT_STREQ(input->GetText(), "");
    EXPECT_TRUE(input->IsFocused());
}

TEST_F(LobbyTest, TheWaitingTextStepsAndTheNoticeShowsInTheFirstLobbyOnly) {
    ui->SetConnecting(1);  // waiting for the server
    CChatInfoScreen* lobby = OpenLobby(kPageClientLobby);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING), "Waiting for the server");
    std::vector<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Frame(0.02);
        const std::string text = Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING);
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[1], "Waiting for the server .");
    EXPECT_EQ(seen[2], "Waiting for the server . .");
    EXPECT_EQ(seen[3], "Waiting for the server . . .");
    EXPECT_EQ(seen[4], "Waiting for the server");
    ui->SetConnecting(0);
    Frame();
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING), "Server ready");
}

TEST_F(LobbyTest, TheOnlineNoticeFadesDuringItsFourthSecond) {
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    BaseControl* notice = lobby->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1);
    ASSERT_NE(notice, nullptr);
    for (int i = 0; i < 149; ++i) Frame(0.02);  // 2.98 s
    EXPECT_EQ(notice->GetAlpha(), 1.0f);
    for (int i = 0; i < 26; ++i) Frame(0.02);  // 3.5 s
    EXPECT_GT(notice->GetAlpha(), 0.4f);
    EXPECT_LT(notice->GetAlpha(), 0.6f);
    for (int i = 0; i < 30; ++i) Frame(0.02);
    EXPECT_EQ(lobby->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1), nullptr);
    // A second lobby of the run shows none.
    CChatInfoScreen* again = OpenLobby();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1), nullptr);
}

TEST_F(LobbyTest, TheNoticeLiesOverThePageAndAViewWithoutATrophyIsHiddenQuietly) {
    CLog& log = *m_engine->GetServices()->log;
    log_lines::Clear(log);
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    BaseControl* notice = lobby->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(lobby->GetChild(lobby->GetChildCount() - 1), notice);  // drawn last
    // No hunt has a winner yet: the results view shows nothing and is not drawn,
    // and a lobby opened in normal play logs no warning about it.
    auto* view = dynamic_cast<ModelView*>(lobby->FindControl(IDC_MODELVIEW_QR_CHATINFO_TROPHY, 1));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsVisible());
    for (int i = 0; i < 5; ++i) Frame(0.02);
    EXPECT_EQ(log_lines::AtLevel(log, 'W'), std::vector<std::string>{});
    const std::vector<std::string> traced = log_lines::AtLevel(log, 'D');
    EXPECT_NE(std::find(traced.begin(), traced.end(),
                        "[ui] opened notice \"IDC_SCREEN_QR_ESRB_ONLINE_NOTICE\""),
              traced.end());
}

TEST_F(LobbyTest, TheEndReasonShowsForAFinishedHuntOnly) {
    const struct {
        int code;
        bool shown;
        const char* text;
    } cases[] = {{1, true, "The hunt has a winner!"},
                 {0, true, "The time limit was reached."},
                 {4, false, ""},
                 {-1, false, ""}};
    for (const auto& c : cases) {
        if (c.code >= 0)
            ui->SetGameResults(c.code, {});
        else
            ui->ClearGameResults();
        CChatInfoScreen* lobby = OpenLobby();
        ASSERT_NE(lobby, nullptr);
        BaseControl* reason = lobby->FindControl(IDC_TEXT_QR_CHATINFO_END_REASON, 1);
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->IsVisible(), c.shown) << c.code;
        if (c.shown) {
            EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_END_REASON), c.text);
        }
        // Without a match the score table stays empty.
        EXPECT_EQ(
            static_cast<List*>(lobby->FindControl(IDC_LIST_QR_CHATINFO_SCORES, 1))->GetLineCount(),
            0);
        lobby->Close();
        Frame();
    }
}

// A match-finished box left on the screen the lobby opens on is closed, and
// that screen takes input again.
TEST_F(LobbyTest, TheLobbyClosesTheMatchFinishedBoxBeneathIt) {
    auto box = std::make_unique<BaseControl>(ui.get(), 0);
    ASSERT_NE(box->BuildScreen(GetScreenScriptPath("QR_MessageBox.sss")), 0);
    ASSERT_EQ(box->GetId(), IDC_SCREEN_QR_MSGBOX);
    BaseControl* shown = box.get();
    ui->GetActiveScreen()->AddChild(std::move(box), 0);
    ui->GetActiveScreen()->Disable();
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(shown->IsClosed());
    EXPECT_TRUE(ui->GetActiveScreen()->IsEnabled());
}

TEST_F(LobbyTest, TheButtonsEndTheGameOrTheMatch) {
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    lobby->OnCommand(lobby->FindControl(IDC_BUTTON_QR_HOST_LOBBY_FINISH, 1));
    lobby->OnCommand(lobby->FindControl(IDC_BUTTON_QR_JOIN_LOBBY_LEAVE, 1));
    ASSERT_EQ(shell.commands.size(), 3u);
    EXPECT_EQ(shell.commands[0].first, 16);
    EXPECT_EQ(shell.commands[1].first, 14);
    EXPECT_EQ(shell.commands[2].first, 14);
}

namespace {

// A trophy of the sample Whitetail for the results view.
TrophyRecord LobbyBuck(int modelIndex) {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = 0;
    t.modelIndex = modelIndex;
    t.antlerType = 0;
    t.weight = 127.6f;
    t.score = 131.5f;
    return t;
}

// The host's lobby over a hosted match on the sample level: Ann hosts, and Bob
// and Cy (players of other programs) join with the scores their programs sent.
class LobbyMatchTest : public LobbyTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        LobbyTest::SetUp();
        StartMatch();
        ProfileParameterBlock parameters;
        parameters.SetText(kParamServerName, "Ann's lodge");
        HostAsAnn(&listener, parameters);
    }
    void AddPlayer(int32_t id, const char* name, const PlayerScore& score) {
        auto player = std::make_unique<CPlayerAgent>(match->GetLocalPeer());
        CPlayerInitData data;
        data.Name = name;
        data.HasScore = true;
        data.Score = score;
        ASSERT_EQ(player->Init(&data, 0), 1);
        player->SetRef(CObjectRef(id, 0));
        ASSERT_EQ(match->GetLocalPeer()->AddAgent(std::move(player)), 1);
    }
    void SetGameType(int type) {
        match->GetMatchAgent()->GetParameters().parameters.SetValue(kParamGameType, type);
    }
    // The score table's rows, a row's cells joined by " | ".
    std::vector<std::string> Rows(BaseControl& lobby) {
        auto* list = static_cast<List*>(lobby.FindControl(IDC_LIST_QR_CHATINFO_SCORES, 1));
        std::vector<std::string> rows;
        for (int r = 0; r < list->GetLineCount(); ++r) {
            std::string row;
            for (int c = 0; auto* cell = dynamic_cast<TextControl*>(list->GetLineControl(r, c));
                 ++c)
                row += (c ? " | " : "") + std::string(cell->GetText());
            rows.push_back(row);
        }
        return rows;
    }

    CRecordingMatchListener listener;
};

}  // namespace

// The table's order follows the game type: the best trophy, names in order of
// the alphabet between equals; the most points, whatever the trophies; no table
// for a single hunt. A player out for an illegal kill shows it for his points,
// his best trophy still as a number; a player who has nothing yet reads 0.
TEST_F(LobbyMatchTest, TheScoreTableIsOrderedByTheGameTypesScore) {
    AddPlayer(7, "Cy", {0, 1, 12.5f, 90.0f});
    AddPlayer(8, "Bob", {0, 2, 10.0f, 150.0f});
    AddPlayer(9, "Dan", {1, 1, 40.0f, 150.0f});
    const struct {
        int gameType;
        std::vector<std::string> rows;
    } cases[] = {
        {0,
         {"Bob | 2 | 150.000 | 10.000", "Dan | 1 | 150.000 | Illegal", "Cy | 1 | 90.000 | 12.500",
          "Ann | 0 | 0.000 | 0.000"}},
        {1,
         {"Dan | 1 | 150.000 | Illegal", "Cy | 1 | 90.000 | 12.500", "Bob | 2 | 150.000 | 10.000",
          "Ann | 0 | 0.000 | 0.000"}},
        {3, {}},
    };
    for (const auto& c : cases) {
        SetGameType(c.gameType);
        CChatInfoScreen* lobby = OpenLobby();
        ASSERT_NE(lobby, nullptr);
        EXPECT_EQ(Rows(*lobby), c.rows) << c.gameType;
        lobby->Close();
        Frame();
    }
}

// After a hunt the players with a kept result show it, the winner with his
// mark; a player who joined since has none and four cells. The numbers stand
// right in their columns as the headings do, the names left.
TEST_F(LobbyMatchTest, AfterTheHuntTheKeptResultsAndTheWinnerShow) {
    AddPlayer(8, "Bob", {0, 0, -1.0f, -1.0f});
    AddPlayer(9, "Eve", {0, 0, -1.0f, -1.0f});  // joined after the hunt
    SetGameType(0);
    CMatchResultEntry bob;
    bob.Hunter = CObjectRef(21, 0);  // his hunter, gone with the hunt
    bob.Name = "Bob";
    bob.IsWinner = 1;
    bob.Taken = 1;
    bob.TotalScore = 20.0f;
    bob.BestScore = 131.5f;
    bob.Trophy = LobbyBuck(0);
    CMatchResultEntry ann;
    ann.Hunter = match->GetLocalPeer()->GetLocalPlayer()->GetRef();
    ann.Name = "Ann";
    ann.IsOut = 1;
    ui->SetGameResults(1, {ann, bob});
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    const std::vector<std::string> rows = Rows(*lobby);
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann | 0 | 0.000 | Illegal | ",
                                              "Bob | 1 | 131.500 | 20.000 | Winner",
                                              "Eve | 0 | 0.000 | 0.000"}));
    auto* list = static_cast<List*>(lobby->FindControl(IDC_LIST_QR_CHATINFO_SCORES, 1));
    const char* aligns[] = {"Left", "Right", "Right", "Right", "Center"};
    for (int c = 0; c < 5; ++c) {
        BaseControl* cell = list->GetLineControl(1, c);
        ASSERT_NE(cell, nullptr) << c;
        EXPECT_EQ(cell->Properties().GetText(kPropHAlign), aligns[c]) << c;
    }
    // The winner's trophy in the results view, with its caption and points.
    EXPECT_EQ(lobby->GetCaption(), "128lb typical Whitetail buck");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_TROPHY_POINTS), "131.500 points");
    EXPECT_EQ(LogCount("[ui] lobby results \"128lb typical Whitetail buck\""), 1);
}

// The results view picks a model only inside the species' list: a winner's
// trophy whose model index names none shows no model and no captions, and the
// hunt's end is told all the same.
TEST_F(LobbyMatchTest, ATrophyWhoseModelIsNotTheSpeciesShowsNoModel) {
    CMatchResultEntry bob;
    bob.Name = "Bob";
    bob.IsWinner = 1;
    bob.Trophy = LobbyBuck(200);
    ui->SetGameResults(1, {bob});
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->GetCaption(), "");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_TROPHY_TITLE), "");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_TROPHY_POINTS), "");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_END_REASON), "The hunt has a winner!");
}

namespace {

// The antler pieces linked below a model and their triangles.
struct LinkedPieces {
    int pieces = 0;
    size_t triangles = 0;
};
void CountLinkedPieces(const C3DObject& object, LinkedPieces* count) {
    for (C3DObject* piece = object.GetFirstChild(); piece; piece = object.GetNextChild(piece)) {
        ++count->pieces;
        if (const CModel* model = piece->GetModel())
            for (const CModelMesh& mesh : model->Meshes()) count->triangles += mesh.faces.size();
        CountLinkedPieces(*piece, count);
    }
}

// The largest of the antler's tips' offsets from the middle of a model view,
// across (x) and up or down (y), each as a share of the view's half width or
// half height: 1 is the view's edge. The view's camera stands its distance
// before the centred model, looking along +z; its field of view is the width's.
struct TipsInView {
    int tips = 0;
    float across = 0.0f, upDown = 0.0f;
};
void MeasureTipsInView(const C3DObject& object, const ModelView& view, TipsInView* out) {
    const UiRect r = view.GetPixelRect();
    const float aspect = float(r.right - r.left) / float(r.bottom - r.top);
    const float halfWidth = std::tan(view.GetFov() * 0.5f * 0.017453292f);
    for (C3DObject* piece = object.GetFirstChild(); piece; piece = object.GetNextChild(piece)) {
        C3DHelper tip;
        if (piece->GetHelper("@tip", &tip)) {
            const float depth = tip.position.z + view.GetDistance();
            ++out->tips;
            out->across = std::max(out->across, std::fabs(tip.position.x) / depth / halfWidth);
            out->upDown =
                std::max(out->upDown, std::fabs(tip.position.y) / depth / (halfWidth / aspect));
        }
        MeasureTipsInView(*piece, view, out);
    }
}

}  // namespace

// The results view shows the winner's buck at the model's own scale, where the
// trophy room stands it at the animal's (a large buck, here 1.14); on its head
// the rack the trophy room shows, every piece of it, of the head's size. The
// view is centred on the buck's head, every tip of the rack within it.
TEST_F(LobbyMatchTest, TheResultsViewShowsTheBuckAtItsModelsScaleWithItsRack) {
    CWorldServices* world = GetEngineInterface();
    ASSERT_NE(world, nullptr);
    auto* species = dynamic_cast<CAnimalResource*>(
        match->GetDatabase()->FindByName("Data\\Animals\\Whitetail\\Profile.txt"));
    ASSERT_NE(species, nullptr);
    // A large non-typical buck of the Easy level, scored as the hunt scored it.
    TrophyRecord buck = LobbyBuck(0);
    buck.sizeFactor = 0.977890551f;
    buck.hasAntlers = 1;
    buck.antlerData = 1274527485u;
    buck.gameplayLevel = 0;
    buck.skinIndex = 1;
    buck.antlerType = kAntlerNonTypical;
    float scored = 0.0f;
    CheckTrophyAntler(*world, *species, buck, &scored);
    buck.score = scored;
    ASSERT_EQ(CheckTrophyAntler(*world, *species, buck), kTrophyAntlerMatches);
    const float scale = TrophyModelScale(*species, buck);
    EXPECT_NEAR(scale, 1.144f, 1e-3f);

    CMatchResultEntry bob;
    bob.Name = "Bob";
    bob.IsWinner = 1;
    bob.Trophy = buck;
    ui->SetGameResults(1, {bob});
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    auto* view = dynamic_cast<ModelView*>(lobby->FindControl(IDC_MODELVIEW_QR_CHATINFO_TROPHY, 1));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsVisible());
    Frame();  // the view poses its model
    C3DObject* shown = world->GetObject(view->FindEntryByName("Buck.j3d"));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(lobby->GetResultAntler(), nullptr);
    const AntlerDescription inView = lobby->GetResultAntler()->GetDescription();
    EXPECT_FLOAT_EQ(shown->GetScale(), 1.0f);
    EXPECT_EQ(inView.type, kAntlerNonTypical);
    LinkedPieces viewPieces;
    CountLinkedPieces(*shown, &viewPieces);
    // The whole rack stands within the view, clear of its edges (centred on the
    // buck's body, the antler rose above the view's top and only its bases
    // were seen).
    TipsInView tips;
    MeasureTipsInView(*shown, *view, &tips);
    EXPECT_EQ(tips.tips, viewPieces.pieces);
    EXPECT_LT(tips.across, 0.9f);
    EXPECT_LT(tips.upDown, 0.9f);
    lobby->Close();
    Frame();

    shell.profiles[0].hunter.trophies = {buck};
    ui->RequestScreen(kScreenTrophyRoom);
    ASSERT_EQ(Frame(), 1);
    auto* room = dynamic_cast<CTrophyRoomScreen*>(ui->GetActiveScreen());
    ASSERT_NE(room, nullptr);
    const TrophyStand& stand = room->Scene()->Stand(1);  // "Base WTD non-typical"
    C3DObject* standing = world->GetObject(stand.placedObject);
    ASSERT_NE(standing, nullptr);
    ASSERT_NE(stand.antler, nullptr);
    EXPECT_FLOAT_EQ(standing->GetScale(), scale);
    EXPECT_NEAR(stand.antler->GetDescription().score, buck.score, kTrophyScoreTolerance);
    LinkedPieces roomPieces;
    CountLinkedPieces(*standing, &roomPieces);
    EXPECT_GE(viewPieces.pieces, 10);
    EXPECT_EQ(viewPieces.pieces, roomPieces.pieces);
    EXPECT_EQ(viewPieces.triangles, roomPieces.triangles);
}

// The match's information beside the results: the server, the level by its
// profile, the season, difficulty and game type by their names, the players
// against the most allowed and the level's animals.
TEST_F(LobbyMatchTest, TheServersInformationIsShown) {
    AddPlayer(8, "Bob", {});
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Frame();
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_SERVER_NAME), "Ann's lodge");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_LOCATION), "Kansas");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_PLAYERS).substr(0, 2), "2/");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_PREY).rfind("Whitetail ", 0), 0u);
    // A level this program does not have.
    match->GetMatchAgent()->GetParameters().parameters.SetText(kParamLocation, "Elsewhere");
    Frame();
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_LOCATION), "(a custom map you do not have)");
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_PREY), "");
}
