#pragma once
// An engine with a real window on SDL's dummy video driver and software
// renderer (no display, and no GL library loaded) for the window tests: the presentation fixture's engine, started
// with the window asked for, and SDL's drivers named in the environment for as
// long as the test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/WindowFrontEnd.h"
#include "tests/engine/PresentFixture.h"

namespace window_test {

// Environment variables set while the object lives, the old values given back.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::make_pair(true, std::string(old))
                                       : std::make_pair(false, std::string()));
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.first)
                setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

class WindowEngine : public present_test::Engine {
protected:
    // A window of width x height on the dummy driver, the sound device on
    // the audio driver named (SDL's silent "dummy" unless the test says).
    void StartWindow(int width, int height, int fullScreen = 0) {
        env.Set("SDL_VIDEODRIVER", "dummy");
        env.Set("SDL_AUDIODRIVER", audioDriver);
        // SDL's software renderer draws into the window's own pixels.
        env.Set("SDL_RENDER_DRIVER", "software");
        tagFrontEndOptions options;
        options.terminal = 0;
        options.window = 1;
        SetFrontEndOptions(options);
        tagSetupData setup;
        present_test::PutU32(setup, 0, static_cast<uint32_t>(width));
        present_test::PutU32(setup, 4, static_cast<uint32_t>(height));
        present_test::PutU32(setup, 8, 32);
        present_test::PutU32(setup, 20, static_cast<uint32_t>(fullScreen));
        const float gamma = 0.5f;
        uint32_t bits;
        std::memcpy(&bits, &gamma, 4);
        present_test::PutU32(setup, 24, bits);
        present_test::g_pumped.clear();
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, &present_test::Pump, 0, &setup);
        ASSERT_NE(m_engine, nullptr);
        present_test::g_engine = m_engine;
        CServices* s = m_engine->GetServices();
        grfx = s->grfx;
        sndfx = s->sndfx;
        input = s->input;
        engine = s->engine;
        window = m_engine->GetWindowFrontEnd();
        ASSERT_NE(window, nullptr) << base.ReadFile("Game/game.log");
    }
    void TearDown() override {
        window = nullptr;
        Engine::TearDown();
    }

    ScopedEnvironment env;
    std::string audioDriver = "dummy";
    CWindowFrontEnd* window = nullptr;
};

}  // namespace window_test
