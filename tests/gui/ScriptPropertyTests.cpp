// Script properties: the conversions between a field's type and text, integers,
// floats, booleans and colours; change notices; the range check on every value.
#include <gtest/gtest.h>

#include <vector>

#include "gui/PropertyMap.h"

namespace {

// Registers one field of each kind with the map and, as the map's listener, records every id it
// reports changed, in order.
struct Fields : IPropertyListener {
    // fontSize 12 and border 3 start inside the ranges checked below.
    int32_t i = 0, b = 0, h = 1, v = 1, fontSize = 12, border = 3;
    float f = 0.0f, lineHeight = 0.04f;
    std::string s;
    CUiColor c;
    std::vector<int> changed;
    CPropertyMap map;

    Fields() {
        map.RegisterInt(kPropSliderValue, &i);
        map.RegisterBool(kPropEnabled, &b);
        map.RegisterFloat(kPropLeft, &f);
        map.RegisterString(kPropText, &s);
        map.RegisterColor(kPropColor, &c);
        map.RegisterHAlign(kPropHAlign, &h);
        map.RegisterVAlign(kPropVAlign, &v);
        map.RegisterInt(kPropFontSize, &fontSize);
        map.RegisterInt(kPropBorderWidth, &border);
        map.RegisterFloat(kPropListLineHeight, &lineHeight);
        map.SetListener(this);
    }
    void OnPropertyChanged(int id) override { changed.push_back(id); }
};

}  // namespace

TEST(ScriptProperty, NamesAndIdsAreOneTable) {
    EXPECT_EQ(PropertyIdFromName("imagecursorover"), kPropImageCursorOver);
    EXPECT_EQ(PropertyIdFromName("COLORBORDER"), kPropColorBorder);
    EXPECT_EQ(PropertyIdFromName("Colour"), kPropCount);
    // A null name answers kPropCount just as an unknown name does.
    EXPECT_EQ(PropertyIdFromName(nullptr), kPropCount);
    // kPropCount is one past the last id: PropertyName gives nullptr there. The loop therefore
    // checks that every valid id round-trips through its name.
    for (int id = 0; id < kPropCount; ++id)
        EXPECT_EQ(PropertyIdFromName(PropertyName(id)), id) << id;
    EXPECT_EQ(PropertyName(kPropCount), nullptr);
}

TEST(ScriptProperty, TextSettersStoreByType) {
    struct Case {
        int id;
        const char* text;
        const char* stored;  // GetText afterwards
    };
    // Alignments are stored under canonical names ("middle" becomes Center). A boolean is FALSE
    // for "0" and "is false" but TRUE for "7". Floats print with six decimals, skipping leading
    // blanks and ignoring trailing text, and a colour given three channels gets alpha 255.
    const Case cases[] = {
        {kPropHAlign, "right", "Right"},
        {kPropHAlign, "middle", "Center"},
        {kPropHAlign, "Left", "Left"},
        {kPropVAlign, "bottom", "Bottom"},
        {kPropVAlign, "top", "Top"},
        {kPropEnabled, "TRUE", "TRUE"},
        {kPropEnabled, "0", "FALSE"},
        {kPropEnabled, "True", "TRUE"},
        {kPropEnabled, "is false", "FALSE"},
        {kPropEnabled, "7", "TRUE"},
        {kPropLeft, "0.5", "0.500000"},
        {kPropLeft, "  .25x", "0.250000"},
        {kPropSliderValue, "-42 px", "-42"},
        {kPropSliderValue, "none", "0"},
        {kPropColor, "10 20 30", "10 20 30 255"},
        {kPropColor, "1 2 3 4", "1 2 3 4"},
        {kPropText, "a %s b ", "a %s b "},
    };
    for (const Case& c : cases) {
        // A fresh Fields per case keeps one case's value from leaking into the next.
        Fields f;
        f.map.SetText(c.id, c.text);
        EXPECT_EQ(f.map.GetText(c.id), c.stored) << c.text;
    }
}

