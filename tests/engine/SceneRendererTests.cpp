// The renderer drawing a model view for real (headless context on the software
// driver): a closed box's back faces are culled, so every pixel of it is shaded
// once, whichever way its faces are wound, and the fragment counter says so; a
// scene's light object colours what it lights; a textured model is drawn the
// same on a context whose pixel-store state another user left dirty; a level's
// copies (its ground, its trees, their models and pictures) go with the level; a
// particle system's velocity carries its particles away from the emitter; the
// sample's breath is a cloud a player sees at a few metres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/RenderContext.h"
#include "engine/gfx/detail/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/world/SceneObject.h"
#include "tests/engine/DirtyPixelStore.h"
#include "tests/engine/WorldFixture.h"

namespace {

// A unit box around the origin: closed, its faces counter-clockwise seen from
// outside, or each turned (`inward`), or without its top (`open`).
std::string Box(bool inward, bool open) {
    std::ostringstream s;
    s << "j3d 1\nbounds -1 -1 -1 1 1 1\nmesh \"Box\"\n  sphere 0 0 0 1.8\n";
    for (int k = 0; k < 8; ++k)
        s << "  v " << (k & 1 ? 1 : -1) << ' ' << (k & 2 ? 1 : -1) << ' ' << (k & 4 ? 1 : -1)
          << " 0 0\n";
    // Two triangles a side, each side's corners counter-clockwise from outside.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int side = 0; side < 6; ++side) {
        if (open && side == 3)
            continue;  // the top (y = 1)
        const int* c = sides[side];
        for (int t = 0; t < 2; ++t) {
            const int b = c[t + 1], d = c[t + 2];
            s << "  f " << c[0] << ' ' << (inward ? d : b) << ' ' << (inward ? b : d) << '\n';
        }
    }
    s << "end\n";
    return s.str();
}

class SceneRendererTest : public WorldTest {
protected:
    void SetUp() override {
        setenv("LP_NUM_THREADS", "2", 1);  // the software driver's threads, whatever the machine
        std::string why;
        std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
        renderer = context ? CSceneRenderer::Create(std::move(context), nullptr, &why) : nullptr;
        ASSERT_TRUE(renderer) << why;
        CCamera& camera = world.GetCamera();
        camera.SetPosition(vec3(0, 0, -6));
        camera.SetOrientation(Mat3Identity());
        camera.SetFOV(60.0f);
    }

    // The box drawn turned about the vertical so that two of its sides face the
    // eye (level with its middle: the top and the bottom face away); the pixels
    // it covers and the fragments counted.
    struct Drawn {
        std::vector<uint8_t> rgba;
        int covered = 0;
        long long fragments = 0;
    };
    Drawn Draw(const std::string& file) {
        Write(file, file == "Data\\Box.j3d" ? Box(false, false)
                                            : Box(file == "Data\\Inward.j3d", file == "Data\\Open.j3d"));
        mat3 pose;
        AnglesDegToUVN(0.0f, 35.0f, 0.0f, &pose);
        const int id = world.CreateObject(file.c_str(), vec3(), pose);
        EXPECT_GE(id, 0) << LastLogLine();
        std::shared_ptr<CPixelImage> image = renderer->RenderImage(world, 0, 96, 72, 60.0f);
        world.ReleaseObject(id);
        Drawn d;
        if (image)
            d.rgba = image->rgba;
        for (size_t k = 3; k < d.rgba.size(); k += 4) d.covered += d.rgba[k] > 0;
        d.fragments = renderer->GetLastStats().fragments;
        return d;
    }

