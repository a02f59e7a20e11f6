/*
 * Builds the headless match each hunter test runs in, tears it down again, and gives tests helpers
 * to add agents, advance frames and pass a hunter's bytes to a mirrored copy. SetUp keeps a fixed
 * order: copy the tree, let PrepareData edit it, install the fake clock, create the engine, load
 * the database, build the match, then the level agent, the physics walls and the player agent.
 * Step runs every agent in the map's order, and each mirror right after its source, through Relay.
 * TearDown releases everything in reverse. The globals g_now and g_engine are shared with Now and
 * Pump.
 */
#include "tests/agents/HunterFixture.h"

#include <cmath>

#include "agents/FPSBody.h"
#include "agents/HunterMessages.h"
#include "common/Packing.h"
#include "engine/world/WorldServices.h"
#include "support/FixedSeeds.h"
#include "support/RecordSounds.h"
#include "world/LevelAgentRecord.h"

using hunter_test::g_engine;
using hunter_test::g_now;

void HunterFixture::SetUp() {
    base.CopySampleTree();
    // Runs after the copy and before LoadAll reads the profiles, so an override's edits to the
    // files are what the database sees.
    PrepareData();
    SetTimeSource(&hunter_test::Now);
    // g_now is a global that outlives a test, so each test restarts the clock at 100.
    g_now = 100.0;
    tagFrontEndOptions quiet;
    quiet.terminal = 0;
    SetFrontEndOptions(quiet);
    tagSetupData setup;
    engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, &hunter_test::Pump, 0, &setup);
    ASSERT_NE(engine, nullptr);
    RecordSounds(*engine);
    // Set only after CreateZelvo returns, so a Pump call made during creation sees null and does
    // nothing.
    g_engine = engine;
    services = engine->GetServices();
    services->log->SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                                 CLog::kOutDebug);
    SetEngineServices(services);
    loader = std::make_unique<CEngineResourceLoader>(*services->engine);
    database = std::make_unique<CDatabase>(ProfileContext::FromServices(*services, loader.get()));
    // LoadAll must return exactly 1; any other value ends SetUp, so no match is built.
    ASSERT_EQ(database->LoadAll("QRWONE", nullptr), 1);
    match = std::make_unique<hunter_test::Match>(services, database.get());
    // Until keys is set, the match's GetControlValue and GetInputValue return 0.
    match->keys = std::make_unique<hunter_test::KeyListener>(services->input);
    // Fixed before any agent is created, so random draws repeat from run to run.
    fixed_seeds::SeedGeneratorsFixedly();
    SetAgentContext(match.get());

    std::unique_ptr<CAgent> level = CreateAgent(kAgentLevel);
    // Ownership moves from the unique_ptr into levelAgent; the static_cast relies on
    // CreateAgent(kAgentLevel) making a CLevelAgent.
    match->levelAgent.reset(static_cast<CLevelAgent*>(level.release()));
    LevelAgentRecord record;
    record.levelName = kLevel;
    ASSERT_EQ(match->levelAgent->Init(&record, 1), 1);
    CPlayableLevel* playable = match->levelAgent->GetPlayableLevel();
    ASSERT_NE(playable, nullptr);
    match->physics.SetLevel(playable->GetLevel());
    CFPSWorldParameters walls;
    // Walls stand at the level's own limits, so physics stops bodies where the level ends.
    walls.WorldWalls = 1;
    walls.HalfSizeX = playable->GetWorldLimitX();
    walls.HalfSizeZ = playable->GetWorldLimitZ();
    match->physics.SetWorldParameters(walls);
    match->agents[playerRef] = std::make_unique<hunter_test::TestPlayer>("Hunter One");
    // Clears the lines logged during setup, so Errors() and refusal checks see only the test's own
    // lines.
    log_lines::Clear(*services->log);
}

void HunterFixture::TearDown() {
    // The copies held in mirrors are destroyed first, while the match and the agent context still
    // exist.
    mirrors.clear();
    if (match) {
        match->agents.clear();
        match->levelAgent.reset();
    }
    // The context is cleared before the match is reset, so it never points at a destroyed match.
    SetAgentContext(nullptr);
    match.reset();
    database.reset();
    loader.reset();
    SetEngineServices(nullptr);
    if (engine)
        DestroyZelvo(engine);
    g_engine = nullptr;
    SetTimeSource(nullptr);
}