TEST(ScriptProperty, TypedGettersConvert) {
    Fields f;
    f.map.SetColor(kPropColor, CUiColor(1, 2, 3, 4));
    // 66051 is 1×65536 + 2×256 + 3, so the packed int holds red highest, then green, then blue;
    // the alpha 4 adds nothing.
    EXPECT_EQ(f.map.GetInt(kPropColor), 66051);
    f.map.SetFloat(kPropLeft, 2.5f);
    EXPECT_EQ(f.map.GetInt(kPropLeft), 2);  // halves to even
    f.map.SetText(kPropText, "12 34 56");
    CUiColor c;
    // A colour can be read from a string field holding space-separated channels.
    ASSERT_TRUE(f.map.GetColor(kPropText, &c));
    EXPECT_EQ(c, CUiColor(12, 34, 56, 255));
    f.map.SetText(kPropText, "7");
    ASSERT_TRUE(f.map.GetColor(kPropText, &c));
    EXPECT_EQ(c, CUiColor(7, 255, 255, 255));  // channels not given are 255
    f.map.SetText(kPropText, "it is TRUE");
    // The text is read as TRUE because it contains that word.
    EXPECT_EQ(f.map.GetBool(kPropText), 1);
    EXPECT_EQ(f.map.GetInt(kPropHAlign), 0);
    // Absent ids answer the fixed values.
    EXPECT_EQ(f.map.GetInt(kPropFOV), -1);
    EXPECT_EQ(f.map.GetFloat(kPropFOV), -1.0f);
    EXPECT_EQ(f.map.GetBool(kPropFOV), 0);
    EXPECT_FALSE(f.map.GetColor(kPropFOV, &c));
    EXPECT_EQ(f.map.GetText(kPropFOV), "");
}

TEST(ScriptProperty, OnlyChangesNotify) {
    Fields f;
    f.map.SetInt(kPropSliderValue, 5);
    // Repeating the stored value produces no notice, so the change list has one entry per
    // property.
    f.map.SetInt(kPropSliderValue, 5);  // already stored: no notice
    f.map.SetText(kPropText, "x");
    f.map.SetText(kPropText, "x");
    f.map.SetText(kPropColor, "255 255 255");             // colours from text always notify
    f.map.SetText(kPropHAlign, "center");                 // alignments too
    // An int field given a colour neither changes nor notifies.
    f.map.SetColor(kPropSliderValue, CUiColor(1, 2, 3));  // a number keeps its value
    f.map.SetInt(kPropFOV, 3);                            // absent: nothing
    // Exactly four notices arrive, in the order their setters ran.
    EXPECT_EQ(f.changed, (std::vector<int>{kPropSliderValue, kPropText, kPropColor, kPropHAlign}));
    EXPECT_EQ(f.i, 5);
}

TEST(ScriptProperty, EveryValueIsRangeChecked) {
    struct Case {
        int id;
        const char* text;
        double expected;
    };
    // Font size is held to 1–500, border width to at least 0, line height to at least 0.001 (nan
    // too), Left to 0–10 and the slider to ±1000000. Numbers too large for the type clamp at those
    // limits instead of wrapping.
    const Case cases[] = {
        {kPropFontSize, "-5", 1},
        {kPropFontSize, "99999999999999", 500},
        {kPropBorderWidth, "-3", 0},
        {kPropListLineHeight, "0", 0.001},
        {kPropListLineHeight, "-0.04", 0.001},
        {kPropListLineHeight, "nan", 0.001},
        {kPropLeft, "1e30", 10},
        {kPropLeft, "-inf", 0},
        {kPropSliderValue, "99999999999999999999", 1000000},
        {kPropSliderValue, "-99999999999999999999", -1000000},
    };
    for (const Case& c : cases) {
        Fields f;
        f.map.SetText(c.id, c.text);
        // Reading through GetFloat lets int and float fields be compared the same way.
        EXPECT_FLOAT_EQ(f.map.GetFloat(c.id), static_cast<float>(c.expected)) << c.text;
    }
    Fields f;
    f.map.SetInt(kPropFontSize, 0);
    EXPECT_EQ(f.fontSize, 1);  // code goes through the same check
    f.map.SetText(kPropColor, "-20 300 20 999");
    // Each channel is clamped to 0–255 on its own: -20 becomes 0, while 300 and 999 become 255.
    EXPECT_EQ(f.c, CUiColor(0, 255, 20, 255));
}

TEST(ScriptProperty, ARegistrationReplacesTheOldOne) {
    int32_t first = 1, second = 2;
    CPropertyMap map;
    map.RegisterInt(kPropSpinDelta, &first);
    map.RegisterInt(kPropSpinDelta, &second);
    map.SetInt(kPropSpinDelta, 9);
    EXPECT_EQ(first, 1);
    // Registering an id again replaces the pointer, so only the second field receives the value.
    EXPECT_EQ(second, 9);
    map.RegisterBool(kPropEnabled, &first);
    int id = 0;
    std::vector<int> ids;
    // First and Next visit each registered id once; after the last, Next returns null and sets id
    // to -1.
    for (CScriptProperty* p = map.First(&id); p; p = map.Next(&id)) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{kPropEnabled, kPropSpinDelta}));
    EXPECT_EQ(id, -1);
    map.Remove(kPropEnabled);
    // Remove drops the registration entirely.
    EXPECT_FALSE(map.HasProperty(kPropEnabled));
}