    // A square facing the eye, textured with a picture of four coloured quarters
    // 37 texels wide (rows of 148 bytes, which an alignment of 8 would pad).
    void WriteTexturedSquare() {
        const int w = 37, h = 21;
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool right = x >= w / 2, low = y >= h / 2;
                rgba.insert(rgba.end(), {uint8_t(right ? 230 : 20), uint8_t(low ? 200 : 40),
                                         uint8_t(right == low ? 180 : 10), 255});
            }
        const std::vector<uint8_t> png = EncodePng(w, h, rgba.data());
        Write("Data\\Quarters.png", std::string(png.begin(), png.end()));
        Write("Data\\Square.j3d",
              "j3d 1\nbounds -2 -2 0 2 2 0\nmesh \"Square\"\n"
              "  material \"Skin\" \"Data\\Quarters.png\"\n  sphere 0 0 0 3\n"
              "  v -2 -2 0 0 1\n  v 2 -2 0 1 1\n  v 2 2 0 1 0\n  v -2 2 0 0 0\n"
              "  f 0 1 2\n  f 0 2 3\nend\n");
    }

    std::unique_ptr<CSceneRenderer> renderer;
};

TEST_F(SceneRendererTest, AClosedBoxIsShadedOncePerPixelWhicheverWayItIsWound) {
    EXPECT_EQ(Draw("Data\\Box.j3d").fragments, -1);  // not counted unless asked
    renderer->CountFragments(true);
    // Without its top the box is open: both sides of every face are drawn, the
    // depth test keeps the sides nearest the eye (the missing top faces away).
    const Drawn open = Draw("Data\\Open.j3d");
    EXPECT_GT(open.covered, 500);
    EXPECT_GE(open.fragments, open.covered);
    // Closed, wound either way: the same picture, each pixel shaded once.
    for (const char* file : {"Data\\Box.j3d", "Data\\Inward.j3d"}) {
        const Drawn closed = Draw(file);
        EXPECT_TRUE(closed.rgba == open.rgba) << file;
        EXPECT_EQ(closed.fragments, closed.covered) << file;
    }
    renderer->CountFragments(false);
    EXPECT_EQ(Draw("Data\\Box.j3d").fragments, -1);
}

// A scene without a level (a model view's) lit by a light object of its own: the
// light's colour (the file's times the object's) tints everything it lights,
// ambient included; without a shown light the plain studio light leaves the
// untinted box grey.
TEST_F(SceneRendererTest, ALightObjectColoursWhatItLightsInASceneWithoutALevel) {
    Write("Data\\Box.j3d", Box(false, false));
    Write("Data\\Tint.lit", "light 1\ndirection 0 -1 1\ncolour 1 1 1\nintensity 1\nend\n");
    mat3 pose;
    AnglesDegToUVN(0.0f, 35.0f, 0.0f, &pose);
    const int box = world.CreateObject("Data\\Box.j3d", vec3(), pose);
    ASSERT_GE(box, 0) << LastLogLine();
    // The mean colour of the pixels the box covers.
    auto mean = [&](float* r, float* g, float* b) {
        std::shared_ptr<CPixelImage> image = renderer->RenderImage(world, 0, 96, 72, 60.0f);
        ASSERT_TRUE(image);
        double sum[3] = {0, 0, 0};
        int covered = 0;
        for (size_t k = 0; k + 3 < image->rgba.size(); k += 4) {
            if (image->rgba[k + 3] == 0)
                continue;
            ++covered;
            for (int c = 0; c < 3; ++c) sum[c] += image->rgba[k + size_t(c)];
        }
        ASSERT_GT(covered, 500);
        *r = float(sum[0] / covered), *g = float(sum[1] / covered), *b = float(sum[2] / covered);
    };
    float r = 0, g = 0, b = 0;
    mean(&r, &g, &b);
    EXPECT_GT(r, 60.0f);
    EXPECT_NEAR(g / r, 1.0f, 0.1f) << "studio light: grey";
    EXPECT_NEAR(b / r, 1.0f, 0.15f);

    const int light = world.CreateObject("Data\\Tint.lit", vec3(), Mat3Identity());
    ASSERT_GE(light, 0) << LastLogLine();
    world.GetObject(light)->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    mean(&r, &g, &b);
    EXPECT_GT(r, 60.0f) << "red light";
    EXPECT_LT(g, 3.0f);
    EXPECT_LT(b, 3.0f);
    world.GetObject(light)->SetColor(0.0f, 0.5f, 1.0f, 1.0f);
    mean(&r, &g, &b);
    EXPECT_LT(r, 3.0f) << "light blue light";
    EXPECT_GT(b, 60.0f);
    EXPECT_NEAR(g / b, 0.5f, 0.05f);
    // A hidden light lights nothing: the studio light again.
    world.GetObject(light)->SetVisibility(0.0f);
    mean(&r, &g, &b);
    EXPECT_NEAR(g / r, 1.0f, 0.1f);
    world.ReleaseObject(light);
    world.ReleaseObject(box);
}

