/*
 * Runs the multiplayer lobby screen, which has a chat list, a score table, the server's game
 * settings, a waiting indicator and a 3D view of the winner's trophy. Init links the two lists to
 * their scroll bars and readies the chat input. It fills the table, the server fields and the
 * results view, and opens the online notice once. Update then rebuilds the score table once a
 * second, appends chat entries not yet shown (counted by m_chatShown), refreshes the server fields
 * and fades the notice out. ShowResultTrophy owns the antler model and three texture handles, and
 * ReleaseResultModel frees them before each new show and when the children are deleted. m_lastRows
 * and m_lastTable keep the debug log from repeating an unchanged table.
 */
#include "screens/trophy/ChatInfoScreen.h"

#include <cmath>
#include <vector>

#include "agents/TrophyRecord.h"
#include "animals/Antler.h"
#include "animals/TrophyAntler.h"
#include "common/CheckedFormat.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "data/ProfileText.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "gui/List.h"
#include "gui/ModelView.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Scroll.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "gui/VirtualKeys.h"
#include "match/MatchAgent.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/trophy/TrophyInfoPanel.h"

namespace {

// Longest chat message, in characters, that the chat input accepts.
constexpr int kLobbyChatLength = 128;
// Seconds per step of the waiting indicator. Each time the clock passes a multiple of this period,
// the "Waiting for server" text advances one step.
constexpr float kLobbyIndicatorPeriod = 0.3f;
// Profile type searched for when ShowResultTrophy looks up the trophy's species in the database.
constexpr int kLobbyAnimalKind = 2;
// Indexed by the game-type parameter. The name is put into the "[multiplayer_type_%s]" key.
constexpr const char* kLobbyGameTypeNames[] = {"Best_Trophy", "Most_Points", "First_Trophy"};
// Indexed by the game's result code. The name is put into the "[end_of_game_reason_%s]" key.
constexpr const char* kLobbyEndReasons[] = {"Time_limit_hit.", "Game_has_a_winner!",
                                            "Game_has_a_draw!", "No_winner.", "Cancelled_by_user."};

template <size_t N>
const char* LobbyName(const char* const (&table)[N], long index) {
    // An index that is negative or past the table gives null. For example, game type 3 in the
    // three-name table gives null, so the field reads "[Unknown]".
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

void LobbySetText(BaseControl& root, int id, const std::string& text) {
    // Only text controls take the text. A missing control, or a control of another kind, is
    // skipped.
    if (auto* control = dynamic_cast<TextControl*>(root.FindControl(id, 1)))
        control->SetText(text.c_str());
}

std::string LobbyKeyText(const char* format, const char* name) {
    // A null name, such as one from an out-of-range index, gives the localized "[Unknown]" rather
    // than a formatted key.
    return name ? std::string(Localize(format, name)) : std::string(Localize("[Unknown]"));
}

// "%.03f" of a value; a value below 0 (nothing yet) reads 0.
std::string LobbyScore(float value) {
    // For example, 12.3456 reads "12.346" and -1 reads "0.000".
    return FormatChecked("%.03f", static_cast<double>(value < 0.0f ? 0.0f : value));
}

}  // namespace

// Gender 0 gets a buck caption with the rounded weight, the antler type (falling back to "General"
// when it has no name) and the species, plus a points line that may be marked World Record.
// std::lround rounds halves away from zero, so 152.5 lb reads "153lb".
void DescribeResultTrophy(const TrophyRecord& trophy, std::string* caption, std::string* points) {
    const int weight = static_cast<int>(std::lround(trophy.weight));
    if (trophy.gender == 0) {
        const char* type = TrophyAntlerTypeName(trophy.antlerType);
        const std::string typeText = Localize("[antler_type_%s]", type ? type : "General");
        *caption =
            FormatChecked("%dlb %s %s buck", weight, typeText.c_str(), trophy.speciesName.c_str());
        *points =
            FormatChecked(trophy.recordFlag ? "%.03f points \"World Record\"" : "%.03f points",
                          static_cast<double>(trophy.score));
    } else {
        *caption = FormatChecked("%d lb, %s doe!", weight, trophy.speciesName.c_str());
        // Any other gender gets the doe caption. The points text is cleared so that no earlier
        // value is left in it.
        points->clear();
    }
}

// A result matches by the player's own reference, or by its hunter agent's reference, with both id
// and index equal; failing that, it matches by name. There is no result when the UI holds no
// results.
const CMatchResultEntry* FindResult(const UIManager& ui, const CAgent& player) {
    const std::vector<CMatchResultEntry>* results = ui.GetGameResults();
    if (results == nullptr)
        return nullptr;
    // Only a player agent has a hunter. For any other agent the reference stays invalid, so only
    // the agent's own reference can match.
    CObjectRef hunter;
    if (auto* p = dynamic_cast<const CPlayerAgent*>(&player))
        hunter = const_cast<CPlayerAgent*>(p)->GetHunterAgent();
    for (const CMatchResultEntry& e : *results) {
        const bool own =
            e.Hunter.id == player.GetRef().id && e.Hunter.index == player.GetRef().index;
        const bool viaHunter =
            hunter.IsValid() && e.Hunter.id == hunter.id && e.Hunter.index == hunter.index;
        if (own || viaHunter)
            return &e;
    }
    // After the hunt the hunter a result was stored under is gone and the player
    // holds none: the result is the one of the player's name (a match keeps its
    // players' names apart).
    const char* name = player.GetName();
    // A player with a null or empty name gets no result by name.
    if (name == nullptr || *name == '\0')
        return nullptr;
    for (const CMatchResultEntry& e : *results)
        if (e.Name == name)
            return &e;
    return nullptr;
}

CChatInfoScreen::CChatInfoScreen(UIManager* ui) : CScreen(ui, 0) {}

CChatInfoScreen::~CChatInfoScreen() {
    // The qualified call runs this class's DeleteChildren, so the trophy model and its textures
    // are released together with the children.
    CChatInfoScreen::DeleteChildren();
}

int CChatInfoScreen::Init() {
    // If the base control's Init fails, the whole screen fails with 0.
    if (!BaseControl::Init())
        return 0;
    if (BaseControl* parent = GetParent())
        if (BaseControl* finished = parent->FindControl(IDC_SCREEN_QR_MSGBOX, 1)) {
            if (BaseControl* screen = Ui().GetActiveScreen())
                screen->Enable();
            finished->Close();
        }
    if (BaseControl* waiting = FindControl(IDC_TEXT_QR_CHATINFO_WAITING, 1)) {
        // The step starts at 1 to match the "[Waiting_for_server_1]" text, so the indicator's
        // first advance shows step 2.
        waiting->stepCounter = 1;
        LobbySetText(*this, IDC_TEXT_QR_CHATINFO_WAITING, Localize("[Waiting_for_server_1]"));
    }
    // Each list and its scroll bar are linked both ways. A pair is linked only when both controls
    // are found.
    const std::pair<int, int> links[] = {
        {IDC_LIST_QR_CHATINFO_SCORES, IDC_SCROLL_QR_CHATINFO_SCORES},
        {IDC_LIST_QR_CHATINFO_CHAT, IDC_SCROLL_QR_CHATINFO_CHAT}};
    for (const auto& [listId, scrollId] : links) {
        BaseControl* list = FindControl(listId, 1);
        BaseControl* scroll = FindControl(scrollId, 1);
        if (list && scroll) {
            list->SetLinkedControl(scroll);
            scroll->SetLinkedControl(list);
        }
    }
    if (auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TEXTINPUT_QR_CHATINFO_CHAT, 1))) {
        input->SetMaxLength(kLobbyChatLength);
        input->SetText("");
        // The chat input takes the focus, so typing goes into the chat.
        GetOwner()->SetFocus(input);
    }
    RefreshScores();
    UpdateServerInfo();
    // A null trophy makes ShowResultTrophy show the first winner's trophy from the stored results,
    // if there is one.
    ShowResultTrophy(nullptr);
    // The flag is cleared before the box is built. The notice is therefore offered once, even if
    // building its screen fails.
    if (Ui().GetShowOnlineNotice()) {
        Ui().ClearShowOnlineNotice();
        auto notice = std::make_unique<BaseControl>(GetOwner(), 0);
        if (notice->Init() &&
            notice->BuildScreen(GetScreenScriptPath("QR_ESRB-OnlineNotice.sss"))) {
            TraceInterface("opened", "notice", notice->GetName().c_str());
            // The box is added only when both Init and BuildScreen succeed; otherwise it is
            // destroyed at the end of the scope.
            AddBox(std::move(notice));
        }
    }
    return 1;
}

