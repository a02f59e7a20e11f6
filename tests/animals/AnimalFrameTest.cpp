// The frame an animal takes of the published context: the level agent host is
// the context seen as one, whichever context is published, also when another
// context takes the place (and the very address) of the one before.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "animals/AnimalFrame.h"
#include "support/BareAgentContext.h"
#include "world/LevelAgentHost.h"

namespace {

// A context that is no level agent host.
class CBareContext : public CBareAgentContext {
public:
    CBareContext() {
        runMode = RunModeDedicated;
        matchSeconds = 12.0;
    }
};

class CHostContext : public CBareContext, public CLevelAgentHost {
public:
    explicit CHostContext(int season) : m_season(season) {}
    CDatabase* GetDatabase() override { return nullptr; }
    int SwitchAnimalResource(const char*) override { return 0; }
    CLevelContext GetLevelContext() override { return CLevelContext(); }
    int GetSeason() override { return m_season; }
    int GetGameplayLevel() override { return 1; }
    int GetSetting(int) override { return 0; }
    void OnLevelReady(CLevelResource&) override {}
    int AddLocalAgent(std::unique_ptr<CAgent>) override { return 0; }
    void RemoveLocalAgent(const CAgent&) override {}
    void GetAgents(std::vector<CAgent*>*) override {}
    std::unique_ptr<CAgent> MakeAgent(int) override { return nullptr; }
    float GetDaySeconds() override { return 0.0f; }

private:
    int m_season;
};

// Publishes a context for the test's span.
struct Published {
    explicit Published(CAgentContext* context) { SetAgentContext(context); }
    ~Published() { SetAgentContext(nullptr); }
};

}  // namespace

TEST(AnimalFrame, TheHostFollowsThePublishedContext) {
    CHostContext first(1), second(2);
    CBareContext bare;
    Published publishing(&first);
    const CAnimalFrame a = TakeAnimalFrame();
    ASSERT_EQ(a.host, static_cast<CLevelAgentHost*>(&first));
    EXPECT_EQ(a.season, 1);
    const CAnimalFrame again = TakeAnimalFrame(&a);
    EXPECT_EQ(again.host, a.host);
    SetAgentContext(&second);
    const CAnimalFrame b = TakeAnimalFrame(&again);
    EXPECT_EQ(b.host, static_cast<CLevelAgentHost*>(&second));
    EXPECT_EQ(b.season, 2);
    SetAgentContext(&bare);
    const CAnimalFrame c = TakeAnimalFrame(&b);
    EXPECT_EQ(c.context, &bare);
    EXPECT_EQ(c.host, nullptr);
    SetAgentContext(nullptr);
    EXPECT_EQ(TakeAnimalFrame(&c).host, nullptr);

    // A context without a host made where the last host context was: no host.
    alignas(CHostContext) unsigned char place[sizeof(CHostContext)];
    auto* host = new (place) CHostContext(0);
    SetAgentContext(host);
    const CAnimalFrame before = TakeAnimalFrame();
    ASSERT_NE(before.host, nullptr);
    host->~CHostContext();
    auto* successor = new (place) CBareContext();
    SetAgentContext(successor);
    ASSERT_EQ(static_cast<void*>(successor), static_cast<void*>(host));
    EXPECT_EQ(TakeAnimalFrame(&before).host, nullptr);
    successor->~CBareContext();
}
