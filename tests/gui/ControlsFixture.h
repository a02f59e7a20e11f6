/*
 * Builds a 320 x 240 interface, copies the three sample textures into the temporary base and only
 * then builds the screen from kControlsScript, since the script's images name those files. The
 * screen is an EventScreen, whose overridden child notifications each append a "kind name" string.
 * Tests drive input through Down, Up and the GuiTest helpers, run a frame, then drain the strings
 * with Take. Get looks a control up by its script name and casts it to the type the test names.
 */
#pragma once
// One script-built screen holding every control type, driven by window messages:
// the screen writes down the notifications that reach it, so each test reads the
// control's value and events as a table. Textures are sample images of the data
// tree copied into the temporary base.
#include <functional>
#include <string>
#include <vector>

#include "tests/gui/GuiFixture.h"

namespace gui_test {

// Receives each notification a control sends to its screen and records it for the test to compare.
class EventScreen : public BaseControl {
public:
    using BaseControl::BaseControl;
    void OnCommand(BaseControl* c) override { Note("command", c); }
    void OnChildDoubleClick(BaseControl* c) override { Note("double", c); }
    void OnChildTextChanged(BaseControl* c) override { Note("text", c); }
    // Records the new value and returns 1 for every change.
    int OnChildValueChanged(BaseControl* c, int v) override {
        Note("value" + std::to_string(v), c);
        return 1;
    }
    void OnChildKey(BaseControl* c, int key) override { Note("key" + std::to_string(key), c); }
    // The parts of a control (labels, faces, arrows) have no names: left out.
    void Note(const std::string& what, BaseControl* c) {
        // The screen is a control too, so its own notifications are skipped along with the unnamed
        // parts.
        if (c != this && !c->GetName().empty())
            events.push_back(what + " " + c->GetName());
    }
    // Swapping with an empty vector returns everything gathered so far and leaves the list empty
    // in one step, so each Take sees only the events since the last one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    std::vector<std::string> events;
};

// Pixel boxes at 320 x 240: the rectangles below are multiples of 1/32 and 1/24.
inline const char* const kControlsScript =
    "QR_CONTROLS\n"
    "Button IDC_BUTTON_QR_C_OK {\n"
    "    Left = 0.03125; Top = 0.04166667; Right = 0.28125; Bottom = 0.125; Text = OK; FontSize = "
    "30;\n"
    "    Color = 255 255 0 255; ColorInactive = 200 200 200 255; ColorPressed = 255 0 0 255;\n"
    "    ColorDisabled = 90 90 90 255;\n"
    "}\n"
    "CheckBox IDC_CHECKBOX_QR_C_SOUND {\n"
    "    Left = 0.03125; Top = 0.16666667; Right = 0.09375; Bottom = 0.25;\n"
    "    ImageA = Data\\Fx\\Splash.tga; ImageB = Data\\Fx\\Snowflake.tga;\n"
    "    Color = 255 255 255 255; ColorInactive = 180 180 180 255; ColorDisabled = 60 60 60 255;\n"
    "}\n"
    "Image IDC_IMAGE_QR_C_PICTURE {\n"
    "    Left = 0.125; Top = 0.16666667; Right = 0.25; Bottom = 0.33333333;\n"
    "    ImageFile = Data\\Fx\\Raindrop.tga; DrawBorder = TRUE; ColorBorder = 0 128 255 255;\n"
    "}\n"
    "ImageButton IDC_IMAGEBUTTON_QR_C_GO {\n"
    "    Left = 0.3125; Top = 0.04166667; Right = 0.4375; Bottom = 0.20833333;\n"
    "    ImageFile = Data\\Fx\\Splash.tga; ImageInactive = Data\\Fx\\Raindrop.tga;\n"
    "    ImagePressed = Data\\Fx\\Snowflake.tga; ColorCursorOver = 0 255 0 255;\n"
    "    ColorPressed = 255 0 0 255; ColorInactive = 128 128 128 255; ColorDisabled = 40 40 40 "
    "255;\n"
    "}\n"
    "Slider IDC_SLIDER_QR_C_VOLUME {\n"
    "    Left = 0.5; Top = 0.04166667; Right = 0.90625; Bottom = 0.125;\n"
    "    SliderMin = 0; SliderMax = 10; SliderValue = 5;\n"
    "    ImageA = Data\\Fx\\Raindrop.tga; ImageB = Data\\Fx\\Splash.tga; ColorInactive = 90 90 200 "
    "255;\n"
    "}\n"
    "List IDC_LIST_QR_C_ROWS {\n"
    "    Left = 0.5; Top = 0.16666667; Right = 0.84375; Bottom = 0.5; ListLineHeight = "
    "0.08333333;\n"
    "    DrawBorder = TRUE; ColorBorder = 255 255 255 64;\n"
    "}\n"
    "Scroll IDC_SCROLL_QR_C_BAR {\n"
    "    Left = 0.84375; Top = 0.16666667; Right = 0.90625; Bottom = 0.5;\n"
    "    ImageTop = Data\\Fx\\Splash.tga; ImageMiddle = Data\\Fx\\Raindrop.tga;\n"
    "    ImageBottom = Data\\Fx\\Splash.tga; ImageMark = Data\\Fx\\Snowflake.tga;\n"
    "    ColorInactive = 150 150 150 255;\n"
    "}\n"
    "Spin IDC_SPIN_QR_C_COUNT {\n"
    "    Left = 0.9375; Top = 0.16666667; Right = 1.0; Bottom = 0.33333333; SpinDelta = 5;\n"
    "    ImageA = Data\\Fx\\Splash.tga; ImageB = Data\\Fx\\Raindrop.tga;\n"
    "}\n"
    "TextInput IDC_TEXTINPUT_QR_C_NAME {\n"
    "    Left = 0.03125; Top = 0.58333333; Right = 0.40625; Bottom = 0.66666667; FontSize = 30;\n"
    "    HAlign = Left; Color = 255 255 255 255; ColorInactive = 160 160 160 255;\n"
    "    DrawBackground = TRUE; ColorBackground = 20 60 20 255; BorderWidth = 2;\n"
    "}\n"
    "ModelView IDC_MODELVIEW_QR_C_VIEW {\n"
    "    Left = 0.5; Top = 0.58333333; Right = 0.96875; Bottom = 0.95833333; FOV = 40;\n"
    "    Distance = 20; LockPitch = FALSE;\n"
    "}\n"
    "Cursor IDC_CURSOR_QR_C_POINTER { ExplicitRender = TRUE; Color = 255 255 255 255; }\n";

class ControlsTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        // Copied before the screen is built: the image test expects a loaded handle right after
        // SetUp.
        for (const char* file : {"Splash.tga", "Snowflake.tga", "Raindrop.tga"})
            base.CopySampleTree(std::string("Data/Fx/") + file);
        auto s = std::make_unique<EventScreen>(ui.get(), 0);
        screen = s.get();
        BuildScreenInto(std::move(s), kControlsScript);
        // One child per script entry: Button, CheckBox, Image, ImageButton, Slider, List, Scroll,
        // Spin, TextInput, ModelView and Cursor make 11.
        ASSERT_EQ(screen->GetChildCount(), 11);
    }
    template <class T>
    T* Get(const char* name) {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT works only in functions that
        // return void. The cast is unchecked, so the caller must name a control of type T.
        BaseControl* c = Find(Id(name));
        EXPECT_NE(c, nullptr) << name;
        return static_cast<T*>(c);
    }
    // Left button down and up at separate frames, with moves in between.
    void Down(int x, int y) {
        // Moves first, so the cursor is already over the point when the button goes down.
        Move(x, y);
        Post(kWmLButtonDown, 0, MakeMouseLParam(x, y));
    }
    // Sends no move, so the release happens wherever the cursor was last moved.
    void Up(int x, int y) { Post(kWmLButtonUp, 0, MakeMouseLParam(x, y)); }

    EventScreen* screen = nullptr;
};

}  // namespace gui_test
