// A game recorded and played back through the real match controller on the
// sample level: a hunter walks and fires, the deer that hear it run; the
// playback makes the same agents from the same creation data, hands over the
// events in order, blends the statuses between frames and ends with reason 17.
// Recordings written by hand end a playback with 18 where they are wrong.
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agents/AnimalEvent.h"
#include "agents/AnimalStatus.h"
#include "common/Packing.h"
#include "engine/core/Disk.h"
#include "match/RecordingFile.h"
#include "match/RecordingFrame.h"
#include "match/RemoteRecordingPeer.h"
#include "support/MatchFixture.h"

namespace {

double g_playbackNow = 100.0;
double PlaybackNow() {
    return g_playbackNow;
}

using EventLog = std::vector<std::string>;

// The local copy walks one unit along x each update; a copy that is not local
// writes down the events it is handed.
class CWalkingHunter : public CTestHunter {
public:
    CWalkingHunter(CLocalPeer* peer, EventLog* log) : CTestHunter(peer), m_log(log) {}
    void Update() override {
        if (IsLocal())
            m_x += 1.0f;
    }
    void FillStatus() override {
        if (auto* status = dynamic_cast<CHunterStatus*>(GetStatus()); status && IsLocal())
            status->Position = vec3(m_x, 0.0f, 0.0f);
    }
    void PostEvent(std::unique_ptr<CAgentEvent> event) override {
        const auto* e = dynamic_cast<const EventStatusRecord*>(event.get());
        if (!IsLocal() && e)
            m_log->push_back("hunter " + std::to_string(e->Kind));
        CTestHunter::PostEvent(std::move(event));
    }
    float X() const {
        const auto* status =
            dynamic_cast<const CHunterStatus*>(const_cast<CWalkingHunter*>(this)->GetStatus());
        return status ? status->Position.x : -1.0f;
    }

private:
    EventLog* m_log;
    float m_x = 0.0f;
};

// A deer that hears the local hunter fire: it posts an alert and a flight, then
// runs along z.
class CWatchfulDeer : public CAgent {
public:
    CWatchfulDeer(CLocalPeer* peer, EventLog* log) : CAgent(peer), m_log(log) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentDeer, depth); }
    int Init(const CSerializable* data, int isLocal) override {
        if (!CAgent::Init(data, isLocal))
            return 0;
        SetOwnStatus(CreateAgentStatus(kAgentDeer));
        return 1;
    }
    void Update() override {
        CAgent* hunter = GetPeer() ? GetPeer()->GetLocalHunter() : nullptr;
        if (!IsLocal() || m_running || !hunter)
            return;
        for (int i = 0; i < hunter->GetEventCount(); ++i) {
            const auto* e = dynamic_cast<const EventStatusRecord*>(hunter->GetEvent(i));
            if (e && e->Kind == EventStatusRecord::kFire)
                m_running = true;
        }
        if (m_running)
            for (int sub : {1, 2}) {
                auto event = std::make_unique<CAnimalEvent>();
                event->SubKind = sub;
                PostEvent(std::move(event));
            }
    }
    void FillStatus() override {
        if (!IsLocal() || !m_running)
            return;
        if (auto* status = dynamic_cast<CMovableStatus*>(GetStatus()))
            status->Position.z += 2.0f;
    }
    void PostEvent(std::unique_ptr<CAgentEvent> event) override {
        const auto* e = dynamic_cast<const CAnimalEvent*>(event.get());
        if (!IsLocal() && e)
            m_log->push_back("deer " + std::to_string(GetRef().index) + " " +
                             std::to_string(e->SubKind));
        CAgent::PostEvent(std::move(event));
    }

private:
    EventLog* m_log;
    bool m_running = false;
};

// The bytes of a record (creation data) as it travels.
std::string BytesOf(const CSerializable* record) {
    std::vector<uint8_t> bytes(65536);
    const int n = record ? record->Write(bytes.data(), 65536) : -1;
    return n < 0 ? "refused" : std::string(bytes.begin(), bytes.begin() + n);
}

class RecordingPlayback : public MatchFixture {
protected:
    static constexpr const char* kFile = "Rec\\hunt.rec";

