#pragma once
// CRemoteRecordingPeer: a game recording or playback, the remote peer of the local
// peer under the fixed id 9999999 (match/Peer.h). The match controller makes one
// for each recording, each playback and each look at a recording's summary (the
// playback list).
//
// Recording: the peer hears what a network peer would (new agents with their
// creation data, changed statuses, events, removals) and writes it as frames, at
// most 15 a second of engine time, into the frame stream "<file>.temp_rec". The
// stream is compressed into its blocks as it is written, on a worker thread
// (match/RecordingPacker.h), so saving waits only for the end of the last piece
// (should the worker be unavailable or a write have failed, saving reads the
// stream back and compresses it whole, into the same bytes). Saving adds the
// summary and writes the recording file whole, through a temporary file that
// replaces the old one only once it is complete: a failed or discarded save leaves whatever was there before. The
// stream is deleted when the recording is saved or discarded.
//
// Playback: the blocks are unpacked into the frame stream, then read a frame at a
// time into two slots: the current frame is applied (its new agents made, its
// events posted, its removals done) when the playback clock reaches it, and the
// statuses are blended between it and the next frame. The end marker ends the
// playback with exit reason 17, anything wrong in the file with 18.
//
// Files and formats: match/RecordingFile.h, match/RecordingFrame.h.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "agents/AgentStatus.h"
#include "engine/core/BufferMemBlocks.h"
#include "match/MatchRecords.h"
#include "match/Peer.h"
#include "match/RecordingFrame.h"
#include "match/RecordingPacker.h"

class CAgent;
class CDisk;
class CHunterEngine;
struct TrophyRecord;

class CRemoteRecordingPeer : public CRemotePeer {
public:
    // Frames are written at most this often (engine time, seconds).
    static constexpr double kFrameInterval = 1.0 / 15.0;
    static constexpr double kFrameTolerance = 1e-6;
    // Room beyond a frame's estimated size in the block it is built in.
    static constexpr int kFrameSlack = 65536;
    static constexpr int kBlocksInitial = 65536;
    static constexpr int kBlocksGrow = 1024;

    CRemoteRecordingPeer(int32_t id, CHunterEngine& match);
    // A recording still running is saved; a playback is closed (its stream deleted)
    // without touching the exit reason.
    ~CRemoteRecordingPeer() override;

    int GetType(int level) const override {
        return level < 0 || level == 2 ? kPeerRecording : CRemotePeer::GetType(level);
    }

    // ---- recording
    // Saves a recording still running, then starts one into fileName (its stream
    // beside it). True when recording; false (nothing left open) otherwise.
    bool StartGameRecording(const char* fileName);
    // Ends the recording: save 1 writes the file (to savedAs when given, else to
    // the file it was started for), 0 discards it. True when the file was written.
    bool SaveGameRecording(int save, const std::string& savedAs = std::string());
    int IsRecording() const { return m_recording; }
    // The file the running recording goes to ("Rec\\noname.tmp.rec"); empty when none.
    const std::string& GetRecordingFileName() const { return m_recFileName; }
    // A trophy the local hunter took: counted, and its antler flag noted, while
    // recording.
    void OnLocalAgentEvent(CAgent* agent, const TrophyRecord& trophy);
    uint32_t GetKillReportCount() const { return m_killReportCount; }
    uint32_t GetKillFlag() const { return m_killFlag; }
    // Seconds of frame time recorded so far.
    double GetRecordedTime() const { return m_recordedTime; }

    // ---- playback
    // Reads the file's version, texts and summary into header (may be null); with
    // headerOnly that is all, else the frame stream is unpacked and the playback is
    // ready. True on success; false (nothing left open) on failure.
    bool StartGamePlayback(const char* fileName, RecordingHeader* header, int headerOnly);
    // Ends the playback: closes and deletes the stream; a running playback sets the
    // match's exit reason, 17 when it reached the end, else 18.
    void FinishPlayback(int reachedEnd);
    int IsPlayingBack() const { return m_playingBack; }
    // The frames this playback applied so far.
    int GetFramesPlayed() const { return m_framesPlayed; }
    // Seconds played since the first frame; -1.0 while not playing back.
    float GetPlaybackTime() const;

    // ---- the remote peer
    void CollectAgentUpdates(CAgent* agent) override;
    // The frame clock, then (playing back) the playback step. Answers 1.
    int FlushIncomingData() override;
    // Writes a frame when one is due. Answers 1; a frame that cannot be written
    // saves what was recorded and ends the recording.
    int FlushOutgoingData() override;
    int AnnounceNewAgent(CAgent* agent) override;
    int AnnounceRemovedAgent(const CObjectRef& ref) override;
    // The viewer is the local hunter, else the local spectator: whether the sphere
    // meets the level's view distance around it (0 without a level or a viewer).
    int IsSphereRelevant(const vec3& centre, float radius) override;
    // Distance to that viewer, 0.0 without one.
    float GetViewerDistance(const vec3& position) override;

private:
    CDisk* Disk() const;
    void Log(const char* line) const;
    CAgent* Viewer() const;
    void TickFrameClock();
    bool WriteFrame(CDisk& disk);
    bool WriteRecordingFile(CDisk& disk);
    bool CompressStream(CDisk& disk, std::vector<uint8_t>& file, double* factor);
    // The stream read back from the disk and compressed whole.
    bool CompressStreamFile(CDisk& disk, bool ended, std::vector<uint8_t>& file, int64_t* read);
    void FillSummary(RecordingHeader* header) const;
    void ForgetRecording();

    void PlaybackStep();
    bool StartPlaying();
    bool AdvanceFrames();
    // 1 a frame was read, -1 the end marker, 0 anything else.
    int ReadFrame(int slot);
    bool ApplyFrame(CRecordingFrame& frame);
    bool BlendStatuses();
    // Closes and deletes the stream; whether a playback file was open.
    bool ClosePlayback();

    CHunterEngine& m_match;
    CBufferMemBlocks m_blocks;

    // Recording.
    int m_recording = 0;
    std::string m_recFileName;
    std::string m_recTempName;
    int m_recTempFile = -1;
    CRecordingPacker m_packer;
    std::map<CObjectRef, std::unique_ptr<CAgentStatus>> m_lastSentStatus;
    std::set<CObjectRef> m_knownAgents;
    CRecordingFrame m_pending;
    double m_startGameTime = 0.0;
    double m_recordedTime = 0.0;
    double m_lastTick = 0.0;
    double m_tickAccumulator = 0.0;
    int m_frameDue = 0;
    uint32_t m_killReportCount = 0;
    uint32_t m_killFlag = 0;

    // Playback.
    int m_playingBack = 0;
    std::string m_playFileName;
    std::string m_playTempName;
    int m_playTempFile = -1;
    CRecordingFrame m_slots[2];
    int m_currentSlot = -1;
    int m_framesPlayed = 0;
    int m_nextSlot = -1;
    bool m_hasNext = false;
    bool m_clockRunning = false;
    double m_playStartTime = 0.0;
    double m_playTime = 0.0;
};