void CChatInfoScreen::ReleaseResultModel() {
    if (m_antler) {
        m_antler->ReleaseObjects();
        m_antler.reset();
    }
    CWorldServices* world = GetEngineInterface();
    // Each handle that is 0 or more is released when the world services exist, then set to -1. A
    // second call therefore releases nothing.
    for (int* texture : {&m_skinColour, &m_skinAlpha, &m_markTexture}) {
        if (*texture >= 0 && world)
            world->ReleaseResource(*texture);
        *texture = -1;
    }
}

void CChatInfoScreen::DeleteChildren() {
    ReleaseResultModel();
    BaseControl::DeleteChildren();
}

void CChatInfoScreen::RefreshResults() {
    RefreshScores();
    ShowResultTrophy(nullptr);
}

void CChatInfoScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    // The timer counts down and is set back to 1 once it goes below 0. The score table is
    // therefore rebuilt about once a second.
    m_scoreTimer -= seconds;
    if (m_scoreTimer < 0.0f) {
        m_scoreTimer = 1.0f;
        BuildScoreTable();
    }
    UpdateChat();
    UpdateServerInfo();
    // The countdown stops falling once it is below zero.
    if (m_noticeCountdown >= 0.0f)
        m_noticeCountdown -= seconds;
    if (BaseControl* notice = FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1)) {
        // A negative countdown closes the notice. In the last second the alpha equals the time
        // left: 0.4 s left gives an alpha of 0.4.
        if (m_noticeCountdown < 0.0f) {
            notice->Close();
            TraceInterface("closed", "notice", notice->GetName().c_str());
        } else if (m_noticeCountdown < 1.0f) {
            notice->SetAlpha(m_noticeCountdown);
        }
    }
}

