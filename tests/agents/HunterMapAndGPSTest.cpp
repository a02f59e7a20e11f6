// The map and the GPS in the hands of the player's hunter in the real match
// controller on the sample level: the level's pictures on their models, the
// hunter's map point agreeing with the start point's conversion of map points,
// the GPS's markers on its screen, and the "Super GPS" cheat showing the level's
// animals there (and no more once the cheats are cleared), as the globals'
// "ShowSuperGPS" tweak does; using the map, the GPS or the binoculars only brings
// them up or down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agents/AgentKind.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "items/GPSItem.h"
#include "items/ItemOwner.h"
#include "items/MapItem.h"
#include "shell/HunterStart.h"
#include "support/MatchFixture.h"
#include "tests/agents/HunterFixture.h"
#include "world/LevelAgent.h"
#include "world/PlayableLevel.h"

namespace {

class MapAndGPSInMatch : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        ASSERT_EQ(StartSingle(), 1);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        log_lines::Clear(Log());  // the level's first start builds its tree density cache
        CHunterInitData data;
        data.Player = Peer().GetLocalPlayer()->GetRef();
        data.Model = "Jim";
        data.X = -300.0f;
        data.Z = 450.0f;
        data.Items = {{"GPS", 0}, {"Map", 0}};
        data.Skills.Init();
        ASSERT_EQ(m_match->CreateHunterAgent(nullptr, data), 1) << testing::PrintToString(Errors());
        hunter = dynamic_cast<CHunterAgent*>(Peer().GetLocalHunter());
        ASSERT_NE(hunter, nullptr);
        gps = dynamic_cast<CGPSItem*>(hunter->Inventory().GetItem(0));
        map = dynamic_cast<CMapItem*>(hunter->Inventory().GetItem(1));
        ASSERT_TRUE(gps && map);
        level = m_match->GetLevelAgent()->GetPlayableLevel();
        ASSERT_NE(level, nullptr);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_match->Update(0.05f);
    }
    int AnimalCount() {
        int n = 0;
        for (const auto& [ref, agent] : Peer().GetAgents())
            n += agent->GetType(2) == kAgentAnimal ? 1 : 0;
        return n;
    }
    // The markers of animals on a screen.
    static int AnimalMarkers(const CGPSBehavior& screen) {
        int n = 0;
        for (const CGPSBehavior::Marker& m : screen.GetMarkers()) n += m.blinking ? 0 : 1;
        return n;
    }

    CHunterAgent* hunter = nullptr;
    CGPSItem* gps = nullptr;
    CMapItem* map = nullptr;
    CPlayableLevel* level = nullptr;
};

}  // namespace

TEST_F(MapAndGPSInMatch, TheMapShowsTheLevelAndTheHuntersPlaceOnIt) {
    ASSERT_GE(map->GetMapTexture(), 0) << "GameMap.tex of Kansas";
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson}) {
        C3DObject* model = map->GetLink(view);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetMaterialTextureHandle(0, 0), map->GetMapTexture()) << view;
    }
    CMapPoint point;
    ASSERT_TRUE(map->GetOwnerMapPoint(&point));
    const vec3 at = hunter->GetBody()->GetPosition();
    EXPECT_NEAR(MapPointToWorldX(*level, point.u), at.x, 0.01f);
    EXPECT_NEAR(MapPointToWorldZ(*level, point.v), at.z, 0.01f);
    EXPECT_NEAR(point.u, (at.x + 1280.0f) / 2560.0f, 1e-5f);
    EXPECT_NEAR(point.v, 1.0f - (at.z + 1280.0f) / 2560.0f, 1e-5f) << "north is up";
}

