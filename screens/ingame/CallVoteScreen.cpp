/*
 * Builds and runs the call-vote dialog. Init links each list to its scroll bar and fills the
 * game-type, level and player lists from hidden line templates. It then sets the season, vote kind
 * and time limit from the running match. Each list line carries its value in stepCounter (a game
 * type, a level group, or an index into m_players), so selections are read back by value and not
 * by position. Check boxes, labels and frame rectangles pick the vote kind through OnCommand,
 * while the spin control and the typed field both go through SetTimeLimit. SendVote closes the
 * dialog, checks the chosen item and passes ComposeVoteText's string to the shell's Callvote
 * command.
 */
#include "screens/ingame/CallVoteScreen.h"

#include <cstdlib>
#include <memory>

#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "common/Localization.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "gui/CheckBox.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "match/PlayerView.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"

namespace {

// The command words, indexed by VoteKind; ComposeVoteText depends on this order matching
// kVoteFinish through kVoteBan.
constexpr const char* const kVoteWords[6] = {"finish",    "change_map", "time_limit",
                                             "game_type", "kick",       "ban"};

// A line of a list: a Text with the template's looks, its text and value.
std::unique_ptr<BaseControl> MakeVoteLine(UIManagerBase* owner, const BaseControl& templ,
                                          const char* text, int value) {
    // The line gets id 0; its value rides in stepCounter, which SelectedLevelName and SendVote
    // read back once the user has picked a line.
    auto line = std::make_unique<Text>(owner, 0);
    // The template's properties are copied first so that the text and visibility set afterwards
    // override them; the fill methods hide the templates, so each line is made visible explicitly.
    line->CopyProperties(templ);
    line->SetText(text);
    line->SetVisible(1, 1);
    line->stepCounter = value;
    line->Init();
    return line;
}

// The list's rect width, which InsertLine receives as the width of each new line.
float VoteListWidth(const BaseControl& list) {
    return list.GetRect().right - list.GetRect().left;
}

}  // namespace

std::string ComposeVoteText(int kind, const std::string& level, int season, int timeLimit,
                            const std::string& gameType, int playerId) {
    // Kinds outside 0..kVoteBan give an empty string, and SendVote treats an empty string as
    // nothing to send.
    if (kind < 0 || kind > kVoteBan)
        return std::string();
    // Every kind gets its word and a blank, so kVoteFinish yields "finish " with the trailing
    // blank and nothing after it.
    std::string text = std::string(kVoteWords[kind]) + " ";
    switch (kind) {
        case kVoteChangeMap:
            text += level;
            // Season 3 (the member's default, and Init's fallback without a match) lies outside
            // 0..2, so no season is appended.
            if (season >= 0 && season <= 2)
                text += std::string(", ") + kSeasonNames[season];
            break;
        case kVoteTimeLimit:
            text += std::to_string(timeLimit);
            break;
        case kVoteGameType:
            text += gameType;
            break;
        case kVoteKick:
        case kVoteBan:
            // For example, playerId 7 gives "kick <7>" or "ban <7>".
            text += "<" + std::to_string(playerId) + ">";
            break;
        default:
            break;
    }
    return text;
}

// Out-of-range values wrap to the opposite bound instead of being clamped, so one step below the
// minimum lands on the maximum, and a value of highest+5 also becomes lowest. Values inside the
// range pass through unchanged.
int WrapVoteTimeLimit(int value) {
    const int lowest = static_cast<int>(kMatchParameters[kParamTimeLimit].minimum);
    const int highest = static_cast<int>(kMatchParameters[kParamTimeLimit].maximum);
    if (value < lowest)
        return highest;
    if (value > highest)
        return lowest;
    return value;
}

CCallVoteScreen::CCallVoteScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {
    // Without an owner the database is never looked up, and m_catalog stays default-constructed
    // and empty.
    if (CDatabase* database = owner ? Player().GetDatabase() : nullptr)
        m_catalog = LevelCatalog(*database);
}