void CChatInfoScreen::UpdateChat() {
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CHATINFO_CHAT, 1));
    const BaseControl* line = FindControl(IDC_TEXT_QR_CHATINFO_CHAT_LINE, 1);
    if (list == nullptr || line == nullptr)
        return;
    const auto& history = Ui().GetChatEntries();
    const int n = static_cast<int>(history.size());
    // Fewer history entries than already shown means the history was replaced. The list is emptied
    // and every entry is added again.
    if (n < m_chatShown) {
        m_chatShown = 0;
        list->CloseChildren();
    }
    // The template line's font size is used both for wrapping and, through CopyProperties, for
    // each new cell.
    const int fontSize = line->Properties().GetInt(kPropFontSize);
    while (m_chatShown < n) {
        const auto& [sender, text] = history[static_cast<size_t>(m_chatShown)];
        std::vector<std::string> pieces;
        const std::string whole = sender + ": " + text;
        // "sender: text" is wrapped to the list's pixel width, one cell per piece. If wrapping
        // returns no pieces, the whole text becomes a single line.
        WrapText(Ui(), list->GetPixelWidth(), fontSize, whole.c_str(), pieces);
        if (pieces.empty())
            pieces.push_back(whole);
        for (const std::string& piece : pieces) {
            auto cell = std::make_unique<Text>(&Ui(), 0);
            cell->CopyProperties(*line);
            cell->SetVisible(1, 1);
            cell->Properties().SetText(kPropHAlign, "l");
            cell->SetText(piece.c_str());
            cell->Init();
            list->InsertLine(std::move(cell), -1, 0.0f);
            // The focused control is saved before SelectLine moves the list to its last line and
            // is restored afterwards. The focus stays where it was, usually in the chat input.
            BaseControl* focused = GetOwner()->GetFocusedControl();
            list->SelectLine(list->GetLineCount() - 1);
            if (focused)
                GetOwner()->SetFocus(focused);
        }
        // m_chatShown counts history entries, not list lines: one entry can add several lines.
        ++m_chatShown;
    }
}

