/*
 * Starts, ends and queries game recordings and playbacks. Each one is carried by a single
 * recording peer registered in the match's local peer under kRecordingPeerId. The flags
 * m_recording and m_playingBack say which role that peer plays. Every query looks the peer up
 * again through FindRecordingPeer instead of keeping a pointer, so a peer that is no longer
 * registered reads as absent. A recording runs from StartRecording to StopRecording or
 * KeepRecordingAtGameEnd. A playback is opened by OpenPlayback, marked by OnPlaybackStarted once
 * the caller registers it, and ended by EndPlayback.
 */
#include "match/MatchRecorder.h"

#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "match/LocalPeer.h"
#include "match/MatchState.h"
#include "match/RecordingFile.h"
#include "match/RemoteRecordingPeer.h"

void CMatchRecorder::Reset() {
    m_recording = 0;
    m_playingBack = 0;
}

CRemoteRecordingPeer* CMatchRecorder::FindRecordingPeer() const {
    CLocalPeer* local = m_state.localPeer.get();
    CRemotePeer* peer = local ? local->FindRemotePeer(kRecordingPeerId) : nullptr;
    // The static_cast is made only after the type check, so a peer of another type under the same
    // id gives null.
    return peer && peer->GetType(2) == kPeerRecording ? static_cast<CRemoteRecordingPeer*>(peer)
                                                      : nullptr;
}

int CMatchRecorder::IsRecording() const {
    // The flag and the peer must agree. A peer that stopped recording on its own makes this 0
    // while m_recording is still 1, which is the case DropEndedRecording looks for.
    const CRemoteRecordingPeer* peer = m_recording ? FindRecordingPeer() : nullptr;
    return peer && peer->IsRecording() ? 1 : 0;
}

void CMatchRecorder::DropEndedRecording() {
    if (m_recording && !IsRecording())
        StopRecording(1);
}

std::string CMatchRecorder::GetRecordingFileName() const {
    const CRemoteRecordingPeer* peer = IsRecording() ? FindRecordingPeer() : nullptr;
    return peer ? peer->GetRecordingFileName() : std::string();
}

int CMatchRecorder::StartRecording(const char* fileName) {
    // A recording that ended on its own is cleared first, so its leftover flag and peer do not
    // block a new one.
    DropEndedRecording();
    // A client's game runs from the level its host sent, a player's own from the
    // level agent the game flow made: either may be recorded.
    if (m_recording || !m_state.IsGameStarted() || !m_state.localPeer || FindRecordingPeer() ||
        !IsInsideRecordingFolder(fileName))
        return 0;
    // If starting the file or registering fails, the unique_ptr destroys the peer and m_recording
    // stays 0.
    auto peer = std::make_unique<CRemoteRecordingPeer>(kRecordingPeerId, m_controller);
    if (!peer->StartGameRecording(fileName))
        return 0;
    // Registering announces every agent of the match to the recording.
    if (!m_state.localPeer->AddRemotePeer(std::move(peer)))
        return 0;
    m_recording = 1;
    return 1;
}

bool CMatchRecorder::StopRecording(int save, const std::string& savedAs) {
    if (!m_recording)
        return false;
    // The flag is cleared before the lookup, so a recording whose peer is gone still ends as not
    // recording and returns false.
    m_recording = 0;
    CRemoteRecordingPeer* peer = FindRecordingPeer();
    if (!peer)
        return false;
    const bool saved = peer->SaveGameRecording(save ? 1 : 0, savedAs);
    // The peer leaves the local peer whether or not saving succeeded.
    m_state.localPeer->RemoveRemotePeer(kRecordingPeerId);
    return saved;
}

void CMatchRecorder::KeepRecordingAtGameEnd() {
    // The name is read before StopRecording, because GetRecordingFileName is empty once the
    // recording has stopped.
    std::string fileName = GetRecordingFileName();
    if (CDisk* disk = GetGameDisk(); disk && !fileName.empty())
        fileName = KeptRecordingName(*disk, fileName);
    if (StopRecording(1, fileName))
        if (CLog* log = GetGameLog())
            log->Normal("*** The game ended: game recording saved to \"%s\".", fileName.c_str());
}

void CMatchRecorder::OnTrophy(CAgent* hunter, const TrophyRecord& trophy) {
    if (CRemoteRecordingPeer* recording = FindRecordingPeer())
        recording->OnLocalAgentEvent(hunter, trophy);
}

std::unique_ptr<CRemoteRecordingPeer> CMatchRecorder::OpenPlayback(const char* fileName) {
    auto peer = std::make_unique<CRemoteRecordingPeer>(kRecordingPeerId, m_controller);
    if (!IsInsideRecordingFolder(fileName) ||
        !peer->StartGamePlayback(fileName, &m_recordingHeader, 0))
        return nullptr;
    return peer;
}

void CMatchRecorder::EndPlayback() {
    if (!m_playingBack)
        return;
    m_playingBack = 0;
    if (m_state.localPeer)
        m_state.localPeer->RemoveRemotePeer(kRecordingPeerId);
}

int CMatchRecorder::ReadRecordingInfo(const char* fileName, RecordingHeader* header) {
    if (!IsInsideRecordingFolder(fileName))
        return 0;
    // This peer is never registered and is destroyed on return, so a running recording or playback
    // is untouched.
    CRemoteRecordingPeer peer(kRecordingPeerId, m_controller);
    return peer.StartGamePlayback(fileName, header, 1);
}

float CMatchRecorder::GetPlaybackTime() const {
    const CRemoteRecordingPeer* peer = m_playingBack ? FindRecordingPeer() : nullptr;
    return peer ? peer->GetPlaybackTime() : -1.0f;
}
