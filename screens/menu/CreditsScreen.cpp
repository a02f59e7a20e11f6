/*
 * Shows the credits page as a scrolling, looping list of text lines. Init reads the credits file
 * once into m_lines, places the scroll position at the bottom edge of the text space and switches
 * the music stream to the credits track. Each render of the page's own explicit pass moves
 * m_scroll up by the frame time, and DrawLines draws the lines that fall inside the space. When
 * DrawLines reports that no line is left below the top, Render starts a pause and puts the scroll
 * back at the bottom. DeleteChildren or the destructor brings back the menu music, and
 * m_musicRestored keeps that from happening twice.
 */
#include "screens/menu/CreditsScreen.h"

#include <algorithm>
#include <memory>

#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "gui/ScreenIds.h"
#include "gui/UiDrawInterface.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "screens/menu/SetupPageHelpers.h"

namespace {

constexpr const char* kCreditsFile = "Data\\Credits.txt";
constexpr const char* kCreditsMusic = "Media\\Trophy Room.wav";
constexpr const char* kCreditsMenuMusic = "Media\\Main.wav";
constexpr int kCreditsStyleIds[3] = {IDC_RECT_QR_CREDITS_FONT_SMALL,
                                     IDC_RECT_QR_CREDITS_FONT_MEDIUM,
                                     IDC_RECT_QR_CREDITS_FONT_LARGE};
// Font sizes used for a style whose rectangle is not found in the script.
constexpr int kCreditsDefaultSizes[3] = {12, 16, 22};
// A line's height in font-size units is its font size and this much more.
constexpr float kCreditsLineSpacing = 1.35f;

}  // namespace