void CChatInfoScreen::UpdateServerInfo() {
    UpdateWaitingIndicator();
    const CPlayerView player = Player();
    const CMatchAgent* agent = player.GetMatchAgent();
    // Without a match agent only the waiting indicator is updated, and the server fields keep
    // their last texts.
    if (agent == nullptr)
        return;
    const CMatchParameterBlock& p = agent->GetParameters().parameters;
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_SERVER_NAME, p.Text(kParamServerName));
    CDatabase* database = player.GetDatabase();
    const std::string& location = p.Text(kParamLocation);
    // The location parameter is looked up by name in the database. A level that is not found shows
    // the "custom map" text.
    const auto* level =
        database ? dynamic_cast<CLevelResource*>(database->FindByName(location.c_str())) : nullptr;
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_LOCATION,
                 level ? std::string(level->GetName())
                       : std::string(Localize("[You_Dont_Have_This_Custom_Map]")));
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_SEASON,
                 LobbyKeyText("[Season_name_%s]",
                              TrophySeasonName(static_cast<int>(p.Value(kParamSeason)))));
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_DIFFICULTY,
                 LobbyKeyText("[gameplay_level_%s]",
                              TrophyLevelName(static_cast<int>(p.Value(kParamDifficulty)))));
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_GAME_TYPE,
                 LobbyKeyText("[multiplayer_type_%s]",
                              LobbyName(kLobbyGameTypeNames, p.Value(kParamGameType))));
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_PLAYERS,
                 FormatChecked("%d/%d", player.GetPlayerCount(),
                               static_cast<int>(p.Value(kParamMaxPlayers))));
    // The animals' names are looked up when the location changes, not every frame.
    const std::string levelName = level ? level->GetName() : "";
    // The prey text is rebuilt only when the level name changes. The animals' localized names are
    // joined by single spaces.
    if (levelName != m_animalsLevel) {
        m_animalsLevel = levelName;
        m_animals.clear();
        if (level)
            for (const std::string& animal : level->GetPrey())
                m_animals += (m_animals.empty() ? "" : " ") +
                             std::string(Localize("[%s_name]", animal.c_str()));
        LobbySetText(*this, IDC_TEXT_QR_CHATINFO_PREY, m_animals);
    }
}

// The indicator runs whether or not the match agent is there yet: a client
// connecting has none and is the one that waits.
void CChatInfoScreen::UpdateWaitingIndicator() {
    BaseControl* waiting = FindControl(IDC_TEXT_QR_CHATINFO_WAITING, 1);
    if (waiting == nullptr)
        return;
    const int waitingNow = Ui().IsWaitingForServer() ? 1 : 0;
    // Only a change between waiting and ready is logged, not every frame.
    if (waitingNow != m_tracedWaiting) {
        m_tracedWaiting = waitingNow;
        if (CLog* log = GetGameLog())
            log->Debug(waitingNow ? "[ui] lobby waiting for the server" : "[ui] lobby server ready");
    }
    if (!waitingNow) {
        LobbySetText(*this, IDC_TEXT_QR_CHATINFO_WAITING, Localize("[Server_Ready]"));
        return;
    }
    const float phase = std::fmod(Ui().GetClock(), kLobbyIndicatorPeriod);
    // A phase below the last one means the clock passed a multiple of 0.3 s, for example from 0.29
    // to 0.31, where the phase drops from 0.29 to 0.01. The step then goes 1, 2, 3, 4, then 1
    // again, and a negative step restarts at 4.
    if (phase < m_indicatorPhase) {
        int& step = waiting->stepCounter;
        step = step < 0 ? 4 : step + 1;
        if (step > 4)
            step = 1;
        LobbySetText(*this, IDC_TEXT_QR_CHATINFO_WAITING,
                     Localize("[Waiting_for_server_%d]", step));
    }
    m_indicatorPhase = phase;
}

void CChatInfoScreen::OnCommand(BaseControl* control) {
    const int id = control ? control->GetId() : 0;
    // The host's finish button runs CmdFinishGame before CmdMatchFinish; the joiner's leave button
    // runs only CmdMatchFinish. Every command then also reaches the base control.
    if (id == IDC_BUTTON_QR_HOST_LOBBY_FINISH) {
        Shell().ExecuteCommand(CmdFinishGame, nullptr);
        Shell().ExecuteCommand(CmdMatchFinish, nullptr);
    } else if (id == IDC_BUTTON_QR_JOIN_LOBBY_LEAVE) {
        Shell().ExecuteCommand(CmdMatchFinish, nullptr);
    }
    BaseControl::OnCommand(control);
}

void CChatInfoScreen::OnChildKey(BaseControl* control, int key) {
    // The base control handles the key first. Only Enter in the chat input sends a message.
    BaseControl::OnChildKey(control, key);
    auto* input = dynamic_cast<TextInput*>(control);
    if (input == nullptr || control->GetId() != IDC_TEXTINPUT_QR_CHATINFO_CHAT || key != kVkEnter)
        return;
    const std::string text = input->GetText();
    // An empty message is not sent.
    if (text.empty())
        return;
    Shell().ExecuteCommand(CmdChat, text.c_str());
    // The input is cleared and keeps the focus, ready for the next message.
    input->SetText("");
    GetOwner()->SetFocus(input);
}

// ---- the results view

