// Sliders, spins and scroll bars on a script-built screen: dragging, holding,
// keys, and the list a spin or a scroll bar drives.
#include <gtest/gtest.h>

#include "gui/List.h"
#include "gui/Scroll.h"
#include "gui/Slider.h"
#include "gui/Spin.h"
#include "gui/Text.h"
#include "tests/gui/ControlsFixture.h"

using gui_test::ControlsTest;

namespace {
void FillRows(UIManagerBase* ui, List* list, int rows) {
    for (int i = 0; i < rows; ++i) {
        auto t = std::make_unique<Text>(ui, 0);
        t->Init();
        t->SetText(("row " + std::to_string(i)).c_str());
        list->InsertLine(std::move(t), -1, 0.0f);
    }
}
}  // namespace

TEST_F(ControlsTest, ASliderFollowsTheDragAndTheKeys) {
    auto* slider = Get<Slider>("IDC_SLIDER_QR_C_VOLUME");
    EXPECT_EQ(slider->GetValue(), 5);
    // The track runs 160..290; half its height (10 pixels) is cut off each end,
    // so 170 is 0 and 280 is 10. A step's input goes in with one short frame and
    // the drag follows at the next tick, `seconds` later.
    struct Step {
        const char* what;
        std::function<void()> act;
        double seconds;
        int value;
        std::vector<std::string> events;
        std::vector<int> sounds;
    };
    const std::string text = "text IDC_SLIDER_QR_C_VOLUME";
    const std::string key = "key";
    const std::vector<Step> steps = {
        {"down at the left end", [&] { Down(165, 20); }, 0.05, 0, {text}, {3}},
        {"to the middle", [&] { Move(225, 20); }, 0.05, 5, {text}, {}},  // sound < 0.1 s ago
        {"to three quarters", [&] { Move(255, 20); }, 0.125, 8, {text}, {3}},
        {"past the end", [&] { Move(285, 20); }, 0.125, 10, {text}, {3}},
        {"off the track: no drag", [&] { Move(200, 100); }, 0.125, 10, {}, {}},
        {"released on it",
         [&] {
             Move(285, 20);
             Up(285, 20);
         },
         0.125,
         10,
         {"command IDC_SLIDER_QR_C_VOLUME"},
         {}},
        {"left key",
         [&] { Key(gui_test::kVkLeft); },
         0.125,
         9,
         {"key37 IDC_SLIDER_QR_C_VOLUME"},
         {}},
        {"right keys",
         [&] {
             Key(gui_test::kVkRight);
             Key(gui_test::kVkRight);
         },
         0.125,
         10,
         {"key39 IDC_SLIDER_QR_C_VOLUME", "key39 IDC_SLIDER_QR_C_VOLUME"},
         {}},
    };
    for (const Step& s : steps) {
        sounds->played.clear();
        s.act();
        Frame(0.0078125);
        Frame(s.seconds);
        EXPECT_EQ(slider->GetValue(), s.value) << s.what;
        EXPECT_EQ(screen->Take(), s.events) << s.what;
        EXPECT_EQ(sounds->played, s.sounds) << s.what;
    }
}

TEST_F(ControlsTest, ASlidersRangeAndRatio) {
    Slider s(ui.get(), 0);
    s.SetRange(10, 5);
    EXPECT_EQ(s.GetMin(), 10);
    EXPECT_EQ(s.GetMax(), 11);
    EXPECT_EQ(s.GetValue(), 10);
    s.SetRange(0, 3);
    s.SetRatio(0.5f);
    EXPECT_EQ(s.GetValue(), 2);  // round(1.5)
    s.SetRange(0, 5);
    s.SetRatio(0.5f);
    EXPECT_EQ(s.GetValue(), 2);  // round(2.5): halves to even
    // A range of one value: no division by zero, the thumb sits at the start.
    s.Properties().SetInt(kPropSliderMin, 7);
    s.Properties().SetInt(kPropSliderMax, 7);
    EXPECT_EQ(s.GetValue(), 7);
    EXPECT_EQ(s.GetRatio(), 0.0f);
    s.SetRatio(1.0f);
    EXPECT_EQ(s.GetValue(), 7);
}

TEST_F(ControlsTest, AHeldSpinArrowRepeats) {
    auto* spin = Get<Spin>("IDC_SPIN_QR_C_COUNT");
    auto* list = Get<List>("IDC_LIST_QR_C_ROWS");
    FillRows(ui.get(), list, 30);
    spin->SetLinkedControl(list);
    auto values = [&] {
        std::vector<std::string> out;
        for (const std::string& e : screen->Take())
            if (e.rfind("value", 0) == 0)
                out.push_back(e);
        return out;
    };
    // Held in ticks of 1/16 s: +5 at once, again once more than 1 s passed, then
    // once more than 0.1 s passed each time.
    Down(310, 45);
    Frame(0.0625);
    std::vector<double> times;
    for (int i = 0; i < 22; ++i) {
        Frame(0.0625);
        for (const std::string& e : values()) {
            EXPECT_EQ(e, "value5 IDC_SPIN_QR_C_COUNT");
            times.push_back(i * 0.0625);
        }
    }
    EXPECT_EQ(times, (std::vector<double>{0.0, 1.0625, 1.1875, 1.3125}));
    EXPECT_EQ(sounds->played, std::vector<int>(4, 4));
    // The list moved with it: no selection becomes the first row, then +5 each.
    EXPECT_EQ(list->GetSelectedLine(), 15);
    Up(310, 45);
    Down(310, 70);  // the down arrow
    Frame(0.0625);
    Frame(0.0625);
    EXPECT_EQ(values(), std::vector<std::string>{"value-5 IDC_SPIN_QR_C_COUNT"});
    EXPECT_EQ(list->GetSelectedLine(), 10);
}

TEST_F(ControlsTest, AScrollBarDragsItsListAndFollowsIt) {
    auto* bar = Get<Scroll>("IDC_SCROLL_QR_C_BAR");
    auto* list = Get<List>("IDC_LIST_QR_C_ROWS");
    FillRows(ui.get(), list, 12);
    bar->SetLinkedControl(list);
    list->SetLinkedControl(bar);
    // The arrows are square (20 pixels), the track runs between them.
    EXPECT_EQ(bar->FindControl(Scroll::kTopId, 0)->GetPixelRect().bottom, 60);
    EXPECT_EQ(bar->FindControl(Scroll::kBottomId, 0)->GetPixelRect().top, 100);
    list->SelectLine(0);
    Down(280, 80);  // half way: (80 - 50) / (110 - 50)
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.5f);
    EXPECT_EQ(list->GetFirstLine(), 4);  // toInt(6) - 2
    Move(280, 115);                      // below the end of the drag range, still on the bar
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(bar->GetPosition(), 1.0f);
    EXPECT_EQ(list->GetFirstLine(), 8);
    Up(280, 115);
    Frame();
    list->SelectLine(0);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f);
    // A bar shorter than two arrows gives each half of it and the track nothing.
    bar->SetRect(0.5f, 0.5f, 0.5625f, 0.5f + 30.0f / 240.0f);
    EXPECT_EQ(bar->FindControl(Scroll::kTopId, 0)->GetPixelRect().bottom, 135);
    EXPECT_EQ(bar->FindControl(Scroll::kTrackId, 0)->GetPixelHeight(), 0);
}
