// The in-game screen over a hunt in one program: the real UI manager and the
// real match controller over the sample level, hosted by Ann (her hunter in the
// game) with Bob, a player of another program, and his hunter copied into her
// match.
//   - Name tags and what stands between (a crafted scene): the engine's camera
//     looks at Bob from 60 units away; the screen draws his green tag while
//     nothing stands between, none while a buck (the sample's model, with its
//     collision boxes) stands in front of him on the camera's line, and the tag
//     again once the buck has stepped aside. The rule itself (NameTagInSight):
//     the tagged hunter's own objects never hide his tag.
//   - The hunter's status lines (following or steering an animal), the taunt
//     menu that waits for the hunter to be ready, the numbered icon of the chosen
//     variant of a vehicle, and the frame-rate text of the engine's frame count.
//   - The level's weather heard in the game and not under the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterInitData.h"
#include "agents/HunterInventory.h"
#include "engine/EngineInterface.h"
#include "engine/world/SceneObject.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "match/AgentFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/PlayerAgent.h"
#include "screens/hud/HudDrawing.h"
#include "screens/ingame/InGameMessageRules.h"
#include "screens/ingame/InGameScreen.h"
#include "support/MatchFixture.h"
#include "tests/agents/HunterFixture.h"
#include "tests/screens/ScreensFixture.h"
#include "world/PlayableLevel.h"
#include "world/WeatherEffects.h"

namespace {

using screens_test::ScreensTest;

constexpr const char* kTagBuck = "Data\\Animals\\Whitetail\\Male\\Buck.j3d";

class InGameWorldTest : public ScreensTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        StartUi(640, 480);
        StartMatch();
        HostAsAnn(&listener);
        ASSERT_EQ(match->CreateLevelAgent(), 1);
        CLocalPeer& peer = *match->GetLocalPeer();
        CHunterInitData ann;
        ann.Player = peer.GetLocalPlayer()->GetRef();
        ann.Model = "Sarah";
        ann.Skills.Init();
        // Mildred, in her second coat.
        ann.Items.push_back({"Mildred", 1});
        const std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
        ASSERT_EQ(match->CreateHunterAgent(bindings.data(), ann), 1);
        // Bob and his hunter, copies of another program's agents, 20 m north of
        // the level's middle.
        auto player = std::make_unique<CPlayerAgent>(&peer);
        CPlayerInitData bob;
        bob.Name = "Bob";
        ASSERT_EQ(player->Init(&bob, 0), 1);
        player->SetRef(CObjectRef(7, 0));
        ASSERT_EQ(peer.AddAgent(std::move(player)), 1);
        std::unique_ptr<CAgent> hunter = CreateAgent(kAgentHunter);
        ASSERT_NE(hunter, nullptr);
        CHunterInitData data;
        data.Player = CObjectRef(7, 0);
        data.Model = "Sarah";
        data.Skills.Init();
        data.Z = 200.0f;
        hunter->SetRef(CObjectRef(7, 1));
        ASSERT_EQ(hunter->Init(&data, 0), 1);
        ASSERT_EQ(peer.AddAgent(std::move(hunter)), 1);
        match->Update(0.05f);
        tagged = dynamic_cast<CHunterAgent*>(peer.FindAgent(CObjectRef(7, 1)));
        ASSERT_NE(tagged, nullptr);
        ASSERT_NE(tagged->GetBody(), nullptr);
        ui->RequestScreen(kScreenInGame);
        ASSERT_EQ(ui->Update(0), 1);
        ASSERT_NE(ui->GetInGameScreen(), nullptr);
        // The camera 60 units south of the tag's point (5 above Bob's body),
        // level with it, looking north at it.
        tagPoint = tagged->GetBody()->GetPosition() + vec3(0.0f, 5.0f, 0.0f);
        camera = tagPoint - vec3(0.0f, 0.0f, 60.0f);
        engine->SetCameraPosition(camera);
        mat3 north;
        CreateUVNFromVector(&north, vec3(0.0f, 0.0f, 1.0f));
        engine->SetCameraOrientation(north);
    }
    void TearDown() override {
        if (buck >= 0)
            engine->ReleaseObject(buck);
        ScreensTest::TearDown();
    }
    // The buck standing on the camera's line at `along` units from the camera,
    // `aside` units east of it, its back level with the line.
    void PlaceBuck(float along, float aside) {
        const vec3 at = camera + vec3(aside, -10.0f, along);
        if (buck < 0)
            buck = engine->CreateObject(kTagBuck, at, Mat3Identity());
        ASSERT_GE(buck, 0);
        engine->GetObject(buck)->SetPosition(at);
    }
    // The green pixels of the tag in a frame of the interface over black.
    int TagPixels() {
        grfx->FillScreen(1, 1, 0, 0, 0);
        ui->Render(0);
        int green = 0;
        const std::vector<uint8_t>& pixels = grfx->GetFramebuffer();
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            green += pixels[i + 1] > 150 && pixels[i] < 90 && pixels[i + 2] < 90 ? 1 : 0;
        return green;
    }

    CHunterAgent& Ann() {
        return *dynamic_cast<CHunterAgent*>(match->GetLocalPeer()->GetLocalHunter());
    }
    std::string TextOf(int id) {
        auto* text = dynamic_cast<TextControl*>(ui->GetInGameScreen()->FindControl(id, 1));
        return text ? text->GetText() : "(none)";
    }
    // A press of the gesture key (Ann's binding, G) seen by her hunter's frame,
    // then one frame of the interface.
    void PressGesture() {
        listener.keys[0x22] = 1;
        match->Update(0.05f);
        listener.keys[0x22] = 0;
        match->Update(0.05f);
        Frame();
    }

    CRecordingMatchListener listener;
    CHunterAgent* tagged = nullptr;
    vec3 tagPoint, camera;
    int buck = -1;
};

