/*
 * Registers the text and font fields in the property table, and the setters write through it, so
 * each change goes through the same place as a property set from elsewhere.
 */
#include "gui/TextControl.h"

#include <cstdarg>
#include <cstdio>

TextControl::TextControl(UIManagerBase* owner, int id) : BaseControl(owner, id) {
    m_properties.RegisterInt(kPropFontSize, &m_fontSize);
    m_properties.RegisterBool(kPropFixedSize, &m_fixedSize);
    m_properties.RegisterString(kPropText, &m_text);
    m_properties.RegisterBool(kPropDrawTextBorder, &m_drawTextBorder);
    m_properties.RegisterInt(kPropTextBorderWidth, &m_textBorderWidth);
    m_properties.RegisterColor(kPropTextColorBorder, &m_textColorBorder);
}

void TextControl::SetText(const char* text) {
    // A null text becomes empty, so m_text is never set from a null pointer.
    m_properties.SetText(kPropText, text ? text : "");
}

void TextControl::SetTextF(const char* format, ...) {
    char buf[kMaxFormatted];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts an overlong result to 2047 bytes and ends it with a terminator, so buf is
    // always a complete string for SetText.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    SetText(buf);
}

void TextControl::SetFontSize(int size) {
    m_properties.SetInt(kPropFontSize, size);
}

void TextControl::SetFixedSize(int flag) {
    m_fixedSize = flag;
    m_properties.SetBool(kPropFixedSize, flag);
}
