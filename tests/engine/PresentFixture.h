#pragma once
// A headless engine in a temporary base folder for the presentation tests: a
// small framebuffer, terminal input off, and a message pump that hands every
// message to CInput and keeps a copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/Sndfx.h"
#include "support/TempBase.h"

namespace present_test {

inline void PutU32(tagSetupData& s, int offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The fake clock the sound and script tests move by hand.
inline double g_now = 100.0;
inline double FakeNow() {
    return g_now;
}

inline CZelvo* g_engine = nullptr;
inline std::vector<tagWindowMessage> g_pumped;

// The program's pump as the shell writes it: quit ends it, every other message
// goes to CInput (and here into the list).
inline void Pump() {
    if (!g_engine)
        return;
    CInput* input = g_engine->GetServices()->input;
    tagWindowMessage msg;
    while (input->PeekWindowMessage(&msg, 1)) {
        g_pumped.push_back(msg);
        if (msg.message == kWmQuit) {
            g_engine->OnQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        input->DispatchWindowMessage(msg);
    }
}

class Engine : public ::testing::Test {
protected:
    // terminal 1 reads standard input (a test that does puts a pipe there first).
    void Start(int width = 64, int height = 48, bool dedicated = false,
               const std::string& script = "", int terminal = 0) {
        tagFrontEndOptions options;
        options.terminal = terminal;
        options.inputScript = script;
        SetFrontEndOptions(options);
        tagSetupData setup;
        PutU32(setup, 0, static_cast<uint32_t>(width));
        PutU32(setup, 4, static_cast<uint32_t>(height));
        PutU32(setup, 8, 32);
        const float gamma = 0.5f;
        uint32_t bits;
        std::memcpy(&bits, &gamma, 4);
        PutU32(setup, 24, bits);
        g_pumped.clear();
        m_engine =
            CreateZelvo("Quarrow", "Game", nullptr, nullptr, &Pump, dedicated ? 1 : 0, &setup);
        ASSERT_NE(m_engine, nullptr);
        g_engine = m_engine;
        CServices* s = m_engine->GetServices();
        grfx = s->grfx;
        sndfx = s->sndfx;
        if (sndfx)
            sndfx->SetRecording(true);  // the tests read what was played
        input = s->input;
        engine = s->engine;
    }
    void UseFakeClock(double now = 100.0) {
        g_now = now;
        SetTimeSource(&FakeNow);
        m_fakeClock = true;
    }
    void TearDown() override {
        g_engine = nullptr;
        DestroyZelvo(m_engine);
        m_engine = nullptr;
        if (m_fakeClock)
            SetTimeSource(nullptr);
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
    }
    // The colour of a pixel as four ints.
    std::vector<int> Pixel(int x, int y) const {
        uint8_t p[4] = {};
        EXPECT_TRUE(grfx->ReadPixel(x, y, p)) << x << "," << y;
        return {p[0], p[1], p[2], p[3]};
    }

    TempBase base;
    CZelvo* m_engine = nullptr;
    bool m_fakeClock = false;
    CGrfx* grfx = nullptr;
    CSndfx* sndfx = nullptr;
    CInput* input = nullptr;
    CEngineInterface* engine = nullptr;
};

}  // namespace present_test
