/*
 * Maps script property names to ids and binds each property to one typed field of a control,
 * converting between that field and text, ints, floats, bools and colours. Each Set method
 * converts its argument to the bound type and clamps numbers to the range PropertyRangeOf gives
 * for the property id. The Store helpers answer 1 only when the value changed, while text written
 * to a colour or alignment answers 1 regardless. Each Get method reads the field back, converting
 * across types. The free parsers never fail: text that is not a number reads as 0.
 */
#include "gui/ScriptProperty.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/Rounding.h"
#include "engine/core/Util.h"

namespace {

// PropertyName and PropertyIdFromName index this by property id, so position i holds the name of
// id i; kPropCount is both the size and the answer for an unknown name.
const char* const kPropertyNames[kPropCount] = {
    "Enabled",
    "Visible",
    "ExplicitRender",
    "ShineOnCursorOver",
    "CanFocus",
    "FontSize",
    "FixedSize",
    "Text",
    "Tip",
    "DrawBackground",
    "DrawBorder",
    "BorderWidth",
    "SliderMin",
    "SliderMax",
    "SliderValue",
    "SpinDelta",
    "TextClip",
    "Multiline",
    "ListLineHeight",
    "Left",
    "Top",
    "Right",
    "Bottom",
    "ImageFile",
    "ImageGlowFile",
    "KeepAspectRatio",
    "DrawGlow",
    "ImageA",
    "ImageB",
    "ImageTop",
    "ImageMiddle",
    "ImageBottom",
    "ImageMark",
    "Color",
    "ColorPressed",
    "ColorInactive",
    "ColorDisabled",
    "ColorBorder",
    "ColorBackground",
    "ColorCursorOver",
    "DrawTextBorder",
    "TextBorderWidth",
    "TextColorBorder",
    "HAlign",
    "VAlign",
    "FOV",
    "Distance",
    "Pitch",
    "Yaw",
    "Roll",
    "LockPitch",
    "LockYaw",
    "LockZoom",
    "ImagePressed",
    "ImageInactive",
    "ImageDisabled",
    "ImageCursorOver",
};

// Kept as double so they can bound clamps on double values directly.
constexpr double kIntMin = std::numeric_limits<int32_t>::min();
constexpr double kIntMax = std::numeric_limits<int32_t>::max();

// The word may match anywhere in the text, so "untrue" also contains "true".
bool ContainsWord(const char* text, const char* word) {
    return text && stristr(text, word) != nullptr;
}

// Up to four decimal channels read one after another; answers how many were read.
int ReadChannels(const char* text, int* out) {
    int count = 0;
    const char* p = text ? text : "";
    while (count < 4) {
        char* end = nullptr;
        errno = 0;
        // strtoll in base 10 skips leading blanks and takes a sign, so "255 0 0" reads three
        // channels.
        const long long v = std::strtoll(p, &end, 10);
        if (end == p)
            break;
        // Each channel is clamped to -1..256, and an overflow goes to the end its sign points at.
        // Example: "300 -5 x" reads 256 and -1, then stops at "x" with a count of 2.
        out[count++] =
            errno == ERANGE ? (v < 0 ? -1 : 256) : static_cast<int>(std::clamp(v, -1LL, 256LL));
        p = end;
    }
    return count;
}

std::string FormatColor(const CUiColor& c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace

const char* PropertyName(int id) {
    return id >= 0 && id < kPropCount ? kPropertyNames[id] : nullptr;
}

int PropertyIdFromName(const char* name) {
    if (!name)
        return kPropCount;
    for (int i = 0; i < kPropCount; ++i) {
        if (strcasecmp(name, kPropertyNames[i]) == 0)
            return i;
    }
    return kPropCount;
}

PropertyRange PropertyRangeOf(int id) {
    switch (id) {
        case kPropFontSize:
            return {1, 500};  // 1/500 of the screen height each
        case kPropBorderWidth:
            return {0, 1500};  // pixels of margin, 1/1500 of the width
        case kPropTextBorderWidth:
            return {0, 10};  // 1/1000 of the width: an outline
        case kPropSliderMin:
        case kPropSliderMax:
        case kPropSliderValue:
        case kPropSpinDelta:
            return {-1000000, 1000000};
        case kPropListLineHeight:
            return {0.001, 10};  // a row is never 0 or negative
        case kPropLeft:
        case kPropTop:
        case kPropRight:
        case kPropBottom:
            return {-10, 10};
        case kPropFOV:
            return {1, 179};
        case kPropDistance:
        case kPropPitch:
        case kPropYaw:
        case kPropRoll:
            return {-100000, 100000};
        default:
            // Every other id is bounded only by the int32 range.
            return {kIntMin, kIntMax};
    }
}

// Out-of-range text saturates: strtoll saturates long long overflow, and the checks below pin the
// value to int32. Example: "3000000000" gives 2147483647, and "abc" gives 0.
int32_t ReadTextInt(const char* text) {
    if (!text)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text)
        return 0;
    if (v < static_cast<long long>(kIntMin))
        return std::numeric_limits<int32_t>::min();
    if (v > static_cast<long long>(kIntMax))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

float ReadTextFloat(const char* text) {
    if (!text)
        return 0.0f;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Text that is not a number, infinite, NaN or too large for a float reads as 0, not as a
    // clamped value. Example: "1e40" gives 0.
    if (end == text || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(v);
}

CScriptProperty::CScriptProperty(int id) : m_id(id) {}

// Shared by the int-backed kinds; m_type decides whether the same int later reads as a number, a
// flag or an alignment.
void CScriptProperty::BindIntField(int type, int32_t* field) {
    m_type = type;
    m_int = field;
}
void CScriptProperty::BindInt(int32_t* field) {
    BindIntField(kPropTypeInt, field);
}
void CScriptProperty::BindFloat(float* field) {
    m_type = kPropTypeFloat;
    m_float = field;
}
void CScriptProperty::BindBool(int32_t* field) {
    BindIntField(kPropTypeBool, field);
}
void CScriptProperty::BindString(std::string* field) {
    m_type = kPropTypeString;
    m_string = field;
}
void CScriptProperty::BindColor(CUiColor* field) {
    m_type = kPropTypeColor;
    m_color = field;
}
void CScriptProperty::BindHAlign(int32_t* field) {
    BindIntField(kPropTypeHAlign, field);
}
void CScriptProperty::BindVAlign(int32_t* field) {
    BindIntField(kPropTypeVAlign, field);
}

// NaN becomes 0, and the property range is intersected with int32 before rounding, so FloatToInt
// gets a value within int32. Example: a FontSize of 800.7 clamps to 500.
int32_t CScriptProperty::ClampInt(double value) const {
    const PropertyRange range = PropertyRangeOf(m_id);
    if (std::isnan(value))
        value = 0.0;
    value = std::clamp(value, std::max(range.min, kIntMin), std::min(range.max, kIntMax));
    return FloatToInt(value);
}

float CScriptProperty::ClampFloat(double value) const {
    const PropertyRange range = PropertyRangeOf(m_id);
    // Floats are also held within plus or minus 1e6 when the property range is wider, and
    // non-finite values become 0. Example: a Left of 12.5 stores 10.
    constexpr double kLimit = 1.0e6;
    if (!std::isfinite(value))
        value = 0.0;
    return static_cast<float>(
        std::clamp(value, std::max(range.min, -kLimit), std::min(range.max, kLimit)));
}

int CScriptProperty::StoreInt(double value) {
    const int32_t v = ClampInt(value);
    // Nothing is written when the clamped value equals the stored one, so setting 900 on a
    // FontSize already at 500 answers 0.
    if (*m_int == v)
        return 0;
    *m_int = v;
    return 1;
}

int CScriptProperty::StoreFloat(double value) {
    const float v = ClampFloat(value);
    if (*m_float == v)
        return 0;
    *m_float = v;
    return 1;
}

int CScriptProperty::StoreString(const std::string& text) {
    if (*m_string == text)
        return 0;
    *m_string = text;
    return 1;
}

int32_t CScriptProperty::GetInt() const {
    switch (m_type) {
        case kPropTypeInt:
        case kPropTypeBool:
            return *m_int;
        case kPropTypeFloat:
            return FloatToInt(*m_float);
        case kPropTypeString:
            return ReadTextInt(m_string->c_str());
        case kPropTypeColor:
            // The colour is packed as red, green and blue bytes with alpha dropped. Example: 255,
            // 128, 0 gives 16744448.
            return m_color->r * 65536 + m_color->g * 256 + m_color->b;
        default:
            return 0;
    }
}

float CScriptProperty::GetFloat() const {
    switch (m_type) {
        case kPropTypeInt:
        case kPropTypeBool:
            return static_cast<float>(*m_int);
        case kPropTypeFloat:
            return *m_float;
        case kPropTypeString:
            return ReadTextFloat(m_string->c_str());
        default:
            return 0.0f;
    }
}

int32_t CScriptProperty::GetBool() const {
    // A text says "true" or "false", or else is read as a number; numbers are
    // read as GetInt reads them, and a colour is never true.
    switch (m_type) {
        // "true" is checked before "false", so a text holding both reads as 1.
        case kPropTypeString:
            if (ContainsWord(m_string->c_str(), "true"))
                return 1;
            if (ContainsWord(m_string->c_str(), "false"))
                return 0;
            return GetInt();
        case kPropTypeColor:
            return 0;
        default:
            return GetInt();
    }
}

std::string CScriptProperty::GetText() const {
    char buf[64];
    switch (m_type) {
        case kPropTypeInt:
            std::snprintf(buf, sizeof buf, "%d", *m_int);
            return buf;
        case kPropTypeBool:
            // These are the same words SetBool stores into a string field.
            return *m_int ? "TRUE" : "FALSE";
        case kPropTypeFloat:
            std::snprintf(buf, sizeof buf, "%f", static_cast<double>(*m_float));
            return buf;
        case kPropTypeString:
            return *m_string;
        case kPropTypeColor:
            return FormatColor(*m_color);
        case kPropTypeHAlign:
            return *m_int == 0   ? "Left"
                   : *m_int == 1 ? "Center"
                   : *m_int == 2 ? "Right"
                                 : "Invalid";
        // The default branch serves VAlign: 0 Top, 1 Center, 2 Bottom.
        default:
            return *m_int == 0   ? "Top"
                   : *m_int == 1 ? "Center"
                   : *m_int == 2 ? "Bottom"
                                 : "Invalid";
    }
}

CUiColor CScriptProperty::GetColor() const {
    if (m_type == kPropTypeColor)
        return *m_color;
    if (m_type != kPropTypeString)
        return CUiColor(0, 0, 0, 0);
    // Channels a text does not give are 255.
    int ch[4] = {255, 255, 255, 255};
    // Example: "10 20" gives 10, 20, 255, 255.
    ReadChannels(m_string->c_str(), ch);
    return CUiColor(ch[0], ch[1], ch[2], ch[3]);
}

int CScriptProperty::SetInt(int32_t value) {
    switch (m_type) {
        case kPropTypeInt:
        case kPropTypeBool:
            return StoreInt(value);
        case kPropTypeFloat:
            return StoreFloat(value);
        case kPropTypeString:
            return StoreString(std::to_string(value));
        default:
            return 0;
    }
}

int CScriptProperty::SetFloat(float value) {
    switch (m_type) {
        case kPropTypeInt:
        case kPropTypeBool:
            // Non-finite floats store 0; finite ones go through ClampInt.
            return StoreInt(std::isfinite(value) ? value : 0.0);
        case kPropTypeFloat:
            return StoreFloat(value);
        case kPropTypeString: {
            char buf[64];
            // %f writes six decimals, so 0.5 is stored as "0.500000".
            std::snprintf(buf, sizeof buf, "%f", static_cast<double>(value));
            return StoreString(buf);
        }
        default:
            return 0;
    }
}

int CScriptProperty::SetBool(int32_t value) {
    if (m_type == kPropTypeString)
        return StoreString(value ? "TRUE" : "FALSE");
    return SetInt(value);
}

int CScriptProperty::SetText(const char* text) {
    const char* t = text ? text : "";
    switch (m_type) {
        case kPropTypeInt:
            return StoreInt(ReadTextInt(t));
        case kPropTypeBool:
            if (ContainsWord(t, "true"))
                return StoreInt(1);
            if (ContainsWord(t, "false"))
                return StoreInt(0);
            return StoreInt(ReadTextInt(t));
        case kPropTypeFloat:
            return StoreFloat(ReadTextFloat(t));
        case kPropTypeString:
            return StoreString(t);
        case kPropTypeColor: {
            // Starting from the current channels keeps the ones the text leaves out: "0 0 255" on
            // opaque white keeps alpha 255.
            int ch[4] = {m_color->r, m_color->g, m_color->b, m_color->a};
            ReadChannels(t, ch);
            // Answers 1 even when the colour did not change.
            m_color->Set(ch[0], ch[1], ch[2], ch[3]);
            return 1;
        }
        case kPropTypeHAlign:
            *m_int = (t[0] == 'L' || t[0] == 'l') ? 0 : (t[0] == 'R' || t[0] == 'r') ? 2 : 1;
            return 1;
        default:
            *m_int = (t[0] == 'T' || t[0] == 't') ? 0 : (t[0] == 'B' || t[0] == 'b') ? 2 : 1;
            return 1;
    }
}

int CScriptProperty::SetColor(const CUiColor& colour) {
    switch (m_type) {
        case kPropTypeString:
            *m_string = FormatColor(colour);
            return 1;
        case kPropTypeColor:
            *m_color = colour;
            return 1;
        case kPropTypeHAlign:
        case kPropTypeVAlign:
            return 1;
        default:
            return 0;  // a number keeps its value and its binding
    }
}