TEST_F(MapAndGPSInMatch, TheGPSShowsItsHunterWhereHeIsAndTheAnimalsOnlyWithSuperGPS) {
    ASSERT_GE(gps->GetMinimapTexture(), 0) << "GameMinimap.tex of Kansas";
    const vec3 at = hunter->GetBody()->GetPosition();
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson}) {
        SCOPED_TRACE(view);
        C3DObject* model = gps->GetLink(view);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetMaterialTextureHandle(0, 0), gps->GetMinimapTexture());
        const CGPSBehavior* screen = gps->GetScreen(view);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->GetMarkers().size(), 1u) << "the hunter alone";
        const CGPSBehavior::Marker& own = screen->GetMarkers()[0];
        EXPECT_EQ(own.agent, hunter->GetRef());
        EXPECT_EQ(own.blinking, 1);
        EXPECT_NEAR(MapPointToWorldX(*level, own.u), at.x, 0.01f);
        EXPECT_NEAR(MapPointToWorldZ(*level, own.v), at.z, 0.01f);
        EXPECT_EQ(own.position, screen->ScreenPoint(own.u, own.v));
        // The screen's corners are the map's: north-west and south-east.
        C3DHelper corner;
        ASSERT_TRUE(model->GetHelper("horizontal", &corner));
        EXPECT_EQ(screen->ScreenPoint(0.0f, 0.0f), corner.position);
    }
    const int animals = AnimalCount();
    ASSERT_GT(animals, 0);
    ASSERT_EQ(m_match->EnableCheat(0), 1) << "Super GPS";
    Frames(1);
    EXPECT_EQ(AnimalMarkers(*gps->GetScreen(CItemOwner::kFirstPerson)), animals);
    EXPECT_EQ(AnimalMarkers(*gps->GetScreen(CItemOwner::kThirdPerson)), animals);
    m_match->ClearCheats();
    Frames(1);
    EXPECT_EQ(AnimalMarkers(*gps->GetScreen(CItemOwner::kFirstPerson)), 0);
    // The globals' "ShowSuperGPS" tweak shows them too, without the cheat.
    auto* globals =
        static_cast<CGlobalsResource*>(m_match->GetDatabase()->GetFirstOfKind(kProfileGlobals));
    ASSERT_NE(globals, nullptr);
    globals->SetTweak(CGlobalsResource::kShowSuperGPS, 1);
    Frames(1);
    EXPECT_EQ(AnimalMarkers(*gps->GetScreen(CItemOwner::kThirdPerson)), animals);
    EXPECT_EQ(m_match->IsCheatEnabled(0), 0);
    globals->SetTweak(CGlobalsResource::kShowSuperGPS, 0);
    Frames(1);
    EXPECT_EQ(AnimalMarkers(*gps->GetScreen(CItemOwner::kThirdPerson)), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The GPS of a hunter in a match of each run mode: its screens show the markers
// wherever somebody may look at them, and a dedicated server, which draws
// nothing, keeps none (no marker models in its world either).
namespace {

class GPSScreensByRunMode : public HunterFixture, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(GPSScreensByRunMode, OnlyADedicatedServerShowsNoMarkers) {
    match->runMode = GetParam();
    match->realItems = true;
    const bool dedicated = GetParam() == RunModeDedicated;
    // A copy of another peer's hunter, as every hunter on a server is.
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"GPS"});
    ASSERT_NE(hunter, nullptr) << testing::PrintToString(Errors());
    auto* gps = dynamic_cast<CGPSItem*>(hunter->Inventory().GetItem(0));
    ASSERT_NE(gps, nullptr);
    const int objects = services->engine->GetObjectCount();
    Step(3);
    for (int view : {CItemOwner::kFirstPerson, CItemOwner::kThirdPerson}) {
        const CGPSBehavior* screen = gps->GetScreen(view);
        ASSERT_NE(screen, nullptr) << view;
        EXPECT_EQ(screen->GetMarkers().size(), dedicated ? 0u : 1u) << view;
    }
    EXPECT_EQ(services->engine->GetObjectCount(), dedicated ? objects : objects + 2)
        << "a marker model on each screen";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RunModes, GPSScreensByRunMode,
                         testing::Values(RunModeHost, RunModeClient, RunModeDedicated));

// Using the map, the GPS or the binoculars brings it up to the eye, and using it
// again takes it down: that is all. None runs its use program (the paper's
// rustle, the GPS's beep, the binoculars' lift and their use animation) nor is
// it busy in use, so each press answers at once.
namespace {

class HeldUpItems : public HunterFixture {};

}  // namespace

TEST_F(HeldUpItems, UsingTheMapTheGPSOrTheBinocularsOnlyBringsThemUpOrDown) {
    match->realItems = true;
    float x = kFlatX;
    for (const char* name : {"Map", "GPS", "Binoculars_10_25"}) {
        SCOPED_TRACE(name);
        CHunterAgent* hunter = AddHunter(x, kFlatZ, 0.0f, 1, {name});
        x += 50.0f;
        ASSERT_NE(hunter, nullptr) << testing::PrintToString(Errors());
        hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
        CHunterItem* item = hunter->Inventory().GetItem(0);
        ASSERT_NE(item, nullptr);
        Step(2 * kFps);
        ASSERT_TRUE(item->IsUseRampFull()) << "raised into the hands";
        const float aims[] = {1.0f, 0.0f, 1.0f};
        for (float aim : aims) {
            services->sndfx->ClearEvents();
            hunter->Messages().PostItemRecord(EventStatusRecord::kUseItem, 0, 0);
            Step();
            EXPECT_EQ(item->IsInUse(), 0) << "never busy in use";
            Step(kFps / 2);
            EXPECT_EQ(item->GetAimAmount(), aim);
            EXPECT_EQ(item->IsInUse(), 0);
            EXPECT_EQ(PlayedSounds(), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}
