#pragma once
// UIManager: the one object that owns the interface. It holds the top-level
// screen (blank, main menu, in-game or trophy room), the overlay screens drawn
// above it (message boxes), the loading screen, the delayed message boxes, the
// menu mode, and the match state several screens read: the chat history, the
// vote in progress, the last game's results and the last match-end reason.
//
// One frame, as the shell's main loop drives it: the screen requests, the world
// (or black), Render(0), the cursor control again, the console, present, then
// Update(1). Update answering 0 (a screen failed to build) ends the program. The
// window pump hands every window message to QueueInput. A screen never switches
// the top level itself: it calls RequestScreen and the next Update switches.
//
// The screens reach the shell only through Services() (screens/ShellServices.h),
// and the manager through GetUIManager() or their owner.
#include <memory>
#include <string>
#include <vector>

#include "gui/UIManagerBase.h"
#include "match/MatchMessage.h"
#include "match/PlayerView.h"
#include "screens/GamePhase.h"

class BaseControl;
class CShellServices;
class CInGameScreen;
class CMainMenuScreen;
class CMessageBoxScreen;
class CTrophyRoomScene;

// The top-level screen kinds.
enum ScreenKind : int {
    kScreenBlank = 0,
    kScreenMainMenu = 1,
    kScreenInGame = 2,
    kScreenTrophyRoom = 3,
};

class UIManager : public UIManagerBase {
public:
    static constexpr int kInterfaceTextures = 8;
    static constexpr int kNoReason = 19;  // last match-end reason: none
    static constexpr int kNoResults = 5;  // result code while none are kept

    // Stores the three objects and the shell's services, parses every script of
    // scriptFolder (when given) into the reader and loads the two interface
    // fonts. The shell then asks for the blank screen (RequestScreen(0), Update(0)).
    UIManager(std::unique_ptr<UiDrawInterface> draw, std::unique_ptr<UiSoundInterface> sounds,
              std::unique_ptr<ScreenScriptReader> reader, const char* scriptFolder,
              CShellServices* services);
    ~UIManager() override;
    void Release() override;

    CShellServices& Services() const { return *m_services; }
    // The running match as the local player sees it (match/PlayerView.h), read
    // from the match the seam gives; a view of no match without one.
    CPlayerView Player() const;

    // ---- the top level
    int SwitchScreen(int kind) override;
    // Stores the kind; the next Update switches to it.
    void RequestScreen(int kind) { m_requested = kind; }
    int GetRequestedScreen() const { return m_requested; }
    // The kind of the screen that is up.
    int GetScreenKind() const { return m_kindUp; }
    // The frame's interface work; 0 when a requested switch failed.
    int Update(int processEvents);
    // Draws the active screen, the overlays and the tooltip.
    void Render(int secondPass);
    // The main menu when it is the active screen (id 1263), else null.
    CMainMenuScreen* GetMainMenu() const;
    // The in-game screen when it is the active screen (id 1250), else null.
    CInGameScreen* GetInGameScreen() const;
    // The cursor control of the active screen (1162), or null.
    BaseControl* GetCursorControl() const;

    // ---- what the main loop reads
    // The game phase (screens/GamePhase.h), computed at each Render.
    GamePhase GetGamePhase() const { return m_gamePhase; }
    // Set while the world is drawn behind the interface (every kind but the main
    // menu and the blank screen).
    int IsWorldShown() const { return m_worldView; }
    void SetMenuMode(int on);
    int IsMenuMode() const { return m_menuMode; }

    // ---- overlays and message boxes
    int HasOverlayScreens() const { return !m_overlays.empty(); }
    // Whether a box that takes the input is open: one closed already, or shown
    // only while work held the main loop (immediate), takes none, so it never
    // holds the game's keys or the mouse.
    int HasInputTakingOverlay() const;
    // The overlay screens, the last one on top.
    const std::vector<std::unique_ptr<BaseControl>>& GetOverlays() const { return m_overlays; }
    void AddOverlay(std::unique_ptr<BaseControl> overlay);
    // Deletes every overlay with this id at once; the number deleted.
    int RemoveOverlays(int id);
    // Closes every overlay shown with the immediate flag.
    void CloseImmediateOverlays();
    // Closes the dialog with this id in the active screen's tree (the in-game
    // start-point screen when the console enters the game) and gives the input
    // back to the screen; true when one was open.
    bool CloseScreenDialog(int id);
    struct DelayedBox {
        std::string script, first, second;
        int immediate = 0;
        float delay = 0.0f;
        int matchEnd = 0;  // the box that tells why a match ended
    };
    void QueueDelayedBox(DelayedBox box) { m_delayedBoxes.push_back(std::move(box)); }
    const std::vector<DelayedBox>& GetDelayedBoxes() const { return m_delayedBoxes; }
    // Empties the queue of the boxes still waiting for their delay (the pending
    // boxes): what they would tell belongs to what went before.
    void ClearPending() { m_delayedBoxes.clear(); }
    // A new match begins: the box that told why the last one ended goes, shown
    // or still queued. The number of shown boxes removed.
    int CloseMatchEndBoxes();

    // ---- the loading screen and the preload (UIManagerLoading.cpp)
    void ShowLoadingScreen();
    // fraction 0..1 of the current phase (clamped), and the text line.
    void SetLoadingProgress(float fraction, const char* text);
    void HideLoadingScreen();
    BaseControl* GetLoadingScreen() const { return m_loadingScreen; }
    int GetLoadingPhase() const { return m_loadingPhase; }
    // The one-time preload of the interface's resources; true when the resources
    // are (already) preloaded, false when it failed or failed before.
    bool PreloadResources();
    int IsPreloaded() const { return m_preloaded; }
    int GetInterfaceTexture(int index) const;

