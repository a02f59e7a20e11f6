#pragma once
// The text-bearing base of Text, Button and TextInput: the string and the font
// settings. It draws nothing itself; the screen builder never makes one.
#include <string>

#include "engine/core/Log.h"  // QR_PRINTF
#include "gui/BaseControl.h"

class TextControl : public BaseControl {
public:
    static constexpr int kMaxFormatted = 2048;

    TextControl(UIManagerBase* owner, int id);
    int GetType() const override { return kControlTextControl; }

    virtual const char* GetText() const { return m_text.c_str(); }
    // Sets the Text property (a change notifies).
    virtual void SetText(const char* text);
    // Formats printf-style (cut to 2047 bytes) and sets the result. The format is
    // always the caller's own literal; texts from elsewhere go in as arguments.
    virtual void SetTextF(const char* format, ...) QR_PRINTF(2, 3);
    virtual void SetFontSize(int size);
    virtual void SetFixedSize(int flag);
    virtual int GetFontSize() const { return m_fontSize; }

protected:
    std::string m_text;
    int32_t m_fontSize = 12;
    int32_t m_fixedSize = 0;
    int32_t m_drawTextBorder = 1;
    int32_t m_textBorderWidth = 1;
    CUiColor m_textColorBorder{0, 0, 0, 255};
};
