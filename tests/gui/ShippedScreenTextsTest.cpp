// Every text of every screen script shipped in each language fits the box its
// control gives it, at the smallest and a large screen size: one line inside
// the box, a multi-line text wrapped inside the width and above the bottom.
// The scripts are the ones found on disk, built as the interface builds them
// and measured with the shipped fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/Button.h"
#include "gui/Text.h"
#include "support/TextFit.h"
#include "tests/gui/GuiFixture.h"

namespace {

struct ScreenTextsCase {
    const char* language;
    int width, height;
};

class ShippedScreenTexts : public gui_test::GuiTest,
                           public ::testing::WithParamInterface<ScreenTextsCase> {};

// The scripts of the language's folder as they lie on disk.
std::vector<std::string> ShippedScripts(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".sss")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_P(ShippedScreenTexts, FitTheirBoxes) {
    const ScreenTextsCase c = GetParam();
    StartUi(c.width, c.height);
    const std::string rel = std::string("Data/Interface/Screens/") + c.language;
    const std::string folder = std::string("Data\\Interface\\Screens\\") + c.language;
    base.CopySampleTree(rel);
    ASSERT_EQ(ui->ParseScriptFolder(folder.c_str()), 1);
    const std::vector<std::string> scripts = ShippedScripts(base.HostPath("Game/" + rel));
    ASSERT_FALSE(scripts.empty());
    for (const std::string& script : scripts) {
        auto screen = std::make_unique<BaseControl>(ui.get(), 0);
        ASSERT_EQ(screen->BuildScreen((folder + "\\" + script).c_str()), 1) << script;
        std::function<void(const BaseControl&)> visit = [&](const BaseControl& control) {
            for (int i = 0; i < control.GetChildCount(); ++i) visit(*control.GetChild(i));
            const auto* text = dynamic_cast<const Text*>(&control);
            // A button's text is drawn by its label, a child of the same box.
            if (!text || dynamic_cast<const Button*>(text))
                return;
            const BaseControl* named =
                dynamic_cast<const Button*>(control.GetParent()) ? control.GetParent() : &control;
            EXPECT_EQ(text_fit::Misfit(*text, *drawing), "")
                << c.language << " " << c.width << "x" << c.height << " " << script << " "
                << named->GetName() << " \"" << text->GetText() << "\"";
        };
        visit(*screen);
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, ShippedScreenTexts,
                         ::testing::Values(ScreenTextsCase{"English", 640, 480},
                                           ScreenTextsCase{"English", 1024, 768},
                                           ScreenTextsCase{"Portuguese", 640, 480},
                                           ScreenTextsCase{"Portuguese", 1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenTextsCase>& info) {
                             return std::string(info.param.language) + "_" +
                                    std::to_string(info.param.width);
                         });