void CChatInfoScreen::ShowResultTrophy(const TrophyRecord* trophy) {
    auto* view = dynamic_cast<ModelView*>(FindControl(IDC_MODELVIEW_QR_CHATINFO_TROPHY, 1));
    if (view == nullptr)
        return;
    if (trophy == nullptr)
        if (const std::vector<CMatchResultEntry>* results = Ui().GetGameResults())
            for (const CMatchResultEntry& e : *results)
                if (e.IsWinner) {
                    trophy = &e.Trophy;
                    break;
                }
    // Earlier view entries, the antler and the textures are released before anything is loaded, so
    // each call starts from an empty view.
    view->ClearEntries();
    ReleaseResultModel();
    std::string caption, points;
    bool shown = false;
    CDatabase* database = Player().GetDatabase();
    if (trophy) {
        // The scene's render effects, lights and fog are loaded before the animal model.
        view->LoadObject("Data\\World\\RenderFX\\Demo_Level.rfx", 1, nullptr, 1.0f);
        view->LoadObject("Data\\Hunters\\Common\\Interface\\HunterLights.j3d", 0, nullptr, 1.0f);
        view->LoadObject("Data\\Interface\\3D\\Common\\Null.fog", 2, nullptr, 1.0f);
        CAnimalResource* species = nullptr;
        // The database is enumerated for the first profile of the animal kind whose name matches
        // the species, ignoring case. An early stop ends the enumeration explicitly.
        for (CProfile* p = database ? database->GetFirst() : nullptr; p; p = database->GetNext())
            if (p->GetType() == kLobbyAnimalKind &&
                profile_text::EqualsNoCase(p->GetName(), trophy->speciesName.c_str())) {
                species = dynamic_cast<CAnimalResource*>(p);
                database->EndEnumeration();
                break;
            }
        // The gender picks one of the species' three model lists. A missing species, or a gender
        // outside 0 to 2, leaves no model.
        const auto* models = species && trophy->gender >= 0 && trophy->gender < 3
                                 ? &species->General().Models[trophy->gender]
                                 : nullptr;
        // The model index comes from a peer: it picks a model only inside the list.
        const char* file = models && trophy->modelIndex >= 0 &&
                                   static_cast<size_t>(trophy->modelIndex) < models->size()
                               ? (*models)[static_cast<size_t>(trophy->modelIndex)].file.c_str()
                               : nullptr;
        // The model stands at its own scale, and the antler is built on it. The
        // view is centred on the animal's head, so the rack above it stands
        // wholly within the view (centred on the body, a buck's antler rose
        // above the view's top edge and only its bases were seen).
        const int object =
            file && view->LoadObject(file, -1, "@breath", 1.0f) ? view->FindEntryByName(file) : -1;
        if (object >= 0) {
            shown = true;
            CWorldServices* world = GetEngineInterface();
            // species is not null here, because a file exists only when the species was found.
            if (C3DObject* head = world ? world->GetObject(object) : nullptr) {
                // The skin's and the hit marks' textures are the screen's own,
                // released with the model.
                if (const AnimalSkin* skin = TrophySkin(*species, *trophy)) {
                    m_skinColour = world->LoadResource(skin->texturePath.c_str());
                    m_skinAlpha = world->LoadResource(skin->alphaPath.c_str());
                }
                m_markTexture = world->LoadResource(kTrophyMarkTexture);
                m_antler = std::make_unique<CAntler>(world);
                DressTrophy(*world, database, m_antler.get(), *species, *trophy, head, m_skinColour,
                            m_skinAlpha);
            }
            // The caption and points are set only when the model was shown. Otherwise both texts
            // are emptied.
            DescribeResultTrophy(*trophy, &caption, &points);
        }
    }
    // Without a winner's trophy the view has nothing to show: it is hidden, as an
    // empty view is not a fault.
    view->SetVisible(shown ? 1 : 0, 0);
    if (BaseControl* reason = FindControl(IDC_TEXT_QR_CHATINFO_END_REASON, 1)) {
        reason->SetVisible(0, 1);
        // Code 4 and codes outside the table leave the reason hidden. Code 1, for example, shows
        // "[end_of_game_reason_Game_has_a_winner!]".
        const int code = Ui().GetGameResultCode();
        if (const char* name = code != 4 ? LobbyName(kLobbyEndReasons, code) : nullptr) {
            reason->SetVisible(1, 1);
            LobbySetText(*this, IDC_TEXT_QR_CHATINFO_END_REASON,
                         Localize("[end_of_game_reason_%s]", name));
        }
    }
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_TROPHY_TITLE, caption);
    LobbySetText(*this, IDC_TEXT_QR_CHATINFO_TROPHY_POINTS, points);
    m_caption = caption;
    // The caption is logged only when a trophy was shown.
    if (!caption.empty())
        if (CLog* log = GetGameLog())
            log->Debug("[ui] lobby results \"%s\"", caption.c_str());
}

