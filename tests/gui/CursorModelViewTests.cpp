// The cursor control and the model view: the pointer follows the mouse and draws
// in the explicit pass only; a model view loads its model, poses it, turns and
// zooms with the mouse, and draws through the engine's 3D books (and, with the
// renderer, into its rectangle); a headless frame nobody reads is not drawn.
#include <gtest/gtest.h>

#include "engine/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/render/SceneRenderer.h"
#include "engine/world/SceneObject.h"
#include "gui/Cursor.h"
#include "gui/ModelView.h"
#include "support/LogLines.h"
#include "tests/gui/ControlsFixture.h"

using gui_test::ControlsTest;

TEST_F(ControlsTest, TheCursorFollowsTheMouseInTheExplicitPass) {
    auto* cursor = Get<Cursor>("IDC_CURSOR_QR_C_POINTER");
    Move(100, 120);
    Click(100, 120);
    Frame();
    EXPECT_EQ(cursor->GetX(), 100);
    EXPECT_EQ(cursor->GetY(), 120);
    EXPECT_FALSE(cursor->IsPressed());  // never takes a click
    EXPECT_EQ(cursor->GetSize(), 7);    // round(240 x 0.03)
    EXPECT_EQ(cursor->GetShadowOffset(), 2);
    grfx->SetRecording(true);
    cursor->Render(1.0f, 1, 0);
    EXPECT_TRUE(grfx->GetDrawCalls().empty());
    cursor->Render(1.0f, 1, 1);
    // No image: the shadow and the image fill their squares.
    const auto& calls = grfx->GetDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].texture, -1);
    EXPECT_EQ(calls[0].y, 122);
    EXPECT_EQ(calls[0].r + calls[0].g + calls[0].b, 0);
    EXPECT_EQ(calls[1].x, 100);
    EXPECT_EQ(calls[1].w, 7);
    ui->SetTooltipHidden(1);
    grfx->ClearDrawCalls();
    cursor->Render(1.0f, 1, 1);
    EXPECT_TRUE(grfx->GetDrawCalls().empty());
    // At 600 pixels high: 18 x 18 with the shadow 4 pixels lower.
    drawing->SetVideoMode(800, 600, 32, 0.5f, 0, 0, 0);
    ui->LayoutControl(screen);
    EXPECT_EQ(cursor->GetSize(), 18);
    EXPECT_EQ(cursor->GetShadowOffset(), 4);
}

class ModelViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        for (const char* f : {"Osprey.j3d", "Anim/walk.skl"})
            base.CopySampleTree(std::string("Data/Animals/Osprey/") + f);
        view = Get<ModelView>("IDC_MODELVIEW_QR_C_VIEW");
    }
    const CDrawRecord* LastDraw() {
        const auto& book = engine->GetDrawBook();
        return book.empty() ? nullptr : &book.back();
    }
    ModelView* view = nullptr;
};

TEST_F(ModelViewTest, DrawsItsModelThroughTheSceneBooks) {
    ASSERT_GT(view->GetScene(), 0);
    EXPECT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, "Head", 2.0f), 1);
    ASSERT_EQ(view->GetEntries().size(), 4u);
    const int object = view->GetEntries()[3].object;
    EXPECT_EQ(view->FindEntryByName("osprey.J3D"), object);
    EXPECT_EQ(view->FindEntryByName("nothing"), -1);
    const int anim = view->AddAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl",
                                        "data\\animals\\osprey\\OSPREY.j3d");
    EXPECT_GE(anim, 0);
    EXPECT_EQ(view->AddAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl", "other.j3d"), -1);
    engine->ClearDrawBook();
    Frame(0.0625);
    view->Render(1.0f, 1, 0);
    const CDrawRecord* d = LastDraw();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->scene, view->GetScene());
    EXPECT_FLOAT_EQ(d->fov, 40.0f);
    EXPECT_FLOAT_EQ(d->left, 0.5f);
    EXPECT_FLOAT_EQ(d->cameraPosition.z, -20.0f);
    EXPECT_EQ(d->objects, std::vector<int>{object});
    // The animation moved on by the frame's time.
    EXPECT_FLOAT_EQ(drawing->GetAnimationTime(anim), 0.0625f);
    // The model's named point stays at the model offset while it turns.
    C3DObject* o = engine->GetObject(object);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->GetScale(), 2.0f);
    view->Release();
    EXPECT_EQ(view->GetScene(), -1);
    EXPECT_EQ(engine->GetObject(object), nullptr);
}

