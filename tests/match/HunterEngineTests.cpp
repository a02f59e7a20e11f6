// The match controller outside a match: set-up and release, the profile database
// with its progress, the per-frame calls with no match and the control readers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/Profile.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "items/ItemFactory.h"
#include "match/AppliedSettings.h"
#include "match/HunterEngine.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "shell/GameCommands.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "support/TempBase.h"

namespace {

// Records the load sequence as text: "begin" at the start, "done <kind>" only once a kind's
// progress reaches 1.0 (partial fractions are dropped), and "end <ok>" at the end. The tests check
// only the first and last entries.
class RecordingListener : public CLoadingListener {
public:
    void OnLoadBegin() override { events.push_back("begin"); }
    void OnLoadProgress(int kind, float fraction) override {
        if (fraction >= 1.0f)
            events.push_back("done " + std::to_string(kind));
    }
    void OnLoadEnd(int ok) override { events.push_back("end " + std::to_string(ok)); }
    std::vector<std::string> events;
};

// Fake key reader. Input 0x11 reads 1, 0xF4 reads 30000, 0xF5 reads -7, and every other input
// reads 0. Each call is counted in `reads`, so a test can prove that an input was never queried.
class Keys : public CMatchEventListener {
public:
    int16_t IsKeyDown(int input) override {
        ++reads;
        return input == 0x11 ? 1 : input == 0xF4 ? 30000 : input == 0xF5 ? -7 : 0;
    }
    int reads = 0;
};

// Applied settings as the shell hands them in.
class StandInAppliedSettings : public CAppliedSettings {
public:
    int IsApplied() const override { return applied; }
    const int32_t* GetApplied() const override { return values; }
    // The test sets the `applied` flag by hand after handing the object in. The values start
    // zeroed, so any word not set reads 0.
    int applied = 0;
    int32_t values[SettingsCount] = {};
};

// SetUp copies the sample tree before the engine is created, so the engine finds that data.
// TearDown destroys the match first, then clears the global services and handle, then destroys the
// engine and resets the time source, so no later test sees this engine.
class HunterEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base.CopySampleTree();
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(m_engine, nullptr);
        m_match = std::make_unique<CHunterEngine>();
        m_match->SetItemFactory(&m_items);
    }
    void TearDown() override {
        m_match.reset();
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(m_engine);
        SetTimeSource(nullptr);
    }
    void SetUpMatch() {
        NetworkSettings network;
        InitNetworkSettings(&network);
        // The port is one above the default of 23456, so the getter can show that the value given
        // to Setup is used rather than the default.
        network.port = 23457;
        ASSERT_EQ(m_match->Setup(m_engine, "Quarrow", "1.0", network), 1);
    }

    TempBase m_base;
    CZelvo* m_engine = nullptr;
    CItemMaker m_items;
    std::unique_ptr<CHunterEngine> m_match;
};

// Covers the state before Setup, the globals that Setup publishes, and Release, which clears only
// the match global while the stored settings remain.
TEST_F(HunterEngineTest, SetupPublishesAndReleaseForgets) {
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    EXPECT_EQ(m_match->GetExitReason(), ExitReason::kNone);
    EXPECT_EQ(m_match->GetDatabase(), nullptr);
    NetworkSettings defaults;
    InitNetworkSettings(&defaults);
    EXPECT_EQ(defaults.port, 23456);
    EXPECT_EQ(defaults.gravity, 10.0f);

    SetUpMatch();
    EXPECT_EQ(GetHunterEngine(), m_match.get());
    EXPECT_EQ(GetEngineHandle(), m_engine);
    EXPECT_EQ(GetEngineServices(), m_engine->GetServices());
    EXPECT_EQ(GetEngineInterface(), m_engine->GetServices()->engine);
    EXPECT_EQ(m_match->GetNetworkPort(), 23457);
    EXPECT_EQ(m_match->GetGravitySetting(), 10.0f);
    EXPECT_EQ(m_match->GetGameTitle(), "Quarrow");
    EXPECT_EQ(m_match->GetVersion(), "1.0");
    m_match->Release();
    EXPECT_EQ(GetHunterEngine(), nullptr);
    EXPECT_EQ(m_match->GetNetworkPort(), 23457);  // kept for the next set-up
    // With a null engine, Setup refuses and returns 0.
    EXPECT_EQ(m_match->Setup(nullptr, "Quarrow", "1.0", defaults), 0);
}