TEST_F(InGameWorldTest, ABuckBetweenTheCameraAndThePlayerHidesHisTag) {
    const int open = TagPixels();
    EXPECT_GT(open, 20) << "Bob's tag, nothing in the way";
    PlaceBuck(30.0f, 0.0f);
    EXPECT_FALSE(NameTagInSight(*engine, camera, tagPoint, nullptr, *tagged));
    EXPECT_EQ(TagPixels(), 0) << "the buck stands between";
    PlaceBuck(30.0f, 40.0f);
    EXPECT_TRUE(NameTagInSight(*engine, camera, tagPoint, nullptr, *tagged));
    EXPECT_EQ(TagPixels(), open) << "the buck stepped aside";
}

TEST_F(InGameWorldTest, TheTaggedHuntersOwnObjectsNeverHideHisTag) {
    // From behind Bob's body, through it, to a point just past it: his own body
    // and hands are passed over, the ground below the line is not in the way.
    const vec3 body = tagged->GetBody()->GetPosition();
    const vec3 from = body - vec3(0.0f, 0.0f, 40.0f);
    const vec3 past = body + vec3(0.0f, 0.0f, 2.0f);
    EXPECT_TRUE(NameTagInSight(*engine, from, past, nullptr, *tagged));
    // A buck in the way hides the point; beyond the point it does not.
    PlaceBuck(30.0f, 0.0f);
    EXPECT_FALSE(NameTagInSight(*engine, camera, tagPoint, nullptr, *tagged));
    PlaceBuck(75.0f, 0.0f);
    EXPECT_TRUE(NameTagInSight(*engine, camera, tagPoint, nullptr, *tagged));
}

