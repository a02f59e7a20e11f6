// The small effects an animal leaves: its breath clouds drift with the breath
// helper's own velocity and the wind, and a copy told to drop droppings by its
// authority says so when its profile names no dropping files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "agents/AnimalEvent.h"
#include "animals/AnimalMarks.h"
#include "animals/AnimalSteering.h"
#include "engine/world/SceneObject.h"
#include "tests/animals/AnimalFixture.h"

namespace {

constexpr float kMarksFrame = 1.0f / 30.0f;

// Where an animal's helper is in the world.
vec3 AnimalHelperAt(CAnimalAgent& animal, int helper) {
    C3DHelper at;
    EXPECT_TRUE(animal.GetObject()->GetHelperByIndex(helper, &at));
    return at.position;
}

}  // namespace

class AnimalMarksTest : public AnimalFixture {};

// A walking doe breathes out at its "@breath" helper: every cloud it makes carries
// the helper's velocity of that frame (where the walk and the head took it) plus
// the wind's (the match's wind direction x its strength x 10), and the debug
// trace names the first cloud of each gait. In a season that shows no breath
// there is no cloud.
TEST_F(AnimalMarksTest, ABreathCloudDriftsWithItsHelperAndTheWind) {
    struct {
        const char* what;
        int breath;
        CLevelWind wind;
        vec3 windVelocity;
    } cases[] = {
        {"in still air", 1, {0, 0.0f, 0.0f}, vec3()},
        {"in a wind heading east at 0.8", 1, {1, 90.0f, 0.8f}, vec3(8.0f, 0.0f, 0.0f)},
        {"in a wind heading north at 0.3", 1, {1, 0.0f, 0.3f}, vec3(0.0f, 0.0f, 3.0f)},
        {"in a season without breath", 0, {1, 90.0f, 0.8f}, vec3()},
    };
    float x = kOpenX;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        match.breath = c.breath;
        match.wind = c.wind;
        CAnimalAgent* doe = match.AddAnimal("Whitetail", 1, x, kOpenZ);
        x += 150.0f;
        ASSERT_NE(doe, nullptr);
        match.Step(kMarksFrame);
        doe->Steering().SetMode(1);
        const std::vector<CAnimalMarks::BreathPoint>& points = doe->Marks().GetBreathPoints();
        ASSERT_EQ(points.size(), 1u) << "the sample's \"@breath\"";
        vec3 before = AnimalHelperAt(*doe, points[0].helper);
        vec3 cloud;
        int clouds = 0;
        float fastest = 0.0f;
        for (int i = 0; i < 150; ++i) {
            match.Step(kMarksFrame);
            const vec3 now = AnimalHelperAt(*doe, points[0].helper);
            const vec3 helperVelocity = (now - before) * (1.0f / kMarksFrame);
            before = now;
            C3DObject* emitter = points[0].emitter >= 0
                                     ? doe->GetObject()->GetLinkedObject(points[0].emitter)
                                     : nullptr;
            // A cloud made this frame: a velocity set anew.
            if (!emitter || (clouds > 0 && emitter->GetEmitterVelocity() == cloud))
                continue;
            ++clouds;
            cloud = emitter->GetEmitterVelocity();
            const vec3 expected = helperVelocity + c.windVelocity;
            EXPECT_LT(Vec3Length(cloud - expected), 0.05f + 0.01f * Vec3Length(expected))
                << i << ": " << cloud.x << " " << cloud.y << " " << cloud.z << " against "
                << expected.x << " " << expected.y << " " << expected.z;
            fastest = std::max(fastest, Vec3Length(helperVelocity));
        }
        // The debug trace tells of the first cloud of each gait, the walk's first.
        const std::string traced =
            "[trace] Whitetail_Female(" + std::to_string(doe->GetRef().index) + ") breathes out at ";
        std::vector<std::string> gaits;
        for (const std::string& line : Lines('D'))
            if (line.rfind(traced, 0) == 0)
                gaits.push_back(line.substr(line.rfind(", gait ") + 7));
        if (c.breath) {
            EXPECT_GE(clouds, 3);
            EXPECT_GT(fastest, 5.0f) << "the helper moved with the walk";
            ASSERT_FALSE(gaits.empty());
            EXPECT_EQ(gaits.front(), "WALK");
            std::vector<std::string> once = gaits;
            std::sort(once.begin(), once.end());
            EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << "a gait traced twice";
        } else {
            EXPECT_EQ(clouds, 0);
            EXPECT_TRUE(gaits.empty());
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

namespace {

// The sample whitetail without its dropping files.
class AnimalWithoutDroppingsTest : public AnimalFixture {
protected:
    void PrepareData() override {
        const std::string path = "Game\\Data\\Animals\\Whitetail\\Profile.txt";
        std::string text = base.ReadFile(path);
        const size_t at = text.find("DroppingFiles = ");
        ASSERT_NE(at, std::string::npos);
        text.erase(at, text.find(';', at) + 1 - at);
        base.WriteFile(path, text);
    }
};

}  // namespace

// The authority's animal never starts droppings without files to drop; a copy
// told by its authority to drop three says, for each, that it has none to drop,
// and goes on.
TEST_F(AnimalWithoutDroppingsTest, ACopyToldToDropWithoutFilesSaysSo) {
    CAnimalAgent* own = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ);
    ASSERT_NE(own, nullptr);
    auto made = std::make_unique<CAnimalAgent>(nullptr);
    CAnimalInitData data;
    data.X = kOpenX + 100.0f;
    data.Z = kOpenZ;
    data.Name = "Whitetail";
    data.Value1 = 1;
    data.Value4 = 0.5f;
    data.Value5 = 77;
    ASSERT_TRUE(made->Init(&data, 0));
    CAnimalAgent* copy = made.get();
    match.AddLocalAgent(std::move(made));
    match.Step(kMarksFrame);
    auto dropping = std::make_unique<CAnimalEvent>();
    dropping->SenderId = copy->GetRef().id;
    dropping->SubKind = CAnimalAgent::kEventDropping;
    dropping->Index = 3;
    copy->PostEvent(std::move(dropping));
    match.Run(15.0f);
    EXPECT_EQ(copy->Marks().GetDroppingsLeft(), 0);
    EXPECT_EQ(own->Marks().GetDroppingsLeft(), 0);
    const std::string missing =
        "*** Animal \"" + std::string(copy->GetName()) + "\" missing dropping files!";
    EXPECT_EQ(Errors(), std::vector<std::string>(3, missing));
}
