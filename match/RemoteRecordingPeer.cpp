// The recording half of the recording peer: the frame clock, what it hears of the
// agents, the frames it writes and the file it saves. The playback half is in
// RecordingPlayback.cpp.
#include "match/RemoteRecordingPeer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/TrophyRecord.h"
#include "common/Packing.h"
#include "common/ProgramContext.h"
#include "common/SafeFile.h"
#include "data/LevelResource.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/RecordingFile.h"

namespace {

// A frame that does not fit its estimate is built again in twice the room, this
// many times at most.
constexpr int kFrameAttempts = 6;

}  // namespace

CRemoteRecordingPeer::CRemoteRecordingPeer(int32_t id, CHunterEngine& match)
    : CRemotePeer(id), m_match(match) {}

CRemoteRecordingPeer::~CRemoteRecordingPeer() {
    if (m_recording)
        SaveGameRecording(1);
    ClosePlayback();
    m_blocks.Finish();
}

CDisk* CRemoteRecordingPeer::Disk() const {
    return GetGameDisk();
}

void CRemoteRecordingPeer::Log(const char* line) const {
    if (CLog* log = GetGameLog())
        log->Normal("%s", line);
}

// ---- the frame clock

void CRemoteRecordingPeer::TickFrameClock() {
    const double now = m_match.GetGameTime();
    if (m_lastTick != 0.0)
        m_tickAccumulator += now - m_lastTick;
    m_lastTick = now;
    // A whole number of frames of a steady loop (2 at 30 Hz, 4 at 60 Hz) makes a
    // frame although its sum falls a rounding short of the interval.
    if (m_tickAccumulator >= kFrameInterval - kFrameTolerance) {
        m_tickAccumulator = 0.0;
        m_frameDue = 1;
    } else {
        m_frameDue = 0;
    }
}

int CRemoteRecordingPeer::FlushIncomingData() {
    TickFrameClock();
    if (m_playingBack)
        PlaybackStep();
    return 1;
}

// ---- recording

bool CRemoteRecordingPeer::StartGameRecording(const char* fileName) {
    SaveGameRecording(1);
    CDisk* disk = Disk();
    const std::string& title = m_match.GetGameTitle();
    const std::string& version = m_match.GetVersion();
    // The texts must fit the file's one-byte lengths, and the path must be one the
    // disk accepts for writing.
    if (!disk || !fileName || !*fileName || title.size() > 255 || version.size() > 255 ||
        disk->HostPath(fileName, true).empty() || !m_blocks.Init(kBlocksInitial, kBlocksGrow))
        return false;
    const std::string temp = std::string(fileName) + kRecordingStreamSuffix;
    const int stream = disk->Open(temp.c_str(), CDisk::kWrite);
    if (stream < 0) {
        m_blocks.Finish();
        return false;
    }
    // Without a worker the stream is compressed whole when it is saved.
    m_packer.Start();
    m_recFileName = fileName;
    m_recTempName = temp;
    m_recTempFile = stream;
    if (CLog* log = GetGameLog())
        log->Normal("*** Started game recording to \"%s\".", fileName);
    m_startGameTime = m_match.GetGameTime();
    m_recordedTime = m_lastTick = m_tickAccumulator = 0.0;
    m_frameDue = 0;
    m_recording = 1;
    m_killReportCount = m_killFlag = 0;
    return true;
}

void CRemoteRecordingPeer::CollectAgentUpdates(CAgent* agent) {
    if (!m_recording || !agent)
        return;
    const CObjectRef ref = agent->GetRef();
    if (agent->GetStatus() && m_frameDue) {
        m_pending.statuses.erase(ref);
        auto last = m_lastSentStatus.find(ref);
        const CAgentStatus* previous =
            last == m_lastSentStatus.end() ? nullptr : last->second.get();
        if (agent->HasStatusChanged(this, previous)) {
            std::unique_ptr<CAgentStatus> copy = agent->GetStatus()->CloneStatus();
            std::unique_ptr<CAgentStatus> kept = agent->GetStatus()->CloneStatus();
            if (copy && kept) {
                m_pending.statuses[ref] = RecordedStatus{agent->GetType(-1), std::move(copy)};
                m_lastSentStatus[ref] = std::move(kept);
            }
        }
    }
    const int count = agent->GetEventCount();
    if (count <= 0)
        return;
    RecordedEvents group;
    group.ref = ref;
    group.kind = agent->GetType(-1);
    for (int i = 0; i < count; ++i)
        if (const CAgentEvent* event = agent->GetEvent(i))
            if (std::unique_ptr<CSerializable> copy = event->Clone())
                group.events.emplace_back(static_cast<CAgentEvent*>(copy.release()));
    m_pending.eventGroups.push_back(std::move(group));
}