// Worked example: "a\r\nb" with length 4 gives "a" and "b", while "a\n" gives only "a". A blank
// line between two line feeds still gives an empty string.
std::vector<std::string> CCreditsScreen::SplitLines(const char* text, size_t length) {
    std::vector<std::string> lines;
    std::string line;
    // Tracks whether the current line has had any character since the last line feed, so text
    // ending in a line feed adds no empty last line.
    bool open = false;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (c != '\r') {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

// On any failure it logs and returns false and leaves m_lines as it was; Init ignores the result,
// so a missing file just shows an empty page.
bool CCreditsScreen::ReadCreditsFile() {
    CDisk* disk = GetGameDisk();
    const int handle = disk ? disk->Open(kCreditsFile, CDisk::kRead) : -1;
    if (handle < 0) {
        LogGameErrorFormat("Opening credits file: %s.", kCreditsFile);
        return false;
    }
    const int size = disk->GetSize(handle);
    if (size <= 0) {
        disk->Close(handle);
        LogGameErrorFormat("Reading credits file: %s.", kCreditsFile);
        return false;
    }
    // One extra byte for the terminating NUL; nothrow makes a failed allocation come back as null
    // instead of throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (!buffer) {
        disk->Close(handle);
        if (CLog* log = GetGameLog())
            log->Error("Could not allocate %d bytes for credits file.", size + 1);
        return false;
    }
    int got = 0;
    const int read = disk->Read(handle, buffer.get(), size, &got);
    disk->Close(handle);
    // The read counts as successful when either the return value or the out count is positive; the
    // larger of the two is used below.
    if (read <= 0 && got <= 0) {
        LogGameErrorFormat("Reading credits file: %s.", kCreditsFile);
        return false;
    }
    const int used = std::max(read, got);
    // Clamping to size keeps the terminator inside the size + 1 byte buffer even if the reported
    // count is larger than the file.
    buffer[static_cast<size_t>(std::min(used, size))] = '\0';
    m_lines = SplitLines(buffer.get(), static_cast<size_t>(std::min(used, size)));
    return true;
}

int CCreditsScreen::Init() {
    if (!BaseControl::Init())
        return 0;
    BaseControl* space = FindControl(IDC_RECT_QR_CREDITS_TEXT_SPACE, 1);
    if (space == nullptr)
        LogGameErrorFormat("Missing control on credits screen: %s.",
                           "IDC_RECT_QR_CREDITS_TEXT_SPACE");
    ReadCreditsFile();
    if (space) {
        const UiRectF r = space->GetRect();
        // Scroll positions are measured from the top of the text space, so starting at its height
        // puts the first line just below the bottom edge.
        m_scroll = r.bottom - r.top;
    }
    Shell().SetMusicStreamFile(kCreditsMusic);
    return 1;
}

// Restores the menu music once and sets the flag, so the destructor does not set it again.
void CCreditsScreen::DeleteChildren() {
    if (!m_musicRestored)
        Shell().SetMusicStreamFile(kCreditsMenuMusic);
    m_musicRestored = true;
    BaseControl::DeleteChildren();
}

CCreditsScreen::~CCreditsScreen() {
    // Only while the program's interface is up: at shutdown nothing is streamed.
    if (!m_musicRestored && setup_pages::IsLiveUi(*this))
        Shell().SetMusicStreamFile(kCreditsMenuMusic);
}

bool CCreditsScreen::DrawLines(float alpha) {
    UIManager& ui = Ui();
    UiDrawInterface* draw = ui.GetDraw();
    BaseControl* space = FindControl(IDC_RECT_QR_CREDITS_TEXT_SPACE, 1);
    if (draw == nullptr || space == nullptr)
        return true;
    int sizes[3];
    for (int s = 0; s < 3; ++s) {
        const BaseControl* rect = FindControl(kCreditsStyleIds[s], 1);
        const UiRectF r = rect ? rect->GetRect() : UiRectF{};
        // A rectangle height in screen units times 500 gives the font size, at least 4; for
        // example a height of 0.032 gives 16.
        sizes[s] = rect ? std::max(4, setup_pages::NearestInt((r.bottom - r.top) * 500.0f))
                        : kCreditsDefaultSizes[s];
    }
    // The colour used when no medium-style rectangle is found.
    CUiColor colour{240, 232, 210, 255};
    if (const BaseControl* medium = FindControl(IDC_RECT_QR_CREDITS_FONT_MEDIUM, 1))
        medium->Properties().GetColor(kPropColor, &colour);
    const UiRectF area = space->GetRect();
    const float height = area.bottom - area.top;
    const UiRect box = space->GetPixelRect();
    // Converts relative units to pixels for this space; the 1e-4 floor avoids dividing by zero for
    // a space of zero height.
    const float pixelsPerUnit = static_cast<float>(box.bottom - box.top) / std::max(height, 1e-4f);
    float y = m_scroll;  // top of the line, relative to the text space's top
    // The style starts from m_style on every frame and carries from line to line, so the markup is
    // replayed from the first line each time.
    int style = m_style;
    bool anyBelowTop = false;
    for (const std::string& raw : m_lines) {
        size_t i = 0;
        bool emphasised = false;
        // Consumes the leading markup. A '<' at style 0 or a '>' at style 2 changes nothing but is
        // still skipped by the last branch, and the loop stops at the first other character.
        for (; i < raw.size(); ++i) {
            if (raw[i] == '<' && style > 0)
                --style;
            else if (raw[i] == '>' && style < 2)
                ++style;
            else if (raw[i] == '*')
                emphasised = true;
            else if (raw[i] != '<' && raw[i] != '>')
                break;
        }
        // For example, size 16 gives 16 × 1.35 / 500 = 0.0432 units per line.
        const float lineHeight = sizes[style] * kCreditsLineSpacing / 500.0f;
        const float top = y;
        y += lineHeight;
        // Set while the bottom of some line is still below the top of the space; once no line
        // qualifies, Render restarts the loop.
        if (y > 0.0f)
            anyBelowTop = true;
        // Skips lines wholly above the space, lines starting below its bottom, and lines that are
        // only markup. Each of these still moves y, so blank lines take up space.
        if (y <= 0.0f || top >= height || i >= raw.size())
            continue;
        // Lines near the edges fade out: the upper band is m_fadeTop of the
        // space's height, the lower one m_fadeBottom.
        const float middle = top + lineHeight * 0.5f;
        float fade = 1.0f;
        // Example: with height 1 and m_fadeTop 0.2, a line whose middle is at 0.1 gets a fade of
        // 0.5.
        if (middle < height * m_fadeTop)
            fade = std::clamp(middle / (height * m_fadeTop), 0.0f, 1.0f);
        else if (middle > height * (1.0f - m_fadeBottom))
            fade = std::clamp((height - middle) / (height * m_fadeBottom), 0.0f, 1.0f);
        const float opacity = fade * alpha * GetFadeAlpha();
        if (opacity <= 0.0f)
            continue;
        const int pxTop = box.top + setup_pages::NearestInt(top * pixelsPerUnit);
        const int pxBottom = box.top + setup_pages::NearestInt(y * pixelsPerUnit);
        const char* text = raw.c_str() + i;
        // The two dark copies are offset one pixel up-left and one down-right, and they are drawn
        // first so the coloured text lies on top.
        if (emphasised)
            for (int d : {-1, 1})
                draw->DrawText(text, box.left + d, pxTop + d, box.right + d, pxBottom + d, 1, 1,
                               sizes[style], WithOpacity(CUiColor{20, 14, 8, 255}, opacity), 0);
        draw->DrawText(text, box.left, pxTop, box.right, pxBottom, 1, 1, sizes[style],
                       WithOpacity(colour, opacity), 0);
    }
    return anyBelowTop;
}

void CCreditsScreen::Render(float alpha, int drawChildren, int explicitPass) {
    BaseControl::Render(alpha, drawChildren, explicitPass);
    // The base controls render in every pass; scrolling and drawing happen only in this page's own
    // explicit pass and while it is shown.
    if (explicitPass != m_explicitRender || !IsShown())
        return;
    UIManager& ui = Ui();
    // While paused nothing is drawn; the pause counts down by the frame time.
    if (m_pause > 0.0f) {
        m_pause -= ui.GetFrameTime();
        return;
    }
    // At 0.04 units per second, a 0.016 s frame moves the text up by 0.00064 of the screen height.
    m_scroll -= kScrollSpeed * ui.GetFrameTime();
    if (!DrawLines(alpha)) {
        m_pause = kPauseSeconds;
        if (const BaseControl* space = FindControl(IDC_RECT_QR_CREDITS_TEXT_SPACE, 1)) {
            const UiRectF r = space->GetRect();
            m_scroll = r.bottom - r.top;
        }
    }
}
