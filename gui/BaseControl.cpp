/*
 * Implements the base control that every interface control and screen builds on. A control owns
 * its children in a deque whose index order is both drawing order and event order. Events enter at
 * HandleEvent and run down the whole tree. Notifications such as OnCommand travel back up through
 * m_parent. Focus is marked along the path from the root to the focused control, with each
 * ancestor recording in m_focusedChild the index of the child that leads there, so every insert
 * and erase has to adjust that index. Children taken out while the owner is dispatching are handed
 * to it through Retire instead of being destroyed at once.
 */
#include "gui/BaseControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "common/Rounding.h"
#include "gui/ScreenBuilder.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"
#include "gui/UiMath.h"

// Each script property is bound to the field that backs it. Because this control is set as the
// listener, a change made through the map reaches OnPropertyChanged.
BaseControl::BaseControl(UIManagerBase* owner, int id) : m_id(id), m_owner(owner) {
    m_properties.RegisterBool(kPropEnabled, &m_enabled);
    m_properties.RegisterBool(kPropVisible, &m_visible);
    m_properties.RegisterBool(kPropExplicitRender, &m_explicitRender);
    m_properties.RegisterBool(kPropShineOnCursorOver, &m_shineOnCursorOver);
    m_properties.RegisterBool(kPropCanFocus, &m_canFocus);
    m_properties.RegisterString(kPropTip, &m_tip);
    m_properties.RegisterBool(kPropDrawBorder, &m_drawBorder);
    m_properties.RegisterFloat(kPropLeft, &m_left);
    m_properties.RegisterFloat(kPropTop, &m_top);
    m_properties.RegisterFloat(kPropRight, &m_right);
    m_properties.RegisterFloat(kPropBottom, &m_bottom);
    m_properties.RegisterInt(kPropBorderWidth, &m_borderWidth);
    m_properties.RegisterColor(kPropColorBorder, &m_colorBorder);
    m_properties.RegisterHAlign(kPropHAlign, &m_hAlign);
    m_properties.RegisterVAlign(kPropVAlign, &m_vAlign);
    m_properties.SetListener(this);
}

BaseControl::~BaseControl() {
    // The destructor unlinks both ways. It takes this control out of its partner's m_linkedBy, and
    // it clears the partner pointer of every control that named this one, so none of them is left
    // pointing at a destroyed control.
    SetLinkedControl(nullptr);
    for (BaseControl* c : m_linkedBy) c->m_linkedControl = nullptr;
    m_properties.SetListener(nullptr);
    // Destroying the children here runs their own destructors, which unlink them in the same way.
    m_children.clear();
}

void BaseControl::SetLinkedControl(BaseControl* control) {
    // Only one entry of this control is removed from the old partner's list. Setting the same
    // partner again therefore removes and re-adds it, and no duplicate builds up.
    if (m_linkedControl) {
        auto& list = m_linkedControl->m_linkedBy;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
            list.erase(it);
    }
    m_linkedControl = control;
    if (control)
        control->m_linkedBy.push_back(this);
}

UiDrawInterface* BaseControl::Draw() const {
    return m_owner ? m_owner->GetDraw() : nullptr;
}

UiDrawInterface* BaseControl::DrawInThisPass(float alpha, int drawChildren, int explicitPass) {
    if (!IsShown()) {
        BaseControl::Render(alpha, drawChildren, explicitPass);
        return nullptr;
    }
    // A control whose m_explicitRender is 1 draws only in a pass with explicitPass 1, as in
    // RenderFaded. One with 0 draws only in passes with 0.
    return explicitPass == m_explicitRender ? Draw() : nullptr;
}

void BaseControl::PlayUISound(int slot) const {
    if (m_owner)
        m_owner->PlayUISound(slot);
}

// ---- properties

void BaseControl::OnPropertyChanged(int propertyId) {
    // The PropertiesChanged hook runs for every change. The value is passed down only for
    // properties marked pass-to-children, and only to direct children that have the same property.
    PropertiesChanged();
    const CScriptProperty* prop = m_properties.Find(propertyId);
    if (!prop || !prop->GetPassToChildren())
        return;
    const std::string value = m_properties.GetText(propertyId);
    for (size_t i = 0; i < m_children.size(); ++i) {
        BaseControl* child = m_children[i].get();
        if (child->m_properties.HasProperty(propertyId))
            child->m_properties.SetText(propertyId, value.c_str());
    }
}