// An agent the recording heard of already, or one it never heard of leaving, is
// nothing to record: the recording goes on.
int CRemoteRecordingPeer::AnnounceNewAgent(CAgent* agent) {
    if (!m_recording || !agent || !m_knownAgents.insert(agent->GetRef()).second)
        return 1;
    const CSerializable* data = agent->FillInitData();
    std::unique_ptr<CSerializable> copy = data ? data->Clone() : nullptr;
    if (!copy) {
        // Without its creation data the agent could never be made again.
        m_knownAgents.erase(agent->GetRef());
        return 1;
    }
    m_pending.newAgents.push_back(
        RecordedAgent{agent->GetRef(), agent->GetType(-1), std::move(copy)});
    return 1;
}

int CRemoteRecordingPeer::AnnounceRemovedAgent(const CObjectRef& ref) {
    if (m_recording && m_knownAgents.erase(ref) != 0)
        m_pending.removed.push_back(ref);
    return 1;
}

int CRemoteRecordingPeer::FlushOutgoingData() {
    if (!m_recording)
        return 1;
    m_recordedTime += m_match.GetFrameTime();
    if (!m_frameDue)
        return 1;
    CDisk* disk = Disk();
    if (!disk || !WriteFrame(*disk)) {
        SaveGameRecording(1);
        return 1;
    }
    m_pending.Clear();
    return 1;
}

// "FRM", the body's length and the body, in one block of the frame buffer.
bool CRemoteRecordingPeer::WriteFrame(CDisk& disk) {
    m_pending.time = static_cast<float>(m_match.GetMatchClock());
    int room = m_pending.EstimateSize() + kFrameSlack;
    for (int attempt = 0; attempt < kFrameAttempts; ++attempt, room *= 2) {
        m_blocks.ReleaseAllBlocks();
        auto* block = static_cast<uint8_t*>(m_blocks.AllocMemBlock(room + 8));
        if (!block)
            return false;
        const int n = m_pending.Write(block + 8, room);
        if (n < 0)
            continue;
        std::memcpy(block, kRecordingFrameMarker, kRecordingMarkerBytes);
        PackU32(static_cast<uint32_t>(n), block + 4, 4);
        if (disk.Write(m_recTempFile, block, n + 8) == 0) {
            // What reached the stream is no longer known: saving reads it back.
            m_packer.Abandon();
            return false;
        }
        m_packer.Append(block, static_cast<size_t>(n) + 8);
        return true;
    }
    return false;
}

void CRemoteRecordingPeer::OnLocalAgentEvent(CAgent* agent, const TrophyRecord& trophy) {
    CLocalPeer* peer = m_match.GetLocalPeer();
    if (!m_recording || !agent || !peer || agent != peer->GetLocalHunter())
        return;
    ++m_killReportCount;
    if (trophy.recordFlag != 0)
        m_killFlag = 1;
}

// ---- saving

bool CRemoteRecordingPeer::SaveGameRecording(int save, const std::string& savedAs) {
    m_recording = 0;
    CDisk* disk = Disk();
    bool saved = false;
    if (disk && m_recTempFile >= 0) {
        if (!savedAs.empty())
            m_recFileName = savedAs;
        // What was heard since the last frame (at least the agents announced at
        // the start of a short recording) goes into a last frame.
        if (save && !m_pending.IsEmpty() && !WriteFrame(*disk))
            save = 0;
        if (save)
            saved = WriteRecordingFile(*disk);
        if (m_recTempFile >= 0)
            disk->Close(m_recTempFile);
        disk->Delete(m_recTempName.c_str());
    }
    m_recTempFile = -1;
    ForgetRecording();
    return saved;
}

void CRemoteRecordingPeer::ForgetRecording() {
    m_recFileName.clear();
    m_recTempName.clear();
    m_pending.Clear();
    m_lastSentStatus.clear();
    m_knownAgents.clear();
    m_blocks.Finish();
    m_packer.Abandon();
}

