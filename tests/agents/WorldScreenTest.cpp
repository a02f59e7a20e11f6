// What a peer or a recording hands over is screened before it moves anything:
// positions finite and inside the running level's walls plus the margin, vectors
// finite (velocities and directions bounded too). A table per kind of record, on a
// level of 100 m by 200 m (walls at 1000 and 2000 world units from the middle).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalEvent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "agents/ItemStateRecord.h"
#include "agents/WorldScreen.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A NaN fails every ordered comparison, so only a finiteness test refuses it; a range test alone
// would let it through.
const float kNotANumber = std::nanf("");

// Answers only a world half size of 1000 by 2000, which puts the walls at x of -1000 and 1000 and
// z of -2000 and 2000; the rest return null, zero or -1, or do nothing.
class CWallsLevel : public CLevelServices {
public:
    CLevel* GetLevelObject() override { return nullptr; }
    float GetFrustumDistance() override { return 0.0f; }
    bool GetWorldHalfSize(float* x, float* z) override {
        *x = 1000.0f;
        *z = 2000.0f;
        return true;
    }
    int AddDynamicObjectBender(const vec3&, float) override { return -1; }
    void MoveDynamicObjectBender(int, const vec3&, float) override {}
    void RemoveDynamicObjectBender(int) override {}
    int GetBottleTypeCount() override { return 0; }
    int GetBottleModel(int, int) override { return -1; }
    void ApplyGlass(int, C3DObject*, int) override {}
    void AttachHitMarksBehavior(C3DObject*, int) override {}
};

// A context that answers only its level (or none).
class CScreenContext : public CAgentContext {
public:
    // Registers itself with SetAgentContext for its lifetime and clears it on destruction, so the
    // screens under test find this level while the object exists.
    explicit CScreenContext(bool withLevel) : m_withLevel(withLevel) { SetAgentContext(this); }
    ~CScreenContext() override { SetAgentContext(nullptr); }
    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return 0; }
    float GetFrameTime() override { return 1.0f / 30.0f; }
    double GetGameTime() override { return 0.0; }
    CAgent* GetMatchAgent() override { return nullptr; }
    double GetMatchSeconds() override { return 0.0; }
    CFPSPhysics* GetPhysics() override { return nullptr; }
    // Without a level the screens fall back to the farthest bound alone, as the last two position
    // cases show.
    CLevelServices* GetLevel() override { return m_withLevel ? &m_level : nullptr; }
    CWorldServices* GetWorldServices() override { return nullptr; }

private:
    bool m_withLevel;
    CWallsLevel m_level;
};

TEST(WorldScreen, PositionsStayInsideTheWallsPlusTheMarginOrTheFarthestBound) {
    const struct {
        vec3 at;
        bool withLevel, inside;
    } cases[] = {
        {vec3(0.0f, 0.0f, 0.0f), true, true},
        {vec3(-1500.0f, 40.0f, 2500.0f), true, true},  // at the margin's edge
        {vec3(1500.5f, 0.0f, 0.0f), true, false},
        {vec3(0.0f, 0.0f, -2500.5f), true, false},
        {vec3(0.0f, 2.0e6f, 0.0f), true, false},
        {vec3(3e38f, 0.0f, 0.0f), true, false},
        {vec3(kNotANumber, 0.0f, 0.0f), true, false},
        {vec3(0.0f, 0.0f, -kInf), true, false},
        // Without a level, every coordinate within a million units.
        {vec3(9.0e5f, -9.0e5f, 9.0e5f), false, true},
        {vec3(0.0f, 0.0f, 1.5e6f), false, false},
    };
    for (const auto& c : cases) {
        // Labels any failure with the case's coordinates and whether a level was present.
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z
                                          << (c.withLevel ? " in the level" : " without one"));
        // Built inside the loop so that each case runs with or without the level it asks for.
        CScreenContext context(c.withLevel);
        EXPECT_EQ(IsInsideWorld(c.at), c.inside);
    }
}

