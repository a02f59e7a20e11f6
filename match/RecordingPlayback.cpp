// The playback half of the recording peer: opening a recording (whole, or only
// its summary), the playback step with its two frame slots, and its end.
#include <algorithm>
#include <cstring>

#include "agents/Agent.h"
#include "agents/AgentStatus.h"
#include "agents/PlaceScreen.h"
#include "agents/WorldScreen.h"
#include "common/Packing.h"
#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/PeerMessages.h"
#include "match/RecordingFile.h"
#include "match/RemoteRecordingPeer.h"

// ---- opening

bool CRemoteRecordingPeer::StartGamePlayback(const char* fileName, RecordingHeader* header,
                                             int headerOnly) {
    if (!headerOnly) {
        FinishPlayback(1);
        if (!m_blocks.Init(kBlocksInitial, kBlocksGrow))
            return false;
    }
    CDisk* disk = Disk();
    const int file = disk && fileName ? disk->Open(fileName, CDisk::kRead) : -1;
    if (file < 0)
        return false;
    RecordingHeader summary;
    int blocksEnd = 0;
    bool ok = ReadRecordingPreamble(*disk, file, m_match.GetGameTitle(), m_match.GetVersion()) &&
              ReadRecordingSummary(*disk, file, &summary, &blocksEnd);
    if (ok && header)
        *header = summary;
    if (!ok || headerOnly) {
        disk->Close(file);
        return ok;
    }
    const std::string temp = std::string(fileName) + kRecordingStreamSuffix;
    const int stream = disk->Open(temp.c_str(), CDisk::kWrite);
    ok = stream >= 0 && UnpackRecordingBlocks(*disk, file, blocksEnd, stream);
    disk->Close(file);
    if (stream >= 0)
        disk->Close(stream);
    m_playTempFile = ok ? disk->Open(temp.c_str(), CDisk::kRead) : -1;
    if (m_playTempFile < 0) {
        disk->Delete(temp.c_str());
        if (CLog* log = GetGameLog())
            log->Error("*** Error while trying to playback from \"%s\" - uncompress error.",
                       fileName);
        return false;
    }
    m_playFileName = fileName;
    m_playTempName = temp;
    m_playingBack = 1;
    m_currentSlot = m_nextSlot = -1;
    m_framesPlayed = 0;
    m_hasNext = m_clockRunning = false;
    m_playStartTime = m_playTime = 0.0;
    if (CLog* log = GetGameLog())
        log->Normal("*** Started game playback from \"%s\".", fileName);
    return true;
}

float CRemoteRecordingPeer::GetPlaybackTime() const {
    return m_playingBack ? static_cast<float>(m_playTime - m_playStartTime) : -1.0f;
}

// ---- the end

bool CRemoteRecordingPeer::ClosePlayback() {
    CDisk* disk = Disk();
    const bool open = m_playTempFile >= 0;
    if (disk && open) {
        disk->Close(m_playTempFile);
        disk->Delete(m_playTempName.c_str());
    }
    m_playTempFile = -1;
    m_playFileName.clear();
    m_playTempName.clear();
    m_slots[0].Clear();
    m_slots[1].Clear();
    m_currentSlot = m_nextSlot = -1;
    m_hasNext = false;
    return open;
}

void CRemoteRecordingPeer::FinishPlayback(int reachedEnd) {
    if (ClosePlayback())
        if (CLog* log = GetGameLog())
            log->Normal("*** Game playback finished.");
    m_blocks.Finish();
    if (m_playingBack)
        m_match.SetPhase(reachedEnd ? ExitReason::kEndOfPlayback : ExitReason::kPlaybackError);
    m_playingBack = 0;
}

// ---- the playback step

// The first step reads two frames and starts the playback clock at the first
// one's time; later steps move on while the clock passes the next frame. The last
// frame is applied before the end marker ends the playback.
void CRemoteRecordingPeer::PlaybackStep() {
    if (m_clockRunning)
        m_playTime += m_match.GetFrameTime();
    const bool ok = m_currentSlot < 0 ? StartPlaying() : AdvanceFrames();
    if (!m_playingBack)
        return;
    if (!ok) {
        FinishPlayback(0);
        return;
    }
    if (!BlendStatuses()) {
        FinishPlayback(0);
        return;
    }
    if (!m_hasNext)
        FinishPlayback(1);
}

bool CRemoteRecordingPeer::StartPlaying() {
    m_currentSlot = 0;
    m_nextSlot = 1;
    const int first = ReadFrame(m_currentSlot);
    if (first < 0) {
        // Nothing was recorded: the playback is over at once.
        FinishPlayback(1);
        return true;
    }
    const int second = first > 0 ? ReadFrame(m_nextSlot) : 0;
    if (second == 0)
        return false;
    m_hasNext = second > 0;
    m_playTime = m_playStartTime = m_slots[m_currentSlot].time;
    m_clockRunning = true;
    return ApplyFrame(m_slots[m_currentSlot]);
}

bool CRemoteRecordingPeer::AdvanceFrames() {
    while (m_hasNext && m_playTime >= static_cast<double>(m_slots[m_nextSlot].time)) {
        std::swap(m_currentSlot, m_nextSlot);
        const int read = ReadFrame(m_nextSlot);
        if (read == 0)
            return false;
        m_hasNext = read > 0;
        if (!ApplyFrame(m_slots[m_currentSlot]))
            return false;
    }
    return true;
}

