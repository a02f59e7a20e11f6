// Status stamps and their smoothing at the game times of a new match and of one a
// server has run for weeks: the stamps are the context's game time in double
// precision, so a quarter of a millisecond between two records is still there at
// three million seconds (where a float steps by a quarter of a second), and the
// prediction between two records a twentieth of a second apart is the same at
// every one of these times.
#include <gtest/gtest.h>

#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "agents/AnimalStatus.h"

namespace {

// A context that answers only its game time.
class CLongUptimeContext : public CAgentContext {
public:
    CLongUptimeContext() { SetAgentContext(this); }
    ~CLongUptimeContext() override { SetAgentContext(nullptr); }
    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return 0; }
    float GetFrameTime() override { return 1.0f / 30.0f; }
    double GetGameTime() override { return now; }
    CAgent* GetMatchAgent() override { return nullptr; }
    double GetMatchSeconds() override { return now; }
    CFPSPhysics* GetPhysics() override { return nullptr; }
    CLevelServices* GetLevel() override { return nullptr; }
    CWorldServices* GetWorldServices() override { return nullptr; }

    double now = 0.0;
};

}  // namespace

TEST(LongUptimeClock, StampsAndSmoothingKeepTheirStepsAtEveryMatchTime) {
    CLongUptimeContext context;
    for (const double start : {1.0, 1.0e6, 3.0e6}) {
        SCOPED_TRACE(start);
        // Stamps: two records made 0.25 ms apart are 0.25 ms apart.
        context.now = start;
        CHunterStatus a;
        context.now = start + 0.00025;
        CHunterStatus close;
        EXPECT_EQ(a.Time, start);
        EXPECT_NEAR(close.Time - a.Time, 0.00025, 1e-9);
        EXPECT_EQ(AgentGameTime(), start + 0.00025);

        // Smoothing: records 50 ms apart, turning 10 degrees and pitching 5; a
        // quarter of the step beyond the newer one is predicted on the same line.
        a.Heading = 10.0f;
        a.Pitch = 0.0f;
        context.now = start + 0.05;
        CHunterStatus b;
        b.Heading = 20.0f;
        b.Pitch = 5.0f;
        CHunterStatus shown = b;
        shown.Extrapolate(a, b, start + 0.0625);
        EXPECT_NEAR(shown.Heading, 22.5f, 1e-3f);
        EXPECT_NEAR(shown.Pitch, 6.25f, 1e-3f);

        // An animal's run fraction the same way.
        context.now = start;
        CDeerStatus da;
        da.Fraction = 0.2f;
        context.now = start + 0.05;
        CDeerStatus db;
        db.Fraction = 0.4f;
        CDeerStatus deer = db;
        deer.Extrapolate(da, db, start + 0.075);
        EXPECT_NEAR(deer.Fraction, 0.5f, 1e-4f);
    }
}