// Init with a product tag loads the copied sample data. The listener must see "begin" first and
// "end 1" last, with any "done" entries in between.
TEST_F(HunterEngineTest, InitLoadsTheSampleDataWithProgress) {
    SetUpMatch();
    RecordingListener progress;
    ASSERT_EQ(m_match->Init("QRWONE", &progress), 1);
    EXPECT_EQ(m_match->GetProductTag(), "QRWONE");
    CDatabase* database = m_match->GetDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_GE(database->Count(kProfileLevels), 1);
    EXPECT_EQ(database->Count(kProfileGlobals), 1);
    ASSERT_GE(progress.events.size(), 2u);
    EXPECT_EQ(progress.events.front(), "begin");
    EXPECT_EQ(progress.events.back(), "end 1");
    // Init again starts a fresh database; Release deletes it.
    ASSERT_EQ(m_match->Init("QRWONE", nullptr), 1);
    // Globals still counts exactly one after the second Init, so the earlier profiles were not
    // added to the new database.
    EXPECT_EQ(m_match->GetDatabase()->Count(kProfileGlobals), 1);
    m_match->Release();
    EXPECT_EQ(m_match->GetDatabase(), nullptr);
}

TEST_F(HunterEngineTest, InitFailsOnABadProfile) {
    SetUpMatch();
    // A Globals profile naming a key that does not exist makes loading fail.
    m_base.WriteFile("Game/Data/Globals/Profile.txt", "[Weather]\n{\n  NoSuchThing = 1;\n}\n");
    RecordingListener progress;
    // A failed load returns 0 and still reports its end to the listener, as "end 0".
    EXPECT_EQ(m_match->Init("QRWONE", &progress), 0);
    EXPECT_EQ(progress.events.back(), "end 0");
}

TEST_F(HunterEngineTest, NoMatchNoFrameWork) {
    SetUpMatch();
    CEngineInterface& engine = *m_engine->GetServices()->engine;
    // The draw book is cleared first, so any entry found afterwards could only come from the Draw
    // calls below.
    engine.ClearDrawBook();
    // The steps include a large one and a negative one. With no match running, none of them may
    // advance a clock.
    for (float dt : {0.016f, 0.1f, -0.5f}) {
        m_match->Update(dt);
        m_match->Draw();
    }
    EXPECT_EQ(m_match->GetFrameTime(), 0.0f);
    EXPECT_EQ(m_match->GetMatchClock(), 0.0f);
    EXPECT_EQ(m_match->GetGameTime(), 0.0f);
    EXPECT_TRUE(engine.GetDrawBook().empty());
    // No match, no listener, no bindings: every control reads 0.
    for (int control = 0; control < kGameControlCount; ++control)
        EXPECT_EQ(m_match->GetControlValue(control), 0);
    // Input 0x11 reads 0 here, because no key listener has been given to the match.
    EXPECT_EQ(m_match->GetInputValue(0x11), 0);
}

