/*
 * Runs the interface's frame for the active screen. QueueInput turns window messages into events,
 * and AdvanceClock and RefreshVideoMode read the clock and the screen size. ProcessEvents lays the
 * screen out and sends it a time tick, then each queued event once TrackEvent has updated the
 * mouse, button and modifier state. Focus keys reach the active screen's focus container through
 * OnKeyDown and OnKeyUp. Controls removed during dispatch are parked by Retire and freed when the
 * pass ends. RenderScreen draws the screen and then the tooltip handed in during the frame.
 */
#include "gui/UIManagerBase.h"

#include <algorithm>

#include "common/ProgramContext.h"
#include "common/Rounding.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "gui/BaseControl.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiSoundSink.h"
#include "gui/VirtualKeys.h"

namespace {
// The tooltip's frame around its text, in pixels on each side.
constexpr int kTipFrameX = 4, kTipFrameY = 3;
}  // namespace

UIManagerBase::UIManagerBase(std::unique_ptr<UiDrawInterface> draw,
                             std::unique_ptr<UiSoundInterface> sounds,
                             std::unique_ptr<ScreenScriptReader> reader)
    : m_draw(std::move(draw)), m_sounds(std::move(sounds)), m_reader(std::move(reader)) {
    RefreshVideoMode();
}

UIManagerBase::~UIManagerBase() {
    Release();
}

void UIManagerBase::Release() {
    m_activeScreen.reset();
    m_retired.clear();
    // Each slot is reset after its release and m_sounds is null afterwards, so a second Release,
    // such as the destructor's after an explicit call, releases no sound twice.
    for (SoundSlot& slot : m_slots) {
        if (m_sounds && slot.handle >= 0)
            m_sounds->ReleaseSound(slot.handle);
        slot = SoundSlot();
    }
    m_sounds.reset();
    m_draw.reset();
    m_reader.reset();
}

// ---- focus

void UIManagerBase::SetFocus(BaseControl* control) {
    if (m_activeScreen)
        m_activeScreen->ClearFocus();
    if (control)
        control->SetFocus(nullptr);
}

void UIManagerBase::FocusNext() {
    BaseControl* container = m_activeScreen ? m_activeScreen->GetFocusContainer() : nullptr;
    if (BaseControl* next = container ? container->GetNextFocusable() : nullptr)
        SetFocus(next);
}

void UIManagerBase::FocusPrevious() {
    BaseControl* container = m_activeScreen ? m_activeScreen->GetFocusContainer() : nullptr;
    if (BaseControl* prev = container ? container->GetPrevFocusable() : nullptr)
        SetFocus(prev);
}

BaseControl* UIManagerBase::GetFocusedControl() const {
    BaseControl* container = m_activeScreen ? m_activeScreen->GetFocusContainer() : nullptr;
    return container ? container->GetFocusedChild() : nullptr;
}

void UIManagerBase::OnKeyDown(int key) {
    // Shift+Tab moves back unless m_reverseTabLock is set, in which case it moves forward like
    // Tab.
    if (key == kVkTab) {
        if (m_shift && !m_reverseTabLock)
            FocusPrevious();
        else
            FocusNext();
    } else if (key == kVkEnter || key == kVkSpace) {
        // Enter and Space only queue the press here; OnKeyUp carries it out, so a press completes
        // when the key is released.
        if (BaseControl* focused = GetFocusedControl())
            focused->QueuePress();
    } else if (key == kVkShift) {
        m_shift = 1;
    } else if (key == kVkCtrl) {
        m_ctrl = 1;
    }
}

void UIManagerBase::OnKeyUp(int key) {
    if (key == kVkShift) {
        m_shift = 0;
    } else if (key == kVkCtrl) {
        m_ctrl = 0;
    } else if (key == kVkEnter || key == kVkSpace) {
        if (BaseControl* focused = GetFocusedControl())
            focused->ProcessQueuedPress();
    }
}

// ---- layout, sounds, tooltip

void UIManagerBase::LayoutControl(BaseControl* control) {
    if (!control)
        return;
    int w = 0, h = 0;
    if (m_draw)
        m_draw->GetVideoMode(&w, &h, nullptr);
    // Without a drawing object the screen is laid out in a 0-by-0 rectangle.
    control->Layout(UiRect{0, 0, w, h}, 0);
}

int UIManagerBase::LoadUISound(const char* file, int slot) {
    if (slot < 0 || slot >= kSoundSlots || !m_sounds)
        return 0;
    SoundSlot& s = m_slots[slot];
    if (s.handle >= 0)
        m_sounds->ReleaseSound(s.handle);
    // The slot is emptied before loading, so a failed load leaves it empty and answers 0 rather
    // than keeping the old sound.
    s = SoundSlot();
    const int handle = m_sounds->LoadSound(file);
    if (handle < 0)
        return 0;
    s.handle = handle;
    s.number = slot;
    return 1;
}

int UIManagerBase::PlayUISound(int slot) {
    if (slot < 0 || slot >= kSoundSlots || !m_sounds)
        return 0;
    // An empty slot plays nothing (slot 0 stays empty: a completed press is quiet).
    if (m_slots[slot].handle < 0)
        return 1;
    return m_sounds->Play(m_slots[slot].handle, m_volume);
}

void UIManagerBase::SetTooltip(const std::string& text, int x, int y, float opacity, int font) {
    m_tipText = text;
    m_tipX = x;
    m_tipY = y;
    m_tipOpacity = opacity;
    m_tipFont = font;
}

