#pragma once
// A headless engine with the interface on top, for the toolkit's tests: a real
// framebuffer and the shipped fonts drawn through UiDraw2D, the engine's disk in
// a temporary base folder, a fake clock moved by hand, and a sound sink that
// records which slot played. Input goes in as window messages through the
// manager's QueueInput, as the shell's pump hands them over.
//
// Framebuffer checks compare a hash of the framebuffer's bytes (our own
// deterministic software renderer) with a value kept in the test. To refresh the
// kept values after an intended change of drawing, run the tests with
// QR_PRINT_FRAME_HASHES=1: each check then prints "frame hash <name> = 0x..."
// (and passes); copy the new values into the tests. With QR_SAVE_FRAMES=<folder>
// each checked frame is also written there as "<name>.png" to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/gfx/WindowMessages.h"
#include "engine/gfx/detail/StbGlue.h"
#include "gui/BaseControl.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UIManagerBase.h"
#include "gui/UiDraw2D.h"
#include "gui/UiSoundSink.h"
#include "support/TempBase.h"
#include "tests/engine/PresentFixture.h"

namespace gui_test {

// A sound sink that gives each name its number as the handle and keeps the
// handles played, so a test reads which slot sounded.
class RecordingSounds : public UiSoundInterface {
public:
    int LoadSound(const char* name) override { return std::atoi(name); }
    void ReleaseSound(int) override {}
    int Play(int handle, float volume) override {
        played.push_back(handle);
        return 1;
    }
    std::vector<int> played;
};

class TestUi : public UIManagerBase {
public:
    using UIManagerBase::UIManagerBase;
    int SwitchScreen(int) override { return 1; }
};

inline constexpr int kVkTab = 9, kVkEnter = 13, kVkShift = 16, kVkSpace = 32, kVkEnd = 35,
                     kVkHome = 36, kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40,
                     kVkDelete = 46, kVkBack = 8;

class GuiTest : public present_test::Engine {
protected:
    static constexpr const char* kScreens = "Data\\Interface\\Screens\\English";

    void StartUi(int width = 320, int height = 240) {
        Start(width, height);
        UseFakeClock(100.0);
        SetEngineServices(m_engine->GetServices());  // the game log, as the shell publishes it
        for (const char* font : {"BigFont.pcx", "MediumFont.pcx"})
            base.CopySampleTree(std::string("Data/Interface/2D/Fonts/") + font);
        auto draw = std::make_unique<UiDraw2D>(grfx, engine);
        ASSERT_TRUE(draw->LoadFont("Data\\Interface\\2D\\Fonts\\BigFont.pcx"));
        ASSERT_TRUE(draw->LoadFont("Data\\Interface\\2D\\Fonts\\MediumFont.pcx"));
        drawing = draw.get();
        auto rec = std::make_unique<RecordingSounds>();
        sounds = rec.get();
        auto reader = std::make_unique<ScreenScriptReader>(m_engine->GetServices()->disk);
        ui = std::make_unique<TestUi>(std::move(draw), std::move(rec), std::move(reader));
        for (int slot = 0; slot < UIManagerBase::kSoundSlots; ++slot)
            ui->LoadUISound(std::to_string(slot).c_str(), slot);
        ui->AdvanceClock();
    }

    void TearDown() override {
        ui.reset();
        SetEngineServices(nullptr);
        present_test::Engine::TearDown();
    }

    // Writes a script into the test's screens folder, parses the folder into the
    // root reader and builds a screen from the script as the active screen.
    BaseControl* BuildScreen(const std::string& script, const std::string& file = "QR_Test.sss") {
        return BuildScreenInto(std::make_unique<BaseControl>(ui.get(), 0), script, file);
    }
    BaseControl* BuildScreenInto(std::unique_ptr<BaseControl> screen, const std::string& script,
                                 const std::string& file = "QR_Test.sss") {
        base.WriteFile("Game/Data/Interface/Screens/English/" + file, script);
        ui->ParseScriptFolder(kScreens);
        const std::string path = std::string(kScreens) + "\\" + file;
        EXPECT_EQ(screen->BuildScreen(path.c_str()), 1);
        BaseControl* raw = screen.get();
        ui->SetActiveScreen(std::move(screen));
        return raw;
    }

    BaseControl* Find(int id) { return ui->GetActiveScreen()->FindControl(id, 1); }
    int Id(const char* name) { return ui->GetScriptReader()->GetId(name); }

    // One interface frame after `seconds` on the clock: the queued input goes in.
    void Frame(double seconds = 0.015625) {
        present_test::g_now += seconds;
        ui->AdvanceClock();
        ui->RefreshVideoMode();
        ui->ProcessEvents();
    }

    void Post(uint32_t message, uint64_t wParam, int64_t lParam) {
        tagWindowMessage msg;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        ui->QueueInput(msg);
    }
    void Move(int x, int y) { Post(kWmMouseMove, 0, MakeMouseLParam(x, y)); }
    void Click(int x, int y) {
        Move(x, y);
        Post(kWmLButtonDown, 0, MakeMouseLParam(x, y));
        Post(kWmLButtonUp, 0, MakeMouseLParam(x, y));
    }
    void Key(int vk) {
        Post(kWmKeyDown, static_cast<uint64_t>(vk), 0);
        Post(kWmKeyUp, static_cast<uint64_t>(vk), 0);
    }
    void Char(int c) { Post(kWmChar, static_cast<uint64_t>(c), 0); }
    void Wheel(bool forward) {
        Post(kWmMouseWheel,
             static_cast<uint64_t>(static_cast<uint16_t>(forward ? 120 : -120)) << 16, 0);
    }

    // Draws the active screen over black and answers the framebuffer's hash.
    uint64_t Draw() {
        drawing->FillScreen(CUiColor(0, 0, 0));
        ui->RenderScreen(1);
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : grfx->GetFramebuffer()) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return h;
    }
    void ExpectFrame(const char* name, uint64_t expected) {
        const uint64_t actual = Draw();
        if (const char* folder = std::getenv("QR_SAVE_FRAMES")) {
            int w = 0, h = 0;
            grfx->GetVideoMode(&w, &h, nullptr);
            const std::vector<uint8_t> png =
                StbEncode(StbImageKind::kPng, w, h, grfx->GetFramebuffer().data(), 0);
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()),
                       static_cast<std::streamsize>(png.size()));
        }
        if (std::getenv("QR_PRINT_FRAME_HASHES")) {
            std::printf("frame hash %s = 0x%016llx\n", name,
                        static_cast<unsigned long long>(actual));
            return;
        }
        EXPECT_EQ(actual, expected) << "frame " << name << " (see GuiFixture.h to refresh)";
    }

    std::unique_ptr<TestUi> ui;
    UiDraw2D* drawing = nullptr;
    RecordingSounds* sounds = nullptr;
};

}  // namespace gui_test