TEST_F(SceneRendererTest, ATexturedModelIsDrawnTheSameWhateverPixelStoreStateTheContextHeld) {
    WriteTexturedSquare();
    const int id = world.CreateObject("Data\\Square.j3d", vec3(), Mat3Identity());
    ASSERT_GE(id, 0) << LastLogLine();
    std::shared_ptr<CPixelImage> clean = renderer->RenderImage(world, 0, 64, 48, 60.0f);
    ASSERT_TRUE(clean);
    // The four quarters show where they lie on the texture, which was read whole.
    auto at = [&](const CPixelImage& image, int x, int y) {
        const uint8_t* p = &image.rgba[(size_t(y) * 64 + size_t(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> upperLeft = at(*clean, 26, 18), upperRight = at(*clean, 38, 18),
                           lowerLeft = at(*clean, 26, 30), lowerRight = at(*clean, 38, 30);
    EXPECT_TRUE(upperLeft[2] > 100 && upperLeft[0] < 60) << "blue, upper left";
    EXPECT_TRUE(upperRight[0] > 120 && upperRight[2] < 60) << "red, upper right";
    EXPECT_TRUE(lowerLeft[1] > 100 && lowerLeft[0] < 60) << "green, lower left";
    EXPECT_TRUE(lowerRight[0] > 100 && lowerRight[1] > 100 && lowerRight[2] > 100) << "lower right";
    for (bool buffersBound : {false, true}) {
        std::string why;
        std::unique_ptr<CRenderContext> context = CreateHeadlessRenderContext(&why);
        ASSERT_TRUE(context && context->MakeCurrent()) << why;
        gl_test::LeavePixelStoreDirty(buffersBound);
        std::unique_ptr<CSceneRenderer> other =
            CSceneRenderer::Create(std::move(context), nullptr, &why);
        ASSERT_TRUE(other) << why;
        std::shared_ptr<CPixelImage> drawn = other->RenderImage(world, 0, 64, 48, 60.0f);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(drawn->rgba == clean->rgba) << (buffersBound ? "buffers bound" : "rows");
    }
    world.ReleaseObject(id);
}

// The renderer as the world's drawer: a drawn level's ground, trees, tree
// models and far pictures are held while the level stands; released, all of it
// goes at once (and the tree models the renderer kept loaded are freed), and a
// level made again is the only one held. Each hunt makes a new level.
TEST_F(SceneRendererTest, ALevelsCopiesGoWithTheLevel) {
    CSceneRenderer* drawer = renderer.get();
    world.SetSceneDrawer(std::move(renderer));
    ASSERT_TRUE(LoadSampleLevel());
    const char* name = "Data\\World\\Levels\\Kansas\\Level.ter";
    for (int round = 0; round < 2; ++round) {
        CLevel* level = world.GetActiveLevel();
        ASSERT_TRUE(level);
        ASSERT_TRUE(drawer->RenderImage(world, 0, 64, 48, 60.0f));
        const CRenderHoldings drawn = drawer->GetHoldings();
        EXPECT_EQ(drawn.levels, 1) << round;
        EXPECT_GT(drawn.models, 0) << round;
        EXPECT_GT(drawn.pictures, 0) << round;
        world.ReleaseLevel(level->GetHandle());
        const CRenderHoldings after = drawer->GetHoldings();
        EXPECT_EQ(after.levels, 0) << round;
        EXPECT_EQ(after.models, 0) << round;  // a copy goes only with its freed resource
        EXPECT_EQ(after.pictures, 0) << round;
        EXPECT_GE(world.CreateLevel(name), 0) << LastLogLine();
    }
}

}  // namespace

// Still particles (no speed, no spread, starting at the emitter) sit where they
// are made whatever their age; with a velocity each drifts by it for its age, so
// they trail off the emitter that way, up to a life's worth of it.
TEST_F(SceneRendererTest, AParticleSystemsVelocityCarriesItsParticlesAway) {
    Write("Data\\Puff.par",
          "particles 1\ntexture \"Data\\None.tex\"\nrate 60\nlife 1\nspeed 0\nsize 0.3\n"
          "area 0\nend\n");
    const int width = 96, height = 72;
    // The columns right and left of the middle that the particles cover.
    auto reach = [&](const vec3& velocity, int* right, int* left) {
        const int id = world.CreateObject("Data\\Puff.par", vec3(), Mat3Identity());
        ASSERT_GE(id, 0) << LastLogLine();
        world.GetObject(id)->SetEmitterVelocity(velocity);
        std::shared_ptr<CPixelImage> image = renderer->RenderImage(world, 0, width, height, 60.0f);
        world.ReleaseObject(id);
        ASSERT_TRUE(image);
        *right = *left = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &image->rgba[size_t((y * width + x) * 4)];
                if (p[0] + p[1] + p[2] < 60)
                    continue;
                *right = std::max(*right, x - width / 2);
                *left = std::max(*left, width / 2 - x);
            }
    };
    // One unit at the emitter's distance (6) is about 14 pixels across.
    struct {
        const char* what;
        vec3 velocity;
        int rightAtLeast, rightAtMost, leftAtMost;
    } cases[] = {{"still", vec3(), 0, 4, 4},
                 {"drifting right", vec3(3, 0, 0), 25, 45, 4},
                 {"drifting left", vec3(-3, 0, 0), 0, 4, 45}};
    for (const auto& c : cases) {
        int right = 0, left = 0;
        reach(c.velocity, &right, &left);
        EXPECT_GE(right, c.rightAtLeast) << c.what;
        EXPECT_LE(right, c.rightAtMost) << c.what;
        EXPECT_LE(left, c.leftAtMost) << c.what;
        if (c.velocity.x < 0.0f) {
            EXPECT_GE(left, 25) << c.what;
        }
    }
    // A velocity that is not a number is refused.
    const int id = world.CreateObject("Data\\Puff.par", vec3(), Mat3Identity());
    world.GetObject(id)->SetEmitterVelocity(vec3(1, 2, 3));
    world.GetObject(id)->SetEmitterVelocity(vec3(NAN, 0, 0));
    EXPECT_EQ(world.GetObject(id)->GetEmitterVelocity(), vec3(1, 2, 3));
    world.ReleaseObject(id);
}

// The sample's breath, as an animal or the horse breathes it out 3 m from the
// eye: a cloud some 25 cm across or more, many particles over it, not a dot.
TEST_F(SceneRendererTest, TheSampleBreathIsACloudAtAFewMetres) {
    base.CopySampleTree("Data/CommonFX/Breath");
    const int width = 192, height = 144;
    const int id = world.CreateObject("Data\\CommonFX\\Breath\\Breath.par", vec3(0, 0, 24),
                                      Mat3Identity());
    ASSERT_GE(id, 0) << LastLogLine();
    world.GetObject(id)->SetEmission(1.0f);
    std::shared_ptr<CPixelImage> image = renderer->RenderImage(world, 0, width, height, 60.0f);
    world.ReleaseObject(id);
    ASSERT_TRUE(image);
    int lit = 0, left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &image->rgba[size_t((y * width + x) * 4)];
            if (p[0] + p[1] + p[2] < 60)
                continue;
            ++lit;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    // At 30 units (3 m) with a 60-degree view 144 pixels high, one unit is about
    // 4 pixels: 25 cm is 10 of them.
    EXPECT_GE(lit, 100);
    EXPECT_GE(right - left + 1, 10);
    EXPECT_GE(bottom - top + 1, 10);
}
