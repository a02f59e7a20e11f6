/*
 * Draws and measures console text with a single font texture loaded through the engine's graphics,
 * which this object owns and releases.
 */
#include "shell/ConsoleText.h"

#include "engine/gfx/Grfx.h"

CEngineConsoleText::~CEngineConsoleText() {
    if (m_font > 0)
        m_grfx.ReleaseTexture(m_font);
}

bool CEngineConsoleText::Load(const char* fontFile) {
    // The old font is dropped first, so a failed load leaves no font and DrawText and MeasureText
    // then do nothing.
    if (m_font > 0) {
        m_grfx.ReleaseTexture(m_font);
        m_font = -1;
    }
    const int texture = m_grfx.LoadTexture(fontFile);
    if (texture < 0)
        return false;
    // A texture that loaded but is not a font is released at once rather than kept.
    if (m_grfx.GetFont(texture) == nullptr) {
        m_grfx.ReleaseTexture(texture);
        return false;
    }
    m_font = texture;
    return true;
}

void CEngineConsoleText::DrawText(const char* text, int x1, int y1, int, int, int,
                                  const CColor& colour) {
    if (m_font < 0 || text == nullptr)
        return;
    m_grfx.DrawScaledText(x1, y1, m_font, colour.r, colour.g, colour.b, colour.a, 1.0f,
                          m_grfx.UnstretchedWidthScale(), "%s", text);
}

void CEngineConsoleText::MeasureText(const char* text, int, int* width, int* height) {
    int w = 0, h = 0;
    if (m_font >= 0 && text != nullptr)
        m_grfx.GetScaledTextSize(m_font, 1.0f, m_grfx.UnstretchedWidthScale(), &w, &h, "%s", text);
    if (width)
        *width = w;
    if (height)
        *height = h;
}
