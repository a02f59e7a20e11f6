/*
 * Draws the pointer image at the last mouse position, taken from the owner at construction and
 * from OnMouseMove afterwards. The image loads from the ImageFile property through SetImage and is
 * released by the destructor and DeleteChildren. Layout sizes it from the video mode's height, and
 * Render blits a black shadow, an optional border and the coloured image, in that order.
 */
#include "gui/Cursor.h"

#include <strings.h>

#include "common/Rounding.h"
#include "gui/Rect.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDrawInterface.h"

Cursor::Cursor(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    if (owner) {
        m_x = owner->GetCursorX();
        m_y = owner->GetCursorY();
    }
    m_properties.RegisterString(kPropImageFile, &m_imageFile);
    m_properties.RegisterColor(kPropColor, &m_color);
}

Cursor::~Cursor() {
    Release();
}

int Cursor::SetImage(const char* file) {
    const std::string wanted = file ? file : "";
    UiDrawInterface* draw = Draw();
    // The old texture is let go first, even when the same file is asked for again.
    if (m_image >= 0 && draw)
        draw->ReleaseTexture(m_image);
    m_image = -1;
    if (wanted.empty()) {
        m_imageFile.clear();
        return 1;
    }
    // A name that differs only in letter case leaves the stored spelling.
    if (strcasecmp(m_imageFile.c_str(), wanted.c_str()) != 0)
        m_imageFile = wanted;
    m_image = draw ? draw->LoadTexture(wanted.c_str()) : -1;
    return m_image >= 0 ? 1 : 0;
}

void Cursor::OnPropertyChanged(int propertyId) {
    BaseControl::OnPropertyChanged(propertyId);
    if (propertyId == kPropImageFile)
        SetImage(std::string(m_imageFile).c_str());
}

void Cursor::Layout(const UiRect& rect, int offset) {
    UiDrawInterface* draw = Draw();
    int w = 0, h = 0;
    if (draw && draw->GetVideoMode(&w, &h, nullptr)) {
        // 3% and 0.7% of the screen height: a mode 1000 pixels high gives a 30-pixel cursor with a
        // 7-pixel shadow offset. If the mode cannot be read, the old sizes stay.
        m_size = FloatToInt(h * 0.03);
        m_shadowOffset = FloatToInt(h * 0.007);
    }
    BaseControl::Layout(rect, offset);
}

void Cursor::OnMouseMove(int x, int y) {
    m_x = x;
    m_y = y;
}

void Cursor::Render(float alpha, int drawChildren, int explicitPass) {
    UiDrawInterface* draw = Draw();
    // A hidden cursor, or one whose owner reports IsTooltipHidden, draws nothing, children
    // included.
    if (!IsShown() || (m_owner && m_owner->IsTooltipHidden()))
        return;
    if (explicitPass != m_explicitRender || !draw)
        return;
    const float opacity = m_alpha * alpha;
    const int x = m_x, y = m_y, s = m_size, so = m_shadowOffset;
    // The shadow is the same image in black, shifted down by the shadow offset, carrying the
    // combined opacity.
    draw->Blit(m_image, x, y + so, x + s, y + s + so, CUiColor(0, 0, 0, FloatToInt(255 * opacity)));
    if (m_drawBorder) {
        // The border is the image enlarged by the border width on every side, drawn before the
        // main image.
        const int bw = BorderPixels(*draw, m_borderWidth);
        draw->Blit(m_image, x - bw, y - bw, x + s + bw, y + s + bw,
                   WithOpacity(m_colorBorder, opacity));
    }
    draw->Blit(m_image, x, y, x + s, y + s, WithOpacity(m_color, opacity));
    BaseControl::Render(opacity, drawChildren, explicitPass);
}
