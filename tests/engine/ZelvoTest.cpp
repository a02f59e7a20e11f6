// Engine creation and its services block, the setup record readers and the
// quit and pump calls.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "engine/gfx/Grfx.h"
#include "support/TempBase.h"

namespace {

// Writes v least significant byte first into the four bytes starting at offset, the order the
// setup readers are expected to decode. For example, 800 = 0x320 gives bytes 0x20, 0x03, 0x00,
// 0x00. The offset is not checked, so callers keep offset + 3 inside s.bytes.
void PutU32(tagSetupData& s, int offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Counts the calls to Pump. The creation test resets it to 0 before CreateZelvo, so the count
// after PumpMessages shows exactly one pump per call.
int g_pumpCalls = 0;
void Pump() {
    ++g_pumpCalls;
}

TEST(Zelvo, SetupDataReadsLittleEndianAndChecksOffsets) {
    tagSetupData s;
    PutU32(s, 0, 800);
    PutU32(s, 4, 0xFFFFFFFFu);
    const float gamma = 0.5f;
    uint32_t bits;
    // Copies the float's bit pattern into an integer, so PutU32 can store it and SetupDataFloat
    // must turn those same four bytes back into 0.5.
    std::memcpy(&bits, &gamma, 4);
    PutU32(s, 24, bits);
    PutU32(s, 196, 85);
    EXPECT_EQ(SetupDataInt(s, 0), 800);
    // All four bytes 0xFF read back as -1, so SetupDataInt treats the bytes as a signed 32-bit
    // value.
    EXPECT_EQ(SetupDataInt(s, 4), -1);
    EXPECT_FLOAT_EQ(SetupDataFloat(s, 24), 0.5f);
    EXPECT_EQ(SetupDataInt(s, 196), 85);
    // Offset 196 still reads 85, while 197, 200, a negative offset and 1000 all give 0 instead of
    // a value.
    EXPECT_EQ(SetupDataInt(s, 197), 0);
    EXPECT_EQ(SetupDataInt(s, 200), 0);
    EXPECT_EQ(SetupDataInt(s, -4), 0);
    EXPECT_EQ(SetupDataFloat(s, 1000), 0.0f);
}

TEST(Zelvo, CreateBuildsEveryServiceAndTheLogFile) {
    TempBase base;
    base.WriteFile("Game/Data/x.txt", "data");
    tagSetupData setup;
    PutU32(setup, 0, 800);
    PutU32(setup, 4, 600);
    PutU32(setup, 8, 32);
    g_pumpCalls = 0;
    // The sixth argument 1 is what makes IsDedicated true below; the second test passes 0 and gets
    // false.
    CZelvo* z = CreateZelvo("Quarrow", "Game", nullptr, nullptr, &Pump, 1, &setup);
    ASSERT_NE(z, nullptr);
    CServices* s = z->GetServices();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->log, nullptr);
    EXPECT_NE(s->disk, nullptr);
    EXPECT_NE(s->grfx, nullptr);
    EXPECT_NE(s->sndfx, nullptr);
    EXPECT_NE(s->input, nullptr);
    EXPECT_NE(s->engine, nullptr);
    EXPECT_TRUE(z->IsDedicated());
    EXPECT_STREQ(z->GetTitle(), "Quarrow");
    EXPECT_EQ(SetupDataInt(z->GetSetupData(), 4), 600);
    // The lookup also ignores case: "data" and "X" match the written "Data/x.txt".
    EXPECT_TRUE(s->disk->Exist("data\\X.txt"));  // the disk is rooted at Game
    EXPECT_TRUE(z->Init());                      // a second Init keeps what exists

    s->log->SetOutputMode(29);
    s->log->Normal("banner");
    // PumpMessages calls the pump given to CreateZelvo once per call.
    z->PumpMessages();
    EXPECT_EQ(g_pumpCalls, 1);
    z->UpdateInput();
    EXPECT_EQ(z->IsCloseRequested(), 0);
    // One call both raises the close request and stores 3 as the quit code.
    z->OnQuitMessage(3);
    EXPECT_EQ(z->IsCloseRequested(), 1);
    EXPECT_EQ(z->GetQuitCode(), 3);
    EXPECT_EQ(z->EndLoop(), 0);
    DestroyZelvo(z);
    // The log file is read only after DestroyZelvo and must hold exactly the one Normal line plus
    // a newline.
    EXPECT_EQ(base.ReadFile("Game/game.log"), "banner\n");
    // DestroyZelvo must accept a null engine without failing.
    DestroyZelvo(nullptr);
}

TEST(Zelvo, WorksWithoutPumpOrSetupAndLongNames) {
    TempBase base;
    const std::string longTitle(1000, 'T');
    CZelvo* z = CreateZelvo(longTitle.c_str(), "Game", nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(z, nullptr);
    // A 1000-character title is cut to 127 characters.
    EXPECT_EQ(std::strlen(z->GetTitle()), 127u);
    // With no pump given, PumpMessages must still run without calling anything.
    z->PumpMessages();
    EXPECT_FALSE(z->IsDedicated());
    // With no setup record, every read gives 0.
    EXPECT_EQ(SetupDataInt(z->GetSetupData(), 0), 0);
    DestroyZelvo(z);
}

}  // namespace

TEST(Zelvo, TextureResourcesGetTheirBlitIndexFromTheGraphicsService) {
    TempBase base;
    // A 2x2 uncompressed 32-bit TGA.
    std::string tga(18, '\0');
    // TGA header: image type 2 (uncompressed true colour), width and height low bytes 2, 32 bits
    // per pixel, and 8 alpha bits in the descriptor.
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    tga[17] = 8;
    // 2 x 2 pixels x 4 bytes gives 16 bytes of pixel data.
    tga += std::string(16, '\x7f');
    base.WriteFile("Game/Data/Tex/Small.tga", tga);
    CZelvo* z = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(z, nullptr);
    CEngineInterface* engine = z->GetServices()->engine;
    // The resource handle must be positive, and its texture index must be at least 1 and known to
    // the graphics service.
    const int handle = engine->LoadResource("Data\\Tex\\Small.tga");
    ASSERT_GT(handle, 0);
    const int texture = engine->GetTextureIndex(handle);
    EXPECT_GE(texture, 1);
    const tagTexture* info = z->GetServices()->grfx->GetTextureInfo(texture);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 2);
    DestroyZelvo(z);
}