TEST(WorldScreen, StatusesCreationDataAndEventsThatPlaceSomethingOutsideAreRefused) {
    CScreenContext context(true);
    // z 3000 lies 1000 past the wall and 500 past the margin, yet well within the million bound.
    const vec3 out(0.0f, 0.0f, 3000.0f);

    auto movableStatus = [](vec3 at, vec3 velocity, float heading) {
        auto s = std::make_unique<CMovableStatus>();
        s->Position = at;
        s->Velocity = velocity;
        s->Heading = heading;
        return s;
    };
    // A status's values: where the walls hold it is its agent's business
    // (agents/PlaceScreen.h), so outside them only the farthest bound counts here.
    const struct {
        const char* what;
        std::unique_ptr<CAgentStatus> status;
        bool passes;
    } statuses[] = {
        {"a walker", movableStatus(vec3(10, 0, 10), vec3(5, 0, 0), 90.0f), true},
        {"a status with no place", std::make_unique<CAgentStatus>(), true},
        {"outside the walls", movableStatus(out, vec3(), 0.0f), true},
        {"past the farthest bound", movableStatus(vec3(0, 0, 2e6f), vec3(), 0.0f), false},
        {"an infinite velocity", movableStatus(vec3(), vec3(kInf, 0, 0), 0.0f), false},
        {"a velocity past the bound", movableStatus(vec3(), vec3(0, 0, 2e6f), 0.0f), false},
        {"a heading that is no number", movableStatus(vec3(), vec3(), kNotANumber), false},
    };
    // A null refusal means the status passes.
    for (const auto& c : statuses)
        EXPECT_EQ(StatusValueRefusal(*c.status) == nullptr, c.passes) << c.what;

    auto movable = [](float x, float z) {
        auto d = std::make_unique<CMovableInitData>();
        d->X = x;
        d->Z = z;
        return d;
    };
    auto bottle = [](vec3 at) {
        auto d = std::make_unique<CBottleInitData>();
        d->Position = at;
        return d;
    };
    // Both the seat and the object position of the blind's record are screened: either one outside
    // refuses the whole creation.
    auto hunterWithStand = [](vec3 seat, vec3 object) {
        auto d = std::make_unique<CHunterInitData>();
        auto stand = std::make_unique<CPlaceableStateRecord>();
        stand->SeatPosition = seat;
        stand->ObjectPosition = object;
        d->ItemStates.emplace_back(kItemBlind, std::move(stand));
        return d;
    };
    // The ridden flag decides whether the vehicle record's position is screened at all.
    auto hunterWithVehicle = [](vec3 at, int ridden) {
        auto d = std::make_unique<CHunterInitData>();
        auto vehicle = std::make_unique<CHolderStateRecord>();
        vehicle->Flag = ridden;
        vehicle->Position = at;
        d->ItemStates.emplace_back(kItemVehicle, std::move(vehicle));
        return d;
    };
    const struct {
        const char* what;
        std::unique_ptr<CSerializable> data;
        bool inside;
    } creations[] = {
        {"a movable agent inside", movable(900.0f, -1900.0f), true},
        {"a movable agent outside", movable(0.0f, 3000.0f), false},
        {"a movable agent at 3e38", movable(3e38f, 0.0f), false},
        {"a bottle inside", bottle(vec3(1, 2, 3)), true},
        {"a bottle outside", bottle(out), false},
        {"a hunter's blind inside", hunterWithStand(vec3(5, 0, 5), vec3(6, 0, 6)), true},
        {"a hunter's blind seat outside", hunterWithStand(out, vec3()), false},
        {"a hunter's blind outside", hunterWithStand(vec3(), vec3(kNotANumber, 0, 0)), false},
        {"a hunter's vehicle standing inside", hunterWithVehicle(vec3(900, 0, 0), 0), true},
        {"a hunter's vehicle standing outside", hunterWithVehicle(out, 0), false},
        {"a hunter's vehicle at 1e30", hunterWithVehicle(vec3(1e30f, 0, 0), 0), false},
        // A ridden vehicle's record carries no place: it goes with its rider.
        {"a hunter's vehicle ridden", hunterWithVehicle(vec3(), 1), true},
        {"a record with no place", std::make_unique<CNetRecord>(), true},
    };
    // Each creation record is judged by every place it carries, including those inside its item
    // states.
    for (const auto& c : creations) EXPECT_EQ(IsCreationInsideWorld(*c.data), c.inside) << c.what;

    using E = EventStatusRecord;
    // Vector1 is the place and Vector2 a direction or velocity: a projectile's 900 passes while
    // 2e6 fails the velocity bound.
    auto record = [](int kind, vec3 v1, vec3 v2) {
        auto r = std::make_unique<EventStatusRecord>();
        r->Kind = kind;
        r->Vector1 = v1;
        r->Vector2 = v2;
        return r;
    };
    const struct {
        const char* what;
        std::unique_ptr<CAgentEvent> event;
        bool inside;
    } events[] = {
        {"a blind made inside", record(E::kCreateBlind, vec3(10, 0, 10), vec3()), true},
        {"a blind made at 3e38", record(E::kCreateBlind, vec3(3e38f, 0, 0), vec3()), false},
        {"a blind entered outside", record(E::kEnterBlind, out, vec3()), false},
        {"a vehicle left outside", record(E::kLeaveVehicle, out, vec3()), false},
        {"a stand left outside", record(E::kLeaveConcealment, out, vec3()), false},
        {"a projectile from inside", record(E::kProjectile, vec3(), vec3(0, 0, 900)), true},
        {"a projectile from outside", record(E::kProjectile, out, vec3(0, 0, 1)), false},
        {"a projectile too fast", record(E::kProjectile, vec3(), vec3(0, 0, 2e6f)), false},
        {"item vectors outside", record(E::kItemVectors, out, vec3()), false},
        {"a hit anywhere within the bound", record(E::kHit, out, vec3(0, 0, 1)), true},
        {"a hit at 3e38", record(E::kHit, vec3(3e38f, 0, 0), vec3(0, 0, 1)), false},
        {"a taunt with a vector that is no number", record(E::kTaunt, vec3(), vec3(kNotANumber, 0, 0)),
         false},
        {"an animal's event", std::make_unique<CAnimalEvent>(), true},
    };
    for (const auto& c : events) EXPECT_EQ(IsEventInsideWorld(*c.event), c.inside) << c.what;
}

}  // namespace

