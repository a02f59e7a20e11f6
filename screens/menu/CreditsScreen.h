#pragma once
// CCreditsScreen: the main-menu page that scrolls the text of "Data\Credits.txt"
// upwards in a loop while the trophy-room music plays ("QR_Credits.sss").
//
// Each line may begin with markup: '<' the previous style, '>' the next (three
// styles, small 0, medium 1, large 2, kept from line to line; a step out of
// 0..2 is ignored), '*' an emphasised line (drawn with a dark outline). The
// styles' font sizes are the heights of three rectangles of the script
// (IDC_RECT_QR_CREDITS_FONT_SMALL/MEDIUM/LARGE, in 1/500 of the screen height),
// the text colour that of the medium one. Lines fade out near the top and the
// bottom of the text space; when every line has scrolled past the top the page
// pauses 5 s and starts again from below.
#include <string>
#include <vector>

#include "screens/Screen.h"

class CCreditsScreen : public CScreen {
public:
    static constexpr float kScrollSpeed = 0.04f;  // screen heights a second
    static constexpr float kPauseSeconds = 5.0f;

    CCreditsScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    // The menu music comes back when the page goes (the menu closes a page and
    // deletes it later, without its clean-up slot).
    ~CCreditsScreen() override;
    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;

    const std::vector<std::string>& GetLines() const { return m_lines; }
    float GetScrollPosition() const { return m_scroll; }
    float GetPause() const { return m_pause; }
    // Splits a file's text into lines at line feeds (carriage returns dropped, a
    // NUL ends the text; a last line without a line feed is kept).
    static std::vector<std::string> SplitLines(const char* text, size_t length);

private:
    bool ReadCreditsFile();
    // Draws every line that shows; false when no line lay below the top.
    bool DrawLines(float alpha);

    int m_style = 1;
    std::vector<std::string> m_lines;
    float m_fadeTop = 0.2f, m_fadeBottom = 0.1f;
    float m_scroll = 0.0f;
    float m_pause = 0.0f;
    bool m_musicRestored = false;
};
