#include "match/RecordingPacker.h"

#include <system_error>
#include <utility>

#include "common/Scrambler.h"
#include "match/RecordingFile.h"

CRecordingPacker::~CRecordingPacker() {
    Abandon();
}

bool CRecordingPacker::Start() {
    Abandon();
    m_partial.clear();
    m_partial.reserve(kRecordingPieceBytes);
    m_streamBytes = 0;
    m_blocks.clear();
    m_pieces.clear();
    m_stop = false;
    m_failed = false;
    try {
        m_worker = std::thread(&CRecordingPacker::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    m_active = true;
    return true;
}

void CRecordingPacker::Append(const uint8_t* bytes, size_t length) {
    if (!m_active || !bytes)
        return;
    m_streamBytes += length;
    while (length > 0) {
        const size_t room = static_cast<size_t>(kRecordingPieceBytes) - m_partial.size();
        const size_t take = length < room ? length : room;
        m_partial.insert(m_partial.end(), bytes, bytes + take);
        bytes += take;
        length -= take;
        if (m_partial.size() == static_cast<size_t>(kRecordingPieceBytes)) {
            std::vector<uint8_t> piece;
            piece.reserve(kRecordingPieceBytes);
            piece.swap(m_partial);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_pieces.push_back(std::move(piece));
            }
            m_wake.notify_one();
        }
    }
}

bool CRecordingPacker::Finish(std::vector<uint8_t>& out, uint64_t* streamBytes) {
    if (!m_active)
        return false;
    // The last piece is packed here while the worker works through its queue.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    std::vector<uint8_t> tail;
    const bool tailOk =
        m_partial.empty() || AppendRecordingBlock(tail, m_partial.data(),
                                                  static_cast<int>(m_partial.size()));
    if (m_worker.joinable())
        m_worker.join();
    m_active = false;
    const bool ok = tailOk && !m_failed;
    if (ok) {
        out.insert(out.end(), m_blocks.begin(), m_blocks.end());
        out.insert(out.end(), tail.begin(), tail.end());
        AppendRecordingBlocksEnd(out);
        if (streamBytes)
            *streamBytes = m_streamBytes;
    }
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_partial.clear();
    return ok;
}

void CRecordingPacker::Abandon() {
    StopWorker();
    m_active = false;
    m_partial.clear();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

void CRecordingPacker::StopWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_pieces.clear();
    }
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
}

void CRecordingPacker::Run() {
    // The program-wide scrambler belongs to the main thread: the worker scrambles
    // with its own (the same seeds give the same bytes).
    CScrambler scrambler;
    std::vector<uint8_t> block;
    for (;;) {
        std::vector<uint8_t> piece;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_pieces.empty(); });
            if (m_pieces.empty())
                return;  // stopped, and every piece handed over is packed
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        block.clear();
        const bool ok = AppendRecordingBlock(block, piece.data(), static_cast<int>(piece.size()),
                                             scrambler);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ok) {
            m_failed = true;
            m_pieces.clear();
            return;
        }
        m_blocks.insert(m_blocks.end(), block.begin(), block.end());
    }
}