void CChatInfoScreen::RefreshScores() {
    if (auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CHATINFO_SCORES, 0)))
        list->CloseChildren();
    // The score table is built only when its line template exists.
    if (FindControl(IDC_TEXT_QR_CHATINFO_LINE_BASE, 1))
        BuildScoreTable();
}

void CChatInfoScreen::BuildScoreTable() {
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CHATINFO_SCORES, 0));
    if (list == nullptr)
        return;
    // The whole table is rebuilt on each call from the templates.
    list->CloseChildren();
    const BaseControl* cell = FindControl(IDC_TEXT_QR_CHATINFO_LINE_BASE, 1);
    const BaseControl* columns[5] = {FindControl(IDC_TEXT_QR_CHATINFO_TABLE_NAME, 1),
                                     FindControl(IDC_TEXT_QR_CHATINFO_TABLE_TROPHIES, 1),
                                     FindControl(IDC_TEXT_QR_CHATINFO_TABLE_BEST, 1),
                                     FindControl(IDC_TEXT_QR_CHATINFO_TABLE_POINTS, 1),
                                     FindControl(IDC_TEXT_QR_CHATINFO_TABLE_WINNER, 1)};
    // The cell template and all five column headers are needed. If any is missing, the emptied
    // table stays empty.
    if (cell == nullptr)
        return;
    for (const BaseControl* c : columns)
        if (c == nullptr)
            return;
    std::vector<const CPlayerAgent*> players;
    int rows = 0;
    std::string shown;  // the table's texts, a line a row, for the debug log
    // When SortPlayersByScore fails, the table has no rows.
    if (SortPlayersByScore(Player(), players)) {
        for (const CPlayerAgent* agent : players) {
            std::vector<std::string> texts;
            texts.push_back(agent->GetName() ? agent->GetName() : "");
            // A stored match result is preferred over the live score. Result rows have five cells,
            // with the winner mark; live rows have four.
            if (const CMatchResultEntry* r = FindResult(Ui(), *agent)) {
                texts.push_back(FormatChecked("%d", r->Taken));
                texts.push_back(LobbyScore(r->BestScore));
                // A player who is out shows "[Illegal]" in place of the total points.
                texts.push_back(r->IsOut ? std::string(Localize("[Illegal]"))
                                         : LobbyScore(r->TotalScore));
                texts.push_back(r->IsWinner ? std::string(Localize("[Winner]")) : std::string());
            } else {
                const PlayerScore& s = agent->GetScore();
                texts.push_back(FormatChecked("%d", s.Taken));
                texts.push_back(LobbyScore(s.BestScore));
                texts.push_back(s.Out ? std::string(Localize("[Illegal]"))
                                      : LobbyScore(s.TotalScore));
            }
            for (size_t c = 0; c < texts.size(); ++c) {
                auto text = std::make_unique<Text>(&Ui(), 0);
                text->CopyProperties(*cell);
                text->SetVisible(1, 1);
                // The alignments are words ("Right"), not numbers: copied as text.
                for (const int align : {kPropHAlign, kPropVAlign})
                    text->Properties().SetText(align,
                                               columns[c]->Properties().GetText(align).c_str());
                text->SetText(texts[c].c_str());
                text->Init();
                // Each cell goes into row `rows`, with the width of its column header.
                list->InsertLine(std::move(text), rows, GetControlWidth(*columns[c]));
            }
            shown += "[ui] lobby score row:";
            for (const std::string& t : texts) shown += " | " + t;
            shown += "\n";
            ++rows;
        }
    }
    // The row count is logged only when it changes.
    if (rows != m_lastRows) {
        m_lastRows = rows;
        if (CLog* log = GetGameLog())
            log->Debug("[ui] lobby score table %d rows", rows);
    }
    // The table's texts are logged only when they differ from the last build, so a steady table is
    // logged once rather than every second.
    if (shown != m_lastTable) {
        m_lastTable = shown;
        if (CLog* log = GetGameLog())
            for (size_t at = 0, end; (end = shown.find('\n', at)) != std::string::npos; at = end + 1)
                log->Debug("%s", shown.substr(at, end - at).c_str());
    }
}