void CCallVoteScreen::CloseMe() {
    BaseControl* parent = GetParent();
    // Under the in-game screen, closing is handed to that screen's CloseCallVote; under any other
    // parent, the dialog only fades itself out over the in-game dialog fade time.
    if (parent && parent->GetId() == IDC_SCREEN_QR_INGAME)
        static_cast<CInGameScreen*>(parent)->CloseCallVote();
    else
        Fade(kFadeOut, CInGameScreen::kDialogFadeSeconds);
}

int CCallVoteScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    BaseControl* players = FindControl(IDC_LIST_QR_CALLVOTE_PLAYERS, 1);
    BaseControl* playersBar = FindControl(IDC_SCROLL_QR_CALLVOTE_PLAYERS, 1);
    BaseControl* levels = FindControl(IDC_LIST_QR_CALLVOTE_LEVELS, 1);
    BaseControl* levelsBar = FindControl(IDC_SCROLL_QR_CALLVOTE_LEVELS, 1);
    // A list and its scroll bar are linked to each other only when both are found.
    if (players && playersBar) {
        players->SetLinkedControl(playersBar);
        playersBar->SetLinkedControl(players);
    }
    if (levels && levelsBar) {
        levels->SetLinkedControl(levelsBar);
        levelsBar->SetLinkedControl(levels);
    }
    // The order matters: FillLevels overwrites lastTemplate with the template of its last level
    // line, and FillPlayers styles the player lines with it. If no level line is added, the
    // game-type template is used.
    if (!FillGameTypes())
        return 0;
    BaseControl* lastTemplate = FindControl(IDC_TEXT_QR_CALLVOTE_BASE_TYPE, 1);
    if (!FillLevels(&lastTemplate))
        return 0;
    const CMatchAgent* agent = Player().GetMatchAgent();
    // Without a match agent, season 3 is used, and SelectSeason then styles all three season
    // buttons as unchosen.
    const int season = agent ? static_cast<int>(agent->GetParameters().parameters.Value(kParamSeason)) : 3;
    if (!SelectSeason(season))
        return 0;
    if (!FillPlayers(lastTemplate))
        return 0;
    // m_kind starts at -1, so SelectVoteKind's same-kind check does not skip this first call, and
    // the check boxes are set.
    SelectVoteKind(kVoteFinish);
    // Without a match agent, m_timeLimit stays 0 and the time field is left unfilled.
    if (agent)
        SetTimeLimit(static_cast<int>(agent->GetParameters().parameters.Value(kParamTimeLimit)));
    if (auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TYPEIN_QR_CALLVOTE_TIME_LIMIT, 1)))
        input->SetMaxLength(3);
    return 1;
}

int CCallVoteScreen::FillGameTypes() {
    BaseControl* templ = FindControl(IDC_TEXT_QR_CALLVOTE_BASE_TYPE, 1);
    // A missing template fails Init, but a missing list does not.
    if (templ == nullptr)
        return 0;
    templ->SetVisible(0, 1);
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_GAME_TYPES, 1));
    if (list == nullptr)
        return 1;
    const CMatchAgent* agent = Player().GetMatchAgent();
    // -1 without a match agent, so all three game types are listed.
    const int current = agent ? static_cast<int>(agent->GetParameters().parameters.Value(kParamGameType)) : -1;
    for (int type = 0; type < 3; ++type) {
        // The current game type gets no line. Since lines keep their type in stepCounter, a
        // current type of 1 gives lines at positions 0 and 1 with values 0 and 2.
        if (type == current)
            continue;
        const std::string text = Localize("[multiplayer_type_%s]", kGameTypeNames[type]);
        list->InsertLine(MakeVoteLine(GetOwner(), *templ, text.c_str(), type), -1, VoteListWidth(*list));
    }
    if (list->GetLineCount() > 0)
        list->SelectLine(0);
    return 1;
}