namespace {

// Each screen names what it refused: angles of a status or a creation record that
// are not finite or lie beyond a turn (a pitch beyond straight up or down), vectors
// and hit values that are not finite, and places outside the level. What an honest
// peer sends (headings in 0..360, pitches within the walker's limits) passes.
TEST(WorldScreen, EachRefusalNamesWhatWasRefused) {
    // Installs the 1000 by 2000 level so that the place refusals below can fire.
    CScreenContext context(true);
    auto hunter = [](float heading, float pitch, float yaw = 0.0f, float viewPitch = 0.0f) {
        auto s = std::make_unique<CHunterStatus>();
        s->Heading = heading;
        s->Pitch = pitch;
        s->ViewYawOffset = yaw;
        s->ViewPitchOffset = viewPitch;
        return s;
    };
    auto movable = [](float heading) {
        auto s = std::make_unique<CMovableStatus>();
        s->Heading = heading;
        return s;
    };
    // The expected refusal texts are compared exactly, so any change to the wording in the screens
    // must be made here too.
    const char* const notFinite = "a status with an angle that is not finite";
    const char* const beyond = "a status with an angle beyond its range";
    const struct {
        const char* what;
        std::unique_ptr<CAgentStatus> status;
        const char* refusal;  // null: it passes
    } statuses[] = {
        {"a hunter looking up and about", hunter(359.9f, 70.0f, -360.0f, 90.0f), nullptr},
        {"a pitch of +inf", hunter(0.0f, kInf), notFinite},
        {"a heading of 1e30", hunter(1e30f, 0.0f), beyond},
        {"a pitch past straight up", hunter(0.0f, 90.5f), beyond},
        {"a view yaw of -inf", hunter(0.0f, 0.0f, -kInf), notFinite},
        {"a view yaw past a turn", hunter(0.0f, 0.0f, 361.0f), beyond},
        {"a view pitch that is no number", hunter(0.0f, 0.0f, 0.0f, kNotANumber), notFinite},
        {"a walker turned a whole turn back", movable(-360.0f), nullptr},
        {"a walker's heading of 1e30", movable(1e30f), beyond},
        {"a walker's heading of inf", movable(kInf), notFinite},
    };
    for (const auto& c : statuses) {
        SCOPED_TRACE(c.what);
        const char* why = StatusValueRefusal(*c.status);
        // A null maps to an empty string, so a refusal that was not expected, or one that is
        // missing, shows its text in the failure.
        EXPECT_EQ(why ? std::string(why) : "", c.refusal ? std::string(c.refusal) : "");
    }

    // The same record is edited step by step, so order matters: the heading is made valid again
    // before z moves it out, so the place refusal is the one reported.
    CMovableInitData facing;
    facing.Heading = 1e30f;
    EXPECT_STREQ(CreationRefusal(facing), "an agent with an angle beyond its range");
    facing.Heading = -kInf;
    EXPECT_STREQ(CreationRefusal(facing), "an agent with an angle that is not finite");
    facing.Heading = 270.0f;
    EXPECT_EQ(CreationRefusal(facing), nullptr);
    facing.Z = 3000.0f;
    EXPECT_STREQ(CreationRefusal(facing), "an agent placed outside the level");

    EventStatusRecord hit;
    hit.Kind = EventStatusRecord::kHit;
    // Gives the hit a finite direction so that the hit value is the only thing left to refuse.
    hit.Vector2 = vec3(0.0f, 0.0f, 1.0f);
    hit.HitValue = kInf;
    EXPECT_STREQ(EventRefusal(hit), "a hit value that is not finite");
    hit.HitValue = 60.0f;
    EXPECT_EQ(EventRefusal(hit), nullptr);
    // A NaN place is refused as not finite, while the finite 3e38 below is refused as outside the
    // level; the two texts keep those cases apart.
    hit.Vector1 = vec3(kNotANumber, 0.0f, 0.0f);
    EXPECT_STREQ(EventRefusal(hit), "a record with a vector that is not finite");
    hit.Vector1 = vec3(3e38f, 0.0f, 0.0f);
    EXPECT_STREQ(EventRefusal(hit), "a record placing something outside the level");
}

}  // namespace