    void SetUp() override {
        g_playbackNow = 100.0;
        SetTimeSource(&PlaybackNow);
        MatchFixture::SetUp();
        makeInstead[kAgentHunter] = [this] {
            return std::make_unique<CWalkingHunter>(m_match->GetLocalPeer(), &log);
        };
        makeInstead[kAgentDeer] = [this] {
            return std::make_unique<CWatchfulDeer>(m_match->GetLocalPeer(), &log);
        };
    }

    // One frame of dt seconds (the engine clock moves as much).
    void Frame(double dt) {
        g_playbackNow += dt;
        m_match->Update(static_cast<float>(dt));
    }

    // Frames until the match ends (at most `frames`); whether it ended.
    bool PlayToTheEnd(double dt, int frames, const std::function<void()>& each = {}) {
        for (int i = 0; i < frames && m_match->GetRunMode() != RunModeNone; ++i) {
            Frame(dt);
            if (each && m_match->GetRunMode() != RunModeNone)
                each();
        }
        return m_match->GetRunMode() == RunModeNone;
    }

    CWalkingHunter* Hunter(const CObjectRef& ref) {
        return dynamic_cast<CWalkingHunter*>(Peer().FindAgent(ref));
    }

    // Every agent's kind and creation data, by reference.
    std::map<CObjectRef, std::string> Snapshot() {
        std::map<CObjectRef, std::string> agents;
        for (const auto& [ref, agent] : Peer().GetAgents())
            agents[ref] = std::to_string(agent->GetType(-1)) + ":" + BytesOf(agent->GetInitData());
        return agents;
    }

    bool Logged(const std::string& line) {
        const std::vector<std::string> lines = LinesAt('N');
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    EventLog log;
};

TEST_F(RecordingPlayback, AHuntPlaysBackAsItWasRecorded) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(EnterHunter(), 1);
    CAgent* hunter = Peer().GetLocalHunter();
    ASSERT_NE(hunter, nullptr);
    const CObjectRef hunterRef = hunter->GetRef();
    EXPECT_EQ(m_match->StartRecording("..\\hunt.rec"), 0);  // outside the folder
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    EXPECT_EQ(m_match->IsRecording(), 1);
    EXPECT_EQ(m_match->StartRecording(kFile), 0);  // one at a time
    EXPECT_TRUE(m_base.Exists("Game/Rec/hunt.rec.temp_rec"));
    const std::map<CObjectRef, std::string> recorded = Snapshot();

    TrophyRecord trophy = MakeTrophy(0, 150.0f);
    trophy.recordFlag = 1;
    m_match->OnLocalAgentEvent(Peer().GetMatchAgent(), trophy);  // not the hunter: not counted
    for (int i = 0; i < 60; ++i) {
        if (i == 20) {
            auto fire = std::make_unique<EventStatusRecord>();
            fire->Kind = EventStatusRecord::kFire;
            hunter->PostEvent(std::move(fire));
            auto reload = std::make_unique<EventStatusRecord>();
            reload->Kind = EventStatusRecord::kReload;
            hunter->PostEvent(std::move(reload));
            m_match->OnLocalAgentEvent(hunter, trophy);
        }
        Frame(1.0 / 30.0);
    }
    m_match->StopRecording(1);
    EXPECT_EQ(m_match->IsRecording(), 0);
    EXPECT_TRUE(m_base.Exists("Game/Rec/hunt.rec"));
    EXPECT_FALSE(m_base.Exists("Game/Rec/hunt.rec.temp_rec"));
    EXPECT_FALSE(m_base.Exists("Game/Rec/hunt.rec.tmp"));
    EXPECT_TRUE(Logged("*** Game rec file   = \"Rec\\hunt.rec\"."));

    RecordingHeader header;
    ASSERT_EQ(m_match->ReadRecordingInfo(kFile, &header), 1);
    EXPECT_EQ(header.playerName, "Alice");
    EXPECT_EQ(header.levelName, "Kansas");
    EXPECT_EQ(header.followedPlayer, hunterRef);
    EXPECT_NEAR(header.length, 2.0f, 0.01f);
    EXPECT_EQ(header.killReportCount, 1u);
    EXPECT_EQ(header.killFlag, 1u);
    m_match->StopSession(ExitReason::kFinishedByUser);
    log.clear();
    listener.events.clear();

