// The recording, playback, vote, administration and cheat commands over the real
// match controller and the sample data, typed as console lines: their replies in
// each run mode and for each bad argument, and what they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/WindowMessages.h"
#include "match/RemoteRecordingPeer.h"
#include "shell/Application.h"
#include "shell/ConsoleLine.h"
#include "shell/FrameClock.h"
#include "shell/PlaybackControls.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "support/AddressPeer.h"
#include "support/MatchFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A fake clock that the main loop's idle sleeps move; the loop is asked to end
// once it reaches g_loopEnd.
double g_clock = 100.0;
// The fake time at which ClockSleep raises the quit flag; a test sets it before each RunMainLoop.
double g_loopEnd = 0.0;
double ClockNow() {
    return g_clock;
}
// The main loop's idle sleeps move the fake clock instead of waiting, and the quit flag goes up
// once the clock reaches g_loopEnd, so RunMainLoop returns after a set amount of fake time.
void ClockSleep(uint32_t ms) {
    g_clock += ms / 1000.0;
    if (g_clock >= g_loopEnd)
        SetQuitFlag(1);
}

class AdminCommands : public MatchFixture {
protected:
    // Alice is the selected profile and becomes the server player that the kick, ban and vote
    // cases refer to.
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        Shell().eventListener = std::make_unique<CShellEventListener>();
        CPlayerProfile profile;
        profile.playerName = "Alice";
        profile.SetSelected(true);
        GetPlayerProfiles() = {profile};
        SetSelectedProfileIndex(0);
        ResetPlaybackControls();
        // Log lines up to this serial are ignored by Type, so the fixture's own start-up output
        // never shows up in a reply.
        m_mark = Log().GetTextBuffer().LastSerial();
    }
    // Resets the shared globals, including the sleep function and the quit flag that the main-loop
    // test sets, so the next test does not inherit them.
    void TearDown() override {
        MatchFixture::TearDown();
        Shell().eventListener.reset();
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
        ResetPlaybackControls();
        SetFrameSleepFunction(nullptr);
        SetQuitFlag(0);
    }

    // The lines a console line logged, tagged ("@N@...").
    Lines Type(const std::string& line) {
        // The first call skips lines logged since the last command, such as those from match
        // updates, so only this command's lines are returned.
        log_lines::Tagged(Log(), m_mark, &m_mark);
        std::string buffer = line;
        // ExecuteConsoleLine takes a non-const pointer, so it is given a writable copy of the
        // line.
        ExecuteConsoleLine(buffer.data());
        return log_lines::Tagged(Log(), m_mark, &m_mark);
    }
    // Only the command's replies: its ">>> " lines, the cheat lines, the map
    // change and the player list.
    Lines Replies(const std::string& line) {
        Lines replies;
        // compare starts at 3 to skip the "@N@" or "@E@" tag; "       \"" picks out the player
        // lines of ListPlayers.
        for (const std::string& l : Type(line))
            for (const char* start :
                 {">>> ", "*** \"", "*** Could not enable", "Changing ", "       \""})
                if (l.compare(3, std::string(start).size(), start) == 0) {
                    replies.push_back(l);
                    // The break keeps a line that matches more than one prefix from being added
                    // twice.
                    break;
                }
        return replies;
    }
    struct Case {
        std::string line;
        Lines replies;
    };
    void ExpectReplies(const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(Replies(c.line), c.replies) << c.line;
    }

    // Registers a remote peer at the given address and a player agent with reference (id, 0); the
    // address is what the kick and ban lists record, and "<id>" in a command finds this player.
    CObjectRef AddRemotePlayer(int32_t id, const char* name, const char* address) {
        EXPECT_EQ(Peer().AddRemotePeer(std::make_unique<CAddressPeer>(id, address)), 1);
        auto player = std::make_unique<CPlayerAgent>(&Peer());
        const CPlayerInitData data = Player(name);
        EXPECT_EQ(player->Init(&data, 0), 1);
        player->SetRef(CObjectRef(id, 0));
        EXPECT_EQ(Peer().AddAgent(std::move(player)), 1);
        return CObjectRef(id, 0);
    }

    uint64_t m_mark = 0;
};

