// Message boxes, program launching, COM, the machine probe and display modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Com.h"
#include "platform/DisplayModes.h"
#include "platform/MachineProbe.h"
#include "platform/MessageBox.h"
#include "platform/ShellExecute.h"

namespace {

// File streams backed by memory through POSIX fmemopen: output goes into the zeroed outBuf, and
// typed input is read from answer.
struct MemStreams {
    char outBuf[512] = {};
    FILE* out = fmemopen(outBuf, sizeof(outBuf), "w");
    // answer is declared before in, so the text it lends to the input stream stays alive until the
    // destructor has closed that stream.
    std::string answer;
    FILE* in = nullptr;
    explicit MemStreams(const char* typed) : answer(typed) {
        in = fmemopen(answer.data(), answer.size() + 1, "r");
    }
    // Both streams are closed here, before the buffers they use are destroyed.
    ~MemStreams() {
        if (out)
            std::fclose(out);
        if (in)
            std::fclose(in);
    }
    // Flushing moves buffered output into outBuf; because outBuf starts zeroed, the text stays
    // terminated while it fits in 512 bytes.
    std::string Shown() {
        std::fflush(out);
        return outBuf;
    }
};

// Without a terminal the answer depends only on the buttons: Yes/No and Yes/No/Cancel give No,
// OK/Cancel gives Cancel, and OK gives OK. With a terminal the typed text decides, leading spaces
// and a full "Yes" are accepted, and end of input gives No.
TEST(MessageBox, AnswersByButtonsAndTerminal) {
    struct Case {
        unsigned type;
        bool interactive;
        const char* typed;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONERROR, false, "y\n", IDNO},  // no terminal: No
        {MB_YESNO | MB_ICONERROR, true, "y\n", IDYES},
        {MB_YESNO, true, "  Yes\n", IDYES},
        {MB_YESNO, true, "n\n", IDNO},
        {MB_YESNO, true, "", IDNO},  // end of input
        {MB_YESNOCANCEL, false, "y\n", IDNO},
        {MB_OKCANCEL, false, "o\n", IDCANCEL},
        {MB_OKCANCEL, true, "ok\n", IDOK},
        {MB_OK, false, "", IDOK},
        {MB_OK | MB_ICONWARNING, true, "", IDOK},
    };
    for (const Case& c : cases) {
        MemStreams s(c.typed);
        ASSERT_TRUE(s.out && s.in);
        EXPECT_EQ(MessageBoxOn(s.out, s.in, c.interactive, "Text", "Title", c.type), c.answer)
            << c.type << " " << c.typed;
        // Every box shows its title in brackets.
        EXPECT_NE(s.Shown().find("[Title]"), std::string::npos);
    }
    MemStreams s("");
    MessageBoxOn(s.out, s.in, false, "An error has occurred", "Quarrow", MB_YESNO | MB_ICONERROR);
    // An error icon adds "error:" between the bracketed title and the text.
    EXPECT_EQ(s.Shown(), "[Quarrow] error: An error has occurred\n");
    // Null streams and null texts still answer No for a Yes/No box.
    EXPECT_EQ(MessageBoxOn(nullptr, nullptr, true, nullptr, nullptr, MB_YESNO), IDNO);
}

TEST(ShellExecute, StartsNothingAndSaysSo) {
    const intptr_t r = ShellExecuteA(nullptr, "open", "notepad", "\"/x/game/game.log\"", nullptr,
                                     SW_SHOWMAXIMIZED);
    // Values of 32 or less are what callers treat as failure.
    EXPECT_LE(r, 32);  // the callers' failure range
    // The request is kept as verb, file and parameters joined by single spaces.
    EXPECT_EQ(LastShellExecuteRequest(), "open notepad \"/x/game/game.log\"");
    // An all-null request must simply return.
    ShellExecuteA(nullptr, nullptr, nullptr, nullptr, nullptr, SW_HIDE);
}

TEST(Com, StartAndStopSucceed) {
    EXPECT_EQ(CoInitializeEx(nullptr, 0), S_OK);
    CoUninitialize();
}