CHunterInitData HunterFixture::HunterData(float x, float z, float heading,
                                          const std::vector<std::string>& items,
                                          const char* model) const {
    CHunterInitData data;
    data.X = x;
    data.Z = z;
    data.Heading = heading;
    data.Player = playerRef;
    data.Model = model;
    for (const std::string& name : items) data.Items.push_back({name, 0});
    data.Skills.Init();
    return data;
}

CHunterAgent* HunterFixture::AddHunter(float x, float z, float heading, int isLocal,
                                       const std::vector<std::string>& items, const char* model) {
    return AddHunter(HunterData(x, z, heading, items, model), isLocal);
}

CHunterAgent* HunterFixture::AddHunter(const CHunterInitData& data, int isLocal) {
    std::unique_ptr<CAgent> made = CreateAgent(kAgentHunter);
    auto* hunter = dynamic_cast<CHunterAgent*>(made.get());
    if (!hunter)
        return nullptr;
    // Local hunters take the match's peerId (-1 by default) and copies take peer 7. nextIndex
    // starts at 2 because playerRef uses 1, so the first local hunter is (-1, 2). The index is
    // used up even when Init then fails.
    const CObjectRef ref(isLocal ? match->peerId : 7, nextIndex++);
    hunter->SetRef(ref);
    if (!hunter->Init(&data, isLocal))
        return nullptr;
    // The map takes ownership only after Init succeeds; on failure `made` destroys the hunter.
    match->agents[ref] = std::move(made);
    // Only the first local hunter becomes localHunter; later ones are added but not named.
    if (isLocal && !match->localHunter)
        match->localHunter = hunter;
    return hunter;
}

CTestAnimal* HunterFixture::AddAnimal(float x, float z) {
    auto animal = std::make_unique<CTestAnimal>();
    CMovableInitData data;
    data.X = x;
    data.Z = z;
    if (!animal->Init(&data, 1))
        return nullptr;
    // Animals use peer -1, and unlike hunters their ref is set after Init.
    const CObjectRef ref(-1, nextIndex++);
    animal->SetRef(ref);
    // The raw pointer is taken before the move empties `animal`.
    CTestAnimal* kept = animal.get();
    match->agents[ref] = std::move(animal);
    return kept;
}

void HunterFixture::Mirror(CHunterAgent* source, CHunterAgent* copy) {
    // The copy leaves match->agents, so Step's agent loop no longer runs it; only the mirror loop
    // does, right after its source. When the copy is not found, the ASSERT returns before anything
    // changes.
    auto it = match->agents.find(copy->GetRef());
    ASSERT_NE(it, match->agents.end());
    mirrors.emplace_back(source, std::move(it->second));
    match->agents.erase(it);
}

// What another peer gets of a hunter: its status and its events, as bytes.
void HunterFixture::Relay(CHunterAgent& source, CHunterAgent& copy,
                          std::vector<std::unique_ptr<CAgentEvent>>* held,
                          const CTransmissionStamp* sent) {
    // A status or event whose Write returns 0 or less, or whose Read does not consume exactly
    // those bytes, is dropped without a message.
    uint8_t buffer[2048];
    if (CAgentStatus* status = source.GetStatus()) {
        const int used = status->Write(buffer, sizeof(buffer));
        CHunterStatus received;
        if (used > 0 && received.Read(buffer, used) == used) {
            // With a stamp, the status is held as a stamped peer status before it is set.
            if (sent)
                copy.HoldPeerStatus(received, *sent);
            copy.SetStatus(received);
        }
    }
    std::vector<std::unique_ptr<CAgentEvent>> records;
    for (int i = 0; i < source.GetEventCount(); ++i) {
        const int used = source.GetEvent(i)->Write(buffer, sizeof(buffer));
        auto received = std::make_unique<EventStatusRecord>();
        if (used > 0 && received->Read(buffer, used) == used) {
            if (sent)
                received->Sent = *sent;
            records.push_back(std::move(received));
        }
    }
    // Held records wait in `held` while the status above has already gone through.
    if (held) {
        for (auto& record : records) held->push_back(std::move(record));
        return;
    }
    for (auto& record : records) copy.PostEvent(std::move(record));
}