void BaseControl::CopyProperties(const BaseControl& templateControl) {
    // Only ids that both controls register are copied. Values travel in their text form.
    std::vector<int> ids;
    for (int id = 0; id < kPropCount; ++id) {
        if (templateControl.m_properties.HasProperty(id) && m_properties.HasProperty(id))
            ids.push_back(id);
    }
    for (int id : ids) m_properties.SetText(id, templateControl.m_properties.GetText(id).c_str());
}

// ---- the tree

void BaseControl::AddChild(std::unique_ptr<BaseControl> child, int atBack) {
    if (!child)
        return;
    child->SetParent(this);
    // A child added under a control disabled twice starts with a disable count of 2, so it takes
    // part in the matching Enable calls.
    child->m_disableCount = m_disableCount;
    if (atBack) {
        // The boxes stay on top: a control added at the back goes below them.
        size_t at = m_children.size();
        while (!child->m_box && at > 0 && m_children[at - 1]->m_box) --at;
        m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
        if (m_focusedChild >= static_cast<int>(at))
            ++m_focusedChild;  // the focused child moved one place back
    } else {
        m_children.push_front(std::move(child));
        if (m_focusedChild >= 0)
            ++m_focusedChild;  // the focused child moved one place back
    }
}

void BaseControl::AddBox(std::unique_ptr<BaseControl> box) {
    if (!box)
        return;
    // The mark is set before AddChild, so the walk there does not step over existing boxes and the
    // new box lands after them.
    box->m_box = 1;
    AddChild(std::move(box), 1);
}

int BaseControl::IndexOfChild(const BaseControl* child) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

void BaseControl::EraseChild(int index) {
    // The focus index follows its control; it is cleared with it.
    if (index == m_focusedChild)
        m_focusedChild = -1;
    else if (index < m_focusedChild)
        --m_focusedChild;
    // The pointer is moved out before the erase so that Discard decides its fate.
    std::unique_ptr<BaseControl> gone = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    Discard(std::move(gone));
}

void BaseControl::Discard(std::unique_ptr<BaseControl> child) {
    // A control taken out while events are being handed round may be the one
    // handling this event (or its parent): its owner frees it after the pass.
    if (m_owner && m_owner->IsDispatching())
        m_owner->Retire(std::move(child));
}

void BaseControl::RemoveChild(BaseControl* child) {
    // A pointer that is not a direct child is ignored.
    const int index = IndexOfChild(child);
    if (index >= 0)
        EraseChild(index);
}

void BaseControl::DeleteChildren() {
    while (!m_children.empty()) {
        std::unique_ptr<BaseControl> gone = std::move(m_children.front());
        m_children.pop_front();
        Discard(std::move(gone));
    }
    m_focusedChild = -1;
}

void BaseControl::Close() {
    // Closing only marks controls; DeleteMarkedChildren frees them later.
    m_closed = 1;
    for (auto& c : m_children) c->Close();
}

void BaseControl::CloseChildren() {
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Close();
}

void BaseControl::DeleteMarkedChildren() {
    // Descendants are purged first, then closed direct children are erased. Both loops run
    // backwards, so an erase does not shift the indices still to be visited.
    for (int i = GetChildCount() - 1; i >= 0; --i)
        m_children[static_cast<size_t>(i)]->DeleteMarkedChildren();
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        if (m_children[static_cast<size_t>(i)]->IsClosed())
            EraseChild(i);
    }
}

BaseControl* BaseControl::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

BaseControl* BaseControl::FindControl(int id, int recursive) const {
    for (const auto& c : m_children) {
        // Closed controls are skipped as matches, but the recursive pass below still searches
        // inside them.
        if (!c->IsClosed() && c->GetId() == id)
            return c.get();
    }
    if (!recursive)
        return nullptr;
    for (const auto& c : m_children) {
        if (BaseControl* found = c->FindControl(id, recursive))
            return found;
    }
    return nullptr;
}

// ---- events