TEST_F(InGameWorldTest, TheStatusLinesFollowTheHunterAndTheTauntMenuWaitsForHimToBeReady) {
    Frame();
    CHunterAgent& ann = Ann();
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_FOLLOW_ANIMAL), "");
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_CONTROL_ANIMAL), "");
    ann.SetFollowedAnimal(CObjectRef(1, 1));
    ann.SetControllingAnimal(1);
    Frame();
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_FOLLOW_ANIMAL), "Following animal");
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_CONTROL_ANIMAL), "Controlling animal with gamepad");
    ann.SetFollowedAnimal(CObjectRef());
    ann.SetControllingAnimal(0);
    Frame();
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_FOLLOW_ANIMAL), "");
    EXPECT_EQ(TextOf(IDC_TEXT_QR_INGAME_CONTROL_ANIMAL), "");

    // The taunt key pressed as the ride-in starts: while he rides in he is not
    // ready and the request waits; at the ride-in's end the menu opens.
    ASSERT_EQ(ann.Camera().GetMode(), CHunterCamera::kFirstPerson);
    listener.keys[0x22] = 1;
    match->Update(0.05f);
    listener.keys[0x22] = 0;
    ASSERT_EQ(ann.Inventory().IsGestureRequested(), 1);
    std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
    bindings[kControlHuntIntro].primary = 1;  // the player's ride-in setting
    match->UpdateControlBindings(bindings.data());
    ann.Camera().StartHuntIntro();
    ASSERT_GT(ann.Camera().GetIntroTimer(), 0.0f);
    int ridingFrames = 0;
    for (int i = 0; i < 400 && !ann.IsReady(); ++i, ++ridingFrames) {
        Frame();
        ASSERT_EQ(ui->GetInGameScreen()->GetTauntDialog(), nullptr) << "riding in, frame " << i;
        ASSERT_EQ(ann.Inventory().IsGestureRequested(), 1) << "riding in, frame " << i;
        match->Update(0.05f);
    }
    ASSERT_TRUE(ann.IsReady());
    EXPECT_GT(ridingFrames, 50) << "the ride-in's frames";
    Frame();
    EXPECT_NE(ui->GetInGameScreen()->GetTauntDialog(), nullptr);
    EXPECT_EQ(ann.Inventory().IsGestureRequested(), 0);
}

// Beside her horse the action is to get on, and its icon is the one of the coat
// Ann chose for Mildred: "icon2" of the horse's folder (two coats, the second
// chosen), the glow the folder's one "icon_glow".
TEST_F(InGameWorldTest, TheActionIconOfAVehicleIsTheChosenVariantsNumberedIcon) {
    CHunterAgent& ann = Ann();
    for (int i = 0;
         i < 20 && ann.Inventory().GetAvailableAction() != CHunterInventory::kEnterVehicle; ++i)
        match->Update(0.05f);
    ASSERT_EQ(ann.Inventory().GetAvailableAction(), CHunterInventory::kEnterVehicle);
    CHudDrawing hud(*ui->GetInGameScreen());
    hud.DrawHud(&ann, 1.0f, 0);
    EXPECT_EQ(hud.GetActionIconName(), "Data\\Vehicles\\Mildred\\icon2");
    EXPECT_EQ(LogCount("Missing icon file"), 0);
}

TEST_F(InGameWorldTest, TheFrameRateIsTheEnginesCount) {
    Key(0x77);  // F8
    Frame();
    engine->BeginFrame(0.025f);
    engine->UpdateFrameStats();
    engine->EndFrame();
    Frame();
    EXPECT_EQ(TextOf(IDC_TEXT_QR_DISPLAY_FRAME_RATE), "40 f/s");
}

TEST_F(InGameWorldTest, TheWeatherIsHeardInTheGameAndNotUnderTheMainMenu) {
    CPlayableLevel* level = CPlayableLevel::Of(*match->GetWorld());
    ASSERT_NE(level, nullptr);
    CWeatherEffects* weather = level->GetWeather();
    ASSERT_NE(weather, nullptr);
    EXPECT_FLOAT_EQ(weather->GetLevelValue(), 1.0f);
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(ui->Update(0), 1);
    EXPECT_FLOAT_EQ(weather->GetLevelValue(), 0.0f);
    match->Update(0.05f);
    EXPECT_FLOAT_EQ(weather->GetSoundGain(), 0.0f) << "the weather's loops are silent";
    ui->RequestScreen(kScreenInGame);
    ASSERT_EQ(ui->Update(0), 1);
    EXPECT_FLOAT_EQ(weather->GetLevelValue(), 1.0f);
    match->Update(0.05f);
    EXPECT_FLOAT_EQ(weather->GetSoundGain(), 1.0f);
}

}  // namespace
