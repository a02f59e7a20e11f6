#pragma once
// The root of every control and every screen of the interface.
//
// A control holds its place in the tree (parent, owned children in drawing order:
// index 0 is drawn first and sees events first), its identity (numeric id and id
// name from the screen script), the script properties bound to its fields, its
// relative rectangle (fractions of the screen) and the pixel rectangle laid out
// from it, its input state (cursor over, pressed, focused, queued press), its
// enable count, visibility, closed mark, fade and tooltip.
//
// Every control sees every event: HandleEvent calls the handler of the event type
// and then passes the event to each child, and each handler makes its own hit and
// activity tests. Notifications (OnCommand .. OnChildMouseWheel) bubble to the
// parent unchanged unless a class on the way overrides them, so they reach the
// screen, which handles its controls' events in one place.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gui/PropertyMap.h"
#include "gui/UIEvent.h"
#include "gui/UiColor.h"

class UIManagerBase;

enum ControlType : int {
    kControlBase = 0,
    kControlButton = 1,
    kControlCheckBox = 2,
    kControlControlLine = 3,
    kControlCursor = 4,
    kControlImage = 5,
    kControlList = 6,
    kControlModelView = 7,
    kControlRect = 8,
    kControlSlider = 9,
    kControlSpin = 10,
    kControlText = 11,
    kControlTextControl = 12,
    kControlTextInput = 13,
    kControlImageButton = 14,
    kControlSingleList = 15,
    kControlScroll = 16,
    kControlTypeCount = 17,  // "no such type"
};

enum FadeMode : int { kFadeShown = 0, kFadeHidden = 1, kFadeOut = 2, kFadeIn = 3 };

// A relative rectangle (fractions of the layout rectangle) and a pixel one.
struct UiRectF {
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
};
struct UiRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class BaseControl : public IPropertyListener {
public:
    BaseControl(UIManagerBase* owner, int id);
    ~BaseControl() override;
    BaseControl(const BaseControl&) = delete;
    BaseControl& operator=(const BaseControl&) = delete;

    // ---- virtual operations, in the toolkit's slot order
    void OnPropertyChanged(int propertyId) override;
    virtual int Init() { return 1; }
    virtual void AddChild(std::unique_ptr<BaseControl> child, int atBack);
    virtual void RemoveChild(BaseControl* child);
    virtual void SetParent(BaseControl* control) { m_parent = control; }
    virtual BaseControl* GetParent() const { return m_parent; }
    virtual void Layout(const UiRect& rect, int offset);
    virtual void SetRect(float left, float top, float right, float bottom);
    virtual int GetType() const { return kControlBase; }
    virtual void Render(float alpha, int drawChildren, int explicitPass);
    virtual UiRect GetPixelRect() const { return m_pixel; }
    virtual int GetPixelWidth() const { return m_pixel.right - m_pixel.left; }
    virtual int GetPixelHeight() const { return m_pixel.bottom - m_pixel.top; }
    virtual UiRectF GetRect() const { return {m_left, m_top, m_right, m_bottom}; }
    virtual void DeleteChildren();
    virtual void SetFocus(BaseControl* child);
    virtual void QueuePress() { m_pressQueued = 1; }
    virtual void ProcessQueuedPress();
    virtual void PropertiesChanged() {}
    virtual void Fade(int mode, float seconds);
    virtual void CloseChildren();
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseWheel(int forward);
    virtual void OnLeftButtonDown(int x, int y);
    virtual void OnLeftButtonUp(int x, int y);
    virtual void OnRightButtonDown(int x, int y);
    virtual void OnRightButtonUp(int x, int y);
    virtual void Update(float seconds);
    // Notifications: each passes on to the parent (nothing without one).
    virtual void OnCommand(BaseControl* control);
    virtual void OnChildDoubleClick(BaseControl* control);
    virtual void OnChildMouseDown(BaseControl* control);
    virtual int OnChildRightDown(BaseControl* control);
    virtual void OnChildMouseUp(BaseControl* control);
    virtual int OnChildRightUp(BaseControl* control);
    virtual void OnChildKey(BaseControl* control, int key);
    virtual void OnChildFadeEnd(BaseControl* control, int fadeMode);
    virtual void OnChildTextChanged(BaseControl* control);
    virtual int OnChildValueChanged(BaseControl* control, int value);
    virtual void OnChildFocus(BaseControl* control);
    virtual void OnChildMouseWheel(BaseControl* control, int forward);
    virtual void Press();
    virtual void OnDoubleClick() { OnChildDoubleClick(this); }
    virtual void NotifyValueChanged(int value);
    virtual void OnFadeEnd() { OnChildFadeEnd(this, m_fadeMode); }
    virtual void OnKeyDown(int key);
    virtual void OnChar(int character) {}
    virtual void MoveSelection(int lines) {}
    virtual int ScrollToFraction(float fraction) { return 1; }
    virtual void SetScrollFraction(float fraction) {}

