// Which items a match keeps out is one rule, the same for the menus, for the player
// who enters the game and for a host taking a client's hunter: the Disabled Items
// mask holds in game types 1 to 3 (Most_Points, First_Trophy, and the single-player
// match) and not in a Best_Trophy match. Over the real match controller and the
// sample data, with rifles disabled: the menus' answer for the rifle and the
// crossbow, the items Alice's hunter enters with (/EnterGame), and on a hosted
// match those of the hunter Bob's client makes (a client of the engine's own
// network client) as the host takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agents/AgentKind.h"
#include "agents/HunterInitData.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "items/ItemFactory.h"
#include "match/MatchParameters.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"
#include "shell/ConsoleLine.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "support/MatchFixture.h"
#include "support/NetworkPlay.h"

namespace {

using network_play::Bytes;
using network_play::Cat;
using network_play::CRawClient;
using network_play::Ref;
using network_play::U16;
using network_play::U8;

constexpr uint32_t kRiflesDisabled = 1u;  // bit 0: "Rifles"

class DisabledItemsByGameType : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_match->SetNetworkPeerFactory(&m_peers);
        Shell().eventListener = std::make_unique<CShellEventListener>();
        CPlayerProfile profile;
        profile.playerName = "Alice";
        profile.hunter.equipment = {{"BoltRifle2", 0}, {"Crossbow", 0}};
        profile.SetSelected(true);
        GetPlayerProfiles() = {profile};
        SetSelectedProfileIndex(0);
    }
    void TearDown() override {
        MatchFixture::TearDown();
        Shell().eventListener.reset();
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
    }

    static void Type(const std::string& line) {
        std::string buffer = line;
        ExecuteConsoleLine(buffer.data());
    }
    static std::vector<std::string> Names(const CHunterInitData& data) {
        std::vector<std::string> names;
        for (const CHunterItemName& item : data.Items) names.push_back(item.Name);
        return names;
    }
    // The menus' answer for an item in the running match.
    int MenusAllow(const char* item) {
        const auto* profile =
            dynamic_cast<const CItemResource*>(m_match->GetDatabase()->Find(kProfileItems, item));
        return IsItemAllowed(profile, nullptr,
                             &m_match->GetMatchAgent()->GetParameters().parameters);
    }
    // Bob joins the hosted match and makes his hunter with a rifle and a crossbow;
    // the items of the host's copy of it (empty when it never came).
    std::vector<std::string> BobsHunterOnTheHost() {
        const std::string address = "127.0.0.1:" + std::to_string(m_match->GetNetworkPort());
        CRawClient bob;
        if (!bob.Connect(address, network_play::JoinData("Quarrow", "1.0", "Bob", "")))
            return {};
        int id = -1;
        const CAgent* hunter = nullptr;
        WaitUntil([&] {
            bob.Pump();
            m_match->Update(0.02f);
            bob.Pump();
            for (const Bytes& reply : bob.queues.Take(kQueueConnection)) {
                ConnectionMessage message;
                if (message.Read(reply.data(), static_cast<int>(reply.size()), false) == 0 &&
                    message.type != ConnectionMessage::kRefuse && id < 0) {
                    id = message.connectionId;
                    bob.queues.Send(
                        kQueueAgents,
                        Cat({U16(2), Ref(id, 0), U8(kAgentPlayer), network_play::PlayerData("Bob"),
                             U8(0), Ref(id, 1), U8(kAgentHunter), HunterData(CObjectRef(id, 0)),
                             U8(1), network_play::HunterStatus(0.0f, 20.0f, 150.0f, 0.0f),
                             U16(0)}));
                }
            }
            hunter = id >= 0 ? Peer().FindAgent({id, 1}) : nullptr;
            return hunter != nullptr;
        });
        const auto* copy = dynamic_cast<const CTestHunter*>(hunter);
        return copy ? Names(copy->Data()) : std::vector<std::string>{};
    }
    static Bytes HunterData(const CObjectRef& player) {
        CHunterInitData data;
        data.Z = 150.0f;
        data.Player = player;
        data.Model = "Sarah";
        data.Items = {{"BoltRifle2", 0}, {"Crossbow", 0}};
        data.Skills.Init();
        Bytes bytes(4096);
        bytes.resize(static_cast<size_t>(data.Write(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    CNetworkPeerMaker m_peers;
};

TEST_F(DisabledItemsByGameType, TheMenusEnterGameAndTheHostKeepTheSameItemsOut) {
    const struct {
        const char* name;
        uint32_t gameType;  // kGameTypeSolo: a single-player match, no host
        bool rifleAllowed;
    } cases[] = {
        {"Best_Trophy", 0, true},
        {"Most_Points", 1, false},
        {"First_Trophy", 2, false},
        {"single-player", kGameTypeSolo, false},
    };
    const std::vector<std::string> both = {"BoltRifle2", "Crossbow"};
    const std::vector<std::string> crossbow = {"Crossbow"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool hosted = c.gameType != kGameTypeSolo;
        ASSERT_EQ(hosted ? StartHost(false, "Alice") : StartSingle("Alice"), 1);
        CMatchParameterBlock& parameters = m_match->GetMatchAgent()->GetParameters().parameters;
        parameters.SetValue(kParamGameType, c.gameType);
        parameters.SetValue(kParamDisabledItems, kRiflesDisabled);
        EXPECT_EQ(MenusAllow("BoltRifle2"), c.rifleAllowed ? 1 : 0);
        EXPECT_EQ(MenusAllow("Crossbow"), 1);

        Type("/InitGame");
        Type("/EnterGame");
        ASSERT_NE(LocalHunter(), nullptr);
        EXPECT_EQ(Names(LocalHunter()->Data()), c.rifleAllowed ? both : crossbow) << "EnterGame";
        if (hosted) {
            EXPECT_EQ(BobsHunterOnTheHost(), c.rifleAllowed ? both : crossbow) << "the host";
        }
        Type("/MatchFinish");
        ASSERT_EQ(m_match->GetRunMode(), RunModeNone);
    }
}

}  // namespace