void BaseControl::HandleEvent(const UIEvent& event) {
    Dispatch(event);
    // The count is read again on every step, so children added during handling also receive the
    // event.
    for (int i = 0; i < GetChildCount(); ++i)
        m_children[static_cast<size_t>(i)]->HandleEvent(event);
}

void BaseControl::Dispatch(const UIEvent& e) {
    switch (e.type) {
        case kEventMouseMove:
            OnMouseMove(e.x, e.y);
            break;
        case kEventLeftDown:
            OnLeftButtonDown(e.x, e.y);
            break;
        case kEventLeftUp:
            OnLeftButtonUp(e.x, e.y);
            break;
        case kEventRightDown:
            OnRightButtonDown(e.x, e.y);
            break;
        case kEventRightUp:
            OnRightButtonUp(e.x, e.y);
            break;
        case kEventWheelForward:
            // A forward wheel step is passed as 1 and a backward one as 0.
            OnMouseWheel(1);
            break;
        case kEventWheelBack:
            OnMouseWheel(0);
            break;
        case kEventKeyDown:
            OnKeyDown(e.key);
            break;
        case kEventChar:
            OnChar(e.key);
            break;
        case kEventTimeTick:
            Update(e.time);
            break;
        default:
            break;
    }
}

bool BaseControl::HitTest(int x, int y) const {
    // The rectangle is half-open. With left 10 and right 20, x = 20 misses.
    return m_pixel.left <= x && x < m_pixel.right && m_pixel.top <= y && y < m_pixel.bottom;
}

bool BaseControl::IsInactive() const {
    // Any fade mode other than shown counts as inactive, fading in included.
    return m_disableCount > 0 || m_closed || !m_visible || m_fadeMode != kFadeShown;
}

bool BaseControl::IsShownPressed() const {
    return m_pressQueued || (m_cursorOver && m_owner && m_owner->IsLeftButtonDown());
}

void BaseControl::OnMouseMove(int x, int y) {
    m_cursorOver = HitTest(x, y) ? 1 : 0;
    // A hover time of -1 is what RenderTooltip reads as the signal to fade the tip out.
    if (!m_cursorOver)
        m_hoverTime = -1.0f;
}

void BaseControl::OnMouseWheel(int forward) {
    if (IsInactive() || !IsEnabledAndOpen() || !m_owner)
        return;
    // The owner's cursor position is tested, since wheel events carry none.
    if (!HitTest(m_owner->GetCursorX(), m_owner->GetCursorY()))
        return;
    // The notification starts at this control's own handler, so a subclass can take the wheel
    // before it bubbles up.
    OnChildMouseWheel(this, forward);
}

void BaseControl::OnLeftButtonDown(int x, int y) {
    if (!HitTest(x, y) || IsInactive())
        return;
    m_pressed = 1;
    if (IsFocusable() && !m_focused && m_owner)
        m_owner->SetFocus(this);
    // A root control, with no parent, notifies itself.
    if (m_parent)
        m_parent->OnChildMouseDown(this);
    else
        OnChildMouseDown(this);
}

void BaseControl::OnLeftButtonUp(int x, int y) {
    if (HitTest(x, y)) {
        // A press needs both the down and the up inside an active control. Releasing outside still
        // clears m_pressed, which cancels the press.
        if (!IsInactive() && IsEnabledAndOpen() && m_pressed)
            Press();
        OnChildMouseUp(this);
    }
    m_pressed = 0;
}

void BaseControl::OnRightButtonDown(int x, int y) {
    if (!HitTest(x, y))
        return;
    if (IsFocusable() && !m_focused && m_owner)
        m_owner->SetFocus(this);
    OnChildRightDown(this);
}

void BaseControl::OnRightButtonUp(int x, int y) {
    if (HitTest(x, y))
        OnChildRightUp(this);
}

void BaseControl::OnKeyDown(int key) {
    if (IsEnabledAndOpen() && !IsInactive() && m_focused)
        OnChildKey(this, key);
}

void BaseControl::Press() {
    const float now = m_owner ? m_owner->GetClock() : 0.0f;
    // Example: with the last press at 1.0 on the owner's clock and now 1.2, this press also counts
    // as a double click. The first press can never qualify, because m_lastPressTime starts at -1.
    if (now < m_lastPressTime + 0.3f)
        OnDoubleClick();
    m_lastPressTime = now;
    if (m_parent)
        m_parent->OnCommand(this);
}