int CCallVoteScreen::FillLevels(BaseControl** lastTemplate) {
    BaseControl* official = FindControl(IDC_TEXT_QR_CALLVOTE_LEVEL_BASE_OFFICIAL, 1);
    BaseControl* other = FindControl(IDC_TEXT_QR_CALLVOTE_LEVEL_BASE_OTHER, 1);
    // Both level templates must exist or Init fails; a missing list only leaves the level list
    // empty.
    if (official == nullptr || other == nullptr)
        return 0;
    official->SetVisible(0, 1);
    other->SetVisible(0, 1);
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_LEVELS, 1));
    if (list == nullptr)
        return 1;
    const CPlayerView player = Player();
    const CMatchAgent* agent = player.GetMatchAgent();
    // A nonzero only-official parameter stops the loop after the official pass.
    const bool onlyOfficial =
        agent && agent->GetParameters().parameters.Value(kParamRandomOnlyOfficialMaps);
    const std::vector<int> byName = m_catalog.GetGroupsByName();
    // The official levels first, then (unless only those may be chosen) the others.
    for (int pass = 1; pass >= 0; --pass) {
        if (pass == 0 && onlyOfficial)
            break;
        BaseControl* templ = pass ? official : other;
        for (int g : byName) {
            const LevelCatalog::Group* group = m_catalog.GetGroup(g);
            // Groups the catalog cannot return are skipped.
            if (group == nullptr || group->official != pass)
                continue;
            list->InsertLine(MakeVoteLine(GetOwner(), *templ, group->name.c_str(), g), -1,
                             VoteListWidth(*list));
            *lastTemplate = templ;
        }
    }
    // With no level lines, nothing is selected.
    if (list->GetLineCount() == 0)
        return 1;
    // The current level's line is the one whose own value is the current level's
    // group; the official levels come first, so a line's place is not its group.
    const CLevelResource* world = player.GetWorld();
    const int current = world ? m_catalog.FindGroupByProfileName(world->GetFilePath()) : -1;
    int line = 0;
    for (int i = 0; current >= 0 && i < list->GetLineCount(); ++i) {
        const BaseControl* cell = list->GetLineControl(i, 0);
        if (cell && cell->stepCounter == current) {
            line = i;
            break;
        }
    }
    list->SelectLine(line);
    return 1;
}

int CCallVoteScreen::FillPlayers(BaseControl* lineTemplate) {
    const CPlayerView player = Player();
    // Without a running match, FillPlayers returns 0 and Init fails. A missing list or template
    // instead succeeds with m_players left empty.
    if (!player.IsMatchRunning())
        return 0;
    // Cleared so that each line's index value lines up with m_players from the start.
    m_players.clear();
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_PLAYERS, 1));
    if (list == nullptr || lineTemplate == nullptr)
        return 1;
    for (const CPlayerAgent* agent : player.GetPlayers()) {
        // Agents with id -1 get no line and no entry.
        if (agent->GetRef().id == -1)
            continue;
        // The line's value is the index the ref receives in the push_back just below, which keeps
        // line values and m_players in step.
        list->InsertLine(MakeVoteLine(GetOwner(), *lineTemplate, agent->GetName(),
                                      static_cast<int>(m_players.size())),
                         -1, VoteListWidth(*list));
        m_players.push_back(agent->GetRef());
    }
    if (list->GetLineCount() > 0)
        list->SelectLine(0);
    return 1;
}

void CCallVoteScreen::SelectVoteKind(int kind) {
    // A repeated kind is ignored. Otherwise each of the six check boxes is checked only for the
    // chosen kind, so they act as one radio group.
    if (kind == m_kind)
        return;
    m_kind = kind;
    const struct {
        int id, kind;
    } boxes[] = {{IDC_CHECKBOX_QR_CALLVOTE_FINISH, kVoteFinish},
                 {IDC_CHECKBOX_QR_CALLVOTE_CHANGE_MAP, kVoteChangeMap},
                 {IDC_CHECKBOX_QR_CALLVOTE_TIME_LIMIT, kVoteTimeLimit},
                 {IDC_CHECKBOX_QR_CALLVOTE_GAME_TYPE, kVoteGameType},
                 {IDC_CHECKBOX_QR_CALLVOTE_KICK, kVoteKick},
                 {IDC_CHECKBOX_QR_CALLVOTE_BAN, kVoteBan}};
    for (const auto& box : boxes)
        if (auto* check = dynamic_cast<CheckBox*>(FindControl(box.id, 1)))
            check->SetChecked(box.kind == kind);
}