TEST_F(ModelViewTest, TurnsAndZoomsWithTheMouse) {
    ASSERT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, nullptr, 1.0f), 1);
    view->Properties().SetFloat(kPropYaw, 10.0f);
    struct Step {
        const char* what;
        std::function<void()> act;
        float yaw, pitch, distance;
    };
    const std::vector<Step> steps = {
        {"drag 30 right",
         [&] {
             Down(200, 180);
             Move(230, 180);
             Up(230, 180);
         },
         -20.0f, 0.0f, 20.0f},
        {"drag 5 down",
         [&] {
             Down(230, 180);
             Move(230, 185);
             Up(230, 185);
         },
         -20.0f, -5.0f, 20.0f},
        {"wheel back",
         [&] {
             Move(200, 180);
             Wheel(false);
         },
         -20.0f, -5.0f, 21.0f},
        {"wheel forward twice",
         [&] {
             Wheel(true);
             Wheel(true);
         },
         -20.0f, -5.0f, 19.0f},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        EXPECT_FLOAT_EQ(view->GetYaw(), s.yaw) << s.what;
        EXPECT_FLOAT_EQ(view->GetPitch(), s.pitch) << s.what;
        EXPECT_FLOAT_EQ(view->GetDistance(), s.distance) << s.what;
    }
    // The distance keeps within 15..100; the pitch is locked by default.
    view->Properties().SetFloat(kPropDistance, 100.0f);
    Wheel(false);
    Frame();
    EXPECT_FLOAT_EQ(view->GetDistance(), 100.0f);
    view->Properties().SetBool(kPropLockPitch, 1);
    Down(230, 185);
    Move(230, 200);
    Frame();
    EXPECT_FLOAT_EQ(view->GetPitch(), -5.0f);
    Up(230, 200);
    // The right button moves the model.
    Post(kWmRButtonDown, 0, MakeMouseLParam(230, 200));
    Move(250, 200);
    Frame();
    EXPECT_FLOAT_EQ(view->GetModelOffset().x, 1.0f);
}

// A view without a model still draws its scene (its lights, the world behind
// it) into its rectangle each frame, with nothing in it; once released it has
// no scene to draw.
TEST_F(ModelViewTest, AViewWithoutAModelStillDrawsItsScene) {
    EXPECT_EQ(view->LoadObject("", 1, nullptr, 1.0f), 0);
    EXPECT_EQ(view->LoadObject("Data\\missing.j3d", -1, nullptr, 1.0f), 0);
    engine->ClearDrawBook();
    view->Render(1.0f, 1, 0);
    view->Render(1.0f, 1, 0);
    ASSERT_EQ(engine->GetDrawBook().size(), 2u);
    const CDrawRecord& d = engine->GetDrawBook().back();
    EXPECT_EQ(d.scene, view->GetScene());
    EXPECT_FLOAT_EQ(d.left, 0.5f);
    EXPECT_FLOAT_EQ(d.cameraPosition.z, -20.0f);
    EXPECT_TRUE(d.objects.empty());
    EXPECT_TRUE(log_lines::AtLevel(*m_engine->GetServices()->log, 'W').empty());
    // With manual posing the view leaves the pose to its owner.
    ASSERT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, nullptr, 1.0f), 1);
    view->SetManualPose(1);
    const vec3 owners(0.0f, 0.0f, -7.0f);
    view->SetCameraPosition(owners);
    view->Properties().SetFloat(kPropDistance, 50.0f);
    view->Render(1.0f, 1, 0);
    ASSERT_FALSE(engine->GetDrawBook().empty());
    EXPECT_FLOAT_EQ(engine->GetDrawBook().back().cameraPosition.z, -7.0f);
    view->Release();
    engine->ClearDrawBook();
    view->Render(1.0f, 1, 0);
    EXPECT_TRUE(engine->GetDrawBook().empty());
}

TEST_F(ModelViewTest, AnimationsRunAtThirtyFramesASecondAndWrap) {
    ASSERT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, nullptr, 1.0f), 1);
    const int object = view->GetEntries()[3].object;
    const int scene = view->GetScene();
    // A failed creation takes no handle.
    const int first = drawing->CreateAnimation("Data\\missing.skl", scene, object);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(drawing->CreateAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl", scene + 99, object),
              -1);
    const int a = drawing->CreateAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl", scene, object);
    const int b = drawing->CreateAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl", scene, object);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    // 20 frames last 2/3 s; at 0.65 s the pose is frame 19 blended towards frame 0.
    drawing->SetAnimationTime(a, 0.65f);
    drawing->AdvanceAnimation(a, 0.05f);
    const UiAnimationTable& books = drawing->GetAnimations();
    EXPECT_EQ(books.lastFrame, 19);
    EXPECT_EQ(books.lastNext, 0);
    EXPECT_NEAR(books.lastBlend, 0.5f, 1e-4f);
    EXPECT_NEAR(drawing->GetAnimationTime(a), 0.7f - 2.0f / 3.0f, 1e-5f);
    drawing->ReleaseAnimation(b);
    drawing->ReleaseAnimation(b);  // gone: ignored
    EXPECT_EQ(drawing->GetAnimationTime(b), 0.0f);
    EXPECT_EQ(books.Count(), 1);
    EXPECT_EQ(drawing->CreateAnimation("Data\\Animals\\Osprey\\Anim\\walk.skl", scene, object), 2);
}