void BaseControl::ProcessQueuedPress() {
    if (!m_pressQueued)
        return;
    // The flag is cleared even when the press is then refused, so a press queued while inactive is
    // dropped.
    m_pressQueued = 0;
    if (!IsInactive() && IsEnabledAndOpen())
        Press();
}

void BaseControl::NotifyValueChanged(int value) {
    if (m_parent)
        m_parent->OnChildValueChanged(this, value);
}

// ---- notifications: passed on to the parent

void BaseControl::OnCommand(BaseControl* c) {
    // Each base notification forwards to the parent unchanged. At the root, the int versions
    // answer 0.
    if (m_parent)
        m_parent->OnCommand(c);
}
void BaseControl::OnChildDoubleClick(BaseControl* c) {
    if (m_parent)
        m_parent->OnChildDoubleClick(c);
}
void BaseControl::OnChildMouseDown(BaseControl* c) {
    if (m_parent)
        m_parent->OnChildMouseDown(c);
}
int BaseControl::OnChildRightDown(BaseControl* c) {
    return m_parent ? m_parent->OnChildRightDown(c) : 0;
}
void BaseControl::OnChildMouseUp(BaseControl* c) {
    if (m_parent)
        m_parent->OnChildMouseUp(c);
}
int BaseControl::OnChildRightUp(BaseControl* c) {
    return m_parent ? m_parent->OnChildRightUp(c) : 0;
}
void BaseControl::OnChildKey(BaseControl* c, int key) {
    if (m_parent)
        m_parent->OnChildKey(c, key);
}
void BaseControl::OnChildFadeEnd(BaseControl* c, int fadeMode) {
    if (m_parent)
        m_parent->OnChildFadeEnd(c, fadeMode);
}
void BaseControl::OnChildTextChanged(BaseControl* c) {
    if (m_parent)
        m_parent->OnChildTextChanged(c);
}
int BaseControl::OnChildValueChanged(BaseControl* c, int value) {
    return m_parent ? m_parent->OnChildValueChanged(c, value) : 0;
}
void BaseControl::OnChildFocus(BaseControl* c) {
    if (m_parent)
        m_parent->OnChildFocus(c);
}
void BaseControl::OnChildMouseWheel(BaseControl* c, int forward) {
    if (m_parent)
        m_parent->OnChildMouseWheel(c, forward);
}

// ---- focus

void BaseControl::SetFocus(BaseControl* child) {
    m_focused = 1;
    // A null or foreign child still marks this control focused and climbs to the root. Each
    // ancestor along the way records the index of the child that leads to the focus and sends
    // OnChildFocus.
    const int index = child ? IndexOfChild(child) : -1;
    if (index >= 0) {
        m_focusedChild = index;
        OnChildFocus(this);
    }
    if (m_parent)
        m_parent->SetFocus(this);
}

void BaseControl::ClearFocus() {
    m_focused = 0;
    // Focus and queued presses are cleared through the whole subtree, but m_focusedChild is kept.
    m_pressQueued = 0;
    for (auto& c : m_children) c->ClearFocus();
}

bool BaseControl::HasFocusable() const {
    // A recorded focus index alone counts, even if that child is no longer focusable.
    if (m_focusedChild >= 0)
        return true;
    for (const auto& c : m_children) {
        if (c->IsFocusable())
            return true;
    }
    return false;
}