int CRemoteRecordingPeer::ReadFrame(int slot) {
    CRecordingFrame& frame = m_slots[slot];
    frame.Clear();
    CDisk* disk = Disk();
    const int f = m_playTempFile;
    uint8_t head[kRecordingMarkerBytes + 4];
    if (!disk || f < 0 || !disk->Read(f, head, kRecordingMarkerBytes))
        return 0;
    if (std::memcmp(head, kRecordingEndMarker, kRecordingMarkerBytes) == 0)
        return -1;
    uint32_t length = 0;
    if (std::memcmp(head, kRecordingFrameMarker, kRecordingMarkerBytes) != 0 ||
        !disk->Read(f, head + kRecordingMarkerBytes, 4) ||
        UnpackU32(head + kRecordingMarkerBytes, 4, &length) != 4)
        return 0;
    // The length is checked against what the stream still holds before any room
    // is taken for it.
    const int position = disk->Tell(f);
    const int size = disk->GetSize(f);
    if (position < 0 || size < position || length == 0 ||
        length > static_cast<uint32_t>(size - position))
        return 0;
    m_blocks.ReleaseAllBlocks();
    auto* body = static_cast<uint8_t*>(m_blocks.AllocMemBlock(static_cast<int>(length)));
    if (!body || !disk->Read(f, body, static_cast<int>(length)))
        return 0;
    if (frame.Read(body, static_cast<int>(length)) != static_cast<int>(length))
        return 0;
    // A place outside the level, or a vector that is not finite, is a bad value:
    // the frame does not play. A status's place is held to where its agent can be
    // as it is shown (the level's trains and cars run on past the walls).
    for (const RecordedAgent& entry : frame.newAgents)
        if (!entry.data || !IsCreationInsideWorld(*entry.data))
            return 0;
    for (const auto& [ref, entry] : frame.statuses)
        if (!entry.status || StatusValueRefusal(*entry.status))
            return 0;
    for (const RecordedEvents& group : frame.eventGroups)
        for (const auto& event : group.events)
            if (!event || !IsEventInsideWorld(*event))
                return 0;
    return 1;
}

// New agents made as copies (not local) of what was recorded; events posted to
// their agents, which must be of the kind the frame names; removals done. The
// statuses stay for blending.
bool CRemoteRecordingPeer::ApplyFrame(CRecordingFrame& frame) {
    CLocalPeer* peer = m_match.GetLocalPeer();
    if (!peer)
        return false;
    for (RecordedAgent& entry : frame.newAgents) {
        std::unique_ptr<CAgent> agent = m_match.MakeAgent(entry.kind);
        if (!agent || !IsAgentOfKind(*agent, entry.kind))
            return false;
        agent->SetRef(entry.ref);
        if (!agent->Init(entry.data.get(), 0) || NewAgentRefusal(*agent) ||
            !peer->AddAgent(std::move(agent)))
            return false;
    }
    for (RecordedEvents& group : frame.eventGroups) {
        CAgent* agent = peer->FindAgent(group.ref);
        if (!agent || !IsAgentOfKind(*agent, group.kind))
            return false;
        for (auto& event : group.events) agent->PostEvent(std::move(event));
    }
    for (const CObjectRef& ref : frame.removed) peer->RemoveAgent(ref);
    ++m_framesPlayed;
    frame.newAgents.clear();
    frame.eventGroups.clear();
    frame.removed.clear();
    return true;
}

// Each recorded status of the current frame, blended towards the next frame's
// status of the same agent by where the playback clock stands between the two.
bool CRemoteRecordingPeer::BlendStatuses() {
    CLocalPeer* peer = m_match.GetLocalPeer();
    if (!peer || m_currentSlot < 0)
        return peer != nullptr;
    const CRecordingFrame& current = m_slots[m_currentSlot];
    const CRecordingFrame* next = m_hasNext ? &m_slots[m_nextSlot] : nullptr;
    float t = 0.0f;
    if (next && next->time > current.time)
        t = static_cast<float>(std::clamp(
            (m_playTime - current.time) / (static_cast<double>(next->time) - current.time), 0.0,
            1.0));
    for (const auto& [ref, entry] : current.statuses) {
        CAgent* agent = peer->FindAgent(ref);
        if (agent && !IsAgentOfKind(*agent, entry.kind))
            return false;
        if (!agent || !agent->GetStatus())
            continue;
        auto later = next ? next->statuses.find(ref) : current.statuses.end();
        const bool blends =
            next && later != next->statuses.end() && later->second.kind == entry.kind;
        if (AgentStatusRefusal(*agent, *entry.status) ||
            (blends && AgentStatusRefusal(*agent, *later->second.status)))
            return false;
        std::unique_ptr<CAgentStatus> shown = entry.status->CloneStatus();
        if (!shown)
            return false;
        shown->Interpolate(*entry.status, blends ? *later->second.status : *entry.status,
                           blends ? t : 0.0f);
        agent->SetStatus(*shown);
    }
    return true;
}
