/*
 * Draws the control as a filled rectangle at its pixel bounds. When a border is on, it is blitted
 * first as a rectangle grown by the border's pixel width on every side, and the fill then covers
 * its middle. The children are drawn last at the combined fade and pass opacity.
 */
#include "gui/Rect.h"

#include <algorithm>

#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"

int BorderPixels(UiDrawInterface& draw, int borderWidth) {
    // The max keeps a width of 0, or one that converts to less than a pixel, at 1 pixel.
    return std::max(1, draw.RelToPixelX(static_cast<float>(borderWidth) / 1500.0f));
}

Rect::Rect(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterColor(kPropColor, &m_color);
}

void Rect::Render(float alpha, int drawChildren, int explicitPass) {
    UiDrawInterface* draw = DrawInThisPass(alpha, drawChildren, explicitPass);
    if (!draw)
        return;
    const float opacity = GetFadeAlpha() * alpha;
    const UiRect& p = m_pixel;
    if (m_drawBorder) {
        const int bw = BorderPixels(*draw, m_borderWidth);
        draw->Blit(-1, p.left - bw, p.top - bw, p.right + bw, p.bottom + bw,
                   WithOpacity(m_colorBorder, opacity));
    }
    CUiColor fill = m_color;
    if (m_shineOnCursorOver && m_cursorOver)
        AddToColorRGB(fill, 64);
    draw->Blit(-1, p.left, p.top, p.right, p.bottom, WithOpacity(fill, opacity));
    BaseControl::Render(opacity, drawChildren, explicitPass);
}