void UIManagerBase::RenderTooltip() {
    // The tip is cleared on every call, drawn or not, so a control must hand it in again each
    // frame to keep it showing.
    if (m_tipHidden || m_tipText.empty() || !m_draw) {
        m_tipText.clear();
        return;
    }
    int w = 0, h = 0;
    m_draw->GetTextSize(m_tipText.c_str(), 8, &w, &h, 0);
    const int alpha = FloatToInt(std::clamp(m_tipOpacity, 0.0f, 1.0f) * 255.0f);
    // The framed box stays inside the screen: a tip near an edge moves in whole.
    int sw = 0, sh = 0, x = m_tipX, y = m_tipY;
    if (m_draw->GetVideoMode(&sw, &sh, nullptr)) {
        // On an 800-wide screen with a 100-wide tip, x is held between 4 and 696, so the black
        // frame ends exactly at 800.
        x = std::max(kTipFrameX, std::min(x, sw - kTipFrameX - w));
        y = std::max(kTipFrameY, std::min(y, sh - kTipFrameY - h));
    }
    // A black box with the frame's margins, then a pale one a pixel smaller on each side, leaves a
    // one-pixel black border around the fill.
    m_draw->Blit(-1, x - kTipFrameX, y - kTipFrameY, x + kTipFrameX + w, y + kTipFrameY + h,
                 CUiColor(0, 0, 0, alpha));
    m_draw->Blit(-1, x - 3, y - 2, x + 3 + w, y + 2 + h, CUiColor(255, 255, 200, alpha));
    m_draw->DrawText(m_tipText.c_str(), x, y, x + w, y + h, 0, 0, 8, CUiColor(0, 0, 0, alpha), 0);
    m_tipText.clear();
}

// ---- screens and input

void UIManagerBase::SetActiveScreen(std::unique_ptr<BaseControl> screen) {
    m_activeScreen = std::move(screen);
}

std::unique_ptr<BaseControl> UIManagerBase::TakeActiveScreen() {
    return std::move(m_activeScreen);
}

int UIManagerBase::ParseScriptFolder(const char* folder) {
    if (!m_reader)
        return 0;
    const int ok = m_reader->ParseDirectory(folder);
    if (CLog* log = GetGameLog()) {
        for (const std::string& error : m_reader->GetErrors()) log->Error("%s", error.c_str());
    }
    return ok;
}

int UIManagerBase::QueueInput(const tagWindowMessage& msg) {
    UIEvent event;
    if (!UIEvent::FromWindowMessage(m_draw.get(), msg, &event))
        return 0;
    m_events.push_back(event);
    return 1;
}

// ---- the frame

void UIManagerBase::AdvanceClock() {
    if (!m_clockStarted) {
        m_now = GetTime();
        m_prevTime = m_now;
        m_clockStarted = true;
    } else {
        m_prevTime = m_now;
        m_now = GetTime();
    }
    // The first call sets both times to now, giving 0; after that, a gap of 0.5 s with the default
    // limit counts as 0.1 s.
    m_frameTime = std::min(m_now - m_prevTime, m_longestFrame);
}

void UIManagerBase::RefreshVideoMode() {
    int w = 0, h = 0;
    if (m_draw && m_draw->GetVideoMode(&w, &h, nullptr)) {
        m_videoWidth = w;
        m_videoHeight = h;
    }
}

void UIManagerBase::TrackEvent(const UIEvent& e) {
    switch (e.type) {
        case kEventMouseMove:
            // The previous position changes only on a move, so it always holds the position before
            // the latest move.
            m_prevMouseX = m_mouseX;
            m_prevMouseY = m_mouseY;
            m_mouseX = e.x;
            m_mouseY = e.y;
            break;
        case kEventLeftDown:
            m_leftDown = 1;
            break;
        case kEventLeftUp:
            m_leftDown = 0;
            break;
        case kEventRightDown:
            m_rightDown = 1;
            break;
        case kEventRightUp:
            m_rightDown = 0;
            break;
        case kEventKeyDown:
            OnKeyDown(e.key);
            break;
        case kEventKeyUp:
            OnKeyUp(e.key);
            break;
        default:
            break;
    }
}

void UIManagerBase::Retire(std::unique_ptr<BaseControl> control) {
    if (control)
        m_retired.push_back(std::move(control));
}

void UIManagerBase::ProcessEvents() {
    // Without a screen the queued events are dropped, not kept for a later screen.
    if (!m_activeScreen) {
        m_events.clear();
        return;
    }
    LayoutControl(m_activeScreen.get());
    // While m_dispatching is non-zero, controls taken out of the tree go to Retire instead of
    // being freed under a running handler.
    ++m_dispatching;
    UIEvent tick;
    tick.type = kEventTimeTick;
    tick.time = m_frameTime;
    // The tick comes before the queued events and carries the frame time as capped by
    // AdvanceClock.
    m_activeScreen->HandleEvent(tick);
    // Events queued by handlers wait for the next pass.
    std::vector<UIEvent> events;
    events.swap(m_events);
    for (const UIEvent& e : events) {
        TrackEvent(e);
        if (m_activeScreen)
            m_activeScreen->HandleEvent(e);
    }
    --m_dispatching;
    // A screen that closed during the pass is deleted whole; otherwise only its children marked
    // for deletion go.
    if (m_activeScreen && m_activeScreen->IsClosed())
        m_activeScreen.reset();
    else if (m_activeScreen)
        m_activeScreen->DeleteMarkedChildren();
    // Retired controls are freed last, once no handler is running.
    m_retired.clear();
}

void UIManagerBase::RenderScreen(int secondPass) {
    if (m_activeScreen) {
        m_activeScreen->Render(1.0f, 1, 0);
        if (secondPass)
            m_activeScreen->Render(1.0f, 1, 1);
    }
    // The tooltip is drawn after both passes, so it lies over the screen.
    RenderTooltip();
}
