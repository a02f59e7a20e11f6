#pragma once
// The owner of every control: the input, focus, tooltip, clock and sound
// machinery that the controls ask of their owner. The screens' UI manager derives
// from it and adds the screen kinds, overlays and match state.
//
// It holds the active screen, the drawing object, the sound sink and the root
// screen-script reader (all owned), the queue of input events made from window
// messages, the mouse position and buttons, the Shift and Ctrl keys, the clock
// and the frame time, the tooltip of the frame and the five interface sound
// slots. One frame of the interface, for a manager without overlays, is
// AdvanceClock, RefreshVideoMode, ProcessEvents and RenderScreen.
#include <memory>
#include <string>
#include <vector>

#include "gui/UIEvent.h"

class BaseControl;
class ScreenScriptReader;
class UiDrawInterface;
class UiSoundInterface;
struct tagWindowMessage;

class UIManagerBase {
public:
    static constexpr int kSoundSlots = 5;

    UIManagerBase(std::unique_ptr<UiDrawInterface> draw, std::unique_ptr<UiSoundInterface> sounds,
                  std::unique_ptr<ScreenScriptReader> reader);
    virtual ~UIManagerBase();
    UIManagerBase(const UIManagerBase&) = delete;
    UIManagerBase& operator=(const UIManagerBase&) = delete;

    // ---- virtual operations
    // Replaces the active screen; 1 on success, 0 when the new screen fails.
    virtual int SwitchScreen(int kind) = 0;
    // Focus keys (virtual-key codes): Tab and Shift+Tab move the focus, Enter and
    // Space queue a press on the focused control, Shift and Ctrl are tracked.
    virtual void OnKeyDown(int key);
    // Shift and Ctrl clear; Enter and Space carry out the focused control's press.
    virtual void OnKeyUp(int key);
    // Frees the active screen, the sounds of the slots, the sink, the drawing
    // object and the reader.
    virtual void Release();

    // ---- what controls ask
    UiDrawInterface* GetDraw() const { return m_draw.get(); }
    UiSoundInterface* GetSounds() const { return m_sounds.get(); }
    ScreenScriptReader* GetScriptReader() const { return m_reader.get(); }
    int GetCursorX() const { return m_mouseX; }
    int GetCursorY() const { return m_mouseY; }
    int GetPrevCursorX() const { return m_prevMouseX; }
    int GetPrevCursorY() const { return m_prevMouseY; }
    int IsLeftButtonDown() const { return m_leftDown; }
    int IsRightButtonDown() const { return m_rightDown; }
    int IsShiftDown() const { return m_shift; }
    int IsCtrlDown() const { return m_ctrl; }
    float GetClock() const { return m_now; }
    float GetFrameTime() const { return m_frameTime; }
    // The most a frame's time counts (0.1 s unless set): a program that slept
    // while idle lets the frame after the sleep count all of it, so the
    // interface's timers keep to the clock.
    void SetLongestFrameTime(float seconds) { m_longestFrame = seconds; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }

    // Clears the focus of the active screen's tree, then focuses the control.
    void SetFocus(BaseControl* control);
    void FocusNext();
    void FocusPrevious();
    // The focused child of the active screen's focus container, or null.
    BaseControl* GetFocusedControl() const;
    // Lays the control out against the whole screen.
    void LayoutControl(BaseControl* control);
    // Slots 0..4 with a sink: releases the slot's sound and loads the file; 1 when
    // it loaded.
    int LoadUISound(const char* file, int slot);
    // Plays the slot at the interface volume: the sink's answer, 0 without a sink
    // or for a slot out of range.
    int PlayUISound(int slot);
    float GetUIVolume() const { return m_volume; }
    void SetUIVolume(float volume) { m_volume = volume; }
    // The tooltip of this frame; the last control to hand one in wins.
    void SetTooltip(const std::string& text, int x, int y, float opacity, int font);
    const std::string& GetTooltipText() const { return m_tipText; }
    int GetTooltipX() const { return m_tipX; }
    int GetTooltipY() const { return m_tipY; }
    float GetTooltipOpacity() const { return m_tipOpacity; }
    int IsTooltipHidden() const { return m_tipHidden; }
    void SetTooltipHidden(int hidden) { m_tipHidden = hidden; }
    int GetReverseTabLock() const { return m_reverseTabLock; }
    void SetReverseTabLock(int on) { m_reverseTabLock = on; }

    // ---- screens and input
    BaseControl* GetActiveScreen() const { return m_activeScreen.get(); }
    void SetActiveScreen(std::unique_ptr<BaseControl> screen);
    std::unique_ptr<BaseControl> TakeActiveScreen();
    // Parses every script of the folder into the root reader and logs every error
    // it collected; 1 when all parsed.
    int ParseScriptFolder(const char* folder);
    // Turns a window message into an event and queues it; non-zero when queued.
    int QueueInput(const tagWindowMessage& msg);
    void QueueEvent(const UIEvent& event) { m_events.push_back(event); }
    const std::vector<UIEvent>& GetQueuedEvents() const { return m_events; }

    // ---- the frame
    // Reads the engine clock: the first call gives a frame time of 0, later ones
    // the time since the previous call, at most 0.1 s.
    void AdvanceClock();
    // Keeps the video size when it changed.
    void RefreshVideoMode();
    // Updates the manager's own state from an event (mouse, buttons, keys).
    void TrackEvent(const UIEvent& event);
    // Lays out the active screen, sends it one time tick and every queued event
    // (tracked first), empties the queue and deletes what closed.
    void ProcessEvents();
    // Non-zero while ProcessEvents hands events to the controls. Controls taken
    // out of the tree meanwhile are retired and freed when the pass ends, so a
    // handler may remove the very control whose event it handles.
    int IsDispatching() const { return m_dispatching; }
    void Retire(std::unique_ptr<BaseControl> control);
    // Draws the active screen (pass 0, then 1 when secondPass) and the tooltip.
    void RenderScreen(int secondPass);
    // Draws the pending tooltip over the screen and clears it.
    void RenderTooltip();

protected:
    struct SoundSlot {
        int number = kSoundSlots;  // kSoundSlots: empty
        int handle = -1;
    };

    int m_videoWidth = 0, m_videoHeight = 0;
    std::unique_ptr<BaseControl> m_activeScreen;
    std::unique_ptr<UiDrawInterface> m_draw;
    std::unique_ptr<UiSoundInterface> m_sounds;
    SoundSlot m_slots[kSoundSlots];
    float m_volume = 1.0f;
    std::vector<UIEvent> m_events;
    int m_mouseX = 0, m_mouseY = 0, m_prevMouseX = -1, m_prevMouseY = -1;
    int m_leftDown = 0, m_rightDown = 0;
    int m_shift = 0, m_ctrl = 0;
    float m_now = 0.0f, m_prevTime = 0.0f, m_frameTime = 0.0f;
    float m_longestFrame = 0.1f;
    bool m_clockStarted = false;
    int m_reverseTabLock = 0;
    std::unique_ptr<ScreenScriptReader> m_reader;
    std::string m_tipText;
    int m_tipX = 0, m_tipY = 0;
    float m_tipOpacity = 0.0f;
    int m_tipFont = 0;
    int m_tipHidden = 0;
    int m_dispatching = 0;
    std::vector<std::unique_ptr<BaseControl>> m_retired;
};