// Each binding holds two inputs, with -1 meaning none, and their readings are summed within 16
// bits. Control 1 is 1+1=2. Control 2 is 30000+30000=60000, held at 32767. Control 3 is -7+0=-7.
// Controls 24 and 28 return the low 16 bits of their stored first value: 0x12345 gives 0x2345, and
// -2 stays -2. Indices -1 and 29 read 0.
TEST(ControlValue, Table) {
    std::vector<ControlBinding> bindings(kGameControlCount);
    bindings[0] = {0x11, -1};    // W
    bindings[1] = {0x11, 0x11};  // W twice
    bindings[2] = {0xF4, 0xF4};  // a big motion twice: kept within 16 bits
    bindings[3] = {0xF5, 0x1F};  // negative motion and an up key
    bindings[4] = {-1, -1};
    bindings[24] = {0x12345, 0};  // fixed controls keep their stored low 16 bits
    bindings[28] = {-2, 0};
    Keys keys;
    struct Case {
        int control;
        int16_t value;
    };
    const Case cases[] = {{0, 1},       {1, 2},   {2, 32767}, {3, -7}, {4, 0},
                          {24, 0x2345}, {28, -2}, {-1, 0},    {29, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadControlValue(bindings.data(), &keys, c.control), c.value) << c.control;
    // The read count is taken after the table runs, so the next check sees only the reads made for
    // control 4.
    const int before = keys.reads;
    EXPECT_EQ(ReadControlValue(bindings.data(), &keys, 4), 0);
    EXPECT_EQ(keys.reads, before);  // unbound inputs are not read
    // A null binding table or a null listener reads 0 instead of being dereferenced.
    EXPECT_EQ(ReadControlValue(nullptr, &keys, 0), 0);
    EXPECT_EQ(ReadControlValue(bindings.data(), nullptr, 0), 0);
}

// The level reads the settings the shell handed in: none before it did, none in
// its context until they were applied in full, any word by index (0 outside).
TEST_F(HunterEngineTest, TheLevelReadsTheAppliedSettingsHandedIn) {
    SetUpMatch();
    auto* context = dynamic_cast<CMatchContext*>(GetAgentContext());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetLevelContext().settings, nullptr);
    EXPECT_EQ(context->GetSetting(SettingMusicVol), 0);

    StandInAppliedSettings applied;
    applied.values[SettingMusicVol] = 65;
    // Handing in settings that are not yet flagged as applied leaves the level context without
    // them, while GetSetting already returns their words, here 65.
    m_match->SetAppliedSettings(&applied);
    EXPECT_EQ(context->GetLevelContext().settings, nullptr);
    EXPECT_EQ(context->GetSetting(SettingMusicVol), 65);
    // Flipping the flag after the hand-in takes effect on the next read, with no second
    // SetAppliedSettings call.
    applied.applied = 1;
    EXPECT_EQ(context->GetLevelContext().settings, applied.values);
    for (int index : {-1, static_cast<int>(SettingsCount)})
        EXPECT_EQ(context->GetSetting(index), 0) << index;

    // Handing in null withdraws the settings from both readers.
    m_match->SetAppliedSettings(nullptr);
    EXPECT_EQ(context->GetLevelContext().settings, nullptr);
    EXPECT_EQ(context->GetSetting(SettingMusicVol), 0);
}

}  // namespace

// The log serial is marked before the command, so only the lines it writes are compared. There
// must be exactly one line per profile in the database. The Globals line must read "@N@   <name>
// (Globals, id<id>) ", including the trailing space.
TEST_F(HunterEngineTest, ListResourcesLogsEveryLoadedProfile) {
    SetUpMatch();
    ASSERT_EQ(m_match->Init("QRWONE", nullptr), 1);
    CLog* log = m_engine->GetServices()->log;
    const uint64_t mark = log->GetTextBuffer().LastSerial();
    EXPECT_EQ(ExecuteCommand(CmdListResources, nullptr), 1);

    std::vector<CTextBuffer::Line> lines;
    log->GetTextBuffer().CopyLinesAfter(mark, lines);
    CDatabase* database = m_match->GetDatabase();
    ASSERT_EQ(lines.size(), database->Size());
    const CProfile* globals = database->GetFirstOfKind(kProfileGlobals);
    ASSERT_NE(globals, nullptr);
    const std::string expected = std::string("@N@   ") + globals->GetName() + " (Globals, id" +
                                 std::to_string(globals->GetId()) + ") ";
    bool found = false;
    for (const auto& line : lines) found = found || line.text == expected;
    EXPECT_TRUE(found) << expected;
    EXPECT_EQ(lines.front().text.find("@N@   "), 0u);
}
