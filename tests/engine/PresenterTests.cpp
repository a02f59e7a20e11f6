// The engine interface's frame, scene, screenshot and version calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "engine/gfx/detail/Image.h"
#include "tests/engine/PresentFixture.h"

using present_test::Engine;
using present_test::g_now;

// Adds nothing to the Engine fixture; it only names these tests.
class Presenter : public Engine {};

TEST_F(Presenter, FramesAndScenesOfAPlayerCopy) {
    Start(32, 24);
    UseFakeClock(10.0);
    EXPECT_STRNE(engine->GetVersion(), "");
    // BeginFrame returns 1 and keeps the frame time it is given. The fake clock set at 10.0 is the
    // reference for the negative-time case below.
    EXPECT_EQ(engine->BeginFrame(0.02f), 1);
    EXPECT_FLOAT_EQ(engine->GetFrameSeconds(), 0.02f);
    EXPECT_TRUE(engine->InFrame());
    EXPECT_NE(engine->BeginScene(1), 0);
    grfx->FillScreen(0, 1, 9, 9, 9);
    const int presented = grfx->GetPresentCount();
    engine->EndScene();
    EXPECT_EQ(grfx->GetPresentCount(), presented + 1);
    // The first byte of the presented image is the red 9 written by FillScreen.
    EXPECT_EQ(grfx->GetPresentedImage()[0], 9);
    engine->EndScene();  // no scene open: nothing
    EXPECT_EQ(grfx->GetPresentCount(), presented + 1);
    m_engine->UpdateInput();
    engine->UpdateSound();
    engine->UpdateFrameStats();
    engine->EndFrame();
    EXPECT_FALSE(engine->InFrame());
    EXPECT_EQ(engine->GetFrameCount(), 1);

    // A negative frame time takes the time since the last begin frame.
    g_now += 0.25;
    engine->BeginFrame(-1.0f);
    // The clock moved 0.25 from the 10.0 of the last BeginFrame, so -1 gives 0.25. A NaN frame
    // time gives zero.
    EXPECT_FLOAT_EQ(engine->GetFrameSeconds(), 0.25f);
    engine->BeginFrame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(engine->GetFrameSeconds(), 0.0f);
    // A scene left open is ended by the last post-frame call.
    engine->BeginScene(0);
    engine->EndFrame();
    EXPECT_FALSE(engine->InScene());
    // EndFrame closing the open scene presents once more, so the count is two above the start.
    EXPECT_EQ(grfx->GetPresentCount(), presented + 2);
}

TEST_F(Presenter, DedicatedServerHasNothingToDrawInto) {
    Start(32, 24, true);
    // With dedicated set, BeginFrame, BeginScene and SaveScreenshot all return 0, and no file is
    // written.
    EXPECT_EQ(engine->BeginFrame(0.1f), 0);
    EXPECT_EQ(engine->BeginScene(1), 0);
    EXPECT_EQ(engine->SaveScreenshot("Screenshots\\QRWONE-001.jpg"), 0);
    EXPECT_FALSE(base.Exists("Screenshots/QRWONE-001.jpg"));
}

TEST_F(Presenter, ScreenshotIsAJpegOfTheFramebuffer) {
    Start(64, 48);
    // Four flat quadrants, easy on JPEG.
    grfx->FillScreen(0, 1, 200, 30, 30);
    grfx->Blit2D(-1, 32, 0, 32, 24, 255, 1, 30, 200, 30, 0, nullptr, 0, 0, 0, 0, 1);
    grfx->Blit2D(-1, 0, 24, 32, 24, 255, 1, 30, 30, 200, 0, nullptr, 0, 0, 0, 0, 1);
    grfx->Blit2D(-1, 32, 24, 32, 24, 255, 1, 240, 240, 240, 0, nullptr, 0, 0, 0, 0, 1);
    ASSERT_EQ(engine->SaveScreenshot("Screenshots\\QRWONE-001.jpg"), 1);
    ASSERT_TRUE(base.Exists("Screenshots/QRWONE-001.jpg"));
    const std::string bytes = base.ReadFile("Screenshots/QRWONE-001.jpg");
    CImage img;
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img));
    EXPECT_EQ(img.width, 64);
    EXPECT_EQ(img.height, 48);
    const auto& fb = grfx->GetFramebuffer();
    int worst = 0;
    // The sample points stay 4 pixels from the quadrant edges at 32 and 24, where JPEG blurs
    // colours. Each index is (y × 64 + x) × 4 + channel.
    for (int y : {4, 20, 28, 44}) {
        for (int x : {4, 28, 36, 60}) {
            for (int c = 0; c < 3; ++c) {
                const size_t i = (static_cast<size_t>(y) * 64 + x) * 4 + c;
                worst = std::max(worst, std::abs(img.rgba[i] - fb[i]));
            }
        }
    }
    EXPECT_LE(worst, 12);
    EXPECT_EQ(engine->SaveScreenshot(""), 0);
    // An empty name and a path above the base are both refused.
    EXPECT_EQ(engine->SaveScreenshot("../outside.jpg"), 0);
}

TEST_F(Presenter, QuitRequestPostsTheQuitMessage) {
    Start(16, 16);
    // RequestQuit queues exactly one message. UpdateInput takes it through the pump, which records
    // close requested and code 5.
    engine->RequestQuit(5);
    EXPECT_EQ(input->GetPendingMessageCount(), 1);
    m_engine->UpdateInput();
    EXPECT_EQ(m_engine->IsCloseRequested(), 1);
    EXPECT_EQ(m_engine->GetQuitCode(), 5);
}