// The reply RecStop and RecCancel give while no recording is running.
const Lines kNotRecording = {
    "@E@>>> Not recording the game. Must call command \"RecStart\" to start a game recording."};

TEST_F(AdminCommands, RecordStopCancelAndPlayBack) {
    ASSERT_EQ(Replies("/MatchSingle").back(), "@N@>>> Single-player match started.");
    // RecStart needs a running game and an entered hunter, rejects paths that leave the Rec folder
    // and names that are too long, and accepts a leading "\Rec\" while keeping the ".REC" case.
    ExpectReplies({
        {"/RecStart hunt", {"@E@>>> A game is not running at this moment."}},
        {"/InitGame", {"@N@>>> Game started."}},
        {"/RecStart hunt", {"@E@>>> Hunter must enter the game before recording the match!!!"}},
        {"/EnterGame", {"@N@>>> Entered the game."}},
        {"/RecStart ..\\Profiles\\x",
         {"@E@>>> Recordings are kept in the folder \"Rec\\\": \"Rec\\..\\Profiles\\x.rec\" is "
          "not there."}},
        {"/RecStart " + std::string(300, 'a'), {"@E@>>> File name too long."}},
        {"/RecStop", kNotRecording},
        {"/RecCancel", kNotRecording},
        {"/RecStart gone", {"@N@>>> Recording game to \"Rec\\gone.rec\"..."}},
        {"/RecStart other", {"@E@>>> Already recording the game."}},
        {"/RecCancel", {"@N@>>> Game recording cancelled."}},
        {"/RecStart \\Rec\\hunt.REC", {"@N@>>> Recording game to \"Rec\\hunt.REC\"..."}},
    });
    // Ten 0.05 s updates give the recording half a second of content.
    for (int i = 0; i < 10; ++i) m_match->Update(0.05f);
    const Lines stop = Type("/RecStop");
    ASSERT_FALSE(stop.empty());
    // Stopping logs the compression first and the finish line last.
    EXPECT_EQ(stop.front(), "@N@*** Compressing file");
    EXPECT_EQ(stop.back(), "@N@>>> Game recording finished.");
    EXPECT_TRUE(m_base.Exists("Game/Rec/hunt.REC"));
    // A cancelled recording leaves neither its file nor its temporary file behind.
    EXPECT_FALSE(m_base.Exists("Game/Rec/gone.rec"));
    EXPECT_FALSE(m_base.Exists("Game/Rec/gone.rec.temp_rec"));

    // Non-default controls are set here, so the test can show that only a playback that actually
    // starts resets them.
    SetPlaybackSpeed(PlaybackSpeedDouble);
    SetPlaybackViewMode(3);
    ExpectReplies({
        {"/Playback hunt",
         {"@E@>>> A match is currently running. Must call \"\\MatchFinish\" to "
          "finish it first."}},
        {"/MatchFinish", {"@N@>>> Match finished."}},
        {"/Playback Trophies\\rec\\x",
         {"@E@>>> Recordings are kept in the folder \"Rec\\\": \"Trophies\\rec\\x.rec\" is not "
          "there."}},
        {"/Playback missing", {"@E@>>> Could not play recorded game \"Rec\\missing.rec\"!!!"}},
    });
    EXPECT_EQ(GetPlaybackSpeed(), PlaybackSpeedDouble);  // only a playback that starts resets
    // Even a failed playback stores its name as the profile's last playback.
    EXPECT_EQ(GetSelectedProfile()->lastPlayback.text, "Rec\\missing.rec");
    const Lines play = Replies("/Playback hunt");
    ASSERT_FALSE(play.empty());
    EXPECT_EQ(play.back(), "@N@>>> Playing the recorded game \"Rec\\hunt.rec\"...");
    EXPECT_EQ(m_match->GetRunMode(), RunModePlayback);
    EXPECT_EQ(GetPlaybackSpeed(), PlaybackSpeedNormal);
    EXPECT_EQ(GetPlaybackViewMode(), 0);
    EXPECT_EQ(GetSelectedProfile()->lastPlayback.text, "Rec\\hunt.rec");
    EXPECT_EQ(Replies("/RecStart again"), (Lines{"@E@>>> A match must be running to be able to "
                                                 "record a game."}));
    // Playback runs for at most 400 updates, 20 s of match time, until the recording ends and the
    // run mode returns to none.
    for (int i = 0; i < 400 && m_match->GetRunMode() != RunModeNone; ++i) m_match->Update(0.05f);
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    // Without an argument the last name played is played again.
    EXPECT_EQ(Replies("/Playback").back(), "@N@>>> Playing the recorded game \"Rec\\hunt.rec\"...");
}

