#pragma once
// CCallVoteScreen: proposes a vote in a multiplayer hunt ("QR_IngameCallvote.sss"):
// finish the hunt, change the map (with an optional season), change the time
// limit or the game type, kick or ban a player. Sending runs game command
// Callvote with the vote's command word, a blank and its argument.
//
// The players are kept by reference, never by pointer: a player who left
// between the listing and the sending is looked up and found missing, and then
// nothing is sent.
#include <string>
#include <vector>

#include "common/Serializable.h"
#include "screens/LevelCatalog.h"
#include "screens/Screen.h"

// The vote kinds: 0 finish, 1 change map, 2 time limit, 3 game type, 4 kick, 5 ban.
enum VoteKind : int {
    kVoteFinish = 0,
    kVoteChangeMap = 1,
    kVoteTimeLimit = 2,
    kVoteGameType = 3,
    kVoteKick = 4,
    kVoteBan = 5,
};

// The Callvote text of a vote: "finish ", "change_map <level>[, <season>]",
// "time_limit <n>", "game_type <type>", "kick <<id>>", "ban <<id>>". The season is
// added for 0..2 only; the argument not used by the kind is ignored.
std::string ComposeVoteText(int kind, const std::string& level, int season, int timeLimit,
                            const std::string& gameType, int playerId);

// The time limit a typed or spun value becomes: below 0 it wraps to 1000, above
// 1000 to 0.
int WrapVoteTimeLimit(int value);

class CCallVoteScreen : public CScreen {
public:
    // The level catalog is made from the match's database (empty without one).
    CCallVoteScreen(UIManagerBase* owner, int id);

    int Init() override;
    void OnCommand(BaseControl* control) override;
    void OnChildTextChanged(BaseControl* control) override;
    int OnChildValueChanged(BaseControl* control, int value) override;

    void SelectVoteKind(int kind);
    int SelectSeason(int season);
    void SetTimeLimit(int value);
    void SendVote();

    int GetVoteKind() const { return m_kind; }
    int GetSeason() const { return m_season; }
    int GetTimeLimit() const { return m_timeLimit; }
    const std::vector<CObjectRef>& GetPlayerRefs() const { return m_players; }
    const LevelCatalog& GetLevelCatalog() const { return m_catalog; }

private:
    void CloseMe();
    int FillGameTypes();
    int FillLevels(BaseControl** lastTemplate);
    int FillPlayers(BaseControl* lineTemplate);
    std::string SelectedLevelName() const;

    LevelCatalog m_catalog;  // a level line's value is its group here
    std::vector<CObjectRef> m_players;  // the players in the order of list 1193
    int m_kind = -1;
    int m_timeLimit = 0;
    int m_season = 3;
};