void HunterFixture::RelayRecords(CHunterAgent& source, CHunterAgent& copy,
                                 const CTransmissionStamp& sent) {
    // Like the event half of Relay, but every record is stamped and posted at once.
    uint8_t buffer[2048];
    for (int i = 0; i < source.GetEventCount(); ++i) {
        const int used = source.GetEvent(i)->Write(buffer, sizeof(buffer));
        auto received = std::make_unique<EventStatusRecord>();
        if (used > 0 && received->Read(buffer, used) == used) {
            received->Sent = sent;
            copy.PostEvent(std::move(received));
        }
    }
}

void HunterFixture::PostShotGoesOff(CHunterAgent& shooter, int32_t item) {
    const CFPSBody* body = shooter.GetBody();
    mat3 frame;
    // The heading is negated for the UVN frame, and its n axis gives the shot's direction.
    AnglesDegToUVN(0.0f, -(body ? body->GetHeading() : 0.0f), 0.0f, &frame);
    auto record = shooter.Messages().NewRecord(EventStatusRecord::kProjectile);
    record->ItemIndex = item;
    // The shot starts 15 units above the body, or above the origin when there is no body.
    record->Vector1 = (body ? body->GetPosition() : vec3()) + vec3(0.0f, 15.0f, 0.0f);
    record->Vector2 = frame.n;
    shooter.Messages().Post(std::move(record));
}

void HunterFixture::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        // The clocks advance before any agent updates; at 1/30 s a frame, g_now goes from 100 to
        // about 100.033 after one step.
        g_now += match->frameTime;
        match->matchSeconds += match->frameTime;
        match->gameTime += match->frameTime;
        engine->UpdateInput();
        services->engine->UpdateScene(match->frameTime);
        // afterMessages runs before FillStatus and before the events are cleared, so it sees
        // everything a peer would be sent.
        auto frame = [this](CAgent& agent) {
            agent.Update();
            agent.HandleMessages();
            if (afterMessages)
                afterMessages(agent);
            agent.FillStatus();
        };
        for (auto& [ref, agent] : match->agents) {
            frame(*agent);
            // Every mirror is checked against each agent, so a source with several copies relays
            // to each of them in turn.
            for (auto& [source, copy] : mirrors) {
                if (source != agent.get())
                    continue;
                auto& hunterCopy = static_cast<CHunterAgent&>(*copy);
                // Once holdRecords is cleared, the held records reach the copy before this frame's
                // relay, so the order is kept.
                if (!holdRecords) {
                    for (auto& record : heldRecords) hunterCopy.PostEvent(std::move(record));
                    heldRecords.clear();
                }
                Relay(*source, hunterCopy, holdRecords ? &heldRecords : nullptr);
                frame(*copy);
                copy->ClearEvents();
            }
            // Cleared only after every mirror has relayed, because Relay reads the source's
            // events.
            agent->ClearEvents();
        }
    }
}

void HunterFixture::Script(const std::string& text) {
    // SetScript must accept the text, or the test stops here.
    ASSERT_TRUE(services->input->GetFrontEnd().SetScript(text));
}

std::vector<std::string> HunterFixture::PlayedSounds() const {
    std::vector<std::string> names;
    for (const tagSoundEvent& e : services->sndfx->GetEvents()) {
        // Only kPlay events whose sound the engine can look up add a name.
        const tagSound* sound =
            e.kind == tagSoundEvent::kPlay ? services->sndfx->GetSound(e.sound) : nullptr;
        if (sound)
            names.push_back(sound->name);
    }
    return names;
}

float HunterFixture::Moved(const vec3& from, const vec3& to) {
    // Height is ignored: from (0, 50, 0) to (3, 80, 4) gives 5.
    return std::hypot(to.x - from.x, to.z - from.z);
}
