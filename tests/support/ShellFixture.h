#pragma once
// A running engine in a temporary base folder with the shell's globals pointing
// at it and a match controller with no match: what the game commands, the
// localized texts and the settings listeners need. Reads the log's text buffer
// back as tagged lines ("@N@>>> ...", "@E@>>> ...").
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "shell/ConsoleLine.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "support/LogLines.h"
#include "support/RecordSounds.h"
#include "support/TempBase.h"

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(m_engine, nullptr);
        RecordSounds(*m_engine);
        SetEngineHandle(m_engine);
        SetEngineServices(m_engine->GetServices());
        Log().SetOutputMode(31);  // with debug lines
        m_match = std::make_unique<CHunterEngine>();
        m_match->SetItemFactory(&m_items);
        SetHunterEngine(m_match.get());
        ResetShellState();
        m_mark = Log().GetTextBuffer().LastSerial();
    }

    void TearDown() override {
        SetHunterEngine(nullptr);
        m_match.reset();
        ReleaseLanguage();
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(m_engine);
        m_engine = nullptr;
        ResetShellState();
    }

    static void ResetShellState() {
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
        SetQuitFlag(0);
        SetLanguageName("English");
    }

    CLog& Log() { return *m_engine->GetServices()->log; }

    // The tagged lines logged since the last call (or since set-up).
    std::vector<std::string> NewLines() { return log_lines::Tagged(Log(), m_mark, &m_mark); }

    // Types one console line and answers the tagged lines it logged.
    std::vector<std::string> Type(const std::string& line) {
        NewLines();
        std::string buffer = line;
        ExecuteConsoleLine(buffer.data());
        return NewLines();
    }

    TempBase m_base;  // first: the engine's files live in it
    CZelvo* m_engine = nullptr;
    CItemMaker m_items;
    std::unique_ptr<CHunterEngine> m_match;
    uint64_t m_mark = 0;
};

using Lines = std::vector<std::string>;
