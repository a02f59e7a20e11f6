// The match controller's recordings and playbacks: the recording peer (id 9999999)
// registered in the local peer while a game is recorded or played back.
#include <new>

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchEventListener.h"
#include "match/RecordingFile.h"
#include "match/RemoteRecordingPeer.h"

CRemoteRecordingPeer* CHunterEngine::FindRecordingPeer() const {
    CRemotePeer* peer = m_localPeer ? m_localPeer->FindRemotePeer(kRecordingPeerId) : nullptr;
    return peer && peer->GetType(2) == kPeerRecording ? static_cast<CRemoteRecordingPeer*>(peer)
                                                      : nullptr;
}

int CHunterEngine::IsRecording() const {
    const CRemoteRecordingPeer* peer = m_recording ? FindRecordingPeer() : nullptr;
    return peer && peer->IsRecording() ? 1 : 0;
}

void CHunterEngine::DropEndedRecording() {
    if (m_recording && !IsRecording())
        StopRecording(1);
}

std::string CHunterEngine::GetRecordingFileName() const {
    const CRemoteRecordingPeer* peer = IsRecording() ? FindRecordingPeer() : nullptr;
    return peer ? peer->GetRecordingFileName() : std::string();
}

int CHunterEngine::StartRecording(const char* fileName) {
    DropEndedRecording();
    // A client's game runs from the level its host sent (IsGameStarted), a
    // player's own from CreateLevelAgent: either may be recorded.
    if (m_recording || !IsGameStarted() || !m_localPeer || FindRecordingPeer() ||
        !IsInsideRecordingFolder(fileName))
        return 0;
    std::unique_ptr<CRemoteRecordingPeer> peer(new (std::nothrow)
                                                   CRemoteRecordingPeer(kRecordingPeerId, *this));
    if (!peer || !peer->StartGameRecording(fileName))
        return 0;
    // Registering announces every agent of the match to the recording.
    if (!m_localPeer->AddRemotePeer(std::move(peer)))
        return 0;
    m_recording = 1;
    return 1;
}

void CHunterEngine::StopRecording(int save) {
    if (!m_recording)
        return;
    m_recording = 0;
    CRemoteRecordingPeer* peer = FindRecordingPeer();
    if (!peer)
        return;
    peer->SaveGameRecording(save ? 1 : 0);
    m_localPeer->RemoveRemotePeer(kRecordingPeerId);
}

int CHunterEngine::StartPlayback(const char* fileName, CMatchEventListener* listener,
                                 CLoadingListener* loading) {
    if (!PrepareStart(listener, loading))
        return 0;
    SetPhase(kExitReasonNone);
    if (!CreateLocalPeer(kDecidingPeerId, 0, 0))
        return FailStart(16);
    m_runMode = RunModePlayback;
    m_gameStarted = 1;
    std::unique_ptr<CRemoteRecordingPeer> peer(new (std::nothrow)
                                                   CRemoteRecordingPeer(kRecordingPeerId, *this));
    if (!peer) {
        if (CLog* log = GetGameLog())
            log->Error("*** Not enough memory to create \"CRemoteRecordingPeer\"!!!");
        StopSession(16);
        return 0;
    }
    if (!IsInsideRecordingFolder(fileName) ||
        !peer->StartGamePlayback(fileName, &m_recordingHeader, 0)) {
        peer.reset();
        StopSession(18);
        return 0;
    }
    CRemoteRecordingPeer* playing = peer.get();
    if (!m_localPeer->AddRemotePeer(std::move(peer))) {
        StopSession(16);
        return 0;
    }
    m_playingBack = 1;
    if (m_eventListener)
        m_eventListener->OnMatchStarted();
    // The first step makes the agents of the first frame. A recording that holds
    // no more than that has played already: it ends at the next Update with 17.
    playing->FlushIncomingData();
    return m_exitReason != 18 ? 1 : 0;
}

int CHunterEngine::ReadRecordingInfo(const char* fileName, RecordingHeader* header) {
    if (!IsInsideRecordingFolder(fileName))
        return 0;
    CRemoteRecordingPeer peer(kRecordingPeerId, *this);
    return peer.StartGamePlayback(fileName, header, 1);
}

float CHunterEngine::GetPlaybackTime() const {
    const CRemoteRecordingPeer* peer = m_playingBack ? FindRecordingPeer() : nullptr;
    return peer ? peer->GetPlaybackTime() : -1.0f;
}