// The stream (ended with "BYE") compressed into blocks behind the preamble;
// factor is the bytes of the blocks over the bytes of the stream.
bool CRemoteRecordingPeer::CompressStream(CDisk& disk, std::vector<uint8_t>& file, double* factor) {
    const bool ended = disk.Write(m_recTempFile, kRecordingEndMarker, kRecordingMarkerBytes) != 0;
    disk.Close(m_recTempFile);
    m_recTempFile = -1;
    Log("*** Compressing file");
    if (!AppendRecordingPreamble(file, m_match.GetGameTitle(), m_match.GetVersion()))
        return false;
    const size_t blocksStart = file.size();
    int64_t read = 0;
    bool packed = false;
    if (ended && m_packer.IsActive()) {
        m_packer.Append(kRecordingEndMarker, kRecordingMarkerBytes);
        uint64_t streamBytes = 0;
        packed = m_packer.Finish(file, &streamBytes);
        read = static_cast<int64_t>(streamBytes);
    }
    // Packed whole from the disk when the worker could not do it.
    if (!packed && !CompressStreamFile(disk, ended, file, &read))
        return false;
    Log("*** File compressed");
    *factor =
        read > 0 ? static_cast<double>(file.size() - blocksStart) / static_cast<double>(read) : 0.0;
    return true;
}

bool CRemoteRecordingPeer::CompressStreamFile(CDisk& disk, bool ended, std::vector<uint8_t>& file,
                                              int64_t* read) {
    m_packer.Abandon();
    *read = 0;
    const int stream = ended ? disk.Open(m_recTempName.c_str(), CDisk::kRead) : -1;
    std::vector<uint8_t> piece(kRecordingPieceBytes);
    const int size = stream >= 0 ? disk.GetSize(stream) : -1;
    bool ok = size >= 0;
    while (ok && *read < size) {
        const int n = static_cast<int>(std::min<int64_t>(kRecordingPieceBytes, size - *read));
        ok = disk.Read(stream, piece.data(), n) && AppendRecordingBlock(file, piece.data(), n);
        *read += n;
    }
    if (stream >= 0)
        disk.Close(stream);
    if (ok)
        AppendRecordingBlocksEnd(file);
    return ok;
}

bool CRemoteRecordingPeer::WriteRecordingFile(CDisk& disk) {
    std::vector<uint8_t> file;
    double factor = 0.0;
    RecordingHeader summary;
    FillSummary(&summary);
    std::string why;
    const bool ok = CompressStream(disk, file, &factor) && AppendRecordingSummary(file, summary) &&
                    WriteFileReplacing(disk, m_recFileName.c_str(), file.data(), file.size(), &why);
    CLog* log = GetGameLog();
    if (!ok) {
        // Nothing half-written is left: the temporary file is gone, an older
        // recording of that name is untouched.
        if (log)
            log->Error("*** Could not save recording file - compress error!");
        return false;
    }
    // The stream goes before the recording is reported saved: whoever reads the
    // report finds the recording alone.
    disk.Delete(m_recTempName.c_str());
    if (!log)
        return true;
    const double kilobytes = static_cast<double>(file.size()) / 1024.0;
    const double seconds = m_match.GetGameTime() - m_startGameTime;
    log->Normal("*** Game rec file   = \"%s\".", m_recFileName.c_str());
    log->Normal("    File size       = %dk", static_cast<int>(file.size() / 1024));
    log->Normal("    Avg transfer    = %.02fk/s", seconds != 0.0 ? kilobytes / seconds : 0.0);
    log->Normal("    Compress factor = %.02f", factor);
    return true;
}

void CRemoteRecordingPeer::FillSummary(RecordingHeader* header) const {
    header->length = static_cast<float>(m_recordedTime);
    const CLevelResource* world = m_match.GetWorld();
    header->levelFileName = world ? world->GetFilePath() : "* UNKNOWN LEVEL FILENAME *";
    header->levelName = world ? world->GetName() : "* UNKNOWN LEVEL NAME *";
    header->playerName = "* UNKNOWN PLAYER NAME *";
    header->followedPlayer = CObjectRef();
    CLocalPeer* peer = m_match.GetLocalPeer();
    if (!peer)
        return;
    if (const CAgent* player = peer->GetLocalPlayer())
        if (const auto* data = dynamic_cast<const CPlayerInitData*>(player->GetInitData()))
            header->playerName = data->Name;
    if (const CAgent* hunter = peer->GetLocalHunter())
        header->followedPlayer = hunter->GetRef();
    header->killReportCount = m_killReportCount;
    header->killFlag = m_killFlag;
}

// ---- relevance

CAgent* CRemoteRecordingPeer::Viewer() const {
    CLocalPeer* peer = m_match.GetLocalPeer();
    if (!peer)
        return nullptr;
    return peer->GetLocalHunter() ? peer->GetLocalHunter() : peer->GetLocalSpectator();
}

int CRemoteRecordingPeer::IsSphereRelevant(const vec3& centre, float radius) {
    return IsSphereInView(Viewer(), centre, radius);
}

float CRemoteRecordingPeer::GetViewerDistance(const vec3& position) {
    return DistanceFromViewer(Viewer(), position);
}
