#pragma once
// One script property: a property id bound to one field of its control, with the
// conversions between the field's type and integers, floats, booleans, text and
// colours. The screen scripts give every value as text; code reads and writes the
// same properties through the typed accessors of CPropertyMap.
//
// Every numeric value is range-checked on its way in, whatever the setter: a
// number is kept within the range of its property id (PropertyRangeOf), a text
// without a number, or with one that is not finite or does not fit, counts as 0
// before the range applies. So no script value can make a font, a border or a
// list row so large, small or negative that a layout or drawing loop runs away.
#include <cstdint>
#include <string>

#include "gui/UiColor.h"

enum PropertyType : int {
    kPropTypeInt = 0,
    kPropTypeBool = 1,
    kPropTypeFloat = 2,
    kPropTypeString = 3,
    kPropTypeColor = 4,
    kPropTypeHAlign = 5,
    kPropTypeVAlign = 6,
};

enum PropertyId : int {
    kPropEnabled = 0,
    kPropVisible,
    kPropExplicitRender,
    kPropShineOnCursorOver,
    kPropCanFocus,
    kPropFontSize,
    kPropFixedSize,
    kPropText,
    kPropTip,
    kPropDrawBackground,
    kPropDrawBorder,
    kPropBorderWidth,
    kPropSliderMin,
    kPropSliderMax,
    kPropSliderValue,
    kPropSpinDelta,
    kPropTextClip,
    kPropMultiline,
    kPropListLineHeight,
    kPropLeft,
    kPropTop,
    kPropRight,
    kPropBottom,
    kPropImageFile,
    kPropImageGlowFile,
    kPropKeepAspectRatio,
    kPropDrawGlow,
    kPropImageA,
    kPropImageB,
    kPropImageTop,
    kPropImageMiddle,
    kPropImageBottom,
    kPropImageMark,
    kPropColor,
    kPropColorPressed,
    kPropColorInactive,
    kPropColorDisabled,
    kPropColorBorder,
    kPropColorBackground,
    kPropColorCursorOver,
    kPropDrawTextBorder,
    kPropTextBorderWidth,
    kPropTextColorBorder,
    kPropHAlign,
    kPropVAlign,
    kPropFOV,
    kPropDistance,
    kPropPitch,
    kPropYaw,
    kPropRoll,
    kPropLockPitch,
    kPropLockYaw,
    kPropLockZoom,
    kPropImagePressed,
    kPropImageInactive,
    kPropImageDisabled,
    kPropImageCursorOver,
    kPropCount  // 57: "no such property"
};

// The script name of a property id; null outside 0..56.
const char* PropertyName(int id);
// The id of a property name compared without regard to case; kPropCount for any
// other name (and for null).
int PropertyIdFromName(const char* name);

// The values a numeric property may take.
struct PropertyRange {
    double min;
    double max;
};
PropertyRange PropertyRangeOf(int id);

// Number readers shared by the conversions: the leading decimal number of a text
// (after blanks), 0 when there is none; the integer one is cut to the int32 range,
// the float one answers 0 for a number that is not finite or does not fit a float.
int32_t ReadTextInt(const char* text);
float ReadTextFloat(const char* text);

class CScriptProperty {
public:
    explicit CScriptProperty(int id);
    virtual ~CScriptProperty() = default;
    CScriptProperty(const CScriptProperty&) = delete;
    CScriptProperty& operator=(const CScriptProperty&) = delete;

    virtual int GetType() const { return m_type; }
    virtual void BindInt(int32_t* field);
    virtual void BindFloat(float* field);
    virtual void BindBool(int32_t* field);
    virtual void BindString(std::string* field);
    virtual void BindColor(CUiColor* field);
    virtual void BindHAlign(int32_t* field);
    virtual void BindVAlign(int32_t* field);
    virtual int32_t GetInt() const;
    virtual float GetFloat() const;
    virtual int32_t GetBool() const;
    // The value as text ("%d", "TRUE"/"FALSE", "%f", the string, "R G B A", the
    // alignment's name).
    virtual std::string GetText() const;
    virtual CUiColor GetColor() const;
    // Each setter answers 1 when the bound field changed (the colour and alignment
    // setters from text and SetColor always answer 1 for their own types).
    virtual int SetInt(int32_t value);
    virtual int SetFloat(float value);
    virtual int SetBool(int32_t value);
    virtual int SetText(const char* text);
    virtual int SetColor(const CUiColor& colour);

    int GetId() const { return m_id; }
    bool GetPassToChildren() const { return m_passToChildren; }
    void SetPassToChildren(bool flag) { m_passToChildren = flag; }

private:
    int32_t ClampInt(double value) const;
    float ClampFloat(double value) const;
    int StoreInt(double value);
    int StoreFloat(double value);
    int StoreString(const std::string& text);
    // Binds one of the kinds an int32 field holds (integer, boolean, alignment).
    void BindIntField(int type, int32_t* field);

    int m_id;
    int m_type = kPropTypeInt;
    int32_t* m_int = nullptr;  // integer, boolean and alignment fields
    float* m_float = nullptr;
    std::string* m_string = nullptr;
    CUiColor* m_color = nullptr;
    bool m_passToChildren = false;
};