TEST_F(ModelViewTest, APointIsKeptInsideTheViewVolume) {
    ASSERT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, nullptr, 1.0f), 1);
    const int object = view->GetEntries()[3].object;
    vec3 behind(0.0f, 0.0f, -50.0f);
    drawing->KeepPointInView(view->GetScene(), object, &behind);
    // At least 10 units inside the near plane at 1 (the side planes, which meet
    // at the camera, push it further on along the axis).
    EXPECT_GE(behind.z, 11.0f - 1e-4f);
    vec3 aside(1000.0f, 0.0f, 100.0f);
    drawing->KeepPointInView(view->GetScene(), object, &aside);
    EXPECT_LT(aside.x, 1000.0f);
    vec3 untouched(0.0f, 0.0f, 100.0f);
    drawing->KeepPointInView(view->GetScene(), -5, &untouched);  // no such object
    EXPECT_EQ(untouched, vec3(0.0f, 0.0f, 100.0f));
}

// With the renderer behind the engine's world, the view's scene is drawn for
// real into its rectangle: the osprey's pixels inside it, the screen's own
// colour untouched outside it, and the same picture when drawn again.
TEST_F(ModelViewTest, TheRendererDrawsTheModelIntoItsRectangle) {
    setenv("LP_NUM_THREADS", "2", 1);  // the software driver's threads, whatever the machine
    base.CopySampleTree("Data/Animals/Osprey/Tex/Osprey.tex");
    std::string why;
    ASSERT_TRUE(EnableHeadlessRendering(*m_engine, &why)) << why;
    ASSERT_EQ(view->LoadObject("Data\\Animals\\Osprey\\Osprey.j3d", -1, "@body", 2.0f), 1);
    view->Properties().SetFloat(kPropYaw, 60.0f);  // the bird from its side
    auto frame = [&] {
        grfx->FillScreen(1, 1, 30, 60, 90);
        view->Render(1.0f, 1, 0);
        return grfx->GetFramebuffer();
    };
    const std::vector<uint8_t> first = frame();
    auto at = [&](int x, int y) { return &first[(size_t(y) * 320 + size_t(x)) * 4]; };
    // The rectangle is (160, 140)-(310, 230); the model stands in its middle.
    int modelPixels = 0, blackPixels = 0;
    for (int y = 140; y < 230; ++y)
        for (int x = 160; x < 310; ++x) {
            const uint8_t* p = at(x, y);
            if (p[0] + p[1] + p[2] == 0)
                ++blackPixels;  // the view's own background, where nothing was drawn
            else
                ++modelPixels;
        }
    EXPECT_GT(modelPixels, 500);
    EXPECT_GT(blackPixels, 2000);
    const uint8_t* centre = at(235, 185);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);  // the bird's body
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {159, 185}, {311, 185}, {235, 139}, {235, 231}}) {
        const uint8_t* p = at(x, y);
        EXPECT_EQ(p[0], 30) << x << "," << y;
        EXPECT_EQ(p[1], 60) << x << "," << y;
        EXPECT_EQ(p[2], 90) << x << "," << y;
    }
    EXPECT_TRUE(frame() == first);

    // A frame whose pictures nobody reads (a headless copy's, without a
    // screenshot) books the view's draw but leaves its rectangle undrawn.
    CEngineInterface* world = m_engine->GetServices()->engine;
    ASSERT_FALSE(world->GetDrawBook().empty());
    const int booked = world->GetDrawBook().back().frame;
    world->SetPicturesRead(false);
    const std::vector<uint8_t> unread = frame();
    world->SetPicturesRead(true);
    EXPECT_EQ(world->GetDrawBook().back().frame, booked + 1);
    int unreadModelPixels = 0;
    for (int y = 140; y < 230; ++y)
        for (int x = 160; x < 310; ++x) {
            const uint8_t* p = &unread[(size_t(y) * 320 + size_t(x)) * 4];
            unreadModelPixels += p[0] + p[1] + p[2] != 0;
        }
    EXPECT_EQ(unreadModelPixels, 0);  // the view's own background only
    EXPECT_TRUE(frame() == first);
}

// A headless frame that nobody reads (no screenshot) leaves the world's view
// undrawn and starts afresh there, so the interface drawn over it is kept
// undrawn too, however many such frames come: only a read draws, and then the
// last frame alone.
TEST_F(ModelViewTest, FramesNobodyReadsAreNotDrawn) {
    setenv("LP_NUM_THREADS", "2", 1);
    std::string why;
    ASSERT_TRUE(EnableHeadlessRendering(*m_engine, &why)) << why;
    CEngineInterface* world = m_engine->GetServices()->engine;
    world->SetPicturesRead(false);
    const int64_t drawn = grfx->GetDrawnCallCount();
    const tagRect panel{20, 20, 200, 120};
    for (int frame = 0; frame < 100; ++frame) {
        world->DrawScene();
        for (int call = 0; call < 700; ++call) grfx->FillRect(&panel, 1, 40, 50, 30, 128);
        grfx->ShowVirtualScreen();
    }
    world->SetPicturesRead(true);
    EXPECT_EQ(grfx->GetDrawnCallCount(), drawn);
    const std::vector<uint8_t>& pixels = grfx->GetFramebuffer();
    EXPECT_EQ(grfx->GetDrawnCallCount(), drawn + 701);
    const uint8_t* outside = &pixels[(size_t(200) * 320 + size_t(300)) * 4];
    EXPECT_EQ(outside[0] + outside[1] + outside[2], 0);
}