    // ---- events and the tree
    // Adds a box (a question, a notice) over everything else of this control: it
    // goes at the back, so it is drawn last, and children added at the back
    // after it go below it, so a box stays on top until it is closed.
    void AddBox(std::unique_ptr<BaseControl> box);
    bool IsBox() const { return m_box != 0; }
    void HandleEvent(const UIEvent& event);
    bool HitTest(int x, int y) const;
    // The first open direct child with the id; then, when recursive, the first
    // result of the same search in each child (closed children are searched too).
    BaseControl* FindControl(int id, int recursive) const;
    BaseControl* GetChild(int index) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    int IndexOfChild(const BaseControl* child) const;
    BaseControl* GetFocusedChild() const { return GetChild(m_focusedChild); }
    int GetFocusedChildIndex() const { return m_focusedChild; }
    void ClearFocus();
    BaseControl* GetPrevFocusable() const;
    BaseControl* GetNextFocusable() const;
    bool HasFocusable() const;
    BaseControl* GetFocusContainer();
    bool IsFocusable() const { return m_canFocus && IsEnabledAndOpen(); }
    bool IsEnabledAndOpen() const { return m_enabled && !m_closed; }
    bool IsShown() const { return m_visible && !m_closed; }
    bool IsClosed() const { return m_closed != 0; }
    bool IsInactive() const;
    bool IsShownPressed() const;
    bool IsFocused() const { return m_focused != 0; }
    bool IsPressed() const { return m_pressed != 0; }
    bool IsCursorOver() const { return m_cursorOver != 0; }
    // A part that takes its owner's cursor-over state.
    void SetCursorOver(int over) { m_cursorOver = over ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    bool IsVisible() const { return m_visible != 0; }

    void SetAlpha(float a) { m_alpha = a; }
    float GetAlpha() const { return m_alpha; }
    void SetYOffset(int pixels) { m_yOffset = pixels; }
    // A partner control (a list's scroll bar, a spin's list). The link is cleared
    // when the partner is deleted.
    void SetLinkedControl(BaseControl* control);
    BaseControl* GetLinkedControl() const { return m_linkedControl; }
    void SetEnabled(int flag, int recursive);
    void Disable();
    void Enable();
    void SetDisabled(int flag);
    int GetDisableCount() const { return m_disableCount; }
    void SetVisible(int flag, int recursive);
    void Close();
    void DeleteMarkedChildren();
    float GetFadeAlpha() const;
    int GetFadeMode() const { return m_fadeMode; }
    void RenderFaded();
    void MoveTo(int x, int y, int hAnchor, int vAnchor);
    void CopyProperties(const BaseControl& templateControl);
    // Fills this control from the first screen of a screen script; 1 on success.
    int BuildScreen(const char* scriptPath);

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    UIManagerBase* GetOwner() const { return m_owner; }
    CPropertyMap& Properties() { return m_properties; }
    const CPropertyMap& Properties() const { return m_properties; }
    int GetExplicitRender() const { return m_explicitRender; }
    float GetHoverTime() const { return m_hoverTime; }
    int stepCounter = -1;  // free for the screens' own counting

protected:
    // The tooltip step of Render (placing, fading and handing it to the owner).
    void RenderTooltip(float alpha);
    // The owner's drawing object, or null.
    class UiDrawInterface* Draw() const;
    // For a control that draws itself: the drawing interface when it is shown and
    // draws in this pass, else null. A hidden control still renders its children.
    class UiDrawInterface* DrawInThisPass(float alpha, int drawChildren, int explicitPass);
    void PlayUISound(int slot) const;

    int32_t m_cursorOver = 0;
    int32_t m_id;
    int32_t m_pressed = 0;
    int32_t m_focused = 0;
    int32_t m_focusedChild = -1;
    int32_t m_disableCount = 0;
    int32_t m_pressQueued = 0;
    std::string m_name;
    int32_t m_enabled = 1;
    int32_t m_visible = 1;
    int32_t m_explicitRender = 0;
    float m_alpha = 1.0f;
    int32_t m_shineOnCursorOver = 0;
    int32_t m_canFocus = 0;
    std::string m_tip;
    float m_hoverTime = -1.0f;
    int32_t m_tipX = 0, m_tipY = 0;
    float m_tipAlpha = -1.0f;
    float m_left = 0.0f, m_top = 0.0f, m_right = 1.0f, m_bottom = 1.0f;
    UiRect m_pixel;
    CPropertyMap m_properties;
    BaseControl* m_parent = nullptr;
    UIManagerBase* m_owner;
    std::deque<std::unique_ptr<BaseControl>> m_children;
    int32_t m_hAlign = 1;
    int32_t m_vAlign = 1;
    int32_t m_fadeMode = kFadeShown;
    float m_fadeRemaining = 0.0f;
    float m_fadeDuration = 0.0f;
    int32_t m_closed = 0;
    int32_t m_borderWidth = 3;
    int32_t m_drawBorder = 0;
    CUiColor m_colorBorder{0, 0, 0, 255};
    int32_t m_yOffset = 0;
    float m_lastPressTime = -1.0f;
    BaseControl* m_linkedControl = nullptr;
    int32_t m_box = 0;  // added by AddBox: kept over its parent's other children

private:
    void Dispatch(const UIEvent& event);
    std::deque<BaseControl*> m_linkedBy;  // controls whose partner this one is
    void EraseChild(int index);
    // Frees a child taken out of the tree, or hands it to the owner while the
    // owner is handing events round.
    void Discard(std::unique_ptr<BaseControl> child);
};