int CCallVoteScreen::SelectSeason(int season) {
    // The season is stored before the controls are checked, so it changes even when this returns
    // 0.
    m_season = season;
    BaseControl* chosen = FindControl(IDC_TEXT_QR_CALLVOTE_LOOK_CHOSEN, 1);
    BaseControl* unchosen = FindControl(IDC_TEXT_QR_CALLVOTE_LOOK_UNCHOSEN, 1);
    BaseControl* buttons[3] = {FindControl(IDC_TEXT_QR_CALLVOTE_SEASON_PRERUT, 1),
                               FindControl(IDC_TEXT_QR_CALLVOTE_SEASON_RUT, 1),
                               FindControl(IDC_TEXT_QR_CALLVOTE_SEASON_POSTRUT, 1)};
    if (!chosen || !unchosen || !buttons[0] || !buttons[1] || !buttons[2])
        return 0;
    // The two look templates are hidden; they only supply property text.
    chosen->SetVisible(0, 1);
    unchosen->SetVisible(0, 1);
    for (int i = 0; i < 3; ++i) {
        const BaseControl& look = i == season ? *chosen : *unchosen;
        // Each button copies four properties from the chosen or unchosen look, and only where both
        // sides have the property. Season 3 matches no index, so every button takes the unchosen
        // look.
        for (int prop : {kPropDrawBackground, kPropColor, kPropColorPressed, kPropColorInactive})
            if (look.Properties().HasProperty(prop) && buttons[i]->Properties().HasProperty(prop))
                buttons[i]->Properties().SetText(prop, look.Properties().GetText(prop).c_str());
    }
    return 1;
}

void CCallVoteScreen::SetTimeLimit(int value) {
    // The comparison runs before wrapping, so a value equal to the stored limit is ignored.
    // Otherwise the wrapped value is stored and written back to the field, replacing an
    // out-of-range number the user typed.
    if (value == m_timeLimit)
        return;
    m_timeLimit = WrapVoteTimeLimit(value);
    if (auto* input = dynamic_cast<TextInput*>(FindControl(IDC_TYPEIN_QR_CALLVOTE_TIME_LIMIT, 1)))
        input->SetTextF("%d", m_timeLimit);
}

int CCallVoteScreen::OnChildValueChanged(BaseControl* control, int value) {
    const int answer = BaseControl::OnChildValueChanged(control, value);
    if (control && control->GetId() == IDC_SPIN_QR_INGAME_CALLVOTE_TIME)
        SetTimeLimit(m_timeLimit + value);
    return answer;
}

void CCallVoteScreen::OnChildTextChanged(BaseControl* control) {
    BaseControl::OnChildTextChanged(control);
    if (control == nullptr || control->GetId() != IDC_TYPEIN_QR_CALLVOTE_TIME_LIMIT)
        return;
    if (auto* input = dynamic_cast<TextInput*>(control))
        SetTimeLimit(static_cast<int>(std::strtol(input->GetText(), nullptr, 10)));
}