    ASSERT_EQ(m_match->StartPlayback(kFile, &listener, nullptr), 1)
        << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(m_match->GetRunMode(), RunModePlayback);
    EXPECT_EQ(m_match->GetRecordingHeader().followedPlayer, hunterRef);
    EXPECT_EQ(Snapshot(), recorded);  // the same agents from the same creation data
    EXPECT_EQ(m_match->GetPlaybackTime(), 0.0f);
    EXPECT_EQ(Hunter(hunterRef)->IsLocal(), 0);

    std::vector<float> xs;
    ASSERT_TRUE(PlayToTheEnd(1.0 / 60.0, 1000, [&] {
        if (CWalkingHunter* h = Hunter(hunterRef))
            xs.push_back(h->X());
    }));
    EXPECT_EQ(listener.Count("ended 17"), 1);
    EXPECT_TRUE(Logged("*** Game playback finished."));
    EXPECT_FALSE(m_base.Exists("Game/Rec/hunt.rec.temp_rec"));
    EXPECT_EQ(m_match->GetPlaybackTime(), -1.0f);

    // The hunter's statuses blend: it never steps back, and half steps appear
    // between the frames (two units apart) it was recorded in.
    ASSERT_GT(xs.size(), 100u);
    bool between = false;
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GE(xs[i], xs[i - 1]) << i;
        between = between || std::fmod(xs[i], 1.0f) != 0.0f;
    }
    EXPECT_TRUE(between);
    EXPECT_NEAR(xs.back(), 60.0f, 2.0f);

    // The hunter's two events in order; each deer's alert before its flight.
    ASSERT_FALSE(log.empty());
    std::map<std::string, std::string> perAgent;
    for (const std::string& line : log) {
        const size_t last = line.rfind(' ');
        perAgent[line.substr(0, last)] += line.substr(last + 1);
    }
    EXPECT_EQ(perAgent["hunter"], "12");
    for (const auto& [agent, events] : perAgent) {
        if (agent != "hunter") {
            EXPECT_EQ(events, "12") << agent;
        }
    }
    EXPECT_GT(perAgent.size(), 1u);
}

// Frames at most 15 a second of engine time; an unchanged status is not written
// again, while events always are.
TEST_F(RecordingPlayback, FramesFollowTheEngineClock) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    for (int i = 0; i < 60; ++i) Frame(1.0 / 60.0);  // one second
    m_match->StopRecording(1);

    CDisk disk("Game");
    const int file = disk.Open(kFile, CDisk::kRead);
    ASSERT_GE(file, 0);
    RecordingHeader header;
    int blocksEnd = 0;
    ASSERT_TRUE(ReadRecordingPreamble(disk, file, "Quarrow", "1.0"));
    ASSERT_TRUE(ReadRecordingSummary(disk, file, &header, &blocksEnd));
    const int stream = disk.Open("Rec\\frames", CDisk::kWrite);
    ASSERT_TRUE(UnpackRecordingBlocks(disk, file, blocksEnd, stream));
    disk.Close(stream);
    disk.Close(file);
    const std::string bytes = m_base.ReadFile("Game/Rec/frames");
    int frames = 0;
    for (size_t at = 0; at + 8 <= bytes.size() && bytes.compare(at, 4,
                                                                "\x03"
                                                                "FRM") == 0;) {
        uint32_t length = 0;
        UnpackU32(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4), 4, &length);
        at += 8 + length;
        ++frames;
        if (at + 4 == bytes.size()) {
            EXPECT_EQ(bytes.substr(at),
                      "\x03"
                      "BYE");
        }
    }
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 15);
}

