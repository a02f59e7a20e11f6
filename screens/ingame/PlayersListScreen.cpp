/*
 * Fills the multiplayer players list. The heading shows the match's game type and difficulty, and
 * each player in score order gets one line of five text cells, cloned from the odd and even row
 * templates and aligned like the column titles above them. Init fills both parts once, and Update
 * refills them once a second while the list is shown; F1 toggles the list and refills it at once.
 * FormatPlayerRow turns one player's values into the row's texts and touches no control.
 */
#include "screens/ingame/PlayersListScreen.h"

#include <memory>
#include <vector>

#include "agents/AgentInitData.h"
#include "common/Localization.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/VirtualKeys.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "match/PlayerView.h"
#include "screens/InterfaceTrace.h"
#include "screens/ScreenOps.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"

namespace {

// snprintf cuts output longer than the 64-byte buffer instead of writing past it.
std::string PlayersListNumber(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// A null name counts as empty, and negative scores show as 0.000; for example name "Ann", word 7,
// best -1, total 12.3456 and not out give "Ann <7>", "0.000" and "12.346" ("%.03f" rounds to three
// places).
PlayerRowTexts FormatPlayerRow(const char* name, int referenceWord, const PlayerScore& score,
                               int roundTripMs, const char* illegalText) {
    PlayerRowTexts row;
    const std::string who = name ? name : "";
    row.cells[0] = referenceWord >= 0 ? who + " <" + std::to_string(referenceWord) + ">" : who;
    row.cells[1] = std::to_string(score.Taken);
    row.cells[2] = PlayersListNumber("%.03f", score.BestScore < 0.0f ? 0.0 : score.BestScore);
    row.cells[3] = score.Out ? std::string(illegalText ? illegalText : "")
                             : PlayersListNumber("%.03f", score.TotalScore < 0.0f ? 0.0 : score.TotalScore);
    row.cells[4] = roundTripMs >= 0 ? std::to_string(roundTripMs) : std::string("---");
    return row;
}

CPlayersListScreen::~CPlayersListScreen() {
    CPlayersListScreen::DeleteChildren();
}

// When the base Init fails, nothing is filled and 0 goes back.
int CPlayersListScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    FillMatchInfo();
    FillPlayers();
    return 1;
}

// While hidden (m_shown starts at 0), nothing is drawn, children included, though the controls
// still exist and update.
void CPlayersListScreen::Render(float alpha, int drawChildren, int explicitPass) {
    if (m_shown)
        BaseControl::Render(alpha, drawChildren, explicitPass);
}

void CPlayersListScreen::DeleteChildren() {
    BaseControl::DeleteChildren();
}

// The countdown runs every frame, shown or not; once below 0 while shown it restarts at one second
// and both parts are refilled.
void CPlayersListScreen::Update(float seconds) {
    BaseControl::Update(seconds);
    m_refresh -= seconds;
    if (m_refresh < 0.0f && m_shown) {
        m_refresh = 1.0f;
        FillPlayers();
        FillMatchInfo();
    }
}

void CPlayersListScreen::OnKeyDown(int key) {
    BaseControl::OnKeyDown(key);
    if (key != kVkF1)
        return;
    // Showing the list restarts the countdown and refills at once, so it never opens with stale
    // values for up to a second.
    m_shown = !m_shown;
    TraceInterface(m_shown ? "opened" : "closed", "players list", GetName().c_str());
    if (m_shown) {
        m_refresh = 1.0f;
        FillPlayers();
        FillMatchInfo();
    }
}

// Type and difficulty index three-entry name tables; a value of 3 or more, or no match agent,
// leaves that heading text empty.
void CPlayersListScreen::FillMatchInfo() {
    const CMatchAgent* agent = Player().GetMatchAgent();
    std::string type, level;
    if (agent) {
        const CMatchParameterBlock& p = agent->GetParameters().parameters;
        const uint32_t t = p.Value(kParamGameType), d = p.Value(kParamDifficulty);
        if (t < 3)
            type = Localize("[multiplayer_type_%s]", kGameTypeNames[t]);
        if (d < 3)
            level = Localize("[gameplay_level_%s]", kGameplayLevelNames[d]);
    }
    if (auto* text = dynamic_cast<Text*>(FindControl(IDC_TEXT_QR_PLAYERS_GAME_TYPE, 1)))
        text->SetText(type.c_str());
    if (auto* text = dynamic_cast<Text*>(FindControl(IDC_TEXT_QR_PLAYERS_DIFFICULTY, 1)))
        text->SetText(level.c_str());
}

// The list's old lines are cleared before the templates and titles are checked, so a missing one
// leaves the list empty.
void CPlayersListScreen::FillPlayers() {
    auto* list = dynamic_cast<List*>(FindControl(IDC_LIST_QR_PLAYERS, 1));
    if (list == nullptr)
        return;
    list->CloseChildren();
    BaseControl* odd = FindControl(IDC_TEXT_QR_PLAYERS_CELL_ODD, 1);
    BaseControl* even = FindControl(IDC_TEXT_QR_PLAYERS_CELL_EVEN, 1);
    BaseControl* columns[5] = {FindControl(IDC_TEXT_QR_PLAYERS_TITLE_NAME, 1),
                               FindControl(IDC_TEXT_QR_PLAYERS_TITLE_TROPHIES, 1),
                               FindControl(IDC_TEXT_QR_PLAYERS_TITLE_BEST, 1),
                               FindControl(IDC_TEXT_QR_PLAYERS_TITLE_POINTS, 1),
                               FindControl(IDC_TEXT_QR_PLAYERS_TITLE_LATENCY, 1)};
    if (!odd || !even)
        return;
    for (BaseControl* column : columns)
        if (column == nullptr)
            return;
    // The templates stay hidden; they only lend their properties to the cloned cells.
    odd->SetVisible(0, 1);
    even->SetVisible(0, 1);
    std::vector<const CPlayerAgent*> players;
    // When sorting fails, the list stays empty.
    if (!SortPlayersByScore(Player(), players))
        return;
    const std::string illegal = Localize("[Illegal]");
    for (size_t r = 0; r < players.size(); ++r) {
        const CPlayerAgent* player = players[r];
        const PlayerRowTexts row = FormatPlayerRow(player->GetName(), player->GetRef().id,
                                                   player->GetScore(), player->GetPing(),
                                                   illegal.c_str());
        // Rows count from 0, so the first, third and later odd-numbered rows use the even
        // template.
        BaseControl* templ = r % 2 == 0 ? even : odd;
        // Starts at -1 for each player; each InsertLine returns the line the next cell joins, so a
        // player's five cells share one line.
        int line = -1;
        for (int c = 0; c < 5; ++c) {
            auto cell = std::make_unique<Text>(GetOwner(), 0);
            // The template gives the look, and the column title gives each cell its alignment and
            // its width (the title's rect), so every cell lines up under its heading; Init runs
            // only after text and properties are set.
            cell->CopyProperties(*templ);
            cell->SetVisible(1, 1);
            cell->Properties().SetText(kPropHAlign, columns[c]->Properties().GetText(kPropHAlign).c_str());
            cell->Properties().SetText(kPropVAlign, columns[c]->Properties().GetText(kPropVAlign).c_str());
            cell->SetText(row.cells[c].c_str());
            cell->Init();
            const UiRectF rect = columns[c]->GetRect();
            line = list->InsertLine(std::move(cell), line, rect.right - rect.left);
        }
    }
}
