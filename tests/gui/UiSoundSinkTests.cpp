// The interface's sound sink on the engine's sound books, and the UI manager's
// slots that play through it.
#include <gtest/gtest.h>

#include "engine/gfx/Sndfx.h"
#include "gui/UiSoundSink.h"
#include "tests/gui/GuiFixture.h"

class UiSoundSinkTest : public present_test::Engine {
protected:
    // Every test starts a small 64 by 48 engine with a fake clock and a copy of the Spin sample in
    // its temporary tree, so LoadSound finds it.
    void SetUp() override {
        Start(64, 48);
        UseFakeClock();
        base.CopySampleTree("Data/Interface/Sounds/Spin.wav");
    }
};

TEST_F(UiSoundSinkTest, VolumeBecomesAttenuation) {
    EXPECT_EQ(UiSoundSink::AttenuationOf(1.0f), 0);
    // 0.0625 lands half way at -10000 × (1 − 0.5), since its fourth root is 0.5.
    EXPECT_EQ(UiSoundSink::AttenuationOf(0.0625f), -5000);  // fourth root 0.5
    EXPECT_EQ(UiSoundSink::AttenuationOf(0.0f), -10000);
    UiSoundSink sink(sndfx, engine);
    const int handle = sink.LoadSound("Data\\Interface\\Sounds\\Spin.wav");
    ASSERT_GE(handle, 0);
    // Events from loading are dropped so that only the plays below are counted.
    sndfx->ClearEvents();
    EXPECT_EQ(sink.Play(handle, 0.0625f), 1);
    EXPECT_EQ(sink.Play(handle, 0.0f), 1);  // nothing to play
    // Both plays answer 1, but only the audible one reaches the sound books: one event, centred
    // and not looped.
    ASSERT_EQ(sndfx->GetEvents().size(), 1u);
    EXPECT_EQ(sndfx->GetEvents()[0].settings.attenuation, -5000);
    EXPECT_EQ(sndfx->GetEvents()[0].settings.pan, 0);
    EXPECT_EQ(sndfx->GetEvents()[0].settings.loop, 0);
}

TEST_F(UiSoundSinkTest, AFailedLoadAnswersANegativeHandle) {
    UiSoundSink sink(sndfx, engine);
    EXPECT_LT(sink.LoadSound("Data\\Interface\\Sounds\\Missing.wav"), 0);
    EXPECT_LT(sink.LoadSound(""), 0);
    // Play answers 0 for the failed-load handle -1 and for a handle never issued.
    EXPECT_EQ(sink.Play(-1, 1.0f), 0);
    EXPECT_EQ(sink.Play(12345, 1.0f), 0);
    sink.ReleaseSound(-1);  // nothing
    UiSoundSink none(nullptr, nullptr);
    EXPECT_LT(none.LoadSound("Data\\Interface\\Sounds\\Spin.wav"), 0);
}

TEST_F(UiSoundSinkTest, TheManagersSlotsPlayAtTheInterfaceVolume) {
    gui_test::TestUi ui(nullptr, std::make_unique<UiSoundSink>(sndfx, engine), nullptr);
    // LoadUISound answers 1 when slot 4 takes the sample; a missing file and a second load of Spin
    // into slot 5 both answer 0.
    EXPECT_EQ(ui.LoadUISound("Data\\Interface\\Sounds\\Spin.wav", 4), 1);
    EXPECT_EQ(ui.LoadUISound("Data\\Interface\\Sounds\\Missing.wav", 3), 0);
    EXPECT_EQ(ui.LoadUISound("Data\\Interface\\Sounds\\Spin.wav", 5), 0);
    ui.SetUIVolume(1.0f);
    sndfx->ClearEvents();
    EXPECT_EQ(ui.PlayUISound(4), 1);
    // Slot 9 was never loaded, so it plays nothing and answers 0.
    EXPECT_EQ(ui.PlayUISound(9), 0);
    ASSERT_EQ(sndfx->GetEvents().size(), 1u);
    EXPECT_EQ(sndfx->GetEvents()[0].settings.attenuation, 0);
}