// A recording long enough for several blocks (packed while it runs) is saved
// into the bytes that packing its whole stream at the end gives: the blocks
// unpacked from the file, cut into pieces and packed again, with the file's
// preamble and summary around them, are the file.
TEST_F(RecordingPlayback, ALongRecordingSavesTheBytesOfPackingItWhole) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(EnterHunter(), 1);
    CAgent* hunter = Peer().GetLocalHunter();
    ASSERT_NE(hunter, nullptr);
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    // Every frame the hunter walks and posts a burst of events.
    const size_t wanted = 2 * kRecordingPieceBytes + kRecordingPieceBytes / 2;
    for (int i = 0; i < 20000 && m_base.ReadFile("Game/Rec/hunt.rec.temp_rec").size() < wanted;
         ++i) {
        for (int e = 0; e < 40; ++e) {
            auto reload = std::make_unique<EventStatusRecord>();
            reload->Kind = EventStatusRecord::kReload;
            hunter->PostEvent(std::move(reload));
        }
        Frame(1.0 / 15.0);
    }
    ASSERT_GE(m_base.ReadFile("Game/Rec/hunt.rec.temp_rec").size(), wanted);
    m_match->StopRecording(1);
    ASSERT_TRUE(m_base.Exists("Game/Rec/hunt.rec"));

    CDisk disk("Game");
    const int file = disk.Open(kFile, CDisk::kRead);
    ASSERT_GE(file, 0);
    RecordingHeader header;
    int blocksEnd = 0;
    ASSERT_TRUE(ReadRecordingPreamble(disk, file, "Quarrow", "1.0"));
    const int blocksStart = disk.Tell(file);
    ASSERT_TRUE(ReadRecordingSummary(disk, file, &header, &blocksEnd));
    const int stream = disk.Open("Rec\\whole", CDisk::kWrite);
    ASSERT_TRUE(UnpackRecordingBlocks(disk, file, blocksEnd, stream));
    disk.Close(stream);
    disk.Close(file);
    const std::string saved = m_base.ReadFile("Game/Rec/hunt.rec");
    const std::string whole = m_base.ReadFile("Game/Rec/whole");
    ASSERT_GT(whole.size(), 2u * kRecordingPieceBytes);

    std::vector<uint8_t> expected(saved.begin(), saved.begin() + blocksStart);
    const auto* bytes = reinterpret_cast<const uint8_t*>(whole.data());
    for (size_t at = 0; at < whole.size(); at += kRecordingPieceBytes) {
        const size_t n = std::min<size_t>(kRecordingPieceBytes, whole.size() - at);
        ASSERT_TRUE(AppendRecordingBlock(expected, bytes + at, static_cast<int>(n)));
    }
    AppendRecordingBlocksEnd(expected);
    expected.insert(expected.end(), saved.begin() + blocksEnd, saved.end());
    EXPECT_EQ(std::string(expected.begin(), expected.end()), saved);
}

// The log stream a test reads as the program writes it: each line is handed to
// the check at once, while the program is still inside the call that logged it.
class LogLineWatch {
public:
    explicit LogLineWatch(std::function<void(const std::string&)> check)
        : m_check(std::move(check)) {
        cookie_io_functions_t calls = {};
        calls.write = &LogLineWatch::Write;
        m_stream = fopencookie(this, "w", calls);
        if (m_stream)
            std::setvbuf(m_stream, nullptr, _IONBF, 0);
    }
    ~LogLineWatch() {
        if (m_stream)
            std::fclose(m_stream);
    }
    FILE* Stream() const { return m_stream; }

private:
    static ssize_t Write(void* cookie, const char* bytes, size_t size) {
        auto* watch = static_cast<LogLineWatch*>(cookie);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != '\n') {
                watch->m_line += bytes[i];
                continue;
            }
            watch->m_check(watch->m_line);
            watch->m_line.clear();
        }
        return static_cast<ssize_t>(size);
    }

    std::function<void(const std::string&)> m_check;
    std::string m_line;
    FILE* m_stream = nullptr;
};

// When the log says the recording was saved, its temporary stream is gone: a
// reader of the log (a player, a test) finds the recording alone.
TEST_F(RecordingPlayback, TheSavedRecordingIsReportedOnceItsStreamIsGone) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    Frame(0.1);
    std::vector<std::string> seen;
    LogLineWatch watch([&](const std::string& line) {
        if (line.find("*** Game rec file") == std::string::npos)
            return;
        seen.push_back(std::string(m_base.Exists("Game/Rec/hunt.rec") ? "file" : "no file") +
                       (m_base.Exists("Game/Rec/hunt.rec.temp_rec") ? ", stream" : ""));
    });
    ASSERT_NE(watch.Stream(), nullptr);
    Log().SetEcho(watch.Stream());
    m_match->StopRecording(1);
    Log().SetEcho(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"file"});
}

