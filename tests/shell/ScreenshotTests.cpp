// Screenshots: their numbering and a real JPEG file of the framebuffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "shell/Screenshots.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// Numbers are zero-padded to three digits and longer numbers keep all their digits: 42 becomes
// 042, while 1000 stays 1000.
TEST(Screenshots, NamesHaveAtLeastThreeDigits) {
    EXPECT_EQ(ScreenshotName(1), "Screenshots\\QRWONE-001.jpg");
    EXPECT_EQ(ScreenshotName(42), "Screenshots\\QRWONE-042.jpg");
    EXPECT_EQ(ScreenshotName(999), "Screenshots\\QRWONE-999.jpg");
    EXPECT_EQ(ScreenshotName(1000), "Screenshots\\QRWONE-1000.jpg");
}

// Pressed is true only when the key goes from up to down. Tracing the table: 0,1,1,1 gives
// false,true,false,false, and a release followed by a press (0 then 1) gives true again.
TEST(Screenshots, TheKeyActsOnItsPressOnly) {
    CScreenshotKey key;
    const int down[] = {0, 1, 1, 1, 0, 1, 0, 0, 1};
    const bool pressed[] = {false, true, false, false, false, true, false, false, true};
    for (size_t i = 0; i < sizeof down / sizeof down[0]; ++i)
        EXPECT_EQ(key.Pressed(down[i]), pressed[i]) << i;
}

class ScreenshotTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Only the screenshot sound is copied, which is enough for TakeScreenshot to play it. The
        // assertion ends SetUp if the base or the copy already failed.
        m_base.CopySampleTree("Data/Interface/Sounds/Screenshot.wav");
        ASSERT_FALSE(HasFailure());
    }
};

TEST_F(ScreenshotTest, TheNextFreeNumberGetsARealJpeg) {
    m_base.WriteFile("Screenshots/QRWONE-001.jpg", "x");
    m_base.WriteFile("Screenshots/QRWONE-002.jpg", "x");
    // 001 and 002 are taken, so the next free number is 003. After the save, 003 is taken too and
    // the next becomes 004.
    EXPECT_EQ(NextScreenshotName(), "Screenshots\\QRWONE-003.jpg");

    CGrfx& grfx = *m_engine->GetServices()->grfx;
    grfx.FillScreen(0, 1, 10, 120, 200);
    // Called once to drain earlier log lines, so the later call holds only what the screenshot
    // logged.
    NewLines();
    CSndfx& sndfx = *m_engine->GetServices()->sndfx;
    // Clearing the events leaves only the sounds played by TakeScreenshot to search below.
    sndfx.ClearEvents();
    ASSERT_EQ(TakeScreenshot(*m_engine->GetServices()->engine, &sndfx, &Log()), 1);
    // The debug log may also say where the camera stood; the user sees one line.
    Lines shown;
    for (const std::string& line : NewLines())
        if (line.rfind("@D@", 0) != 0) shown.push_back(line);
    EXPECT_EQ(shown, Lines{"@N@Screenshot \"Screenshots\\QRWONE-003.jpg\" saved."});
    const std::string jpeg = m_base.ReadFile("Screenshots/QRWONE-003.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    // A JPEG starts with FF D8 and ends with FF D9. The size check above makes sure there is more
    // than these markers.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[jpeg.size() - 2]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[jpeg.size() - 1]), 0xD9);
    bool played = false;
    for (const tagSoundEvent& e : sndfx.GetEvents())
        if (e.kind == tagSoundEvent::kPlay && sndfx.GetSound(e.sound) &&
            sndfx.GetSound(e.sound)->name.find("Screenshot.wav") != std::string::npos)
            played = true;
    EXPECT_TRUE(played);
    EXPECT_EQ(NextScreenshotName(), "Screenshots\\QRWONE-004.jpg");
}

TEST_F(ScreenshotTest, AFailedSaveIsAnError) {
    // A folder where the file would go cannot be written over.
    fs::create_directories(fs::path(m_base.Path()) / "Screenshots" / "QRWONE-001.jpg");
    NewLines();
    EXPECT_EQ(TakeScreenshot(*m_engine->GetServices()->engine, nullptr, &Log()), 0);
    EXPECT_EQ(NewLines(), Lines{"@E@Could not save screenshot \"Screenshots\\QRWONE-001.jpg\"."});
}

}  // namespace
