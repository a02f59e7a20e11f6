#pragma once
// Where the user console writes its text: a font drawn at a box, and the size of a
// text in that font. The UI's 2D drawing object serves it once the menus exist;
// until then (and in a run without menus) the engine draws it directly with a
// font file.
#include "shell/ConsoleFontColors.h"

class CGrfx;

class CConsoleTextOutput {
public:
    virtual ~CConsoleTextOutput() = default;
    // Draws the text (plain text, never a format) in font `font` and the colour
    // with its top-left corner at (x1, y1); (x2, y2) is the box's far corner.
    virtual void DrawText(const char* text, int x1, int y1, int x2, int y2, int font,
                          const CColor& colour) = 0;
    // The size in pixels of the text as DrawText draws it; 0 x 0 when unknown.
    virtual void MeasureText(const char* text, int font, int* width, int* height) = 0;
};

// The engine's graphics with one font file for every font number.
class CEngineConsoleText : public CConsoleTextOutput {
public:
    static constexpr const char* kDefaultFont = "Data\\Interface\\2D\\Fonts\\MediumFont.pcx";

    explicit CEngineConsoleText(CGrfx& grfx) : m_grfx(grfx) {}
    ~CEngineConsoleText() override;
    CEngineConsoleText(const CEngineConsoleText&) = delete;
    CEngineConsoleText& operator=(const CEngineConsoleText&) = delete;

    // Loads the font file (below the data root); false when it is not a font.
    bool Load(const char* fontFile = kDefaultFont);
    int GetFontTexture() const { return m_font; }

    void DrawText(const char* text, int x1, int y1, int x2, int y2, int font,
                  const CColor& colour) override;
    void MeasureText(const char* text, int font, int* width, int* height) override;

private:
    CGrfx& m_grfx;
    int m_font = -1;
};