TEST_F(RecordingPlayback, StoppingKeepsOrDiscards) {
    ASSERT_EQ(StartSingle(), 1);
    EXPECT_EQ(m_match->StartRecording(kFile), 0);  // no game yet
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    m_base.WriteFile("Game/Rec/hunt.rec", "an older recording");

    // Discarded: the older file stays as it was.
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    Frame(0.1);
    m_match->StopRecording(0);
    EXPECT_EQ(m_base.ReadFile("Game/Rec/hunt.rec"), "an older recording");
    EXPECT_FALSE(m_base.Exists("Game/Rec/hunt.rec.temp_rec"));

    // A save that cannot be written leaves nothing behind and says so.
    ASSERT_EQ(m_match->StartRecording("Rec\\folder.rec"), 1);
    m_base.WriteFile("Game/Rec/folder.rec/inside", "x");  // a folder where the file goes
    Frame(0.1);
    m_match->StopRecording(1);
    EXPECT_EQ(Errors().back(), "*** Could not save recording file - compress error!");
    EXPECT_FALSE(m_base.Exists("Game/Rec/folder.rec.temp_rec"));
    EXPECT_FALSE(m_base.Exists("Game/Rec/folder.rec.tmp"));

    // Kept: the file is replaced whole.
    ASSERT_EQ(m_match->StartRecording(kFile), 1);
    Frame(0.1);
    m_match->StopRecording(1);
    RecordingHeader header;
    EXPECT_EQ(m_match->ReadRecordingInfo(kFile, &header), 1);
    EXPECT_EQ(m_match->ReadRecordingInfo("Rec\\missing.rec", &header), 0);
    EXPECT_EQ(m_match->ReadRecordingInfo("Profiles\\x.rec", &header), 0);
}