TEST(MachineProbe, GameFormulas) {
    // One cycle fewer drops a whole megahertz, so the result is not rounded up.
    EXPECT_EQ(MachineProbe::CpuMHzFromCycles(2000000000ull), 2050);
    EXPECT_EQ(MachineProbe::CpuMHzFromCycles(1999999999ull), 2049);
    EXPECT_EQ(MachineProbe::CpuMHzFromCycles(0), 0);
    // 256 MiB gives one more than the exact 256, zero stays zero, and the largest input is clamped
    // to the largest int.
    EXPECT_EQ(MachineProbe::MemoryMBFromBytes(256ull << 20), 257);
    EXPECT_EQ(MachineProbe::MemoryMBFromBytes(0), 0);
    EXPECT_EQ(MachineProbe::MemoryMBFromBytes(~0ull), 0x7FFFFFFF);
}

TEST(MachineProbe, ReadsCpuInfoText) {
    const std::string text =
        "processor\t: 0\nmodel name\t: Some CPU\ncpu MHz\t\t: 1800.250\n\n"
        "processor\t: 1\ncpu MHz\t\t: 2400.000\ncache size\t: 512 KB\n"
        "cpu MHz\t\t: garbage\n";
    // The 2400.000 line gives the answer rather than the earlier 1800.250 line, and the garbage
    // line is skipped.
    EXPECT_EQ(MachineProbe::CyclesFromCpuInfo(text), 2400000000ull);
    EXPECT_EQ(MachineProbe::CyclesFromCpuInfo(""), 0u);
    // A value too large for the result gives 0.
    EXPECT_EQ(MachineProbe::CyclesFromCpuInfo("cpu MHz : 1e300\n"), 0u);
}

TEST(MachineProbe, ProbesAnswerSensibleValues) {
    EXPECT_GT(MachineProbe::SystemMemoryMB(), 0);
    const int mhz = MachineProbe::CpuMHz();
    // 0 is allowed when the speed cannot be found.
    EXPECT_TRUE(mhz == 0 || mhz > 50);
    // Video memory and pixel-shader support are fixed constants, not measured.
    EXPECT_EQ(MachineProbe::VideoMemoryMB(), MachineProbe::kVideoMemoryMB);
    EXPECT_EQ(MachineProbe::PixelShaders(), MachineProbe::kPixelShaders);
}

TEST(DisplayModes, FixedListFrom640x480) {
    const auto& all = DisplayModes::All();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), (DisplayMode{640, 480, 60, 16}));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i].width, 640);
        EXPECT_TRUE(all[i].bits == 16 || all[i].bits == 32);
        if (i) {
            // The list is strictly ascending under DisplayMode's ordering, so it holds no
            // duplicates.
            EXPECT_LT(all[i - 1], all[i]);
        }
    }
    // every preset's resolution is offered at both depths
    for (auto wh : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 960}})
        for (int bits : {16, 32}) EXPECT_TRUE(DisplayModes::Has(wh.first, wh.second, bits));
    EXPECT_FALSE(DisplayModes::Has(320, 240, 16));
}

TEST(DisplayModes, FilterRules) {
    const std::vector<DisplayMode> modes = {
        {1024, 768, 85, 32}, {1024, 768, 60, 32},  {320, 240, 60, 16},  {640, 399, 60, 16},
        {800, 600, 60, 16},  {1920, 1080, 60, 32}, {800, 600, 120, 32},
    };
    // With refresh limit 100 and aspect 1.0 to 1.5: 1024x768 is kept once, at 85 Hz rather than
    // 60; 320x240 is dropped; 1920x1080 is too wide; and 800x600 at 120 Hz exceeds the limit. The
    // result comes out in ascending order.
    const auto kept = DisplayModes::Filter(modes, 100, 1.0f, 1.5f);
    EXPECT_EQ(kept, (std::vector<DisplayMode>{{800, 600, 60, 16}, {1024, 768, 85, 32}}));
    // Raising the aspect limit to 2.0 adds only 1920x1080.
    EXPECT_EQ(DisplayModes::Filter(modes, 100, 1.0f, 2.0f).size(), 3u);
    // The overload without a list filters the fixed list, and all of it passes at 60 Hz.
    EXPECT_EQ(DisplayModes::Filter(60, 1.0f, 2.0f).size(), DisplayModes::All().size());
    // A refresh limit of 0 keeps nothing.
    EXPECT_TRUE(DisplayModes::Filter(modes, 0, 1.0f, 2.0f).empty());
}

}  // namespace
