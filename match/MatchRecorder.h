#pragma once
// CMatchRecorder: the match controller's recordings and playbacks. A recording
// or a playback is the recording peer (id 9999999, match/RemoteRecordingPeer.h)
// registered in the match's local peer; this part starts and ends it, and keeps
// whether one records or plays back and the header of the recording played.
// The playback's match itself is started by the starter (match/MatchStarter.h).
#include <memory>
#include <string>

#include "agents/TrophyRecord.h"
#include "match/MatchRecords.h"

class CAgent;
class CHunterEngine;
class CMatchState;
class CRemoteRecordingPeer;

class CMatchRecorder {
public:
    // The recording peers are made for `controller` (they read its clocks, title
    // and local peer).
    CMatchRecorder(CMatchState& state, CHunterEngine& controller)
        : m_state(state), m_controller(controller) {}

    // Not recording, not playing back; the header stays.
    void Reset();

    // Starts recording the running game into a file below "Rec\". 0 while a
    // recording runs, without a game, or when the file cannot be started.
    int StartRecording(const char* fileName);
    // Ends the recording: save 1 writes the file (to savedAs when given), 0
    // discards it. Nothing while none runs. True when a file was written.
    bool StopRecording(int save, const std::string& savedAs = std::string());
    // The game (or the whole match) ends while a recording runs: what was
    // recorded is kept under the name it runs to (a temporary one under the
    // readable name KeptRecordingName gives, match/RecordingFile.h), and the log
    // says so.
    void KeepRecordingAtGameEnd();
    // A recording that ended on its own (a frame it could not write) is removed.
    void DropEndedRecording();
    // Non-zero while a recording peer records the game.
    int IsRecording() const;
    // The file the running recording goes to; empty while none runs.
    std::string GetRecordingFileName() const;
    // The local hunter took a trophy: a recording counts it in its summary.
    void OnTrophy(CAgent* hunter, const TrophyRecord& trophy);

    // A new peer for `fileName` ready to play back, its header read into the
    // recording header; null when memory is short (logged) or the file cannot be
    // played (none, not a recording, outside the recordings' folder).
    std::unique_ptr<CRemoteRecordingPeer> OpenPlayback(const char* fileName);
    // The playback's peer is registered: the match plays back from now on.
    void OnPlaybackStarted() { m_playingBack = 1; }
    // The game ends: a playback's peer leaves the local peer.
    void EndPlayback();
    // The summary of a recording below "Rec\" (its version and texts checked); 1 on
    // success.
    int ReadRecordingInfo(const char* fileName, RecordingHeader* header);
    // Seconds played back since the first frame; -1.0 while not playing back.
    float GetPlaybackTime() const;
    int IsPlayingBack() const { return m_playingBack; }
    const RecordingHeader& GetRecordingHeader() const { return m_recordingHeader; }

private:
    // The registered recording (or playback) peer; null without one.
    CRemoteRecordingPeer* FindRecordingPeer() const;

    CMatchState& m_state;
    CHunterEngine& m_controller;
    int m_recording = 0;
    int m_playingBack = 0;
    RecordingHeader m_recordingHeader;
};
