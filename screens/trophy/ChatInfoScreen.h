#pragma once
// CChatInfoScreen: the lobby of a multiplayer match, the main-menu page the host
// ("QR_HostChatInfo.sss", page 13) and the clients ("QR_ClientChatInfo.sss",
// page 14) see before and between hunts. It shows the match's information, the
// waiting-for-the-server indicator, the chat with its input line, the results
// of the last hunt (the winner's trophy in a 3D view with its caption, points
// and the reason the hunt ended) and the score table, and its buttons end the
// game or the match. The first lobby of a run also shows the online notice,
// which fades out during its fourth second.
//
// With "-LogDebugs" it writes "[ui] lobby score table N rows" when the table's
// row count changes, "[ui] lobby score row: | <name> | <trophies> | <best> |
// <points> | <winner>" for each row when the table's texts change, "[ui] lobby
// results \"<caption>\"" when it shows a trophy, and "[ui] lobby waiting for the
// server" or "[ui] lobby server ready" when its indicator changes between the two.
#include <memory>
#include <string>

#include "screens/Screen.h"
#include "screens/ScreenHooks.h"

class CAntler;
class CAgent;
class UIManager;
struct CMatchResultEntry;
class CObjectRef;
struct TrophyRecord;

class CChatInfoScreen : public CScreen, public CResultsView {
public:
    explicit CChatInfoScreen(UIManager* ui);
    ~CChatInfoScreen() override;

    int Init() override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnChildKey(BaseControl* control, int key) override;
    void RefreshResults() override;

    // The results view: the given trophy, or (null) the first winner's trophy of
    // the kept results.
    void ShowResultTrophy(const TrophyRecord* trophy);
    // Clears the score table and builds it again.
    void RefreshScores();
    void BuildScoreTable();
    const std::string& GetCaption() const { return m_caption; }
    // The antler built on the results view's trophy, null when none was built.
    const CAntler* GetResultAntler() const { return m_antler.get(); }

private:
    void UpdateChat();
    void UpdateServerInfo();
    void UpdateWaitingIndicator();
    void ReleaseResultModel();

    float m_scoreTimer = -1.0f;
    int m_chatShown = 0;
    std::unique_ptr<CAntler> m_antler;
    int m_skinColour = -1;  // the shown trophy's skin textures (engine handles), -1 none
    int m_skinAlpha = -1;
    int m_markTexture = -1;  // its hit marks' texture, -1 none
    float m_indicatorPhase = 0.0f;
    float m_noticeCountdown = 4.0f;
    int m_lastRows = -1;
    std::string m_lastTable;  // the table's texts last written to the debug log
    int m_tracedWaiting = -1;  // the waiting state last written to the debug log
    std::string m_caption;
    std::string m_animalsLevel = "\n";  // the level m_animals was made for (none yet)
    std::string m_animals;
};

// The kept result of a player agent (by its own or its hunter's reference, and
// after the hunt, when its hunter is gone, by its name), null when none is kept.
const CMatchResultEntry* FindResult(const UIManager& ui, const CAgent& player);
// The results view's caption and points line of a trophy: "%dlb %s %s buck" and
// "%.03f points" (with "\"World Record\"" for a record) for a male, "%d lb, %s
// doe!" and no points for the others. The antler type is checked: an unknown
// one reads as "General".
void DescribeResultTrophy(const TrophyRecord& trophy, std::string* caption, std::string* points);