void CCallVoteScreen::OnCommand(BaseControl* control) {
    BaseControl::OnCommand(control);
    if (control == nullptr)
        return;
    switch (control->GetId()) {
        case IDC_BUTTON_QR_CALLVOTE_ACCEPT: SendVote(); break;
        case IDC_BUTTON_QR_CALLVOTE_CANCEL: CloseMe(); break;
        case IDC_CHECKBOX_QR_CALLVOTE_FINISH:
        case IDC_TEXT_QR_CALLVOTE_FINISH: SelectVoteKind(kVoteFinish); break;
        case IDC_CHECKBOX_QR_CALLVOTE_CHANGE_MAP:
        case IDC_RECT_QR_CALLVOTE_MAPS:
        case IDC_TEXT_QR_CALLVOTE_CHANGE_MAP: SelectVoteKind(kVoteChangeMap); break;
        // Clicking a season text also switches the vote to change-map. PRERUT, RUT and POSTRUT map
        // to 0, 1 and 2, matching the button order in SelectSeason.
        case IDC_TEXT_QR_CALLVOTE_SEASON_POSTRUT:
            SelectVoteKind(kVoteChangeMap);
            SelectSeason(2);
            break;
        case IDC_TEXT_QR_CALLVOTE_SEASON_PRERUT:
            SelectVoteKind(kVoteChangeMap);
            SelectSeason(0);
            break;
        case IDC_TEXT_QR_CALLVOTE_SEASON_RUT:
            SelectVoteKind(kVoteChangeMap);
            SelectSeason(1);
            break;
        case IDC_CHECKBOX_QR_CALLVOTE_TIME_LIMIT:
        case IDC_RECT_QR_CALLVOTE_TIME:
        case IDC_TEXT_QR_CALLVOTE_TIME_LIMIT: SelectVoteKind(kVoteTimeLimit); break;
        case IDC_CHECKBOX_QR_CALLVOTE_GAME_TYPE:
        case IDC_RECT_QR_CALLVOTE_MODES:
        case IDC_TEXT_QR_CALLVOTE_GAME_TYPE: SelectVoteKind(kVoteGameType); break;
        case IDC_CHECKBOX_QR_CALLVOTE_KICK:
        case IDC_TEXT_QR_CALLVOTE_KICK: SelectVoteKind(kVoteKick); break;
        case IDC_RECT_QR_CALLVOTE_PLAYERS:
            // Clicking the players frame picks kick only when neither kick nor ban is chosen, so a
            // chosen ban stays.
            if (m_kind != kVoteKick && m_kind != kVoteBan)
                SelectVoteKind(kVoteKick);
            break;
        case IDC_CHECKBOX_QR_CALLVOTE_BAN:
        case IDC_TEXT_QR_CALLVOTE_BAN: SelectVoteKind(kVoteBan); break;
        default: break;
    }
}

std::string CCallVoteScreen::SelectedLevelName() const {
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_LEVELS, 1));
    const int line = list ? list->GetSelectedLine() : -1;
    const BaseControl* cell = line >= 0 ? list->GetLineControl(line, 0) : nullptr;
    // The selected line's stepCounter is its level group. The result is empty when there is no
    // list, no selection, no cell, or no name for the group.
    const char* name = cell ? m_catalog.GetGroupName(cell->stepCounter) : nullptr;
    return name ? name : std::string();
}

void CCallVoteScreen::SendVote() {
    // The dialog closes first, so every early return below leaves it closed without sending
    // anything.
    CloseMe();
    std::string level, gameType;
    int playerId = 0;
    if (m_kind == kVoteChangeMap) {
        level = SelectedLevelName();
        if (level.empty())
            return;
    } else if (m_kind == kVoteKick || m_kind == kVoteBan) {
        auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_PLAYERS, 1));
        const int line = list ? list->GetSelectedLine() : -1;
        const BaseControl* cell = line >= 0 ? list->GetLineControl(line, 0) : nullptr;
        const int index = cell ? cell->stepCounter : -1;
        // The line value is an index into m_players; a missing selection gives -1 and sends
        // nothing.
        if (index < 0 || index >= static_cast<int>(m_players.size()))
            return;
        // The player must still be in the match when the vote is sent.
        const CObjectRef& ref = m_players[static_cast<size_t>(index)];
        // The ref is looked up again, so a player who left after the list was filled is not voted
        // on.
        if (Player().FindAgent(ref) == nullptr)
            return;
        playerId = ref.id;
    } else if (m_kind == kVoteGameType) {
        auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_CALLVOTE_GAME_TYPES, 1));
        const int line = list ? list->GetSelectedLine() : -1;
        const BaseControl* cell = line >= 0 ? list->GetLineControl(line, 0) : nullptr;
        const int type = cell ? cell->stepCounter : -1;
        // Only types 0..2 index kGameTypeNames.
        if (type < 0 || type > 2)
            return;
        gameType = kGameTypeNames[type];
    }
    // Finish and time-limit votes read nothing above; ComposeVoteText uses only the arguments that
    // apply to the kind.
    const std::string text = ComposeVoteText(m_kind, level, m_season, m_timeLimit, gameType, playerId);
    if (!text.empty())
        Shell().ExecuteCommand(CmdCallvote, text.c_str());
}