TEST_F(AdminCommands, RecordingOnADedicatedServerAndCheats) {
    ASSERT_EQ(StartHost(true), 1);
    ExpectReplies({
        {"/RecStart hunt", {"@E@>>> Can't record a game from a dedicated server."}},
        {"/SuperGPS", {"@E@>>> A single-player match must be running."}},
        {"/Callvote finish", {"@E@>>> Can't start a voting from a dedicated server."}},
        {"/Yes", {"@E@>>> Can't vote from a dedicated server."}},
    });
    // The dedicated host is stopped so that a single-player match can be started in the same test.
    m_match->StopSession(ExitReason::kFinishedByUser);
    ASSERT_EQ(StartSingle(), 1);
    ExpectReplies({
        {"/NoFearAnimals", {"@E@>>> A game is not running at this moment."}},
        {"/Callvote finish", {"@E@>>> A multiplayer match must be running."}},
        {"/No", {"@E@>>> A multiplayer match must be running."}},
        {"/TimeLimit 5", {"@E@>>> A multiplayer host match must be running."}},
    });
    // Cheats need a level agent; before it exists they answer that no game is running.
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ExpectReplies({
        {"/SuperGPS", {"@N@*** \"Super GPS\" cheat code enabled!"}},
        {"/NoFearAnimals", {"@N@*** \"No Fear Animals\" cheat code enabled!"}},
    });
    // Cheats 0 and 1 are the two just enabled.
    EXPECT_EQ(m_match->IsCheatEnabled(0), 1);
    EXPECT_EQ(m_match->IsCheatEnabled(1), 1);
}

TEST_F(AdminCommands, VotesOnAHost) {
    ASSERT_EQ(StartHost(), 1);
    AddRemotePlayer(5, "Bob", "10.0.0.5");
    AddRemotePlayer(6, "Carol", "10.0.0.6");
    m_match->Update(0.05f);
    const Lines wrong = {"@E@>>> Wrong parameters for this voting type."};
    // "0", "soon" and "1001" all get this range reply, so text that is not a number counts as out
    // of range.
    const Lines range = {"@E@>>> The accepted value is within the range [1, 1000]."};
    ExpectReplies({
        {"/Callvote", {"@E@>>> Vote type not specified!"}},
        {"/Callvote dance", {"@E@>>> Unknown voting type."}},
        {"/Callvote finish now", wrong},
        {"/Callvote kick", wrong},
        {"/Callvote time_limit 0", range},
        {"/Callvote time_limit soon", range},
        {"/Callvote time_limit 1001", range},
        {"/Callvote game_type Deathmatch", {"@E@>>> Unknown game type."}},
        {"/Callvote change_map Nowhere", {"@E@>>> Unknown level."}},
        {"/Callvote kick Alice", {"@E@>>> Cannot start a voting against the server player."}},
        {"/Callvote kick Nobody Here", {"@E@>>> Unknown player."}},
        {"/Yes", {"@E@>>> There is no voting at this moment."}},
        {"/Callvote KICK <5>", {"@N@>>> Voting successfully called."}},
    });
    m_match->Update(0.05f);
    ExpectReplies({
        {"/Callvote finish", {"@E@>>> A voting is running at this moment."}},
        {"/Yes", {"@E@>>> Vote already cast!"}},
    });
    // "/Callvote KICK <5>" shows that the vote type ignores case and that "<5>" picks the player
    // by id; the vote targets reference (5, 0).
    EXPECT_EQ(m_match->GetMatchAgent()->GetVote().Target, CObjectRef(5, 0));
}

