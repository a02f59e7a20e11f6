#pragma once
// CInGameScreen: the top-level screen while a hunt, a multiplayer hunt, a
// wildlife observation or a playback runs ("QR_InGame.sss", id 1250).
//
// Init builds its sub-screens by the run mode: the HUD's panels and views
// (through its CInGameHud, screens/ingame/InGameHud.h), the error panel, the
// start point before the hunter exists, the players list of a multiplayer
// match, the wildlife remote control, the message lines and the fade-in cover.
// The screen holds up to four modal dialogs (exit, recording name, taunt menu,
// call vote), all opened and closed by one pattern: opening disables the screen,
// blocks the game view, fades the dialog in over 0.1 s, turns the game keys off
// and pauses where the run mode allows; closing fades it out over 0.1 s and
// OnChildFadeEnd undoes the rest. Its keys and commands are in
// InGameCommands.cpp, the message lines, the chat input and the name tags in
// InGameMessages.cpp.
#include <memory>
#include <string>
#include <vector>

#include "screens/Screen.h"

class UIManager;
class CCallVoteScreen;
class CHunterAgent;
class CInGameHud;
class CShellServices;

// One shown message line: a wrapped part of a chat line or notice.
struct MessageLine {
    std::string text;
    float time = 0.0f;  // the engine clock when it was added, seconds
    unsigned char rgb[3] = {58, 210, 254};
};

class CInGameScreen : public CScreen {
public:
    static constexpr unsigned char kDefaultMessageColor[3] = {58, 210, 254};
    // A line is shown at full strength this long, then fades out over one second.
    static constexpr float kMessageFullSeconds = 5.0f;
    static constexpr float kMessageFadeSeconds = 1.0f;
    static constexpr float kDialogFadeSeconds = 0.1f;

    CInGameScreen(UIManagerBase* owner, int id);
    ~CInGameScreen() override;

    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    void OnCommand(BaseControl* control) override;
    void OnChildFadeEnd(BaseControl* control, int fadeMode) override;
    void OnKeyDown(int key) override;

    // ---- the game view's block count (a count above 0: the view takes no game input)
    void BlockGameView() { ++m_blockCount; }
    void UnblockGameView() { --m_blockCount; }
    int GetBlockCount() const { return m_blockCount; }

    // ---- dialogs (each null while closed)
    BaseControl* GetExitDialog() const { return m_exitDialog; }
    BaseControl* GetRecordingNameDialog() const { return m_recordingDialog; }
    BaseControl* GetTauntDialog() const { return m_tauntDialog; }
    CCallVoteScreen* GetCallVoteScreen() const { return m_callVote; }
    // Escape's answer when nothing else takes it: the exit dialog of the run mode.
    void OpenExitDialog();
    // F5 and Escape during a recording: start one, ask for its name, or close the question.
    void ToggleRecording();
    // Fades the call-vote screen out (the rest is OnChildFadeEnd's).
    void CloseCallVote();
    // Closes the start point once the local hunter is in the game, however he
    // entered it (the screen's Enter, or the console's EnterGame); each frame.
    void CloseStartPointOnEntry();

    // ---- message lines, chat input and name tags (InGameMessages.cpp)
    // Adds a chat or notice line, word-wrapped to the list's width, in the colour
    // (null: the default colour).
    void AddMessageLine(const char* text, const unsigned char* rgb);
    // Ages the lines and writes them into the list's line controls.
    void UpdateMessageLines();
    // The same two at a given engine clock reading (seconds).
    void AddMessageLineAt(const char* text, const unsigned char* rgb, float now);
    void UpdateMessageLinesAt(float now);
    const std::vector<MessageLine>& GetMessageLines() const { return m_messageLines; }
    void OpenChatInput();
    // Closes the chat input; sends its text (game command Chat) when send is set.
    void CloseChatInput(int send);
    int IsChatInputOpen() const { return m_chatOpen; }
    int WasChatInputOpen() const { return m_chatWasOpen; }
    void DrawPlayerNames();

    // ---- state the HUD reads and writes
    int IsHudShown() const { return m_hudShown; }
    int IsFrameRateShown() const { return m_frameRateShown; }
    float& ErrorMessageTime() { return m_errorTime; }
    int IsPausedByScreen() const { return m_pausedByScreen; }
    float& TauntDescriptionTime() { return m_tauntTime; }
    CInGameHud* GetHud() const { return m_hud.get(); }

private:
    // The one opening of every dialog; atBack as AddChild's flag.
    void OpenDialog(std::unique_ptr<BaseControl> dialog, int atBack);
    void StartClosing(BaseControl* dialog);
    void SetGameKeys(int on);
    void PauseForDialog();
    void ResumeIfPausedByScreen();
    // The recording-name dialog's buttons.
    void DiscardRecording();
    void SaveRecording();
    void PressInDialog(BaseControl* dialog, int controlId);
    bool OnPlaybackCommand(int controlId);
    void OpenTauntMenu();
    void OpenCallVote();
    void OnEscape();
    void ToggleHud();
    void GiveHunterAView(const CHunterAgent& hunter);
    void TrackIntro(const CHunterAgent* hunter);
    void UpdateWaitingText();
    void UpdateHunterTexts();
    void UpdateVoteBox();
    int BuildMessageLineControls();

    std::unique_ptr<CInGameHud> m_hud;
    BaseControl* m_exitDialog = nullptr;
    BaseControl* m_recordingDialog = nullptr;
    BaseControl* m_tauntDialog = nullptr;
    CCallVoteScreen* m_callVote = nullptr;
    int m_hudShown = 1;
    int m_frameRateShown = 0;
    int m_blockCount = 0;
    float m_tauntTime = 0.0f;
    std::vector<MessageLine> m_messageLines;
    float m_errorTime = -1.0f;
    int m_chatOpen = 0;
    int m_chatWasOpen = 0;
    int m_waitingShown = 0;
    bool m_countdownWasOver = false;
    int m_pausedByScreen = 0;
    // Whether the hunt intro ran when the screen looked last frame, and whether it
    // ran then and is over now: the frame the intro sets the hunter down, whose
    // Escape still ends the intro (the keys come after the match's frame).
    int m_introRan = 0;
    int m_introEndedThisFrame = 0;
};