    // ---- match state
    void AddChatEntry(const std::string& sender, const std::string& text);
    void ClearChatEntries() { m_chat.clear(); }
    const std::vector<std::pair<std::string, std::string>>& GetChatEntries() const {
        return m_chat;
    }
    void SetVoteTexts(const std::string& caller, const std::string& question);
    const std::string& GetVoteCaller() const { return m_voteCaller; }
    const std::string& GetVoteQuestion() const { return m_voteQuestion; }
    void SetGameResults(int resultCode, const std::vector<CMatchResultEntry>& results);
    // The results of the last game, or null while none are kept.
    const std::vector<CMatchResultEntry>* GetGameResults() const;
    // The result code of the kept results, 5 while none are kept.
    int GetGameResultCode() const { return m_hasResults ? m_resultCode : kNoResults; }
    void ClearGameResults();
    // Queues the match-finished box for reasons 1-16 and 18, forgets the results
    // for every reason but 19 and keeps the reason.
    void OnMatchFinished(int reason);
    int GetLastMatchEndReason() const { return m_lastEndReason; }
    // Logs the line (plain text, never a format) and, while the in-game screen
    // is up, adds it to its message lines in the colour (null: the default).
    void PrintChatMessage(const char* text, const unsigned char* rgb);

    // ---- small state of the screens
    float GetScreenU() const { return m_screenU; }
    float GetScreenV() const { return m_screenV; }
    void SetScreenPosition(float u, float v);
    int GetReturnToPlaybackList() const { return m_returnToPlaybackList; }
    void SetReturnToPlaybackList(int on) { m_returnToPlaybackList = on; }
    int GetRememberedMenuPage() const { return m_rememberedPage; }
    void SetRememberedMenuPage(int index) { m_rememberedPage = index; }
    int IsKeyCapture() const { return m_keyCapture; }
    void SetKeyCapture(int on) { m_keyCapture = on; }
    // The splash shows on the first main menu of a run only.
    int GetShowSplash() const { return m_showSplash; }
    void ClearShowSplash() { m_showSplash = 0; }
    // The connecting flag: 1 from the listener's OnConnecting until the match
    // starts or ends.
    int IsConnecting() const { return m_connecting; }
    void SetConnecting(int on) { m_connecting = on; }
    // Set while the "sending information" notice of a host is open.
    int IsSendingInfoOpen() const { return m_sendingInfoOpen; }
    void SetSendingInfoOpen(int on) { m_sendingInfoOpen = on; }
    // Whether the lobby waits for the server: while connecting, and on a client
    // whose host has not started the hunt yet. The lobby's indicator steps with
    // the manager's running clock (GetClock).
    int IsWaitingForServer() const;
    // The lobby's online notice shows in the first lobby of a run only.
    int GetShowOnlineNotice() const { return m_showOnlineNotice; }
    void ClearShowOnlineNotice() { m_showOnlineNotice = 0; }
    // The trophy room's scene, kept for the run (made at the first use).
    CTrophyRoomScene& GetTrophyRoomScene();

private:
    // Builds the screen of kind 1-3 (the makers of the kinds); null when the kind
    // has no screen or its script does not build.
    std::unique_ptr<BaseControl> MakeTopLevel(int kind, bool* built);
    void SwitchToTrophyRoomLoading();
    void ShowDelayedBoxes(float elapsed);
    void ProcessFrameEvents();
    // The Shift and Ctrl keys, the mouse position and the buttons of an event
    // (no focus keys): what is tracked while a message box takes the input.
    void TrackHeldState(const UIEvent& e);
    void DeleteClosedOverlays();
    void RenderBands();
    // The running level's weather level value (0 main menu, 1 in game).
    void SetWeatherLevelValue(float value);

    CShellServices* m_services;
    int m_worldView = 0;
    int m_preloaded = 0;
    int m_preloadStarted = 0;
    int m_returnToPlaybackList = 0;
    BaseControl* m_loadingScreen = nullptr;
    std::vector<std::pair<std::string, std::string>> m_chat;
    int m_lastEndReason = kNoReason;
    float m_screenU = 0.5f, m_screenV = 0.5f;
    int m_resultCode = 0;
    std::vector<CMatchResultEntry> m_results;
    int m_hasResults = 0;
    int m_textures[kInterfaceTextures] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int m_kindUp = 0;
    int m_keyCapture = 0;
    int m_kindSwitched = -1;
    std::vector<std::unique_ptr<BaseControl>> m_overlays;
    int m_rememberedPage = -1;
    std::string m_voteCaller, m_voteQuestion;
    int m_menuMode = 1;
    std::vector<DelayedBox> m_delayedBoxes;
    int m_loadingPhase = -1;
    int m_requested = -1;
    GamePhase m_gamePhase = kPhaseNoMatch;
    int m_showSplash = 1;
    int m_connecting = 0;
    int m_sendingInfoOpen = 0;
    std::unique_ptr<CTrophyRoomScene> m_trophyScene;
    int m_showOnlineNotice = 1;
};

// The program's UI manager; null in a dedicated server and before start-up made it.
UIManager* GetUIManager();
void SetUIManager(UIManager* ui);
