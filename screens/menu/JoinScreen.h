#pragma once
// CJoinScreen: the main-menu page that lists multiplayer games and joins one
// ("QR_Join.sss", index 4 while no match runs). It searches in the mode kept in
// the selected player profile: the local network (0), the internet server list
// (1) or a typed address (2). The search runs in the shell (the commands
// SearchStop and SearchStart); the shell's found-server pump hands every server
// found to AddServerRow while this page is shown. A row shows the server's name,
// hunting area, game type, players, ping and whether it needs a password;
// joining runs the command Connect with the row's address, and the password
// typed into a small box when the server needs one.
//
// The list shows "[Searching_for_servers...]" until the first row arrives, and
// "[No_servers_found]" once 10 seconds passed without one (a late row still
// replaces it); joining is refused while either line shows. The interface's
// debug trace says "[ui] listed no servers" as either line takes the list, so a
// player's next move (searching again) can follow it in the log.
#include <string>
#include <vector>

#include "screens/GameCommand.h"
#include "screens/Screen.h"
#include "screens/ScreenHooks.h"
#include "serverlist/GsSearch.h"

class UIManager;

class CJoinScreen : public CScreen, public CServerRowSink {
public:
    // The search modes kept in the player profile.
    enum Mode : int { kModeLan = 0, kModeInternet = 1, kModeAddress = 2 };
    // Seconds a search waits for its first row.
    static constexpr float kSearchWait = 10.0f;
    // The longest password the box takes: the longest a host can set.
    static constexpr int kPasswordLength = 32;
    static constexpr int kAddressLength = 32;

    CJoinScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    ~CJoinScreen() override;

    int Init() override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnChildDoubleClick(BaseControl* control) override;
    void OnKeyDown(int key) override;

    // Clears the list and starts a search in the profile's mode.
    void StartSearch();
    void AddServerRow(const ServerRecord& record) override;
    // Joins the selected row: at once without a password or with one given, else
    // the password box opens. Refused while the list shows a message line.
    void JoinSelected(const char* password);

    const std::vector<ServerRecord>& GetServers() const { return m_servers; }
    int IsSearching() const { return m_searching; }
    int IsNothingFound() const { return m_nothingFound; }

private:
    class List* ServerList() const;
    // A centred message line of the list (the server column's look).
    void AddMessageLine(const char* text);
    // Builds a box of the page, disables what lies behind it and focuses its
    // input with the text and limit; null when it does not build.
    BaseControl* OpenBox(const char* script, int inputId, const char* text, int limit);
    void CloseBox(int boxId);
    int Command(GameCommand command, const char* argument);

    std::vector<ServerRecord> m_servers;
    float m_searchStart = 0.0f;
    int m_searching = 0;
    int m_nothingFound = 0;
};

// The search mode and typed address the selected profile keeps for the join page.
class CPlayerProfile;
int GetJoinMode(const CPlayerProfile& profile);
void SetJoinMode(CPlayerProfile& profile, int mode);
const std::string& GetJoinAddress(const CPlayerProfile& profile);
void SetJoinAddress(CPlayerProfile& profile, const std::string& address);