// A change_map vote whose season names none takes the match's season; the
// ChangeMap command refuses it, an empty one too.
TEST_F(AdminCommands, SeasonsOfAMapChange) {
    ASSERT_EQ(StartHost(), 1);
    AddRemotePlayer(5, "Bob", "10.0.0.5");
    EXPECT_EQ(Replies("/Callvote change_map Kansas,Summer"),
              (Lines{"@N@>>> Voting successfully called."}));
    m_match->Update(0.05f);
    // The vote's season was not valid for the map, so the vote took the match's current season
    // parameter.
    EXPECT_EQ(m_match->GetMatchAgent()->GetVote().MapByte,
              static_cast<int32_t>(m_match->GetMatchAgent()->GetValue(kParamSeason)));
    EXPECT_EQ(m_match->GetMatchAgent()->GetVote().MapName, kKansas);
    ExpectReplies({
        {"/ChangeMap", {"@E@>>> Map name not specified!"}},
        {"/ChangeMap Kansas,Summer",
         {"@E@>>> Unknown season \"Summer\" to change map!!!",
          "@E@>>> Valid seasons are: [Pre-Rut, Rut, Post-Rut]"}},
        {"/ChangeMap Kansas,",
         {"@E@>>> Unknown season \"\" to change map!!!",
          "@E@>>> Valid seasons are: [Pre-Rut, Rut, Post-Rut]"}},
        {"/ChangeMap Nowhere", {"@E@>>> Level \"Nowhere\" not found!!!"}},
        {"/ChangeMap kansas, post-rut",
         {"@N@Changing map to \"Kansas\" (Post-Rut)...", "@N@>>> Map changed."}},
    });
    // A successful map change is stored in the selected profile's match parameters.
    EXPECT_EQ(GetSelectedProfile()->matchParameters.Text(kParamLocation), kKansas);
}

TEST_F(AdminCommands, AdministrationOfAHost) {
    ASSERT_EQ(StartHost(), 1);
    AddRemotePlayer(5, "Bob", "10.0.0.5");
    AddRemotePlayer(7, "Carol Ann", "10.0.0.7");
    ExpectReplies({
        {"/ListPlayers",
         {"@N@>>> Players: 3", "@N@       \"Alice\" (SERVER)", "@N@       \"Bob\" <5>",
          "@N@       \"Carol Ann\" <7>"}},
        {"/TimeLimit 0", {"@N@>>> Game set to have no time-limit."}},
        {"/TimeLimit 30x", {"@N@>>> Time-limit changed to 30 minutes."}},
        {"/TimeLimit 99999", {"@N@>>> Time-limit changed to 1000 minutes."}},
        {"/GameType most_points",
         {"@N@>>> Changing game type to \"Most_Points\"...",
          "@N@>>> Game type changed to \"Most_Points\"."}},
        {"/Kick Alice", {"@E@>>> Cannot kick server player!"}},
        {"/Ban <-1>", {"@E@>>> Cannot ban server player!"}},
        {"/Kick Nobody", {"@E@>>> Player not found!"}},
        {"/Kick <7>", {"@N@>>> Player kicked."}},
        {"/Ban bob", {"@N@>>> Player banned."}},
        {"/ListPlayers", {"@N@>>> Players: 1", "@N@       \"Alice\" (SERVER)"}},
    });
    // The lists hold addresses, not names: Carol was kicked by id 7 and Bob banned by the
    // lowercase name "bob".
    EXPECT_EQ(m_match->GetKickedList(), std::vector<std::string>{"10.0.0.7"});
    EXPECT_EQ(m_match->GetBannedList(), std::vector<std::string>{"10.0.0.5"});
    ExpectReplies({
        {"/UnkickAll", {"@N@>>> All kicked players can connect now."}},
        {"/UnbanAll", {"@N@>>> All banned players can connect now."}},
    });
    EXPECT_TRUE(m_match->GetKickedList().empty());
    EXPECT_TRUE(m_match->GetBannedList().empty());
}