BaseControl* BaseControl::GetNextFocusable() const {
    const int count = GetChildCount();
    if (!HasFocusable() || count == 0)
        return nullptr;
    // With no focus (-1) the search starts at 0. It makes count + 2 steps with wrap-around, so the
    // focused child itself can be the answer. Example: with count 3 and focus 1, it tries 2, 0, 1.
    int i = m_focusedChild + 1;
    for (int steps = 0; steps <= count + 1; ++steps, ++i) {
        if (i >= count || i < 0)
            i = 0;
        if (m_children[static_cast<size_t>(i)]->IsFocusable())
            return m_children[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

BaseControl* BaseControl::GetPrevFocusable() const {
    const int count = GetChildCount();
    if (!HasFocusable() || count == 0)
        return nullptr;
    // From -1 the index wraps to count - 1. Example: with count 3 and focus 1, it tries 0, 2, 1.
    int i = m_focusedChild - 1;
    for (int steps = 0; steps < count; ++steps, --i) {
        if (i < 0 || i >= count)
            i = count - 1;
        if (m_children[static_cast<size_t>(i)]->IsFocusable())
            return m_children[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

BaseControl* BaseControl::GetFocusContainer() {
    // Any type other than the base answers its parent. A base control descends along focused
    // children. Example: screen, panel, focused button gives the panel.
    if (GetType() != kControlBase)
        return m_parent;
    if (BaseControl* child = GetFocusedChild())
        return child->GetFocusContainer();
    return this;
}

// ---- enable, disable, show

void BaseControl::SetEnabled(int flag, int recursive) {
    if (recursive) {
        // Children are updated before this control. Disabling the owner's focused control makes
        // the owner move focus on.
        for (auto& c : m_children) c->SetEnabled(flag, recursive);
    }
    m_enabled = flag;
    if (!flag && m_owner && m_owner->GetFocusedControl() == this)
        m_owner->FocusNext();
}

void BaseControl::Disable() {
    // Disabling nests: every Disable needs a matching Enable.
    ++m_disableCount;
    for (auto& c : m_children) c->Disable();
}

void BaseControl::Enable() {
    --m_disableCount;
    for (auto& c : m_children) c->Enable();
}

void BaseControl::SetDisabled(int flag) {
    // SetDisabled brings the count to exactly 1 or 0. A count of -1 takes two Disables, and 3
    // takes three Enables. Children get the same number of calls, so they shift by the same amount
    // rather than landing on the same value.
    if (flag) {
        while (m_disableCount < 1) Disable();
    } else {
        while (m_disableCount >= 1) Enable();
    }
}

void BaseControl::SetVisible(int flag, int recursive) {
    if (recursive) {
        for (auto& c : m_children) c->SetVisible(flag, recursive);
    }
    m_visible = flag;
}

// ---- fades and the clock

void BaseControl::Fade(int mode, float seconds) {
    m_fadeMode = mode;
    m_fadeDuration = m_fadeRemaining = seconds;
    // A fade with no time left ends at once: it is reported at the next tick
    // instead of leaving the control fading (and so inactive) for ever.
    if ((mode == kFadeOut || mode == kFadeIn) && !(seconds > 0.0f)) {
        m_fadeMode = mode == kFadeOut ? kFadeHidden : kFadeShown;
        m_fadeDuration = 0.0f;
        m_fadeRemaining = -1.0f;
    }
}

void BaseControl::Update(float seconds) {
    if (m_owner && HitTest(m_owner->GetCursorX(), m_owner->GetCursorY())) {
        if (m_hoverTime < 0.0f)
            m_hoverTime = 0.0f;
        // Growth stops once hover time reaches 10, so it can stop a little above 10.
        if (m_hoverTime < 10.0f)
            m_hoverTime += seconds;
    }
    // The end is reported one tick after the mode switches. Example: remaining 0.05 with a 0.1
    // tick switches the mode; OnFadeEnd runs on the next tick.
    if (m_fadeRemaining < 0.0f) {
        m_fadeRemaining = 0.0f;
        OnFadeEnd();
    } else if (m_fadeRemaining > 0.0f) {
        m_fadeRemaining -= seconds;
        if (m_fadeRemaining <= 0.0f) {
            if (m_fadeMode == kFadeOut)
                m_fadeMode = kFadeHidden;
            else if (m_fadeMode == kFadeIn)
                m_fadeMode = kFadeShown;
            m_fadeRemaining = -1.0f;
        }
    }
}

float BaseControl::GetFadeAlpha() const {
    // The division runs only while remaining is positive, which Fade sets only together with an
    // equal positive duration. Example: fading out with 0.5 of 2 left gives 0.25; fading in gives
    // 0.75.
    const float ratio = m_fadeRemaining <= 0.0f ? 1.0f : m_fadeRemaining / m_fadeDuration;
    float factor = 1.0f;
    if (m_fadeMode == kFadeHidden)
        factor = 0.0f;
    else if (m_fadeMode == kFadeOut)
        factor = ratio;
    else if (m_fadeMode == kFadeIn)
        factor = 1.0f - ratio;
    return factor * m_alpha;
}

void BaseControl::RenderFaded() {
    // Only the parent's own fade is included, not that of ancestors further up.
    const float opacity = (m_parent ? m_parent->GetFadeAlpha() : 1.0f) * GetFadeAlpha();
    Render(opacity, 1, 1);
}

// ---- layout and drawing

void BaseControl::Layout(const UiRect& rect, int offset) {
    // Children map into the same layout rectangle, not into this control's pixel rectangle. Y
    // offsets add up down the tree: parent 10 plus child 5 shifts the child by 15.
    m_pixel = MapRelativeRect(UiRectF{m_left, m_top, m_right, m_bottom}, rect);
    offset += m_yOffset;
    m_pixel.top += offset;
    m_pixel.bottom += offset;
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Layout(rect, offset);
}

void BaseControl::SetRect(float left, float top, float right, float bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    if (m_owner)
        m_owner->LayoutControl(this);
}

void BaseControl::MoveTo(int x, int y, int hAnchor, int vAnchor) {
    UiDrawInterface* draw = Draw();
    if (!draw)
        return;
    float rx = draw->PixelToRelX(x), ry = draw->PixelToRelY(y);
    const float w = m_right - m_left, h = m_bottom - m_top;
    // Anchor 0 pins the left or top, 1 the centre, 2 the right or bottom. Example: width 0.2 with
    // x at 0.5 and anchor 1 gives left 0.4. The size is kept.
    rx -= hAnchor == 1 ? w / 2 : hAnchor == 2 ? w : 0.0f;
    ry -= vAnchor == 1 ? h / 2 : vAnchor == 2 ? h : 0.0f;
    SetRect(rx, ry, rx + w, ry + h);
    m_owner->LayoutControl(this);
}

void BaseControl::Render(float alpha, int drawChildren, int explicitPass) {
    if (drawChildren && IsShown()) {
        // Children take this control's fade alpha on top of the alpha passed in.
        const float a = alpha * GetFadeAlpha();
        for (size_t i = 0; i < m_children.size(); ++i)
            m_children[i]->Render(a, drawChildren, explicitPass);
    }
    // The tooltip step runs after 0.7 seconds of hover, or while a tip is still visible or fading.
    if (IsShown() && !IsInactive() && (m_hoverTime > 0.7f || m_tipAlpha >= 0.0f))
        RenderTooltip(alpha);
}

void BaseControl::RenderTooltip(float alpha) {
    UiDrawInterface* draw = Draw();
    if (!draw)
        return;
    // A negative tip alpha means the tip is not placed yet. It is placed 0.04 of screen height
    // below the cursor, moved left to fit the right edge, and moved up by 0.07 if it would pass
    // the bottom.
    if (m_tipAlpha < 0.0f) {
        m_tipX = m_owner->GetCursorX();
        m_tipY = m_owner->GetCursorY() + draw->RelToPixelY(0.04f);
        m_tipAlpha = 0.0f;
        int tw = 0, th = 0, sw = 0, sh = 0;
        draw->GetTextSize(m_tip.c_str(), 8, &tw, &th, 0);
        draw->GetVideoMode(&sw, &sh, nullptr);
        if (m_tipX + tw > sw)
            m_tipX = sw - tw;
        if (m_tipY + th > sh)
            m_tipY -= draw->RelToPixelY(0.07f);
    }
    // At 15 per second of frame time, a tip fades fully in or out in about a fifteenth of a
    // second.
    const float step = 15.0f * m_owner->GetFrameTime();
    if (m_hoverTime < 0.0f || m_tip.empty())
        m_tipAlpha = std::clamp(m_tipAlpha - step, -1.0f, 1.0f);
    else
        m_tipAlpha = std::clamp(m_tipAlpha + step, 0.0f, 1.0f);
    if (m_tipAlpha > 0.0f)
        m_owner->SetTooltip(m_tip, m_tipX, m_tipY, alpha * m_tipAlpha * GetFadeAlpha(), 0);
}

int BaseControl::BuildScreen(const char* scriptPath) {
    return BuildScreenFromScript(*this, scriptPath);
}