// A recording still running when the game or the whole match ends is one the
// player asked for: it is saved under its name, the log says so, and it plays.
TEST_F(RecordingPlayback, ARecordingRunningWhenTheGameEndsIsKeptAndPlays) {
    struct Ending {
        const char* what;
        const char* file;
        std::function<void()> end;
    };
    const std::vector<Ending> endings = {
        {"the game finished", "Rec\\finished.rec", [this] { m_match->LeaveMatch(0, 1); }},
        {"the match finished", "Rec\\match.rec",
         [this] { m_match->StopSession(ExitReason::kFinishedByUser); }},
        {"the day ended", "Rec\\day.rec",
         [this] {
             m_match->SignalEndOfDay();
             Frame(1.0 / 30.0);
         }},
        {"the match lost its host", "Rec\\lost.rec",
         [this] {
             m_match->SetPhase(ExitReason::kDisconnectedByServer);
             Frame(1.0 / 30.0);
         }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        const std::string saved = std::string("*** The game ended: game recording saved to \"") +
                                  e.file + "\".";
        ASSERT_EQ(StartSingle(), 1);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        ASSERT_EQ(EnterHunter(), 1);
        ASSERT_EQ(m_match->StartRecording(e.file), 1);
        for (int i = 0; i < 30; ++i) Frame(1.0 / 30.0);
        e.end();
        EXPECT_EQ(m_match->IsRecording(), 0);
        EXPECT_TRUE(Logged(saved));
        std::string path = std::string("Game/") + e.file;
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_FALSE(m_base.Exists(path + ".temp_rec"));
        RecordingHeader header;
        ASSERT_EQ(m_match->ReadRecordingInfo(e.file, &header), 1);
        EXPECT_EQ(header.playerName, "Alice");
        EXPECT_NEAR(header.length, 1.0f, 0.1f);

        m_match->StopSession(ExitReason::kFinishedByUser);
        listener.events.clear();
        ASSERT_EQ(m_match->StartPlayback(e.file, &listener, nullptr), 1);
        EXPECT_TRUE(PlayToTheEnd(1.0 / 30.0, 1000));
        EXPECT_EQ(listener.Count("ended 17"), 1);
    }
}

// A recording started with F5 runs into a temporary file until the player names
// it. Kept unnamed at the game's end, it takes the name without ".tmp", numbered
// when that is taken: the list shows a name a player reads, and no recording
// replaces another (the next F5 recording replaced the temporary file).
TEST_F(RecordingPlayback, AnUnnamedRecordingKeptAtTheGamesEndTakesAFreeReadableName) {
    const char* const kept[] = {"Rec\\noname.rec", "Rec\\noname(1).rec"};
    for (const char* file : kept) {
        SCOPED_TRACE(file);
        ASSERT_EQ(StartSingle(), 1);
        ASSERT_EQ(m_match->CreateLevelAgent(), 1);
        ASSERT_EQ(EnterHunter(), 1);
        ASSERT_EQ(m_match->StartRecording("Rec\\noname.tmp.rec"), 1);
        for (int i = 0; i < 15; ++i) Frame(1.0 / 30.0);
        m_match->LeaveMatch(0, 1);
        EXPECT_TRUE(Logged(std::string("*** The game ended: game recording saved to \"") + file +
                           "\"."));
        m_match->StopSession(ExitReason::kFinishedByUser);
    }
    for (const char* file : kept) {
        RecordingHeader header;
        EXPECT_EQ(m_match->ReadRecordingInfo(file, &header), 1) << file;
        EXPECT_EQ(header.playerName, "Alice") << file;
    }
    EXPECT_FALSE(m_base.Exists("Game/Rec/noname.tmp.rec"));
}

// Recordings written by hand: how each playback ends.
class HandMadeRecording : public RecordingPlayback {
protected:
    static std::string Frame(const CRecordingFrame& frame) {
        std::vector<uint8_t> body(65536);
        const int n = frame.Write(body.data(), 65536);
        EXPECT_GE(n, 0);
        uint8_t length[4];
        PackU32(static_cast<uint32_t>(n), length, 4);
        return std::string(
                   "\x03"
                   "FRM",
                   4) +
               std::string(length, length + 4) + std::string(body.begin(), body.begin() + n);
    }
    // The preamble, the stream in blocks, the summary.
    void WriteRecording(const std::string& stream) {
        std::vector<uint8_t> file;
        AppendRecordingPreamble(file, "Quarrow", "1.0");
        for (size_t at = 0; at < stream.size(); at += kRecordingPieceBytes) {
            const size_t n = std::min<size_t>(kRecordingPieceBytes, stream.size() - at);
            AppendRecordingBlock(file, reinterpret_cast<const uint8_t*>(stream.data() + at),
                                 static_cast<int>(n));
        }
        AppendRecordingBlocksEnd(file);
        AppendRecordingSummary(file, RecordingHeader());
        m_base.WriteFile("Game/Rec/hand.rec", std::string(file.begin(), file.end()));
    }
    // A frame at time t making one base agent, with what `change` adds.
    static CRecordingFrame Making(float t, const std::function<void(CRecordingFrame&)>& change) {
        CRecordingFrame frame;
        frame.time = t;
        frame.newAgents.push_back(
            RecordedAgent{CObjectRef(-1, 0), kAgentBase, std::make_unique<CNetRecord>()});
        if (change)
            change(frame);
        return frame;
    }
    static CRecordingFrame At(float t, const std::function<void(CRecordingFrame&)>& change = {}) {
        CRecordingFrame frame;
        frame.time = t;
        if (change)
            change(frame);
        return frame;
    }
    // Plays it: the exit reason, or "none" when it did not end.
    std::string Play() {
        listener.events.clear();
        m_match->StartPlayback("Rec\\hand.rec", &listener, nullptr);
        PlayToTheEnd(0.05, 400);
        for (const std::string& event : listener.events)
            if (event.rfind("ended ", 0) == 0)
                return event;
        return "none";
    }
};

TEST_F(HandMadeRecording, EachPlaybackEndsWithItsReason) {
    const std::string bye(
        "\x03"
        "BYE",
        4);
    auto status = [](int kind) {
        return [kind](CRecordingFrame& f) {
            f.statuses[CObjectRef(-1, 0)] = RecordedStatus{kind, CreateAgentStatus(kind)};
        };
    };
    auto events = [](int kind, CObjectRef ref) {
        return [kind, ref](CRecordingFrame& f) {
            RecordedEvents group;
            group.ref = ref;
            group.kind = kind;
            if (kind == kAgentPlayer)
                group.events.push_back(CAgentEventRecord::MakeChat(-1, "hi"));
            else
                group.events.push_back(CreateAgentEvent(kind));
            f.eventGroups.push_back(std::move(group));
        };
    };
    std::string bad = Frame(At(0.0f));
    bad[1] = 'X';
    std::string longer = Frame(At(0.0f));
    longer[4] = static_cast<char>(0xFF);
    struct Case {
        const char* what;
        std::string stream;
        const char* ending;
    } cases[] = {
        {"frames then the end", Frame(Making(1.0f, status(kAgentBase))) + Frame(At(1.5f)) + bye,
         "ended 17"},
        {"a first frame at time 0", Frame(Making(0.0f, {})) + Frame(At(0.5f)) + bye, "ended 17"},
        {"one frame", Frame(Making(1.0f, {})) + bye, "ended 17"},
        {"nothing recorded", bye, "ended 17"},
        {"a status of another kind", Frame(Making(1.0f, status(kAgentMovable))) + bye, "ended 18"},
        {"events of another kind",
         Frame(Making(1.0f, events(kAgentPlayer, CObjectRef(-1, 0)))) + bye, "ended 18"},
        {"events of a missing agent",
         Frame(Making(1.0f, events(kAgentBase, CObjectRef(-1, 7)))) + bye, "ended 18"},
        {"an agent made twice", Frame(Making(1.0f, {})) + Frame(Making(1.5f, {})) + bye,
         "ended 18"},
        {"a wrong marker", bad + bye, "ended 18"},
        {"a length beyond the stream", longer + bye, "ended 18"},
        {"no end marker", Frame(Making(1.0f, {})) + Frame(At(1.5f)), "ended 18"},
        {"a cut frame", Frame(Making(1.0f, {})).substr(0, 20), "ended 18"},
    };
    for (const Case& c : cases) {
        WriteRecording(c.stream);
        EXPECT_EQ(Play(), c.ending) << c.what;
        EXPECT_FALSE(m_base.Exists("Game/Rec/hand.rec.temp_rec")) << c.what;
    }
    // A file that cannot be opened for playback ends the start with 16: one that is
    // not a recording, one that is not there, one outside the recordings' folder.
    m_base.WriteFile("Game/Rec/hand.rec", "not a recording");
    EXPECT_EQ(Play(), "ended 16");
    listener.events.clear();
    EXPECT_EQ(m_match->StartPlayback("Rec\\none.rec", &listener, nullptr), 0);
    EXPECT_EQ(listener.Count("ended 16"), 1);
    listener.events.clear();
    EXPECT_EQ(m_match->StartPlayback("Rec\\..\\Profiles\\x.rec", &listener, nullptr), 0);
    EXPECT_EQ(listener.Count("ended 16"), 1);
}

// The start answers whether the recording plays: one with its end marker alone
// holds nothing to play and is refused; one with a frame or more plays.
TEST_F(HandMadeRecording, ARecordingThatHoldsNothingIsRefusedAsOneThatDoesNotPlay) {
    const std::string bye(
        "\x03"
        "BYE",
        4);
    struct Case {
        const char* what;
        std::string stream;
        int started;
    } cases[] = {
        {"the end marker alone", bye, 0},
        {"one frame", Frame(Making(1.0f, {})) + bye, 1},
        {"two frames", Frame(Making(1.0f, {})) + Frame(At(1.5f)) + bye, 1},
    };
    for (const Case& c : cases) {
        WriteRecording(c.stream);
        listener.events.clear();
        EXPECT_EQ(m_match->StartPlayback("Rec\\hand.rec", &listener, nullptr), c.started) << c.what;
        PlayToTheEnd(0.05, 400);
        EXPECT_EQ(listener.Count("ended 17"), 1) << c.what;
    }
}

}  // namespace