// The number keys 1-4 choose the view mode; the speed scales a playback's frames.
TEST_F(AdminCommands, PlaybackControls) {
    CInput& input = *m_engine->GetServices()->input;
    // Key codes 2 to 5, the number keys 1 to 4, choose view modes 0, 1, 3 and 4; mode 2 is never
    // chosen by a key.
    const int modes[] = {0, 1, 3, 4};
    SetPlaybackViewMode(2);
    for (int key = 2; key <= 5; ++key) {
        // Each key is pressed, read, then released, so only one number key is held at each read.
        input.DispatchWindowMessage(MakeKeyMessage(key, CInput::GetVirtualKey(key), true, false));
        ReadPlaybackViewKeys(input);
        EXPECT_EQ(GetPlaybackViewMode(), modes[key - 2]) << key;
        input.DispatchWindowMessage(MakeKeyMessage(key, CInput::GetVirtualKey(key), false, true));
    }
    ReadPlaybackViewKeys(input);  // nothing held: the mode stays
    EXPECT_EQ(GetPlaybackViewMode(), 4);
    // Mode 7 and speed 9 are out of range: the mode stays 4 and the speed stays normal.
    SetPlaybackViewMode(7);
    SetPlaybackSpeed(9);
    EXPECT_EQ(GetPlaybackViewMode(), 4);
    EXPECT_EQ(GetPlaybackSpeed(), PlaybackSpeedNormal);
    SetPlaybackSpeed(PlaybackSpeedFifth);
    // At a fifth of normal speed, a 0.05 s playback frame becomes 0.01 s.
    EXPECT_FLOAT_EQ(ScaleFrameTime(0.05f, RunModePlayback, false, GetPlaybackSpeed(), false),
                    0.01f);
    ResetPlaybackControls();
    EXPECT_EQ(GetPlaybackViewMode(), 0);
    EXPECT_EQ(GetPlaybackSpeed(), PlaybackSpeedNormal);
}

// The main loop plays a recording at the chosen speed (the playback clock moves by
// the loop's time times 1, 1/5, 2 or 0) and reads the view keys while it plays.
TEST_F(AdminCommands, PlaybackSpeedsAndViewKeysInTheMainLoop) {
    g_clock = 100.0;
    SetTimeSource(&ClockNow);
    // From here the main loop's sleeps move g_clock, so the loop's time follows the fake clock.
    SetFrameSleepFunction(&ClockSleep);
    for (const char* line : {"/MatchSingle", "/InitGame", "/EnterGame", "/RecStart loop"})
        ASSERT_FALSE(Type(line).empty()) << line;
    ASSERT_EQ(m_match->IsRecording(), 1);
    // Both the fake clock and the match advance by 1/60 s each frame, giving the recording four
    // seconds of content.
    for (int i = 0; i < 240; ++i) {  // four seconds at 60 frames a second
        g_clock += 1.0 / 60.0;
        m_match->Update(1.0f / 60.0f);
    }
    Type("/RecStop");
    Type("/MatchFinish");
    ASSERT_EQ(Replies("/Playback loop").back(),
              "@N@>>> Playing the recorded game \"Rec\\loop.rec\"...");

    // Half a second of the loop at each speed.
    CInput& input = *m_engine->GetServices()->input;
    // Key code 4 is pressed and never released, so every later loop run reads it.
    input.DispatchWindowMessage(MakeKeyMessage(4, CInput::GetVirtualKey(4), true, false));
    struct Case {
        int speed;
        float played;
    } cases[] = {{PlaybackSpeedNormal, 0.5f},
                 {PlaybackSpeedStopped, 0.0f},
                 {PlaybackSpeedFifth, 0.1f},
                 {PlaybackSpeedDouble, 1.0f}};
    for (const Case& c : cases) {
        SetPlaybackSpeed(c.speed);
        const float before = m_match->GetPlaybackTime();
        // Each run ends once ClockSleep has moved the clock half a second past its start.
        g_loopEnd = g_clock + 0.5;
        // The previous run left the quit flag raised, so it has to be cleared before the loop can
        // run again.
        SetQuitFlag(0);
        ASSERT_EQ(RunMainLoop(), 1);
        ASSERT_EQ(m_match->GetRunMode(), RunModePlayback) << c.speed;
        const float played = m_match->GetPlaybackTime() - before;
        // A stopped playback must not move at all, so it is checked for exactly zero rather than
        // within a tolerance.
        if (c.speed == PlaybackSpeedStopped) {
            EXPECT_EQ(played, 0.0f);
        } else {
            // The loop's time is the fake clock's: only its first frame's share
            // may differ.
            EXPECT_NEAR(played, c.played, c.played / 10.0f) << c.speed;
        }
        // Key 3 (code 4), held since the first run, chose view mode 3.
        EXPECT_EQ(GetPlaybackViewMode(), 3) << c.speed;
    }
}

}  // namespace
